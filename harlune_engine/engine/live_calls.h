#pragma once

#include "harlune_engine/engine/live_call_state.h"
#include "harlune_engine/engine/ring_answer.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace harlune {

class CallSlots;

// What the live calls use of the rest of the engine.
struct LiveCallsDeps {
    // An activity-log line by the signed-in user or "System".
    std::function<QCoro::Task<void>(QString what)> log{};
    // Drops what the turn pipeline cached for one caller number (lookups, records saved on the call, its
    // texts).
    std::function<void(QString number)> forgetCaller{};
    // Marks one `calls` row deleted (kept, not removed) by the signed-in user, and gives the deletion's
    // result.
    std::function<QCoro::Task<Json>(qint64 id)> deleteCall{};
};

// The engine's live view of every call, per media room: what the AI and the caller are doing, the running
// transcript with its notes, ringing calls, the owner's take-over and speak-as-the-caller controls, and the
// calls that just ended. The voice agent and the turn pipeline feed it; the call pages, the companions and
// the remote view read it. It lives in memory only. Bursts of state changes notify at most once per 120 ms.
class LiveCalls : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds noticeDelay{120};
    // A call whose state has not changed for longer than this has gone.
    static constexpr qint64 staleAfterMs = 120'000;
    static constexpr int maxRecent = 12;

    LiveCalls(CallSlots& callSlots, platform::ClockTimers& timers, const platform::Clock& clock,
              LiveCallsDeps deps, QObject* parent = nullptr);
    ~LiveCalls() override;

    const std::map<QString, LiveCallState>& liveCalls() const { return _liveCalls; }
    const std::map<QString, QList<LiveLine>>& liveText() const { return _liveText; }
    const QList<EndedCall>& recentLive() const { return _recentLive; }
    const std::map<QString, RingRecord>& ringing() const { return _ringing; }
    const std::map<QString, std::shared_ptr<PendingRingAnswer>>& ringAnswers() const { return _ringAnswers; }
    const std::map<QString, QString>& takenOver() const { return _takenOver; }
    const QSet<QString>& ownerSpeaking() const { return _ownerSpeaking; }
    const std::map<QString, QString>& callerAs() const { return _callerAs; }
    const std::map<QString, QString>& voiceNames() const { return _voiceNames; }
    const QSet<QString>& voicedRooms() const { return _voicedRooms; }
    bool stateNoticePending() const { return _stateNotice.has_value(); }
    // Everything above as the remote view receives it, times in ms since 1970.
    Json toJson() const;

    // The caller's number in a room name ("_" + an optional "+" and 6 digits or more + "_"), or empty.
    static QString numberFromRoom(const QString& room);

    // ---- Transcript ----
    // The voice agent's recognised caller text: a partial result grows into its final one.
    void callerSaid(const QString& room, const QString& text, bool done = false);
    // Speech the voice agent itself reports for the AI.
    void aiSaid(const QString& room, const QString& text, bool final);
    // The caller's finished words of a turn, from the turn pipeline.
    void callerLine(const QString& room, const QString& text);
    // The name of the agent answering the room, shown with its lines.
    void setAgentName(const QString& room, const QString& name);
    // The voice agent's opening line, finished, when the room's transcript has no line yet.
    void openingLine(const QString& room, const QString& text);
    // The simulated caller's name with " (as caller)" when the owner speaks as the caller.
    std::optional<QString> callerStandIn(const QString& room) const;
    // A streamed reply piece; its markers become notes.
    void addAiLine(const QString& room, const QString& text);
    void liveNote(const QString& room, const QString& text);
    // After a streamed turn: the room's last line, when it is the AI's, is done and the state refreshed.
    // Nothing for a room whose AI speech the voice agent reports itself.
    void closeAiLine(const QString& room);

    // ---- State ----
    // Absent values keep the room's previous ones; an empty number keeps the known one or reads the room.
    void setCallState(const QString& room, std::optional<QString> agent = std::nullopt,
                      std::optional<QString> caller = std::nullopt,
                      std::optional<QString> number = std::nullopt);
    void dropStaleCalls();
    // Moves the room's transcript to the recent calls and clears every per-room member.
    void endLiveCall(const QString& room);
    void forgetCaller(const QString& number);

    // ---- Ringing ----
    // Part of ringing: the ring record and the answer the voice agent will wait for.
    void setRinging(const QString& room, RingRecord ring);
    void stopRinging(const QString& room);
    std::shared_ptr<PendingRingAnswer> expectRingAnswer(const QString& room);
    // Completes and forgets the room's pending ring answer.
    void answerRing(const QString& room, Json answer);
    // The owner lets the AI answer a ringing call.
    void releaseCall(const QString& room);

    // ---- The owner's controls ----
    void liveTakeover(const QString& room, const QString& by);
    void liveHandedBack(const QString& room);
    // With no name (or an empty one) the simulated caller stops.
    void liveCallerAs(const QString& room, const std::optional<QString>& name);
    void liveOnCall(const QString& room, bool caller, bool owner);
    QCoro::Task<Json> deleteCall(qint64 id);

    // ---- Slots ----
    // Gives the room a call slot unless `max` are held by calls that have not gone; notifies on success.
    bool takeSlot(const QString& room, int max);
    // Whether a slot's call has gone: not taken over and no state change for 120 s.
    bool lineGone(const QString& room, qint64 takenAtMs) const;
    // False while the owner is on the call; else frees the room's slot (notifying when it held one).
    bool releaseSlot(const QString& room);
    // The owner's call monitor saw the room go: ends the call on the owner's side too.
    void liveCallGone(const QString& room);
    CallSlots& callSlots() { return _slots; }

private:
    QList<LiveLine>& transcriptOf(const QString& room);
    LiveLine line(QString who, QString text, bool done, std::optional<QString> name = std::nullopt) const;
    void addNote(QList<LiveLine>& lines, const QString& text);
    void scheduleNotice();
    void logUnawaited(QString what);

    CallSlots& _slots;
    platform::ClockTimers& _timers;
    const platform::Clock& _clock;
    LiveCallsDeps _deps;

    std::map<QString, LiveCallState> _liveCalls;
    std::map<QString, QList<LiveLine>> _liveText;
    QList<EndedCall> _recentLive;
    std::map<QString, RingRecord> _ringing;
    std::map<QString, std::shared_ptr<PendingRingAnswer>> _ringAnswers;
    std::map<QString, QString> _takenOver;
    QSet<QString> _ownerSpeaking;
    std::map<QString, QString> _callerAs;
    std::map<QString, QString> _voiceNames;
    QSet<QString> _voicedRooms;
    std::optional<quint64> _stateNotice;
};

} // namespace harlune
