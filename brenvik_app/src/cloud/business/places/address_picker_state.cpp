/*
 * Turns what the owner types into an address and a pin in the caller's spot. A keystroke drops the
 * old rows and starts a delay; then the text is taken as coordinates, as a postcode or as an
 * address, and the hits become the rows. Picking a row writes its place into the spot, and a typed
 * point is then looked up for its address. Searches share one counter: each keystroke, pick, edit
 * or clearing raises it, and an answer that comes back with an older number is dropped. The map
 * and the point look-up don't use the counter and have checks of their own before they write.
 */
#include "address_picker_state.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "harlune_ui/ui/address_picker/address_finder.h"
#include "harlune_ui/ui/address_picker/address_picker_model.h"
#include "harlune_ui/ui/map_picker/nominatim.h"
#include "places_log.h"
#include "places_words.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <cmath>

namespace brenvik {

using harlune::ui::AddressHit;
using harlune::ui::PickedPlace;

namespace {
namespace address_picker_parts {

// A postcode or other reference inside Persian text keeps its own direction, and its Latin digits when
// the text's digits are made Persian.
QString isolated(const QString& wording, const QString& reference) {
    // The marks go inside the isolate and only for "faDigits", the one wording whose digits are
    // converted afterwards by persianIn().
    const QString kept =
        wording == u"faDigits" ? QString(QChar(spanOpen)) + reference + QChar(spanClose) : reference;
    // U+2066 starts a left-to-right isolate and U+2069 ends it, so the reference can't reorder the
    // right-to-left words around it.
    return QStringLiteral("\u2066") + kept + QStringLiteral("\u2069");
}

QString persianIn(const QString& wording, const QString& text) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

bool persian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

} // namespace address_picker_parts
} // namespace

AddressPickerState::AddressPickerState(QObject* parent)
    : QObject(parent)
    , _searchText(new harlune::ui::TextController(this)) {}

// The typing timer's callback holds a bare `this` and may sit in the caller's timers, which can
// outlive the picker, so it must be cancelled here.
AddressPickerState::~AddressPickerState() {
    _closed = true;
    ++_generation;
    cancelTyping();
}

void AddressPickerState::setSpot(harlune::ui::AddressSpot* spot) {
    if (spot == _spot)
        return;
    // Without this the old spot would go on sending `changed` for a picker that no longer shows
    // it.
    if (_spot)
        disconnect(_spot, nullptr, this, nullptr);
    _spot = spot;
    if (_spot)
        connect(_spot, &harlune::ui::AddressSpot::changed, this, &AddressPickerState::changed);
    Q_EMIT spotChanged();
    // hasPin is read through the spot, so a new spot can change it without any signal of its own.
    Q_EMIT changed();
}

void AddressPickerState::setTimers(QObject* timers) {
    // An object of another type becomes null here, which means the system clock again.
    auto* given = qobject_cast<platform::ClockTimers*>(timers);
    if (given == _timers)
        return;
    // Must come before the switch: the timer's id belongs to the old timers, and cancelTyping()
    // cancels on whichever are current.
    cancelTyping();
    _timers = given;
    Q_EMIT timersChanged();
}

void AddressPickerState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    Q_EMIT changed();
}

platform::ClockTimers& AddressPickerState::clockTimers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

// The finder is made once, with the timers known at that moment. Timers set later don't reach it,
// so they belong before the first search.
std::shared_ptr<harlune::ui::AddressFinder> AddressPickerState::finder() {
    if (!_finder)
        _finder = std::make_shared<harlune::ui::AddressFinder>(_timers ? _timers.data() : nullptr);
    return _finder;
}

// The result holds the latitude in x and the longitude in y. "51.5, -0.12" gives (51.5, -0.12);
// "95, 10" fits the pattern but is refused because a latitude ends at 90.
std::optional<QPointF> AddressPickerState::coordinatesIn(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(-?\\d{1,2}(?:\\.\\d+)?)\\s*[, ]\\s*(-?\\d{1,3}(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double lat = match.captured(1).toDouble();
    const double lng = match.captured(2).toDouble();
    if (std::abs(lat) > 90 || std::abs(lng) > 180)
        return std::nullopt;
    return QPointF(lat, lng);
}

QVariantList AddressPickerState::rows() const {
    QVariantList out;
    if (!_results)
        return out;
    // With 12 hits, 8 rows are shown until showAll(), and then all 12.
    const int shown = _showAll ? int(_results->size()) : std::min(int(_results->size()), cutAt);
    for (int i = 0; i < shown; ++i) {
        const AddressHit& hit = _results->at(std::size_t(i));
        // `index` is the place in `_results`, which is what pick() expects back. It stays right
        // because the cut only takes rows off the end.
        out.append(QVariantMap{{QStringLiteral("kind"), hit.kind},
                               {QStringLiteral("icon"), harlune::ui::AddressPickerModel::iconOf(hit.kind)},
                               {QStringLiteral("index"), i},
                               {QStringLiteral("title"), hit.title},
                               {QStringLiteral("subtitle"), hit.subtitle},
                               {QStringLiteral("key"), QStringLiteral("hit-") + hit.title}});
    }
    return out;
}

QString AddressPickerState::moreLabel() const {
    // Exactly 8 hits are all on show already, so there is no label; with 9 it reads "Show all 9".
    if (!_results || _showAll || int(_results->size()) <= cutAt)
        return {};
    const QString count = QString::number(_results->size());
    if (address_picker_parts::persian(_wording))
        return address_picker_parts::persianIn(_wording, QStringLiteral("نمایش همهٔ ") + count +
                                                             QStringLiteral(" مورد"));
    return QStringLiteral("Show all ") + count;
}

// Only a postcode look-up has a line. During an address search `_busy` is set but empty, so busy()
// is true while this stays empty.
QString AddressPickerState::busyLine() const {
    if (!_busy || _busy->isEmpty() || _results)
        return {};
    if (address_picker_parts::persian(_wording))
        return address_picker_parts::persianIn(
            _wording,
            QStringLiteral(
                "در حال یافتن خانه‌ها، کسب‌وکارها و خیابان‌های ") +
                address_picker_parts::isolated(_wording, *_busy) + QStringLiteral("…"));
    return QStringLiteral("Finding the houses, businesses and streets in ") + *_busy + QStringLiteral("…");
}

// Translated on each read, so a message already on show follows a change of wording.
QString AddressPickerState::error() const {
    return _error ? placesWord(_wording, *_error) : QString();
}

void AddressPickerState::cancelTyping() {
    if (_typingTimer) {
        clockTimers().cancel(*_typingTimer);
        _typingTimer.reset();
    }
}

void AddressPickerState::dropResults() {
    _results.reset();
    _busy.reset();
    _error.reset();
}

void AddressPickerState::searchTyped() {
    cancelTyping();
    // Raised even when the text is too short to search, so a search still running for the earlier
    // text can't bring its rows back.
    const int g = ++_generation;
    const QString text = platform::fields::trimmed(_searchText->text());
    dropResults();
    if (text.size() >= 3)
        _typingTimer = clockTimers().start(typingDelay, [this, text, g] {
            // The timer has fired and its id is spent; forgetting it keeps a later cancelTyping()
            // from cancelling it.
            _typingTimer.reset();
            find(text, g);
        });
    Q_EMIT changed();
}

// Runs as a coroutine nobody waits for. `text` and `g` are passed by value, so they stay as they
// were when the key was struck, whatever happens to the search box meanwhile.
QCoro::Task<void> AddressPickerState::find(QString text, int g) {
    // Tried before anything is asked of the finder: a typed point gives one "pin" row at once,
    // without a request. Its place has no address yet; pick() has that looked up.
    if (const std::optional<QPointF> point = coordinatesIn(text)) {
        AddressHit pin;
        pin.kind = QStringLiteral("pin");
        pin.place = PickedPlace{QString(), point->x(), point->y()};
        pin.subtitle = placesWord(_wording, QStringLiteral("The exact spot you typed"));
        pin.title = (address_picker_parts::persian(_wording) ? QStringLiteral("گذاشتن سنجاق روی ")
                                                             : QStringLiteral("Put the pin at ")) +
                    text;
        _results = std::vector<AddressHit>{pin};
        _busy.reset();
        _error.reset();
        Q_EMIT changed();
        co_return;
    }
    const bool postcode = harlune::ui::AddressFinder::ukPostcode().match(text).hasMatch();
    // Set but empty for an address search. A postcode typed as "sw1a 1aa" is shown as "SW1A 1AA",
    // while the finder gets the text as typed.
    _busy = postcode ? text.toUpper() : QString();
    _error.reset();
    // Each new list starts cut again, even if the last one was opened in full.
    _showAll = false;
    Q_EMIT changed();
    QPointer<AddressPickerState> self(this);
    // This copy keeps the finder alive through the awaits, even if the picker goes or is given
    // another finder.
    const std::shared_ptr<harlune::ui::AddressFinder> asking = finder();
    try {
        std::vector<AddressHit> found;
        std::optional<QString> failure;
        if (postcode) {
            auto centring = asking->findPostcode(text);
            const std::optional<harlune::ui::PostcodeCentre> centre = co_await std::move(centring);
            // `self` has to be tested first, since the picker may be gone and the other two are
            // its members. The same check follows each await, before anything is written.
            if (!self || _closed || g != _generation)
                co_return;
            if (centre) {
                auto near = asking->placesNear(*centre);
                found = co_await std::move(near);
            } else {
                failure =
                    QStringLiteral("We couldn’t find that postcode. Check it, or just type your address.");
            }
        } else {
            auto searching = asking->search(text);
            found = co_await std::move(searching);
        }
        if (!self || _closed || g != _generation)
            co_return;
        // An unknown postcode ends here with an empty list and an error. nothingFound() is false
        // while there is an error, so the two messages never show together.
        _results = std::move(found);
        _error = failure;
    } catch (const std::exception& error) {
        // Logged before the check, so the failure of an outdated search is noted too, though it
        // isn't shown.
        notePlacesFailure("address search failed:", error);
        if (!self || _closed || g != _generation)
            co_return;
        _error = QStringLiteral(
            "The address search isn’t answering just now. Type your address yourself, or choose on the map.");
    }
    _busy.reset();
    Q_EMIT changed();
}

void AddressPickerState::pick(int row) {
    if (!_results || row < 0 || row >= int(_results->size()) || !_spot)
        return;
    // A copy, because dropResults() below destroys the list the hit is in.
    const AddressHit hit = _results->at(std::size_t(row));
    cancelTyping();
    // A search still under way must not put rows back over the choice just made.
    ++_generation;
    Q_EMIT focusDropped();
    dropResults();
    _spot->set(hit.place.lat, hit.place.lng, hit.place.address);
    // Other hits bring their own address. A typed point has only its position, which the spot
    // already holds while the look-up runs.
    if (hit.kind == u"pin")
        fillFromPoint(QPointF(hit.place.lat, hit.place.lng));
    Q_EMIT changed();
}

// Has no number to check and relies on the pin instead. When it fails or finds nothing, the pin
// stays and the address is left as it is.
QCoro::Task<void> AddressPickerState::fillFromPoint(QPointF point) {
    QPointer<AddressPickerState> self(this);
    try {
        std::optional<PickedPlace> place;
        if (_pointLookup) {
            auto asked = _pointLookup(point.x(), point.y());
            place = co_await std::move(asked);
        } else {
            // A geocoder of its own for this one question, gone with it.
            auto client = std::make_shared<platform::http::HttpClient>();
            harlune::ui::Nominatim geo(*client);
            auto asked = geo.reverse(point.x(), point.y());
            place = co_await std::move(asked);
        }
        if (!self || _closed || !place || !_spot)
            co_return;
        // Only while the pin is still where the owner typed it.
        if (_spot->lat() == point.x() && _spot->lng() == point.y())
            _spot->set(point.x(), point.y(), place->address);
    } catch (const std::exception& error) {
        notePlacesFailure("typed point look-up failed:", error);
    }
}

void AddressPickerState::addressEdited() {
    cancelTyping();
    ++_generation;
    // The pin stood for the address before the edit, so it comes off rather than mark a place the
    // new text may not mean.
    if (_spot && _spot->hasPin())
        _spot->set(std::nullopt, std::nullopt);
    dropResults();
    Q_EMIT changed();
}

void AddressPickerState::clear() {
    cancelTyping();
    ++_generation;
    _searchText->setText(QString());
    if (_spot) {
        _spot->address()->setText(QString());
        _spot->set(std::nullopt, std::nullopt);
    }
    dropResults();
    Q_EMIT changed();
}

void AddressPickerState::showAll() {
    _showAll = true;
    Q_EMIT changed();
}

// Touches the pin alone; rows on show and a search under way go on.
void AddressPickerState::takePinOff() {
    if (_spot)
        _spot->set(std::nullopt, std::nullopt);
}

void AddressPickerState::openMap() {
    chooseOnMap();
}

// For a view that opens the map itself because no opener was set; with an opener, chooseOnMap()
// writes the place instead.
void AddressPickerState::placeChosen(const QString& address, double lat, double lng) {
    if (!_closed && _spot)
        _spot->set(lat, lng, address);
}

QCoro::Task<void> AddressPickerState::chooseOnMap() {
    if (!_mapOpener || !_spot)
        co_return;
    QPointer<AddressPickerState> self(this);
    auto opened = _mapOpener(platform::fields::trimmed(_spot->address()->text()), _spot->lat(), _spot->lng());
    const std::optional<PickedPlace> place = co_await std::move(opened);
    // A map left without a choice gives no place, and the spot keeps what it had.
    if (!self || _closed || !place || !_spot)
        co_return;
    _spot->set(place->lat, place->lng, place->address);
}

} // namespace brenvik

#include "moc_address_picker_state.cpp"
