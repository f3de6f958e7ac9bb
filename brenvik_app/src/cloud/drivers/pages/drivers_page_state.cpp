/*
 * Builds a feed of the drivers on duty from a signed-in session, listens to it and turns the
 * latest records into card rows and map markers. The first session that yields parts starts the
 * feed through openDriversPage and setParts. From then on each notification of the feed runs
 * redraw, as does a change of wording or clock. The page holds no driver records of its own beyond
 * those rows and markers, and the status getters ask the feed directly.
 */
#include "brenvik_app/src/cloud/drivers/pages/drivers_page_state.h"

#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/navigation/phone_routing.h"
#include "brenvik_app/src/cloud/drivers/feed/driver_words.h"
#include "brenvik_app/src/cloud/drivers/pages/drivers_page_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include <QColor>
#include <QLoggingCategory>
#include <QVariantList>

#include <stdexcept>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDriversPage, "brenvik.drivers")

QString driversPageColour(int place) {
    return QColor::fromRgba(driverColour(place)).name(QColor::HexRgb);
}

} // namespace

std::optional<DriversPageParts> openDriversPage(CloudSession& session) {
    if (!session.workspace())
        return std::nullopt;
    const QString tenant = session.workspaceId();
    std::shared_ptr<DriversApi> driversApi = DriversApi::make(session.api(), tenant);
    // Stays null without a model and also when make() throws invalid_argument; the feed is built
    // in both cases.
    std::shared_ptr<DeliveriesApi> deliveriesApi;
    if (session.model()) {
        try {
            deliveriesApi = DeliveriesApi::make(session.model());
        } catch (const std::invalid_argument& error) {
            // A model that is no engine link: the drivers show without their deliveries.
            qCDebug(lcDriversPage) << "No deliveries board for the drivers page:" << error.what();
        }
    }
    auto etas = std::make_shared<DriverEtas>(makePhoneRouting());
    DriversPageParts parts;
    parts.feed =
        std::make_shared<DriversFeed>(std::move(deliveriesApi), std::move(driversApi), std::move(etas));
    // The contact borrows the session's api by address, so it must not be used after the session
    // is gone. The team calls are asked for once, here.
    parts.contact = DriverContact{&session.api(), tenant, currentTeamCalls()};
    return parts;
}

DriversPageState::DriversPageState(QObject* parent)
    : QObject(parent)
    , _cards(new BoardRows(this))
    , _map(new DeliveryMapState(this)) {}

DriversPageState::~DriversPageState() {
    if (_parts.feed) {
        // The listener goes first, so that nothing dispose() might announce reaches a page that is
        // being destroyed.
        _parts.feed->removeListener(_listening);
        _parts.feed->dispose();
    }
}

void DriversPageState::setParts(DriversPageParts parts) {
    // Replacing a running feed would leave its listener registered, so later parts are dropped.
    // Parts without a feed are dropped too and leave room for real ones.
    if (_parts.feed || !parts.feed)
        return;
    _parts = std::move(parts);
    const QPointer<DriversPageState> self(this);
    _listening = _parts.feed->addListener([self] {
        if (self)
            self->redraw();
    });
    // Draws what the feed already holds instead of waiting for its first notification.
    redraw();
}

QPointer<CloudSession> DriversPageState::session() const {
    return qobject_cast<CloudSession*>(_session.data());
}

void DriversPageState::setClock(const platform::Clock& clock) {
    _clock = &clock;
    redraw();
}

QObject* DriversPageState::sessionObject() const {
    return _session.data();
}

void DriversPageState::setSessionObject(QObject* session) {
    if (_session == session)
        return;
    _session = session;
    // An object of another type is kept yet builds nothing, and session() then answers null.
    if (auto* cloud = qobject_cast<CloudSession*>(session); cloud && !_parts.feed) {
        try {
            if (std::optional<DriversPageParts> parts = openDriversPage(*cloud))
                setParts(std::move(*parts));
        } catch (const std::exception& error) {
            qCWarning(lcDriversPage) << "The drivers page could not start:" << error.what();
        }
    }
    emit changed();
}

void DriversPageState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // The map is told the wording separately, while the card rows get theirs in redraw().
    _map->setWording(wording);
    redraw();
}

bool DriversPageState::rightToLeft() const {
    return persianWording(_wording);
}

QString DriversPageState::error() const {
    return _parts.feed ? _parts.feed->error().value_or(QString()) : QString();
}

// loading, empty and hasDrivers exclude one another, and before there is a feed all three are
// false.
bool DriversPageState::loading() const {
    return _parts.feed && !_parts.feed->overviews() && !_parts.feed->error();
}

bool DriversPageState::empty() const {
    return _parts.feed && _parts.feed->overviews() && _parts.feed->overviews()->empty();
}

bool DriversPageState::hasDrivers() const {
    return _parts.feed && _parts.feed->overviews() && !_parts.feed->overviews()->empty();
}

bool DriversPageState::busy() const {
    return _parts.feed && _parts.feed->busy();
}

QVariantMap DriversPageState::words() const {
    return drivers_page_words::all(_wording);
}

void DriversPageState::refresh() {
    if (_parts.feed)
        _parts.feed->refreshSoon();
    emit changed();
}

void DriversPageState::redraw() {
    QVariantList rows;
    DeliveryMapInputs inputs;
    const std::shared_ptr<const std::vector<DriverOverview>> overviews =
        _parts.feed ? _parts.feed->overviews() : nullptr;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(_clock->nowMs());
    if (overviews) {
        // The place counts drivers without a position too, so card and marker share a colour: if
        // the second of three has no position, the markers take places 0 and 2.
        int place = 0;
        for (const DriverOverview& overview : *overviews) {
            const OnDutyDriver& driver = overview.driver;
            const qint64 unread = std::max<qint64>(0, driver.unread);
            rows.append(QVariantMap{
                {QStringLiteral("key"), driver.id},
                {QStringLiteral("driverId"), driver.id},
                {QStringLiteral("name"), driver.name},
                {QStringLiteral("colour"), driversPageColour(place)},
                {QStringLiteral("statusLine"), overview.statusLine(_wording, now)},
                {QStringLiteral("summary"), overview.summary(_wording)},
                {QStringLiteral("etaLines"), overview.etaLines(_wording)},
                {QStringLiteral("unread"), unread},
                {QStringLiteral("unreadText"), unread > 0 ? DriverWords::count(unread, _wording) : QString()},
            });
            if (driver.position)
                inputs.drivers.push_back(
                    MapDriver{driver.id, driver.name, *driver.position, driverColour(place), false});
            ++place;
        }
    }
    if (_parts.feed && _parts.feed->base().geo)
        inputs.base = _parts.feed->base().geo;
    // Rows and map are replaced before changed() goes out, so its listeners already read the new
    // state.
    _cards->setRows(rows);
    _map->setInputs(std::move(inputs));
    emit changed();
}

} // namespace brenvik

#include "moc_drivers_page_state.cpp"
