#pragma once

#include "brenvik_app/src/calls/incoming_call.h"

#include "platform/async/owned_work.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

class CallLine;
class CallVideo;
class LiveKitCallAudio;
class NativeCallInterface;

// The call on screen.
struct ActiveCall {
    IncomingCall call{};
    // Local time at which the call first connected.
    std::optional<QDateTime> connectedAt{};
    bool muted = false;
    bool speaker = false;
    // The callee's device rings.
    bool ringing = false;
    // English text shown when the call ended before it connected.
    std::optional<QString> endReason{};
};

// The one call of the process: follows it on its line, plays the call sounds, tells the system's call
// interface, and drives the call screen. Listeners are told of every change of the call on screen.
class CallController : public platform::Notifier {
    Q_OBJECT
public:
    struct Options {
        // Not owned; both outlive the controller.
        LiveKitCallAudio* audio = nullptr;
        CallLine* teamLine = nullptr;
        // The system's call interface and call window; none here, so their calls do nothing.
        std::shared_ptr<NativeCallInterface> native{};
        // The 2 s clears run on these; the system clock when null.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
    };

    explicit CallController(Options options, QObject* parent = nullptr);
    ~CallController() override;

    // The call on screen, or null; the same object until the call is cleared or replaced.
    const ActiveCall* call() const { return _call.get(); }
    bool minimised() const { return _minimised; }

    // Shows a placed call; `join` answers true once the line joined the room, false when it failed.
    void showOutgoing(IncomingCall call, QCoro::Task<bool> join);
    // Shows for 2 s a call the service refused to place, with the service's message.
    void showUnplaced(IncomingCall call, QString reason);

    QCoro::Task<void> hangUp();
    QCoro::Task<void> toggleMute();
    QCoro::Task<void> setMuted(bool muted);
    void toggleSpeaker();
    void minimise();
    void restore();

    // Replaces the line of the monitored engine call (null: none); a line equal to the current is ignored.
    void setMonitorLine(std::shared_ptr<CallLine> line);
    // The team-call line for rooms "team-…", else the monitored line (possibly null).
    CallLine* lineFor(const QString& room) const;
    // The video of the call on screen, or null.
    CallVideo* video() const;
    // For a call on the monitored line only: its latest notice.
    std::optional<QString> notice() const;

    // Stops listening to both lines.
    void dispose();

private:
    struct State;

    void _lineChanged();
    QCoro::Task<void> _begin(std::shared_ptr<ActiveCall> active, QCoro::Task<bool> join);
    void _end(std::optional<QString> reason);
    void _clear();
    QCoro::Task<void> _hangUpOnLine(QString room);
    // The line of a room, kept alive for a wait on it (the team line is not owned); null without one.
    std::shared_ptr<CallLine> lineHandle(const QString& room) const;
    // After 2 s: clears the call on screen when it is still `shown` (or, with `sameRoomOnly`, a call of its
    // room that has not connected).
    void clearLater(std::shared_ptr<ActiveCall> shown, bool sameRoomOnly);

    std::unique_ptr<State> _state;
    std::shared_ptr<ActiveCall> _call{};
    bool _minimised = false;
    // Last: the calls followed and the hang-ups under way end before the rest of the controller goes.
    platform::OwnedWork _work;
};

// The English text kept for an end-reason code: "Declined", "No answer", "Busy", none for "cancelled" and
// "ended", "Call ended" for anything else or no code.
std::optional<QString> endedText(const std::optional<QString>& code);

} // namespace brenvik
