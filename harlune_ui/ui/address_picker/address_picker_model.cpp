/*
 * Turns typed address text into candidate rows and writes the chosen place into a shared address
 * spot. A keystroke restarts a type-ahead timer; when it fires, search() reads the text as
 * coordinates, a UK postcode or free text, and the last two go to the finder. One counter ties the
 * asynchronous parts together: typing, picking and clearing each raise it, and a search whose
 * number is no longer current drops its answer. The state shown to the view is the hits, the busy
 * text and the error, with changed() emitted after they are updated. Choosing a place on the map
 * bypasses the search and writes to the spot directly.
 */
#include "harlune_ui/ui/address_picker/address_picker_model.h"

#include "harlune_ui/ui/address_picker/address_finder.h"
#include "harlune_ui/ui/address_picker/map_link.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QRegularExpression>
#include <QVariantMap>

#include <cmath>
#include <exception>

namespace harlune::ui {
namespace {

Q_LOGGING_CATEGORY(lcPicker, "harlune.ui.address_picker")

const QString notAnswering = QStringLiteral(
    "The address search isn’t answering just now. Type your address yourself, or choose on the map.");
const QString unknownPostcode =
    QStringLiteral("We couldn’t find that postcode. Check it, or just type your address.");

} // namespace

AddressPickerModel::AddressPickerModel(QObject* parent)
    : QObject(parent) {}

// Both the timer callback and the spot's listener capture a bare `this`, so they must be gone
// before the object is.
AddressPickerModel::~AddressPickerModel() {
    cancelTimer();
    if (_spot && _listening)
        _spot->removeListener(_listening);
}

// The old listener is removed before the pointer is replaced, since its id belongs to the old
// spot. An id of 0 means that nothing is registered.
void AddressPickerModel::setSpot(AddressSpot* spot) {
    if (_spot == spot)
        return;
    if (_spot && _listening)
        _spot->removeListener(_listening);
    _listening = 0;
    _spot = spot;
    if (_spot)
        _listening = _spot->addListener([this] { Q_EMIT changed(); });
    Q_EMIT spotChanged();
    Q_EMIT changed();
}

void AddressPickerModel::setTimers(QObject* timers) {
    if (_timers == timers)
        return;
    // Must come before the swap: a pending type-ahead search is dropped here, not carried over to
    // the new timers.
    cancelTimer();
    _timers = timers;
    Q_EMIT timersChanged();
}

void AddressPickerModel::setModel(QObject* model) {
    if (_app == model)
        return;
    _app = model;
    Q_EMIT modelChanged();
}

// Uses the timers set from outside when they really are ClockTimers; otherwise creates its own on
// the system clock once and keeps them.
platform::ClockTimers& AddressPickerModel::clockTimers() {
    if (auto* given = qobject_cast<platform::ClockTimers*>(_timers.data()))
        return *given;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

// Built on first use with the timers set at that moment, then reused until setFinder() replaces
// it. A null cast result makes the finder measure its waits on the system clock.
std::shared_ptr<AddressFinder> AddressPickerModel::finder() {
    if (!_finder)
        _finder = std::make_shared<AddressFinder>(qobject_cast<platform::ClockTimers*>(_timers.data()));
    return _finder;
}

void AddressPickerModel::setFinder(std::shared_ptr<AddressFinder> finder) {
    _finder = std::move(finder);
}

// Cancels on the object that started the timer, because clockTimers() may by now return a
// different one. A `_timer` of 0 means that none is pending.
void AddressPickerModel::cancelTimer() {
    if (_armedOn && _timer)
        _armedOn->cancel(_timer);
    _timer = 0;
}

void AddressPickerModel::dropResults() {
    _hits.reset();
    _busy.reset();
    _error.reset();
}

QString AddressPickerModel::iconOf(const QString& kind) {
    if (kind == u"business")
        return QStringLiteral("storefront");
    if (kind == u"house")
        return QStringLiteral("home");
    if (kind == u"street")
        return QStringLiteral("road");
    if (kind == u"postcode")
        return QStringLiteral("mailbox");
    if (kind == u"pin")
        return QStringLiteral("push_pin");
    // Also the answer for "place" and for any kind not listed above.
    return QStringLiteral("place");
}

// Rows are a prefix of the hits, so "index" is equally the position in the full list, which is
// what pick() takes. Without a result the list is empty.
QVariantList AddressPickerModel::rows() const {
    QVariantList out;
    if (!_hits)
        return out;
    const std::size_t shown = _showAll ? _hits->size() : std::min<std::size_t>(_hits->size(), cutAt);
    for (std::size_t i = 0; i < shown; ++i) {
        const AddressHit& hit = (*_hits)[i];
        out.push_back(QVariantMap{{QStringLiteral("kind"), hit.kind},
                                  {QStringLiteral("icon"), iconOf(hit.kind)},
                                  {QStringLiteral("title"), hit.title},
                                  {QStringLiteral("subtitle"), hit.subtitle},
                                  {QStringLiteral("key"), QStringLiteral("hit-") + hit.title},
                                  {QStringLiteral("index"), int(i)}});
    }
    return out;
}

QString AddressPickerModel::moreLabel() const {
    if (!_hits || _showAll || _hits->size() <= std::size_t(cutAt))
        return {};
    return QStringLiteral("Show all %1").arg(_hits->size());
}

// `_busy` has three states: unset when no search runs, empty during a free-text search, and the
// upper-case postcode during a postcode search. Only the last gives a line, and only while no
// earlier hits are on show.
QString AddressPickerModel::busyLine() const {
    if (!_busy || _busy->isEmpty() || _hits)
        return {};
    return QStringLiteral("Finding the houses, businesses and streets in ") + *_busy + QStringLiteral("…");
}

QString AddressPickerModel::pinKey() const {
    if (!hasPin())
        return {};
    // Six fixed decimals, so 51.5 and -0.12 give "51.500000,-0.120000"; pins that differ only
    // beyond the sixth decimal share a key.
    return QString::number(*_spot->lat(), 'f', 6) + u',' + QString::number(*_spot->lng(), 'f', 6);
}

// Reads "latitude, longitude" separated by a comma or a space: "51.5, -0.12" gives (51.5, -0.12).
// The pattern limits only the digits, so "95 10" matches it and is then refused because 95 exceeds
// 90. A single number such as "51.5" gives nothing.
std::optional<std::pair<double, double>> AddressPickerModel::coordinatePair(const QString& text) {
    static const QRegularExpression pair(
        QStringLiteral("^\\s*(-?\\d{1,2}(?:\\.\\d+)?)\\s*[, ]\\s*(-?\\d{1,3}(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch match = pair.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double lat = match.captured(1).toDouble();
    const double lng = match.captured(2).toDouble();
    if (std::abs(lat) > 90 || std::abs(lng) > 180)
        return std::nullopt;
    return std::make_pair(lat, lng);
}

// The text reaches the spot at once, whatever its length; only the search waits for the timer.
void AddressPickerModel::edit(const QString& text) {
    try {
        if (_spot)
            _spot->address()->setText(text);
        typed(text);
    } catch (const std::exception& error) {
        qCWarning(lcPicker) << "typing failed:" << error.what();
    }
}

void AddressPickerModel::typed(const QString& text) {
    try {
        cancelTimer();
        // Raised at the keystroke, not when the timer fires, so the answer of a search already
        // under way is outdated immediately.
        const int n = ++_counter;
        const QString q = text.trimmed();
        // Counted after trimming: "  ab " has 2 characters and clears the results. From 3 on, the
        // earlier hits stay until the new answer replaces them.
        if (q.size() >= 3) {
            platform::ClockTimers& timers = clockTimers();
            _armedOn = &timers;
            // The destructor cancels it, so `this` is alive whenever it fires.
            _timer = timers.start(typeAhead, [this, q, n] {
                // Zeroed first, so that a later cancelTimer() does not cancel a timer that has
                // already fired.
                _timer = 0;
                platform::startGuarded(this, search(q, n));
            });
            return;
        }
        dropResults();
        Q_EMIT changed();
    } catch (const std::exception& error) {
        qCWarning(lcPicker) << "typing failed:" << error.what();
    }
}

// Runs one search under number `n`. After each wait, current() must be checked before any member
// is touched, since the model may have been destroyed or a newer action may have raised the
// counter.
QCoro::Task<void> AddressPickerModel::search(QString q, int n) {
    QPointer<AddressPickerModel> self(this);
    const auto current = [&self, n] { return self && self->_counter == n; };

    // Coordinates are answered without the finder. The place has an empty address, which pick()
    // tries to fill through lookUpPin().
    if (const std::optional<std::pair<double, double>> point = coordinatePair(q)) {
        _hits = std::vector<AddressHit>{AddressHit{QStringLiteral("pin"),
                                                   {QString(), point->first, point->second},
                                                   QStringLiteral("The exact spot you typed"),
                                                   QStringLiteral("Put the pin at ") + q}};
        _busy.reset();
        _error.reset();
        Q_EMIT changed();
        co_return;
    }

    const bool postcode = AddressFinder::ukPostcode().match(q).hasMatch();
    _busy = postcode ? q.toUpper() : QString();
    _error.reset();
    _showAll = false;
    Q_EMIT changed();

    // The local shared pointer keeps this finder alive across the waits, even if setFinder()
    // installs another meanwhile.
    std::shared_ptr<AddressFinder> finder = this->finder();
    std::optional<std::vector<AddressHit>> result;
    std::optional<QString> failure;
    try {
        if (postcode) {
            auto finding = finder->findPostcode(q);
            const std::optional<PostcodeCentre> centre = co_await std::move(finding);
            if (!current())
                co_return;
            if (!centre) {
                // An empty list, not an unset one: the earlier rows are replaced by nothing and
                // the error stands alone.
                result = std::vector<AddressHit>{};
                failure = unknownPostcode;
            } else {
                auto near = finder->placesNear(*centre);
                result = co_await std::move(near);
            }
        } else {
            auto typedSearch = finder->search(q);
            result = co_await std::move(typedSearch);
        }
    } catch (const std::exception& error) {
        qCDebug(lcPicker) << "address look-up failed:" << error.what();
        // `result` stays unset here, so the earlier hits remain beside the error.
        failure = notAnswering;
    }
    if (!current())
        co_return;
    if (result)
        _hits = std::move(result);
    if (failure)
        _error = failure;
    _busy.reset();
    Q_EMIT changed();
}

void AddressPickerModel::pick(int row) {
    try {
        if (!_hits || row < 0 || std::size_t(row) >= _hits->size())
            return;
        // A copy, because dropResults() destroys the list it comes from while the place is still
        // needed below.
        const AddressHit hit = (*_hits)[std::size_t(row)];
        cancelTimer();
        // Keeps a search still under way from bringing rows back after the choice.
        ++_counter;
        Q_EMIT releaseFocus();
        dropResults();
        Q_EMIT changed();
        if (_spot)
            _spot->set(hit.place.lat, hit.place.lng, hit.place.address);
        if (hit.kind == u"pin")
            platform::startGuarded(this, lookUpPin(hit.place.lat, hit.place.lng));
    } catch (const std::exception& error) {
        qCWarning(lcPicker) << "picking an address failed:" << error.what();
    }
}

// Finds an address for a pin set from typed coordinates. A failed or empty answer changes nothing.
QCoro::Task<void> AddressPickerModel::lookUpPin(double lat, double lng) {
    QPointer<AddressPickerModel> self(this);
    // No conditional expression here: g++ 12 ends a temporary of one inside a coroutine too early.
    PinLookup lookup = _pinLookup;
    if (!lookup)
        lookup = defaultPinLookup();
    std::optional<PickedPlace> found;
    try {
        auto asked = lookup(lat, lng);
        found = co_await std::move(asked);
    } catch (const std::exception& error) {
        // The typed text stays the address.
        qCDebug(lcPicker) << "reverse look-up of a typed pin failed:" << error.what();
        co_return;
    }
    if (!self || !found || found->address.isEmpty())
        co_return;
    AddressSpot* spot = self->_spot;
    // The pin may have been moved or removed, or the spot replaced, during the wait; the address
    // is written only if the spot still holds exactly the coordinates asked about.
    if (!spot || spot->lat() != lat || spot->lng() != lng)
        co_return;
    spot->set(lat, lng, found->address);
}

void AddressPickerModel::clear() {
    try {
        cancelTimer();
        if (_spot)
            _spot->address()->setText(QString());
        // Makes a running search outdated, so that its rows cannot appear under the emptied field.
        ++_counter;
        dropResults();
        Q_EMIT changed();
    } catch (const std::exception& error) {
        qCWarning(lcPicker) << "clearing the address failed:" << error.what();
    }
}

void AddressPickerModel::showAll() {
    if (_showAll)
        return;
    _showAll = true;
    Q_EMIT changed();
}

void AddressPickerModel::openMap(QObject* context) {
    try {
        platform::startGuarded(this, chooseOnMap(qobject_cast<QQuickItem*>(context)));
    } catch (const std::exception& error) {
        qCWarning(lcPicker) << "opening the map failed:" << error.what();
    }
}

// Passes the current address and pin to the opener and waits for a choice. No place in return
// leaves the spot as it was.
QCoro::Task<void> AddressPickerModel::chooseOnMap(QPointer<QQuickItem> context) {
    QPointer<AddressPickerModel> self(this);
    if (!_spot)
        co_return;
    const QString address = _spot->address()->text().trimmed();
    const std::optional<double> lat = _spot->lat();
    const std::optional<double> lng = _spot->lng();
    // No conditional expression here: g++ 12 ends a temporary of one inside a coroutine too early.
    MapOpener opener = _mapOpener;
    if (!opener)
        opener = defaultMapOpener(_app, _timers);
    auto opened = opener(context.data(), address, lat, lng);
    const std::optional<PickedPlace> place = co_await std::move(opened);
    // `_spot` is read again after the wait, so the place goes to the spot set now, which may
    // differ from the one the map was opened with.
    if (!self || !place || !self->_spot)
        co_return;
    self->_spot->set(place->lat, place->lng, place->address);
}

void AddressPickerModel::takePinOff() {
    try {
        if (_spot)
            _spot->set(std::nullopt, std::nullopt);
    } catch (const std::exception& error) {
        qCWarning(lcPicker) << "taking the pin off failed:" << error.what();
    }
}

} // namespace harlune::ui

#include "moc_address_picker_model.cpp"
