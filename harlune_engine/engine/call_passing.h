#pragma once

#include "harlune_engine/engine/handover.h"
#include "harlune_engine/engine/ringing.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class Db;
class LiveCalls;

// What passing calls uses of the rest of the engine. An absent hook means that part is not there.
struct CallPassingDeps {
    // Whether scenario test calls run; they never ring anyone.
    std::function<bool()> scenarioRunning{};
    // An activity-log line by the signed-in user or "System".
    std::function<QCoro::Task<void>(QString what)> log{};
    // Whether the phone service runs.
    std::function<bool()> phoneRunning{};
    // Whether a paired device is connected to the running host server (absent without one).
    std::function<bool(qint64 device)> deviceConnected{};
    std::function<QCoro::Task<DeviceAnswer>(DeviceRing ring)> ringDevices{};
    // The media server's WebSocket address while the voice engine runs, else none.
    std::function<std::optional<QString>()> mediaUrl{};
    std::function<QCoro::Task<QString>(QString identity, QString name, QString room)> mediaToken{};
    // Whether `identity` is in the media room.
    std::function<QCoro::Task<bool>(QString room, QString identity)> inRoom{};
    // Dials `number` over the line of `config` into the caller's room as `name`.
    std::function<QCoro::Task<void>(Json config, QString name, QString number, QString room)> dial{};
    // One plain answer of the model.
    std::function<QCoro::Task<QString>(QList<ChatMessage> messages)> chatText{};
    std::function<void()> notify{};
};

// Passes a caller to a named team member: rings the member's paired device or dials their number, gives
// the voice agent the words to introduce the caller, and files a note about the call for the member.
class CallPassing : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds appRing{25};
    static constexpr std::chrono::seconds noteWait{12};
    static constexpr int joinChecks = 30;
    static constexpr int noteLines = 40;
    static constexpr int noteLength = 400;

    CallPassing(Db& db, LiveCalls& live, const platform::Clock& clock, CallPassingDeps deps,
                QObject* parent = nullptr);
    ~CallPassing() override;

    // The turn pipeline's hand-over, until the voice agent asks for it.
    void setPendingConnect(const QString& room, Handover handOver);
    const std::map<QString, Handover>& pendingConnects() const { return _pendingConnects; }
    // The call has ended: drops its hand-over.
    void forgetCall(const QString& room);

    // The voice agent's "/api/connect": {"ok": true, "say", "via": "app" | "phone"} when the member is
    // reached, else {"ok": false} with "why" and "name" where known.
    QCoro::Task<Json> connectCall(QString room);
    // Files the member's note about the call as a message request.
    QCoro::Task<void> notePassedCall(QString room, QString member, QString from, QString brief);

    // How long to wait between checks that the member joined (300 ms).
    void setJoinCheckInterval(std::chrono::milliseconds interval) { _joinCheckInterval = interval; }

    // The introduction the member hears: "Hi <name>, this is <from>. ..."
    static QString introduction(const QString& name, const QString& from, const QString& brief);

private:
    QCoro::Task<bool> memberJoined(QString room, QString identity);
    void logUnawaited(QString what);

    Db& _db;
    LiveCalls& _live;
    const platform::Clock& _clock;
    CallPassingDeps _deps;
    std::map<QString, Handover> _pendingConnects;
    std::chrono::milliseconds _joinCheckInterval{300};
};

} // namespace harlune
