#pragma once

#include "brenvik_app/src/cloud/drivers/feed/drivers_feed.h"
#include "brenvik_app/src/cloud/drivers/pages/driver_contact.h"
#include "platform/async/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

class BoardRows;
class CloudSession;
class DeliveryMapState;

// What the drivers page runs on: the feed of the business's drivers (with its apis and arrival times) and
// the ways to reach them.
struct DriversPageParts {
    std::shared_ptr<DriversFeed> feed{};
    DriverContact contact{};
};

// Builds the drivers page's feed for the session's current workspace: the drivers api on the session's
// ControlApi, the engine's deliveries when the session has an engine model, the phone routing and fresh
// arrival times. None without a workspace. The page that takes the parts owns the feed for its life.
std::optional<DriversPageParts> openDriversPage(CloudSession& session);

// The drivers page: every driver on duty on a map and as cards in the feed's order, each in the colour of
// its place (drivers without a position included). It listens to its feed from start to close, which keeps
// the feed polling, and disposes of the feed when it goes.
class DriversPageState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("brenvik_app/src/cloud/deliveries/board_rows.h")
    Q_MOC_INCLUDE("brenvik_app/src/cloud/deliveries/delivery_map_state.h")
    QML_ELEMENT
    // The signed-in CloudSession: the first one given builds the feed (openDriversPage).
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // No overviews yet and no error: the skeleton.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Overviews that hold nobody.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool hasDrivers READ hasDrivers NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // One row per driver: key (the id), driverId, name, colour, statusLine, summary, etaLines, unread,
    // unreadText (none at 0).
    Q_PROPERTY(BoardRows* cards READ cards CONSTANT)
    Q_PROPERTY(DeliveryMapState* map READ map CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit DriversPageState(QObject* parent = nullptr);
    ~DriversPageState() override;

    // The page's parts (openDriversPage's, or a test's); the first ones given stay.
    void setParts(DriversPageParts parts);
    const std::shared_ptr<DriversFeed>& feed() const { return _parts.feed; }
    const DriverContact& contact() const { return _parts.contact; }
    QPointer<CloudSession> session() const;
    // The clock of "seen … ago".
    void setClock(const platform::Clock& clock);
    const platform::Clock& clock() const { return *_clock; }

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool rightToLeft() const;
    QString tenant() const { return _parts.contact.tenant; }
    QString error() const;
    bool loading() const;
    bool empty() const;
    bool hasDrivers() const;
    bool busy() const;
    BoardRows* cards() const { return _cards; }
    DeliveryMapState* map() const { return _map; }
    QVariantMap words() const;

    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    // The feed's listener: redraws from the feed's latest records.
    void redraw();

    DriversPageParts _parts{};
    platform::Notifier::ListenerId _listening = 0;
    QPointer<QObject> _session{};
    QString _wording = QStringLiteral("en");
    const platform::Clock* _clock = &platform::systemClock();
    BoardRows* _cards = nullptr;
    DeliveryMapState* _map = nullptr;
};

} // namespace brenvik
