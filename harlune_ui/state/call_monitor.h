#pragma once

#include "platform/async/clock_timers.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class MediaClient;
}

namespace harlune::ui {

class CallMonitorHost;

enum class MonitorMode { off, connecting, listening, takenOver, handingBack };

struct CallMonitorOptions {
    // The real-time media client; the platform's own when null.
    std::shared_ptr<platform::MediaClient> media{};
    // The level timer, the hand-back checks and the repeated take-over run on these; the monitor's own over
    // the system clock when null (not owned).
    platform::ClockTimers* timers = nullptr;
    // A random number below 2^31 - 1 for participant identities; the system's generator when empty.
    std::function<quint32()> randomId{};
    // How long the voice test caller may take to answer.
    std::chrono::milliseconds testCallerTimeout{5'000};
};

// Follows one live call at a time from the app: listens to its media room unheard, takes it over from the
// AI with this device's microphone, hands it back, mutes, ends it, and on voice test calls speaks as the
// caller. listen, takeOver, handBack and speakAsCaller show their problems as toasts and never fail.
class CallMonitor : public platform::Notifier {
    Q_OBJECT
public:
    explicit CallMonitor(CallMonitorHost& host, CallMonitorOptions options = {});
    ~CallMonitor() override;

    QCoro::Task<void> listen(QString room);
    QCoro::Task<void> takeOver(QString room);
    // Leaves the room unless the owner has the call.
    QCoro::Task<void> stopListening(QString room);
    QCoro::Task<void> handBack(QString room);
    // Ends the call for everybody.
    QCoro::Task<void> stop(QString room);
    QCoro::Task<void> toggleMute(QString room);
    // On a voice test call: the owner speaks as the caller, or (back) gives the part back to the test caller.
    QCoro::Task<void> speakAsCaller(QString room, bool back);
    // Leaves any room without waiting; the monitor notifies nobody afterwards. Hides Notifier::dispose, which
    // the destructor stands in for where only that one is called.
    void dispose();

    // Each gives the starting value for a room that is not the one being followed.
    MonitorMode modeFor(const QString& room) const;
    double levelFor(const QString& room) const;
    // "caller", "owner", "agent" or empty.
    QString speakerFor(const QString& room) const;
    std::optional<QString> noticeFor(const QString& room) const;
    bool isMutedFor(const QString& room) const;
    bool isSwitching(const QString& room) const;

private:
    struct Session;
    struct Leaving;
    using SessionPtr = std::shared_ptr<Session>;

    QCoro::Task<void> join(QString room, bool speak);
    QCoro::Task<void> announceTakeover(SessionPtr session);
    QCoro::Task<void> endAndLeave(SessionPtr session, bool endCall);
    // Leaving a room: the session's timers stop and its listener and client come off it at once; the
    // listener's disposal and the disconnect follow without touching the monitor again.
    Leaving takeApart(Session& session);
    QCoro::Task<void> leave(SessionPtr session);
    void leaveDetached(SessionPtr session);
    void startLevelTimer(const SessionPtr& session);
    void tick(const SessionPtr& session);
    void onData(const SessionPtr& session, const QByteArray& payload, const QString& topic, bool fromAgent);
    void onParticipantLeft(const SessionPtr& session, bool leftIsSip);
    void onRoomGone(const SessionPtr& session);
    bool isCurrent(const SessionPtr& session) const { return session && _session == session; }
    SessionPtr sessionFor(const QString& room) const;
    QString newIdentity(const QString& prefix);

    // Waits on the timers; resumes at once (to find its session gone) when the monitor is disposed.
    struct Pause {
        CallMonitor* monitor = nullptr;
        std::chrono::milliseconds after{0};
        bool await_ready() const noexcept { return monitor->isDisposed(); }
        void await_suspend(std::coroutine_handle<> waiter);
        void await_resume() const noexcept {}
    };
    Pause pause(std::chrono::milliseconds after) { return Pause{this, after}; }

    CallMonitorHost& _host;
    std::shared_ptr<platform::MediaClient> _media;
    std::unique_ptr<platform::ClockTimers> _ownTimers;
    platform::ClockTimers* _timers = nullptr;
    std::function<quint32()> _randomId;
    std::chrono::milliseconds _testCallerTimeout{5'000};
    SessionPtr _session;
    QSet<QString> _switching;
    quint64 _joins = 0;
    std::map<platform::ClockTimers::Id, std::coroutine_handle<>> _paused;
};

} // namespace harlune::ui
