// The owner's controls over live calls, ringing, call slots and the remote view of the live calls.
#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/live_calls.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

namespace harlune {

using platform::toStdString;

// Lets the plain void controls record an event without becoming coroutines: startGuarded runs the
// log task with this object as its context, and a failure ends as a warning, so a control's own
// work stands even when the log entry fails.
void LiveCalls::logUnawaited(QString what) {
    if (!_deps.log)
        return;
    platform::startGuarded(this, _deps.log(std::move(what)), [](QString error) {
        qCWarning(lcEngine).noquote() << "Logging failed:" << error;
    });
}

// Builds a fresh snapshot of the live view on each call. Maps keyed by room become JSON objects
// with the room as key. Each container starts as an explicit object or array, so with no calls the
// reader gets {} or [] rather than null.
Json LiveCalls::toJson() const {
    Json calls = Json::object();
    for (const auto& [room, state] : _liveCalls)
        calls[toStdString(room)] = state.toJson();
    Json text = Json::object();
    for (const auto& [room, lines] : _liveText) {
        Json list = Json::array();
        for (const LiveLine& each : lines)
            list.push_back(liveLineJson(each));
        text[toStdString(room)] = std::move(list);
    }
    Json recent = Json::array();
    for (const EndedCall& ended : _recentLive)
        recent.push_back(ended.toJson());
    Json rings = Json::object();
    for (const auto& [room, ring] : _ringing)
        rings[toStdString(room)] = ring.toJson();
    const auto names = [](const std::map<QString, QString>& byRoom) {
        Json object = Json::object();
        for (const auto& [room, name] : byRoom)
            object[toStdString(room)] = toStdString(name);
        return object;
    };
    Json speaking = Json::array();
    for (const QString& room : _ownerSpeaking)
        speaking.push_back(toStdString(room));
    return Json{{"liveCalls", std::move(calls)},       {"liveText", std::move(text)},
                {"recentLive", std::move(recent)},     {"ringing", std::move(rings)},
                {"takenOver", names(_takenOver)},      {"callerAs", names(_callerAs)},
                {"ownerSpeaking", std::move(speaking)}};
}

// ---- Ringing ----

void LiveCalls::setRinging(const QString& room, RingRecord ring) {
    // A second ring for the same room replaces the first record, so a room has at most one.
    _ringing[room] = std::move(ring);
    notifyListeners();
}

void LiveCalls::stopRinging(const QString& room) {
    if (_ringing.erase(room) != 0)
        notifyListeners();
}

// Registers the one pending answer of a room and shares it with the caller, who waits on it. The
// map keeps its own reference until answerRing completes it, and a new registration for the same
// room takes the place of the old one.
std::shared_ptr<PendingRingAnswer> LiveCalls::expectRingAnswer(const QString& room) {
    auto answer = std::make_shared<PendingRingAnswer>();
    _ringAnswers[room] = answer;
    return answer;
}

void LiveCalls::answerRing(const QString& room, Json answer) {
    const auto pending = _ringAnswers.find(room);
    if (pending == _ringAnswers.end())
        return;
    // The local copy keeps the answer alive once its entry is erased. Erasing before completing
    // means that each answer is completed here at most once, and that code woken by complete() can
    // register a new one for the room without it being erased afterwards.
    const std::shared_ptr<PendingRingAnswer> waiting = pending->second;
    _ringAnswers.erase(pending);
    waiting->complete(std::move(answer));
}

void LiveCalls::releaseCall(const QString& room) {
    if (!_ringing.count(room))
        return;
    // This settles the waiting answer but leaves the ring record in place; taking that away is the
    // job of stopRinging.
    answerRing(room, Json{{"go", "ai"}});
    logUnawaited(QStringLiteral("Handed a ringing call to the AI"));
}

// ---- The owner's controls ----

void LiveCalls::liveTakeover(const QString& room, const QString& by) {
    if (room.isEmpty())
        return;
    // The room is marked before the ring is answered, so code woken by the answer already finds it
    // taken over.
    _takenOver[room] = by;
    answerRing(room, Json{{"go", "owner"}, {"by", toStdString(by)}});
    liveNote(room, by + QStringLiteral(" took over the call"));
    setCallState(room, QStringLiteral("listening"));
    logUnawaited(QStringLiteral("Took over a call (%1)").arg(room));
}

void LiveCalls::liveHandedBack(const QString& room) {
    // Handing back a room that was not taken over does nothing, so a repeated request adds no
    // second note.
    if (_takenOver.erase(room) == 0)
        return;
    _ownerSpeaking.remove(room);
    liveNote(room, QStringLiteral("Handed back to the AI"));
}

void LiveCalls::liveCallerAs(const QString& room, const std::optional<QString>& name) {
    if (!name || name->isEmpty()) {
        if (_callerAs.erase(room) != 0)
            liveNote(room, QStringLiteral("The simulated caller is back"));
    } else {
        _callerAs[room] = *name;
        liveNote(room, *name + QStringLiteral(" is speaking as the caller"));
    }
    notifyListeners();
}

void LiveCalls::liveOnCall(const QString& room, bool caller, bool owner) {
    // Speaking reports count only while the owner holds the call. A late report after the
    // hand-back would otherwise put the room into _ownerSpeaking again.
    if (!_takenOver.count(room))
        return;
    if (owner)
        _ownerSpeaking.insert(room);
    else
        _ownerSpeaking.remove(room);
    setCallState(room, QStringLiteral("listening"),
                 caller ? QStringLiteral("speaking") : QStringLiteral("listening"));
}

QCoro::Task<Json> LiveCalls::deleteCall(qint64 id) {
    if (!_deps.deleteCall)
        throw platform::UserError(QStringLiteral("Calls can’t be deleted here."));
    // The copy lives in the coroutine's frame, so the callable and whatever it captured last until
    // the awaited deletion ends.
    auto remove = _deps.deleteCall;
    co_return co_await remove(id);
}

// ---- Slots ----

bool LiveCalls::takeSlot(const QString& room, int max) {
    const bool taken = _slots.take(
        room, max, [this](const QString& held, qint64 takenAt) { return lineGone(held, takenAt); });
    if (taken)
        notifyListeners();
    return taken;
}

// Tells whether a held slot may be treated as abandoned. A taken-over room is exempt, however
// quiet it is. Otherwise the age runs from the last state change, or from the taking of the slot
// when no state exists: taken at 1000 and changed at 5000, it is measured from 5000. An age of
// exactly staleAfterMs still counts as live.
bool LiveCalls::lineGone(const QString& room, qint64 takenAtMs) const {
    if (_takenOver.count(room))
        return false;
    const auto state = _liveCalls.find(room);
    const qint64 lastChange = state == _liveCalls.end() ? takenAtMs : state->second.at;
    return _clock.nowMs() - lastChange > staleAfterMs;
}

// False means that nothing was freed, either because the owner holds the call or because the room
// had no slot.
bool LiveCalls::releaseSlot(const QString& room) {
    if (_takenOver.count(room))
        return false;
    if (!_slots.release(room))
        return false;
    notifyListeners();
    return true;
}

// Clears the room whoever holds it: unlike releaseSlot, this frees the slot of a taken-over call
// too, because the takeover mark goes first.
void LiveCalls::liveCallGone(const QString& room) {
    _takenOver.erase(room);
    _callerAs.erase(room);
    _ownerSpeaking.remove(room);
    _slots.release(room);
    const bool hadState = _liveCalls.erase(room) != 0;
    // A room with neither state nor text gets no closing note and is not passed to endLiveCall.
    // Listeners are still told, since its slot or takeover may just have gone.
    if (!hadState && !_liveText.count(room)) {
        notifyListeners();
        return;
    }
    liveNote(room, QStringLiteral("Call ended"));
    // Erased again so that no state is left over from writing the note when endLiveCall runs.
    _liveCalls.erase(room);
    endLiveCall(room);
    notifyListeners();
}

} // namespace harlune
