/*
 * Drives the picker from its opening to the place taken. configure() stores what was given and
 * start() sets the first view; taps, long presses and owner moves then go through placePin(),
 * which restarts a delay that ends in lookUp(). runSearch() fetches hits, and goTo() adopts one of
 * them. Both network coroutines keep their own reference to the HTTP client and check after the
 * wait that the model still exists and is open. One signal, stateChanged(), announces the state
 * that the views show.
 */
#include "harlune_ui/ui/map_picker/map_picker_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/map_picker/map_services.h"
#include "harlune_ui/ui/map_picker/nominatim.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"

#include <QLoggingCategory>
#include <QVariantMap>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(pickerLog, "harlune.ui.map.picker")

QCoro::Task<void> openInBrowser(QPointer<AppModel> model, QString url) {
    // The caller doesn't await this task, so a failure has to end here in the log.
    try {
        if (!model)
            co_return;
        auto opening = model->openUrl(std::move(url));
        co_await std::move(opening);
    } catch (const std::exception& error) {
        qCWarning(pickerLog) << "the licence page did not open:" << error.what();
    }
}

} // namespace

MapPickerModel::MapPickerModel(QObject* parent)
    : QObject(parent)
    , _client(std::make_shared<platform::http::HttpClient>())
    , _searchText(new TextController(this))
    , _addressText(new TextController(this)) {}

MapPickerModel::~MapPickerModel() {
    // Cancels a pending timer, whose callback captures this object, and emits finished() if
    // close() had not run yet.
    close();
}

QObject* MapPickerModel::map() const {
    return _map.data();
}

void MapPickerModel::setMap(QObject* map) {
    // An object of another type casts to null and so detaches the current map.
    auto* tileMap = qobject_cast<TileMap*>(map);
    if (tileMap == _map)
        return;
    // Without this the previous map would go on moving the pin.
    if (_map)
        disconnect(_map, nullptr, this, nullptr);
    _map = tileMap;
    if (_map) {
        connect(_map, &TileMap::ownerMoved, this, &MapPickerModel::onOwnerMoved);
        // Exceptions are caught inside the handler because they must not travel through Qt's
        // signal delivery.
        const auto placeAt = [this](double lat, double lng) {
            try {
                placePin(lat, lng, true);
            } catch (const std::exception& error) {
                qCWarning(pickerLog) << "placing the pin failed:" << error.what();
            }
        };
        connect(_map, &TileMap::tapped, this, placeAt);
        connect(_map, &TileMap::longPressed, this, placeAt);
    }
    Q_EMIT mapChanged();
}

void MapPickerModel::setTimers(QObject* timers) {
    auto* given = qobject_cast<platform::ClockTimers*>(timers);
    if (given == _timers)
        return;
    // A pending look-up belongs to the old timers.
    if (_lookUpTimer) {
        // Must run before _timers changes, as clockTimers() would then return the new timers,
        // which don't know this id. The look-up is not started again on them.
        clockTimers().cancel(*_lookUpTimer);
        _lookUpTimer.reset();
    }
    _timers = given;
    Q_EMIT timersChanged();
}

platform::ClockTimers& MapPickerModel::clockTimers() {
    // A QPointer turns null when its object is destroyed, so the model then falls back to its own
    // system-clock timers, made on first need.
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

QVariantList MapPickerModel::resultRows() const {
    QVariantList rows;
    // A message hides the rows without discarding them.
    if (!_message && _results) {
        for (const MapHit& hit : *_results)
            rows.append(QVariantMap{{QStringLiteral("address"), hit.place.address},
                                    {QStringLiteral("label"), hit.label}});
    }
    return rows;
}

QString MapPickerModel::cardMessage() const {
    if (_message)
        return *_message;
    // An empty list means a search found nothing; no list at all means there is nothing to show,
    // and the card stays hidden.
    if (_results && _results->isEmpty())
        return QStringLiteral("Nothing found. Try the street and town, or a postcode.");
    return {};
}

QString MapPickerModel::hint() const {
    return _chosen ? QStringLiteral(
                         "Drag the map or tap to move the pin. Check the address below; you can change it.")
                   : QStringLiteral("Search above, or tap the map where your business is.");
}

void MapPickerModel::configure(QString address, std::optional<PickedPlace> point) {
    _givenAddress = std::move(address);
    _givenPoint = std::move(point);
    // With a known point start() doesn't search, so the search field is left empty and the address
    // goes only into the address field.
    _searchText->setText(_givenPoint ? QString() : _givenAddress);
    _addressText->setText(_givenAddress);
    if (_givenPoint) {
        _spot = {_givenPoint->lat, _givenPoint->lng};
        _chosen = true;
    }
    Q_EMIT stateChanged();
}

void MapPickerModel::start() {
    try {
        // A given point only moves the view: no look-up is started here, so the given address
        // stays as it was.
        if (_givenPoint) {
            moveMap(_spot.x(), _spot.y(), placeZoom);
            return;
        }
        moveMap(defaultLat, defaultLng, defaultZoom);
        const QString text = _givenAddress.trimmed();
        if (!text.isEmpty())
            runSearch(text, true);
    } catch (const std::exception& error) {
        qCWarning(pickerLog) << "opening the map failed:" << error.what();
    }
}

void MapPickerModel::moveMap(double lat, double lng, double zoom) {
    if (_map)
        _map->moveTo(lat, lng, zoom);
}

void MapPickerModel::placePin(double lat, double lng, bool move) {
    if (_closed)
        return;
    _spot = {lat, lng};
    _chosen = true;
    Q_EMIT stateChanged();
    // Keeps a zoom that is already close: 16 stays 16, while 12 becomes 17.
    if (move && _map)
        moveMap(lat, lng, _map->zoom() < 15 ? placeZoom : _map->zoom());
    platform::ClockTimers& timers = clockTimers();
    // Each new placement restarts the wait: pins set at 0 and 500 ms lead to one look-up, at 1200
    // ms.
    if (_lookUpTimer)
        timers.cancel(*_lookUpTimer);
    _lookUpTimer = timers.start(lookUpDelay, [this] {
        // The timer has fired, so its id is dropped before anything can try to cancel it.
        _lookUpTimer.reset();
        lookUp();
    });
}

void MapPickerModel::onOwnerMoved() {
    try {
        // The map is already at this position, so the pin follows it without moving it again.
        if (_map)
            placePin(_map->lat(), _map->lng(), false);
    } catch (const std::exception& error) {
        qCWarning(pickerLog) << "following the map failed:" << error.what();
    }
}

QCoro::Task<void> MapPickerModel::lookUp() {
    // The model may be destroyed during the wait; this pointer lives in the coroutine frame and
    // tells.
    QPointer<MapPickerModel> self(this);
    try {
        // If look-up 2 starts while 1 is waiting, answer 1 finds the counter at 2 and changes
        // nothing.
        const int n = ++_counter;
        _lookingUp = true;
        Q_EMIT stateChanged();
        // Keeps the client that the geocoder refers to alive even if the model goes away.
        std::shared_ptr<platform::http::HttpClient> client = _client;
        Nominatim geocoder(*client);
        std::optional<PickedPlace> found;
        try {
            auto reversing = geocoder.reverse(_spot.x(), _spot.y());
            found = co_await std::move(reversing);
        } catch (const std::exception& error) {
            qCInfo(pickerLog) << "the address of the pin was not found:" << error.what();
        }
        if (!self)
            co_return;
        Q_EMIT lookUpFinished(n);
        // An outdated answer leaves _lookingUp set, because the newer look-up is still running and
        // clears it itself.
        if (_closed || _counter != n)
            co_return;
        // A failed look-up or an empty address leaves the owner's text alone.
        if (found && !found->address.isEmpty())
            _addressText->setText(found->address);
        _lookingUp = false;
        Q_EMIT stateChanged();
    } catch (const std::exception& error) {
        qCWarning(pickerLog) << "the look-up failed:" << error.what();
    }
}

void MapPickerModel::search() {
    try {
        const QString text = _searchText->text().trimmed();
        if (!text.isEmpty())
            runSearch(text, false);
    } catch (const std::exception& error) {
        qCWarning(pickerLog) << "the search failed:" << error.what();
    }
}

QCoro::Task<void> MapPickerModel::runSearch(QString text, bool first) {
    QPointer<MapPickerModel> self(this);
    try {
        _searching = true;
        _message.reset();
        Q_EMIT stateChanged();
        std::shared_ptr<platform::http::HttpClient> client = _client;
        Nominatim geocoder(*client);
        bool failed = false;
        QList<MapHit> hits;
        try {
            auto searching = geocoder.search(text);
            hits = co_await std::move(searching);
        } catch (const std::exception& error) {
            qCInfo(pickerLog) << "the map search failed:" << error.what();
            failed = true;
        }
        // The pointer is tested first, since reading _closed on a destroyed model would be
        // invalid.
        if (!self || _closed)
            co_return;
        if (failed) {
            _message = QStringLiteral(
                "The map search isn’t answering. Check the connection, or move the map by hand.");
        } else if (first) {
            // The opening search takes its first hit at once but keeps the given address; with no
            // hit it shows no card either.
            if (!hits.isEmpty())
                goTo(hits.first(), true);
            _results.reset();
        } else {
            _results = std::move(hits);
        }
        _searching = false;
        Q_EMIT stateChanged();
    } catch (const std::exception& error) {
        qCWarning(pickerLog) << "the search failed:" << error.what();
    }
}

void MapPickerModel::goToResult(int index) {
    try {
        if (_closed || !_results || index < 0 || index >= _results->size())
            return;
        // A copy, because goTo() resets _results and a reference into the list would dangle.
        const MapHit hit = _results->at(index);
        goTo(hit, false);
    } catch (const std::exception& error) {
        qCWarning(pickerLog) << "going to the result failed:" << error.what();
    }
}

void MapPickerModel::goTo(const MapHit& hit, bool keepAddress) {
    _spot = {hit.place.lat, hit.place.lng};
    _chosen = true;
    // Dropping the list also closes the card under the search field.
    _results.reset();
    if (!keepAddress)
        _addressText->setText(hit.place.address);
    Q_EMIT stateChanged();
    moveMap(hit.place.lat, hit.place.lng, placeZoom);
    Q_EMIT focusDropped();
}

void MapPickerModel::use() {
    if (!_chosen || _closed)
        return;
    // Takes the address as it reads now, with any edits by the owner, together with the pin's
    // coordinates. The model stays open until close() is called.
    _picked = PickedPlace{_addressText->text().trimmed(), _spot.x(), _spot.y()};
    Q_EMIT placeUsed();
}

void MapPickerModel::openLicence(QObject* app) {
    auto* appModel = qobject_cast<AppModel*>(app);
    if (!appModel)
        return;
    openInBrowser(appModel, mapServices().licence);
}

void MapPickerModel::close() {
    if (_closed)
        return;
    // Set before finished() is emitted, so a slot that calls close() again returns early and the
    // signal goes out once.
    _closed = true;
    if (_lookUpTimer)
        clockTimers().cancel(*_lookUpTimer);
    _lookUpTimer.reset();
    Q_EMIT finished();
}

} // namespace harlune::ui

#include "moc_map_picker_model.cpp"
