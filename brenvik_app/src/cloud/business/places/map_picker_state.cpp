/*
 * Keeps a pin, the map's camera and a written address in step while searches and reverse look-ups
 * answer late. Pin moves, chosen hits and address edits raise _generation, and each coroutine
 * compares its own number after co_await before it touches the view. _spot is the pin (x latitude,
 * y longitude) and _anchor the spot the address text is taken to belong to; the distance between
 * them decides whether a look-up is started. open() runs configure() and then start(); use()
 * stores the place and closes the picker, which is never reopened.
 */
#include "map_picker_state.h"

#include "harlune_ui/ui/map_picker/nominatim.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "places_log.h"
#include "places_words.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <cmath>

namespace brenvik {

using harlune::ui::MapHit;
using harlune::ui::PickedPlace;

MapPickerState::MapPickerState(QObject* parent)
    : QObject(parent)
    , _client(std::make_shared<platform::http::HttpClient>())
    , _searchText(new harlune::ui::TextController(this))
    , _addressText(new harlune::ui::TextController(this)) {}

// close() returns at once if the picker was closed before; otherwise it cancels the timer, whose
// callback holds a bare this.
MapPickerState::~MapPickerState() {
    close();
}

QObject* MapPickerState::map() const {
    return _map.data();
}

// Set the map before start(): moveCamera() does nothing without one, and the first view is not
// repeated for a map that comes later. An object that is not a TileMap casts to null and counts as
// no map.
void MapPickerState::setMap(QObject* map) {
    auto* tileMap = qobject_cast<harlune::ui::TileMap*>(map);
    if (tileMap == _map)
        return;
    // Drops every connection from the old map to the picker, which would otherwise go on placing
    // pins.
    if (_map)
        disconnect(_map, nullptr, this, nullptr);
    _map = tileMap;
    if (_map) {
        // A gesture moves the map under the pin; the camera already is where the pin goes.
        connect(_map, &harlune::ui::TileMap::ownerMoved, this,
                [this] { placePin(_map->lat(), _map->lng(), false); });
        const auto placeAt = [this](double lat, double lng) { placePin(lat, lng, true); };
        connect(_map, &harlune::ui::TileMap::tapped, this, placeAt);
        connect(_map, &harlune::ui::TileMap::longPressed, this, placeAt);
    }
    Q_EMIT mapChanged();
}

void MapPickerState::setTimers(QObject* timers) {
    auto* given = qobject_cast<platform::ClockTimers*>(timers);
    if (given == _timers)
        return;
    // A pending look-up belongs to the old timers.
    cancelLookUp();
    // Assigned after cancelLookUp(), because clockTimers() must still return the timers that
    // issued the pending id.
    _timers = given;
    Q_EMIT timersChanged();
}

void MapPickerState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    Q_EMIT changed();
}

// The given timers are held in a QPointer, so once they are destroyed this falls back to a system
// clock set, made on first need and then kept.
platform::ClockTimers& MapPickerState::clockTimers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

QVariantList MapPickerState::resultRows() const {
    QVariantList rows;
    // A message hides the hits but does not delete them: after a failed search the older hits stay
    // in _results and show again when the next search resets _message.
    if (!_message && _results) {
        for (const MapHit& hit : *_results)
            rows.append(QVariantMap{{QStringLiteral("address"), hit.place.address},
                                    {QStringLiteral("label"), hit.label}});
    }
    return rows;
}

QString MapPickerState::panelMessage() const {
    if (_message)
        return placesWord(_wording, *_message);
    // Empty results and no results differ: an empty list means a search found nothing, while an
    // unset one keeps the panel hidden.
    if (_results && _results->isEmpty())
        return placesWord(_wording, QStringLiteral("Nothing found. Try the street and town, or a postcode."));
    return {};
}

QString MapPickerState::hint() const {
    return placesWord(_wording, _chosen
                                    ? QStringLiteral("Move the pin onto your door. This only changes the map "
                                                     "location; edit your business address below.")
                                    : QStringLiteral("Search above, or tap the map where your business is."));
}

QString MapPickerState::word(const QString& wording, const QString& english) const {
    return placesWord(wording, english);
}

// Points carry latitude in x and longitude in y. One degree of latitude comes to 111319 m, so
// moving from 51.500 to 51.503 gives 334 and passes the 300 m limit, while 51.502 gives 223 and
// does not.
int MapPickerState::distanceMetres(QPointF from, QPointF to) {
    constexpr double radius = 6'378'137.0;
    constexpr double degree = M_PI / 180.0;
    const double dLat = (to.x() - from.x()) * degree;
    const double dLng = (to.y() - from.y()) * degree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(from.x() * degree) *
                                                                   std::cos(to.x() * degree) *
                                                                   std::sin(dLng / 2) * std::sin(dLng / 2);
    const double metres = 2 * radius * std::atan2(std::sqrt(h), std::sqrt(1 - h));
    // Rounding can push h just above 1 for opposite points, which makes the second square root
    // NaN; lround has no usable result for that.
    return std::isfinite(metres) ? int(std::lround(metres)) : 0;
}

void MapPickerState::configure(const QString& address, std::optional<double> lat, std::optional<double> lng) {
    _givenAddress = address;
    _givenPoint = lat.has_value() && lng.has_value();
    // With a start point there is nothing to search for, so the field starts empty; without one it
    // holds the address that start() searches.
    _searchText->setText(_givenPoint ? QString() : address);
    _addressText->setText(address);
    if (_givenPoint)
        _spot = {*lat, *lng};
    _chosen = _givenPoint;
    // The given address is taken to describe the given point, so later pin moves are measured from
    // there. Without a point there is no anchor, and placePin() starts no look-up.
    _anchor = _chosen ? std::optional<QPointF>(_spot) : std::nullopt;
    Q_EMIT changed();
}

void MapPickerState::open(const QString& address, const QVariant& lat, const QVariant& lng) {
    const auto number = [](const QVariant& value) {
        bool ok = false;
        const double n = value.toDouble(&ok);
        // isNull() is tested besides ok so that a null from the view never becomes coordinate 0;
        // infinities and NaN are turned down too.
        return ok && !value.isNull() && std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
    };
    configure(address, number(lat), number(lng));
    start();
}

void MapPickerState::start() {
    moveCamera(_spot.x(), _spot.y(), _chosen ? placeZoom : defaultZoom);
    // The task is not awaited: start() returns while the search is still running, and runSearch()
    // itself checks that the picker still exists.
    if (!_givenPoint && !platform::fields::trimmed(_givenAddress).isEmpty())
        runSearch(true);
}

void MapPickerState::moveCamera(double lat, double lng, double zoom) {
    if (_map)
        _map->moveTo(lat, lng, zoom);
}

void MapPickerState::cancelLookUp() {
    if (_lookUpTimer) {
        clockTimers().cancel(*_lookUpTimer);
        _lookUpTimer.reset();
    }
}

void MapPickerState::placePin(double lat, double lng, bool move) {
    if (_closed)
        return;
    // Answers still under way were asked for an earlier state, so their number is made stale
    // before the pin changes.
    ++_generation;
    _lookingUp = false;
    _searching = false;
    _spot = {lat, lng};
    _chosen = true;
    _suggestion.reset();
    // A map already at zoom 15 or closer keeps its zoom, so 16 stays 16, while 12 jumps to
    // placeZoom, 17.
    if (move)
        moveCamera(lat, lng, _map && _map->zoom() >= 15 ? _map->zoom() : placeZoom);
    // Cancelling before starting again restarts the 700 ms wait with each move, so a look-up is
    // sent for a pin at rest and not for each step of a drag.
    cancelLookUp();
    if (_anchor && distanceMetres(*_anchor, _spot) > lookUpBeyondMetres)
        _lookUpTimer = clockTimers().start(lookUpDelay, [this] {
            // The timer has fired, so its id is forgotten first; lookUpPending() then reports
            // false and nobody cancels a spent id.
            _lookUpTimer.reset();
            lookUp();
        });
    Q_EMIT changed();
}

void MapPickerState::search() {
    runSearch(false);
}

// `first` marks the opening search for the given address: it goes to the best hit and shows no
// list, while the owner's own search lists the hits and leaves the pin alone.
QCoro::Task<void> MapPickerState::runSearch(bool first) {
    const int g = ++_generation;
    const QString text = platform::fields::trimmed(_searchText->text());
    if (text.isEmpty())
        co_return;
    _searching = true;
    _message.reset();
    Q_EMIT changed();
    QPointer<MapPickerState> self(this);
    // This share keeps the HttpClient alive for geo while the coroutine is suspended, even if the
    // picker is destroyed meanwhile.
    const std::shared_ptr<platform::http::HttpClient> client = _client;
    try {
        harlune::ui::Nominatim geo(*client);
        auto asked = geo.search(text);
        const QList<MapHit> hits = co_await std::move(asked);
        // self must be tested first, since the other two read members of a picker that may be
        // gone.
        if (!self || _closed || g != _generation)
            co_return;
        if (first) {
            // The address is kept as the owner wrote it; the hit supplies just the point.
            if (!hits.isEmpty())
                goTo(hits.first().place, true);
            _results.reset();
        } else {
            _results = hits;
        }
    } catch (const std::exception& error) {
        // Logged before the checks, as it touches no member and so works without the picker.
        notePlacesFailure("map search failed:", error);
        if (!self || _closed || g != _generation)
            co_return;
        _message =
            QStringLiteral("The map search isn’t answering. Check the connection, or move the map by hand.");
    }
    // After a first search with a hit, goTo() has raised _generation and cleared _searching
    // itself, so the numbers differ here.
    if (g == _generation)
        _searching = false;
    Q_EMIT changed();
}

void MapPickerState::goTo(PickedPlace place, bool keepAddress) {
    ++_generation;
    cancelLookUp();
    _lookingUp = false;
    _searching = false;
    _spot = {place.lat, place.lng};
    _chosen = true;
    // The address now belongs to this spot, whether it came with the hit or was the text searched
    // for.
    _anchor = _spot;
    _suggestion.reset();
    _results.reset();
    if (!keepAddress)
        _addressText->setText(place.address);
    moveCamera(place.lat, place.lng, placeZoom);
    Q_EMIT focusDropped();
    Q_EMIT changed();
}

void MapPickerState::goToResult(int row) {
    // The row comes from the view and may refer to a list that has since been cleared or replaced.
    if (_closed || !_results || row < 0 || row >= _results->size())
        return;
    goTo(_results->at(row).place, false);
}

QCoro::Task<void> MapPickerState::lookUp() {
    const int g = ++_generation;
    _lookingUp = true;
    Q_EMIT changed();
    QPointer<MapPickerState> self(this);
    const std::shared_ptr<platform::http::HttpClient> client = _client;
    const QPointF spot = _spot;
    try {
        harlune::ui::Nominatim geo(*client);
        auto asked = geo.reverse(spot.x(), spot.y());
        const std::optional<PickedPlace> place = co_await std::move(asked);
        if (!self || _closed || g != _generation)
            co_return;
        // A spot without a usable address makes no suggestion, so the owner is not offered a blank
        // one.
        if (place && !platform::fields::trimmed(place->address).isEmpty())
            _suggestion = place;
    } catch (const std::exception& error) {
        // The owner keeps the address as written; nothing is said.
        notePlacesFailure("reverse look-up failed:", error);
        if (!self || _closed || g != _generation)
            co_return;
    }
    _lookingUp = false;
    Q_EMIT changed();
}

void MapPickerState::updateAddress() {
    if (!_suggestion)
        return;
    // The text is copied out before reset() destroys the suggestion that holds it.
    _addressText->setText(_suggestion->address);
    _suggestion.reset();
    _anchor = _spot;
    Q_EMIT changed();
}

void MapPickerState::keepAddress() {
    if (!_suggestion)
        return;
    _suggestion.reset();
    // Refusing moves the anchor as well: having declined here, the owner is asked again only after
    // moving more than 300 m from this spot, not from the old one.
    _anchor = _spot;
    Q_EMIT changed();
}

void MapPickerState::addressEdited() {
    ++_generation;
    cancelLookUp();
    _lookingUp = false;
    _suggestion.reset();
    // Text typed by the owner counts as describing the pin where it stands now; with no pin chosen
    // there is nothing to measure from.
    _anchor = _chosen ? std::optional<QPointF>(_spot) : std::nullopt;
    Q_EMIT changed();
}

void MapPickerState::use() {
    if (_closed || !_chosen)
        return;
    // Stored before placeUsed() is sent, so that a handler can already read pickedPlace(). close()
    // leaves it in place.
    _picked = PickedPlace{platform::fields::trimmed(_addressText->text()), _spot.x(), _spot.y()};
    Q_EMIT placeUsed();
    close();
}

QVariantMap MapPickerState::pickedPlace() const {
    if (!_picked)
        return {};
    return {{QStringLiteral("address"), _picked->address},
            {QStringLiteral("lat"), _picked->lat},
            {QStringLiteral("lng"), _picked->lng}};
}

void MapPickerState::close() {
    if (_closed)
        return;
    // Set before finished() is sent, so a handler that calls close() again returns at once and the
    // signal goes out one time.
    _closed = true;
    ++_generation;
    cancelLookUp();
    Q_EMIT finished();
}

} // namespace brenvik

#include "moc_map_picker_state.cpp"
