#pragma once

#include "harlune_engine/engine/device_ring.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_engine/engine/ring_answer.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace harlune {

class LiveCalls;

// What ringing uses of the rest of the engine. An absent hook means that part is not there.
struct RingingDeps {
    std::function<QCoro::Task<std::optional<LineRecord>>(qint64 id)> lineById{};
    // Whether scenario test calls run; they never ring anyone.
    std::function<bool()> scenarioRunning{};
    // The contact's name for a number, or empty.
    std::function<QCoro::Task<QString>(QString number)> contactName{};
    std::function<void(QString text)> toast{};
    // An activity-log line by the signed-in user or "System".
    std::function<QCoro::Task<void>(QString what)> log{};
    // The signed-in user's name.
    std::function<QString()> userName{};
    // Rings the paired devices through the running host server (absent without one).
    std::function<QCoro::Task<DeviceAnswer>(DeviceRing ring)> ringDevices{};
    // Withdraws the host's pending ring of a call id while it is still open (answers it "cancel").
    std::function<void(QString callId)> withdrawRing{};
    // The media server's WebSocket address while the voice engine runs, else none.
    std::function<std::optional<QString>()> mediaUrl{};
    // A media-server token to join `room` as `identity`, shown as `name`.
    std::function<QCoro::Task<QString>(QString identity, QString name, QString room)> mediaToken{};
    std::function<void()> notify{};
    // How many paired devices the host server has connected; none without a host server.
    std::function<std::optional<int>()> connectedDevices{};
    // The product's name, in the toast that asks for a device.
    std::function<QString()> productName{};
};

// Rings the business's paired devices before the AI answers a call on a line set to ring first: the line's
// ring plan, one ring per room, the ring's timer and the devices' answers. The first answer settles the
// ring; the voice agent waits for it.
class Ringing : public QObject {
    Q_OBJECT
public:
    // Rooms remembered as rung; older ones are forgotten.
    static constexpr int maxRungRooms = 500;

    Ringing(LiveCalls& live, platform::ClockTimers& timers, const platform::Clock& clock, RingingDeps deps,
            QObject* parent = nullptr);
    ~Ringing() override;

    // The ring plan for a new incoming call ({"wait", "then"} or {"off": true}), ringing the devices when
    // the plan waits; none when the AI answers at once or the room rang already.
    QCoro::Task<std::optional<Json>> ringForCall(QString room);
    // Rings the devices for `wait` seconds; when nobody settles it first, the ring ends with "go" = then.
    void ringDevices(const QString& room, const LineRecord& line, int wait, const QString& then);

    // How the room's ring ended, waiting at most `timeout` while it rings; {"go": "ai"} when the room did
    // not ring or the time runs out. A ring that settled earlier still gives its answer.
    QCoro::Task<Json> outcome(QString room, std::chrono::milliseconds timeout);
    // The call has ended: forget what is kept for its room.
    void forgetCall(const QString& room);

    // The signed-in user's first name, or "Owner".
    QString ownerName() const;

    // The owner's test ring of the connected devices; nothing without a host server. Logs and shows how it
    // ended.
    QCoro::Task<void> testRing();
    // "Ringing 2 devices…" while a test ring is out.
    const std::optional<QString>& testRingNotice() const { return _testRingNotice; }

    static QString numberOfRingingRoom(const QString& room);

private:
    // False when the room rang already.
    bool remember(const QString& room);
    QCoro::Task<void> ringInBackground(QString room, QString lineText, QString number, int wait,
                                       QString then);
    void notify();

    LiveCalls& _live;
    platform::ClockTimers& _timers;
    const platform::Clock& _clock;
    RingingDeps _deps;

    std::deque<QString> _rungOrder;
    QSet<QString> _rung;
    // Each ring's answer, kept past settling so that the voice agent, asking after a fast answer, still
    // gets it.
    std::map<QString, Json> _settled;
    std::optional<QString> _testRingNotice;
};

} // namespace harlune
