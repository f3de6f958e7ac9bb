/*
 * Lets tests drive a CallMonitor without a media server, an audio device or real time. The monitor
 * reaches the scripted rooms through the host and the scripted room clients through its options;
 * what it asks for and reports piles up in plain lists that a test reads afterwards. A test sets
 * failures and closes gates before the call they should affect, since a join reads them as it
 * goes. Time stands still until MonitorWorld::advance moves it.
 */
#pragma once

#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_ui/state/call_monitor.h"
#include "harlune_ui/state/call_monitor_host.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"
#include "platform/testing/scripted_media_room.h"

#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui::monitor_testing {

using platform::MediaParticipant;
using platform::ParticipantKind;
using platform::testing::ScriptedGate;
using platform::testing::ScriptedMediaClient;
using platform::testing::ScriptedMediaRoom;

// The media server's rooms as the monitor asks for them (an outside service): answers, failures and gates
// scripted; every request kept.
class FakeCallRooms : public harlune::CallRoomsApi {
public:
    // joinToken fills this by position, so the fields keep its parameter order: two swapped bools
    // or strings would still compile and record the wrong values.
    struct TokenAsk {
        bool canPublish = false;
        QString identity;
        QString name;
        QString room;
        bool canUpdateOwnMetadata = false;
        bool hidden = false;
    };

    std::optional<QString> notReady;
    QString mediaUrl = QStringLiteral("ws://media.test:7880");
    bool exists = true;
    // A null pointer lets the call succeed; a set one is rethrown on each call until the test
    // clears it.
    std::exception_ptr existsFailure;
    std::exception_ptr tokenFailure;
    std::exception_ptr sendAgentFailure;
    std::exception_ptr endCallFailure;
    ScriptedGate existsGate;
    ScriptedGate tokenGate;

    // Requests are recorded before gates and failures are looked at, so one that is still waiting
    // or has failed is listed too.
    std::vector<TokenAsk> tokens;
    QStringList existsAsked;
    std::vector<std::pair<QString, QString>> agentsSent;
    QStringList ended;

    QCoro::Task<QString> joinToken(bool canPublish, QString identity, QString name, QString room,
                                   bool canUpdateOwnMetadata, bool hidden) override {
        tokens.push_back(TokenAsk{canPublish, identity, name, room, canUpdateOwnMetadata, hidden});
        co_await tokenGate.pass();
        if (tokenFailure)
            std::rethrow_exception(tokenFailure);
        co_return QStringLiteral("token-for-") + identity;
    }
    QCoro::Task<void> sendAgent(QString room, QString metadata) override {
        agentsSent.emplace_back(room, metadata);
        if (sendAgentFailure)
            std::rethrow_exception(sendAgentFailure);
        co_return;
    }
    QCoro::Task<bool> roomExists(QString room) override {
        existsAsked << room;
        // The failure and the answer are read after the gate, so a test may still change them
        // while the request waits.
        co_await existsGate.pass();
        if (existsFailure)
            std::rethrow_exception(existsFailure);
        co_return exists;
    }
    QCoro::Task<void> endCall(QString room) override {
        ended << room;
        if (endCallFailure)
            std::rethrow_exception(endCallFailure);
        co_return;
    }
    std::optional<QString> unavailableReason() const override { return notReady; }
    QString url() const override { return mediaUrl; }
};

// Records the toasts and the live-call notices, one line each ("takeover A Sam", "onCall A caller owner").
class RecordingHost : public CallMonitorHost {
public:
    FakeCallRooms rooms;
    QString owner = QStringLiteral("Sam");
    QStringList toasts;
    QStringList notices;

    harlune::CallRoomsApi& callRooms() override { return rooms; }
    QString ownerName() const override { return owner; }
    void toast(const QString& text) override { toasts << text; }
    void liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) override {
        // The flags become 1 or 0: only the caller speaking in room A gives "onCall A 1 0".
        notices
            << QStringLiteral("onCall %1 %2 %3").arg(room).arg(int(callerSpeaking)).arg(int(ownerSpeaking));
    }
    void liveTakeover(const QString& room, const QString& by) override {
        notices << QStringLiteral("takeover %1 %2").arg(room, by);
    }
    void liveHandedBack(const QString& room) override { notices << QStringLiteral("handedBack ") + room; }
    void liveCallerAs(const QString& room, const std::optional<QString>& as) override {
        notices << QStringLiteral("callerAs %1 %2").arg(room, as.value_or(QStringLiteral("<none>")));
    }
    void liveCallGone(const QString& room) override { notices << QStringLiteral("gone ") + room; }

    // The notices but the per-tick "onCall" ones.
    QStringList events() const {
        QStringList kept;
        for (const QString& line : notices) {
            if (!line.startsWith(QLatin1String("onCall ")))
                kept << line;
        }
        return kept;
    }
};

inline MediaParticipant agent(const QString& identity) {
    return MediaParticipant{identity, ParticipantKind::agent, 0, false};
}
inline MediaParticipant sipCaller(const QString& identity = QStringLiteral("sip-caller")) {
    return MediaParticipant{identity, ParticipantKind::sip, 0, false};
}
inline MediaParticipant webCaller(const QString& identity) {
    return MediaParticipant{identity, ParticipantKind::other, 0, false};
}

// One monitor over a scripted media client, a recording host and a manual clock. A room's call starts with
// the voice agent and a SIP caller in it.
struct MonitorWorld {
    // The order of these members matters: they are destroyed from the bottom up, so the monitor
    // goes before the host, the timers and the clock it works with.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::shared_ptr<ScriptedMediaClient> media = std::make_shared<ScriptedMediaClient>();
    RecordingHost host;
    std::unique_ptr<CallMonitor> monitor;
    int notified = 0;

    MonitorWorld() {
        media->participantsOnConnect = {agent(QStringLiteral("agent-1")), sipCaller()};
        CallMonitorOptions options;
        options.media = media;
        options.timers = &timers;
        // 35 is "z" in base 36.
        options.randomId = [] { return quint32(35); };
        options.testCallerTimeout = std::chrono::milliseconds(300);
        monitor = std::make_unique<CallMonitor>(host, std::move(options));
        // The listener keeps `this`, so a world must stay where it was built.
        monitor->addListener([this] { ++notified; });
    }

    void advance(std::chrono::milliseconds by) {
        // The clock moves first; the other way round, timers would be checked against the old
        // time.
        clock.advance(by);
        timers.fireDue();
    }

    void run(QCoro::Task<void> task) { platform::testing::runTask(std::move(task)); }

    // The room client made for `room` last, or null.
    ScriptedMediaRoom* roomFor(const QString& room) const {
        const auto& made = media->rooms();
        // Counts down without wrapping below zero: two rooms are visited as 1, 0, and none at all
        // skips the loop. Client and token request are matched by index, which holds while each
        // client asks for one token in the order the clients were made; the size check passes over
        // a client that has not asked yet.
        for (std::size_t index = made.size(); index-- > 0;) {
            if (host.rooms.tokens.size() > index && host.rooms.tokens[index].room == room)
                return made[index].get();
        }
        return nullptr;
    }
};

// A room client the code is done with: listener gone, disconnected and disposed.
inline bool wasLeft(const ScriptedMediaRoom& room) {
    // A client that never connected must have been disconnected and disposed too: a join that
    // fails at its token is held to the same rule.
    return room.activeListeners() == 0 && room.disconnects > 0 && room.disposed && !room.connected;
}

} // namespace harlune::ui::monitor_testing
