#pragma once

#include "brenvik_app/src/cloud/deliveries/delivery_map_inputs.h"
#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_settings.h"
#include "brenvik_app/src/cloud/drivers/feed/drivers_feed.h"
#include "brenvik_app/src/cloud/drivers/pages/driver_contact.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

class BoardRows;
class DeliveryMapState;
class DriversPageState;

// The map pins of a driver's deliveries: the open ones blue, labelled by their place in the driver's run
// (else their stop number, else their place among the open ones), then the delivered ones green.
std::vector<MapPin> driverPagePins(const DriverOverview& overview);
// The driver's open deliveries whose ids are whole numbers, as references for the chat.
std::vector<OrderRef> driverOrderRefs(const DriverOverview& overview);

// One driver's page over the drivers page's feed: the route and drops on the map, where the driver is in
// the run, the deliveries and the ways to reach the driver. It keeps no copy of the driver: every redraw
// looks the driver up in the feed again, so a driver who leaves the list turns the page into "not on duty"
// and back.
class DriverPageState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("brenvik_app/src/cloud/deliveries/board_rows.h")
    Q_MOC_INCLUDE("brenvik_app/src/cloud/deliveries/delivery_map_state.h")
    Q_MOC_INCLUDE("brenvik_app/src/cloud/drivers/pages/drivers_page_state.h")
    QML_ELEMENT
    // The drivers page whose feed and contact this page uses.
    Q_PROPERTY(DriversPageState* drivers READ drivers WRITE setDrivers NOTIFY changed)
    Q_PROPERTY(QString driverId READ driverId WRITE setDriverId NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString stepLine READ stepLine NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QStringList etaLines READ etaLines NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool callsShown READ callsShown NOTIFY changed)
    // "Phone " + the number; empty without a phone.
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY changed)
    // The unread count in the wording's digits; empty at 0.
    Q_PROPERTY(QString unreadText READ unreadText NOTIFY changed)
    // One row per delivery: key (the id as text), deliveryId, icon ("waiting", "onTheWay", "delivered"),
    // title, subtitle, delivered, now.
    Q_PROPERTY(BoardRows* deliveries READ deliveries CONSTANT)
    Q_PROPERTY(bool hasDeliveries READ hasDeliveries NOTIFY changed)
    Q_PROPERTY(DeliveryMapState* map READ map CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit DriverPageState(QObject* parent = nullptr);
    ~DriverPageState() override;

    DriversPageState* drivers() const { return _drivers.data(); }
    void setDrivers(DriversPageState* drivers);
    const QString& driverId() const { return _driverId; }
    void setDriverId(const QString& id);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool rightToLeft() const;

    const std::optional<DriverOverview>& overview() const { return _overview; }
    bool found() const { return _overview.has_value(); }
    QString title() const;
    QString stepLine() const;
    QString statusLine() const;
    QStringList etaLines() const;
    QString summary() const;
    bool callsShown() const;
    QString phoneText() const;
    QString unreadText() const;
    BoardRows* deliveries() const { return _rows; }
    bool hasDeliveries() const { return _overview && !_overview->deliveries.empty(); }
    DeliveryMapState* map() const { return _map; }
    QVariantMap words() const;

    // A team call to the driver (video or not); a failure shows in the snack bar above `context`.
    Q_INVOKABLE void call(QQuickItem* context, bool video);
    Q_INVOKABLE void callPhone();
    // What the chat page of this driver is opened with; none without the driver or an api.
    std::optional<TeamChatSettings> chatSettings();
    // A chat page's state for the manager's side of this driver's chat, owned here until chatClosed.
    Q_INVOKABLE QObject* makeChat();
    Q_INVOKABLE void chatClosed(QObject* chat);

signals:
    void changed();

private:
    void listen();
    void redraw();

    QPointer<DriversPageState> _drivers{};
    std::shared_ptr<DriversFeed> _feed{};
    platform::Notifier::ListenerId _listening = 0;
    QString _driverId{};
    QString _wording = QStringLiteral("en");
    std::optional<DriverOverview> _overview{};
    BoardRows* _rows = nullptr;
    DeliveryMapState* _map = nullptr;
};

} // namespace brenvik
