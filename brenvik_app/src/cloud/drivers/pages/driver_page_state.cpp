/*
 * Backs the page of one driver: it picks that driver's overview from the shared feed and turns it
 * into list rows, map contents, texts, calls and a chat. A feed notification or a new driver id,
 * wording or drivers page ends in redraw, which copies the overview, fills the rows and the map
 * and emits changed. The text getters read that copy and give an empty or general text when there
 * is none. Feed, clock, session and contact come from the drivers page given to setDrivers, so
 * until then there is no overview to show.
 */
#include "brenvik_app/src/cloud/drivers/pages/driver_page_state.h"

#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_settings.h"
#include "brenvik_app/src/cloud/drivers/feed/driver_words.h"
#include "brenvik_app/src/cloud/drivers/pages/drivers_page_state.h"
#include "brenvik_app/src/cloud/drivers/pages/drivers_page_words.h"
#include "brenvik_app/src/cloud/drivers/pages/phone_dial.h"
#include "brenvik_app/src/cloud/purchase/run_showing_error.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QLoggingCategory>
#include <QVariantList>

#include <algorithm>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDriverPage, "brenvik.drivers")

constexpr QRgb kDriverPageBlue = 0xFF3A7BD5;
// Marks the pins of delivered deliveries; open pins, the route line and the driver's marker take
// the blue above.
constexpr QRgb kDriverPageGreen = 0xFF2BB673;

// A delivery id that is a whole number (or a text of one).
std::optional<qint64> driverPageWholeId(const Json& id) {
    if (id.is_number_integer())
        return id.get<qint64>();
    if (id.is_string()) {
        bool whole = false;
        // The text must be a whole number in full: "12" gives 12, while "12a" or an empty text
        // leaves whole false and gives none.
        const qint64 value = QString::fromStdString(id.get<std::string>()).toLongLong(&whole);
        if (whole)
            return value;
    }
    return std::nullopt;
}

// The delivered time when it reads as a date-time.
std::optional<QDateTime> driverPageDeliveredAt(const Delivery& delivery) {
    if (!delivery.deliveredAt)
        return std::nullopt;
    // A text that can't be read as a date-time gives none, and the row then shows its state
    // without a time.
    const QDateTime at = QDateTime::fromString(*delivery.deliveredAt, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

// The arguments are taken by value, so the coroutine holds its own copies while it is suspended.
// The api is a borrowed pointer and must outlive the call. A failure passes on to whoever awaits
// the task.
QCoro::Task<void> driverPageCall(std::shared_ptr<TeamCallsPort> calls, ControlApi* api, QString tenant,
                                 QString id, QString name, bool video) {
    auto calling = calls->call(*api, std::move(tenant), std::move(id), std::move(name), video);
    co_await std::move(calling);
}

// A call from the chat's title bar, which has no snack bar of its own: a failure is logged.
QCoro::Task<void> driverPageChatCall(std::shared_ptr<TeamCallsPort> calls, ControlApi* api, QString tenant,
                                     QString id, QString name, bool video) {
    try {
        auto calling = calls->call(*api, std::move(tenant), std::move(id), std::move(name), video);
        co_await std::move(calling);
    } catch (const std::exception& error) {
        qCWarning(lcDriverPage) << "The call to the driver failed:" << error.what();
    }
}

} // namespace

// Open deliveries come first, in the overview's order, then the delivered ones, which get no
// number. An open pin's label is the first of these that exists: its place in the driver's planned
// orders, its own stop number, its count among the open deliveries.
std::vector<MapPin> driverPagePins(const DriverOverview& overview) {
    std::vector<MapPin> pins;
    const std::optional<DriverWay>& way = overview.driver.progress;
    qint64 openPlace = 0;
    for (const DriverDelivery& each : overview.deliveries) {
        if (each.state == DeliveryState::delivered)
            continue;
        // Counts each open delivery, also those labelled another way, so the third open one falls
        // back to 3 whatever the first two show.
        ++openPlace;
        std::optional<qint64> label;
        if (const std::optional<qint64> id = driverPageWholeId(each.delivery.id); id && way) {
            // Counted from 1 as in DriverWords::stepLine, so pin and text agree: with planned
            // orders 7 and 9, delivery 9 gets label 2.
            const auto at = std::find(way->orders.begin(), way->orders.end(), *id);
            if (at != way->orders.end())
                label = (at - way->orders.begin()) + 1;
        }
        if (!label)
            label = each.delivery.stop;
        if (!label)
            label = openPlace;
        pins.push_back(MapPin{each.delivery, kDriverPageBlue, QString::number(*label), true});
    }
    for (const DriverDelivery& each : overview.deliveries)
        if (each.state == DeliveryState::delivered)
            pins.push_back(MapPin{each.delivery, kDriverPageGreen, std::nullopt, true});
    return pins;
}

std::vector<OrderRef> driverOrderRefs(const DriverOverview& overview) {
    std::vector<OrderRef> refs;
    for (const DriverDelivery& each : overview.deliveries) {
        if (each.state == DeliveryState::delivered)
            continue;
        // OrderRef takes the id as a number, so a delivery whose id is not a whole number is left
        // out.
        const std::optional<qint64> id = driverPageWholeId(each.delivery.id);
        if (!id)
            continue;
        const QString place = DriverWords::place(each.delivery);
        // The other way round from DriverWords::title: the place is preferred here and the name
        // stands in for an empty one.
        refs.push_back(OrderRef{each.app, *id, place.isEmpty() ? each.delivery.name : place});
    }
    return refs;
}

DriverPageState::DriverPageState(QObject* parent)
    : QObject(parent)
    , _rows(new BoardRows(this))
    , _map(new DeliveryMapState(this)) {}

DriverPageState::~DriverPageState() {
    // The feed polls as long as it counts a listener, so one left behind would keep it running.
    if (_feed)
        _feed->removeListener(_listening);
}

void DriverPageState::setDrivers(DriversPageState* drivers) {
    if (_drivers == drivers)
        return;
    _drivers = drivers;
    listen();
}

void DriverPageState::setDriverId(const QString& id) {
    if (_driverId == id)
        return;
    _driverId = id;
    // No refresh is needed: the feed's list covers the drivers on duty, and redraw picks the other
    // one from it.
    redraw();
}

void DriverPageState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    _map->setWording(wording);
    // The rows hold finished texts, so a new wording means building them again.
    redraw();
}

bool DriverPageState::rightToLeft() const {
    return persianWording(_wording);
}

void DriverPageState::listen() {
    // The listener id belongs to the old feed, so it has to be removed there before _feed is
    // replaced.
    if (_feed)
        _feed->removeListener(_listening);
    _listening = 0;
    _feed = _drivers ? _drivers->feed() : nullptr;
    if (_feed) {
        // The guarded pointer becomes null when this object is destroyed, which makes a late
        // notification do nothing.
        const QPointer<DriverPageState> self(this);
        _listening = _feed->addListener([self] {
            if (self)
                self->redraw();
        });
    }
    // Shows what the feed already holds without waiting for its next notification, and clears the
    // page when there is no feed.
    redraw();
}

QString DriverPageState::title() const {
    return _overview ? _overview->driver.name : drivers_page_words::text(QStringLiteral("driver"), _wording);
}

QString DriverPageState::stepLine() const {
    if (!_overview || !_overview->driver.progress)
        return QString();
    return DriverWords::stepLine(*_overview->driver.progress, _wording).value_or(QString());
}

QString DriverPageState::statusLine() const {
    if (!_overview || !_drivers)
        return QString();
    // The present moment comes from the drivers page's clock, so the seen-ago text follows that
    // clock even when it is not the system's.
    return _overview->statusLine(_wording, QDateTime::fromMSecsSinceEpoch(_drivers->clock().nowMs()));
}

QStringList DriverPageState::etaLines() const {
    return _overview ? _overview->etaLines(_wording) : QStringList();
}

QString DriverPageState::summary() const {
    return _overview ? _overview->summary(_wording) : QString();
}

bool DriverPageState::callsShown() const {
    return _drivers && _drivers->contact().teamCalls != nullptr;
}

QString DriverPageState::phoneText() const {
    if (!_overview || !_overview->driver.phone)
        return QString();
    const QString& phone = *_overview->driver.phone;
    // The two characters around the number are Unicode's left-to-right isolate and its end.
    // Without them a leading plus or the groups of digits could change places inside the
    // right-to-left text.
    if (persianWording(_wording))
        return QStringLiteral("تلفن ") + QChar(0x2066) + phone + QChar(0x2069);
    return QStringLiteral("Phone ") + phone;
}

QString DriverPageState::unreadText() const {
    // An empty text stands for nothing unread, so a count of 0 is not shown as a number.
    if (!_overview || _overview->driver.unread < 1)
        return QString();
    return DriverWords::count(_overview->driver.unread, _wording);
}

QVariantMap DriverPageState::words() const {
    return drivers_page_words::all(_wording);
}

void DriverPageState::call(QQuickItem* context, bool video) {
    if (!_overview || !callsShown())
        return;
    const DriverContact& contact = _drivers->contact();
    // The task takes copies of the id, name and tenant, so a redraw that replaces the overview
    // meanwhile does not disturb the call.
    auto calling = driverPageCall(contact.teamCalls, contact.api, contact.tenant, _overview->driver.id,
                                  _overview->driver.name, video);
    // The item is passed as a guarded pointer because it may be gone by the time the call fails.
    // The bool result is not needed here.
    QCoro::connect(
        runShowingError(QPointer<QQuickItem>(context), std::move(calling), _drivers->session(), _wording),
        this, [](bool) {});
}

void DriverPageState::callPhone() {
    if (_overview && _overview->driver.phone)
        dialPhone(*_overview->driver.phone);
}

std::optional<TeamChatSettings> DriverPageState::chatSettings() {
    if (!_overview || !_drivers || !_drivers->contact().api)
        return std::nullopt;
    // Contact and driver are copied, because the closures below stay with the chat while redraw
    // may replace _overview.
    const DriverContact contact = _drivers->contact();
    const OnDutyDriver driver = _overview->driver;
    TeamChatSettings settings;
    settings.chat = std::make_shared<ManagerSideChat>(*contact.api, contact.tenant, driver.id);
    settings.title = driver.name;
    // Without team calls the call and video actions keep their defaults, in line with callsShown.
    if (contact.teamCalls) {
        const QPointer<DriverPageState> self(this);
        // Serves both the voice and the video action, which differ in the flag alone. It does
        // nothing once this page state is gone.
        const auto place = [self, contact, driver](bool video) {
            if (!self)
                return;
            auto calling = driverPageChatCall(contact.teamCalls, contact.api, contact.tenant, driver.id,
                                              driver.name, video);
            QCoro::connect(std::move(calling), self.data(), [] {});
        };
        settings.actions.call = [place] { place(false); };
        settings.actions.video = [place] { place(true); };
    }
    settings.actions.phone = driver.phone;
    if (driver.phone) {
        const QString phone = *driver.phone;
        // Captures just the phone text, so it does not depend on this page state.
        settings.actions.onPhone = [phone] { dialPhone(phone); };
    }
    // The deliveries as they were when the chat opened.
    const std::vector<OrderRef> refs = driverOrderRefs(*_overview);
    // The task copies refs and ends without suspending, so the captured list is read while the
    // closure still exists.
    settings.deliveriesLoader = [refs]() -> QCoro::Task<std::vector<OrderRef>> { co_return refs; };
    settings.quickReplies = false;
    settings.longestVoice = std::chrono::seconds(60);
    return settings;
}

QObject* DriverPageState::makeChat() {
    std::optional<TeamChatSettings> settings = chatSettings();
    if (!settings)
        return nullptr;
    // This page state is the parent, so the chat is destroyed with it at the latest; chatClosed
    // releases it earlier.
    auto* chat = new TeamChatPageState(this);
    chat->configure(std::move(*settings));
    return chat;
}

void DriverPageState::chatClosed(QObject* chat) {
    // The parent test limits this to chats made here. deleteLater waits for the event loop, so a
    // chat whose own signal led here is not destroyed in the middle of handling it.
    if (chat && chat->parent() == this)
        chat->deleteLater();
}

void DriverPageState::redraw() {
    // A driver who has left the feed's list gives no overview: the rows, pins and lines come out
    // empty while the base stays on the map.
    _overview = _feed ? _feed->overviewFor(_driverId) : std::nullopt;
    QVariantList rows;
    DeliveryMapInputs inputs;
    if (_feed && _feed->base().geo)
        inputs.base = _feed->base().geo;
    if (_overview) {
        const OnDutyDriver& driver = _overview->driver;
        inputs.pins = driverPagePins(*_overview);
        // A line needs at least two points.
        if (driver.progress && driver.progress->points.size() > 1)
            inputs.lines.push_back(MapLine{driver.progress->points, kDriverPageBlue});
        if (driver.position)
            inputs.drivers.push_back(
                MapDriver{driver.id, driver.name, *driver.position, kDriverPageBlue, false});
        // The order being driven to, as text; empty without one.
        const QString current = driver.progress && driver.progress->current
                                    ? QString::number(*driver.progress->current)
                                    : QString();
        const QString separator = DriverWords::separator(_wording);
        for (const DriverDelivery& each : _overview->deliveries) {
            const Delivery& delivery = each.delivery;
            // The parts are the state, the place and the delivered time, in that order. A waiting
            // delivery without a name has just the first, so its subtitle carries no separator.
            QStringList parts{DriverWords::stateWord(each.state, _wording)};
            // Without a name the title is already the place, so it is not repeated in the
            // subtitle.
            if (!delivery.name.isEmpty() && !DriverWords::place(delivery).isEmpty())
                parts.append(DriverWords::place(delivery));
            if (each.state == DeliveryState::delivered)
                if (const std::optional<QDateTime> at = driverPageDeliveredAt(delivery))
                    parts.append(
                        DriverWords::picked(_wording, QStringLiteral("ساعت "), QStringLiteral("at ")) +
                        DriverWords::clock(*at, _wording));
            const QString id = deliveryIdText(delivery);
            // Compared as texts, because the delivery's id is Json and the current order a number.
            // The test for an empty current keeps a delivery with an empty id text from being
            // marked when no order is being driven to.
            const bool now = each.state != DeliveryState::delivered && !current.isEmpty() && id == current;
            const char* icon = each.state == DeliveryState::waiting    ? "waiting"
                               : each.state == DeliveryState::onTheWay ? "onTheWay"
                                                                       : "delivered";
            rows.append(QVariantMap{
                {QStringLiteral("key"), id},
                {QStringLiteral("deliveryId"), id},
                {QStringLiteral("icon"), QString::fromLatin1(icon)},
                {QStringLiteral("title"), DriverWords::title(delivery)},
                {QStringLiteral("subtitle"), parts.join(separator)},
                {QStringLiteral("delivered"), each.state == DeliveryState::delivered},
                {QStringLiteral("now"), now},
            });
        }
    }
    // Rows and map are filled before changed is emitted, so whoever reads them on that signal
    // finds them in step with the texts.
    _rows->setRows(rows);
    _map->setInputs(std::move(inputs));
    emit changed();
}

} // namespace brenvik

#include "moc_driver_page_state.cpp"
