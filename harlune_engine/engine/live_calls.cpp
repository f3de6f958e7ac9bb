/*
 * Keeps the in-memory picture of running calls, keyed by room. Caller and AI speech first changes
 * the room's transcript, then goes through setCallState, which stamps the time, sweeps out stale
 * rooms and schedules one delayed notice. An entry in the set of voiced rooms decides whether the
 * end of a streamed turn may close the AI's line. Ending a call moves its transcript to the recent
 * list and clears the room's speech and control state, so references into a transcript must not be
 * kept across that.
 */
#include "harlune_engine/engine/live_calls.h"

#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_model/llm/card_guard.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QRegularExpression>

namespace harlune {

namespace {

const QString kCaller = QStringLiteral("caller");
const QString kAi = QStringLiteral("ai");
const QString kNote = QStringLiteral("note");
const QString kListening = QStringLiteral("listening");
const QString kSpeaking = QStringLiteral("speaking");

// Only the last line can still grow; a note or the other side's line after it ends that.
bool isOpenLine(const QList<LiveLine>& lines, const QString& who) {
    return !lines.isEmpty() && lines.last().who == who && !lines.last().done;
}

void markLastDone(QList<LiveLine>& lines) {
    if (!lines.isEmpty())
        lines.last().done = true;
}

int wordCount(const QString& text) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Splitting an empty text would still give one part, hence the separate zero.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? 0 : static_cast<int>(trimmed.split(spaces).size());
}

// Lower case, every run of what is neither letter nor digit one space: "Yes, please!" is "yes please".
QString normalisedWords(const QString& text) {
    static const QRegularExpression notWord(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().replace(notWord, QStringLiteral(" ")).trimmed();
}

} // namespace

LiveCalls::LiveCalls(CallSlots& callSlots, platform::ClockTimers& timers, const platform::Clock& clock,
                     LiveCallsDeps deps, QObject* parent)
    : Notifier(parent)
    , _slots(callSlots)
    , _timers(timers)
    , _clock(clock)
    , _deps(std::move(deps)) {}

// The pending timer's callback holds this object, so it must not fire after destruction.
LiveCalls::~LiveCalls() {
    if (_stateNotice)
        _timers.cancel(*_stateNotice);
}

// "a_+123456_b" gives "+123456"; "a_12345_b" gives nothing, as five digits are too few.
QString LiveCalls::numberFromRoom(const QString& room) {
    static const QRegularExpression number(QStringLiteral("_(\\+?\\d{6,})_"));
    const QRegularExpressionMatch match = number.match(room);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Creates an empty transcript for an unknown room; code that must not do so looks the room up with
// find.
QList<LiveLine>& LiveCalls::transcriptOf(const QString& room) {
    return _liveText[room];
}

LiveLine LiveCalls::line(QString who, QString text, bool done, std::optional<QString> name) const {
    LiveLine made;
    made.who = std::move(who);
    made.text = std::move(text);
    made.name = std::move(name);
    made.done = done;
    made.at = QDateTime::fromMSecsSinceEpoch(_clock.nowMs(), Qt::UTC);
    return made;
}

void LiveCalls::addNote(QList<LiveLine>& lines, const QString& text) {
    lines.append(line(kNote, text, true));
}

// ---- Transcript ----

void LiveCalls::callerSaid(const QString& room, const QString& text, bool done) {
    // Scrubbing comes before the empty check and the comparisons below, so stored and new text are
    // compared in the same form.
    const QString cleaned = CardGuard::scrub(text.trimmed());
    if (room.isEmpty() || cleaned.isEmpty())
        return;
    QList<LiveLine>& lines = transcriptOf(room);
    if (isOpenLine(lines, kCaller)) {
        lines.last().text = cleaned;
        lines.last().done = done;
    } else {
        // The same final result arriving twice in a row is kept once. A partial result with equal
        // words still starts a new line.
        const bool repeatedFinal =
            done && !lines.isEmpty() && lines.last().who == kCaller && lines.last().text == cleaned;
        if (!repeatedFinal)
            lines.append(line(kCaller, cleaned, done, callerStandIn(room)));
    }
    setCallState(room, std::nullopt, done ? kListening : kSpeaking);
}

void LiveCalls::aiSaid(const QString& room, const QString& text, bool final) {
    if (room.isEmpty())
        return;
    // The mark stays until the call ends and makes closeAiLine leave this room alone.
    _voicedRooms.insert(room);
    if (!text.isEmpty())
        addAiLine(room, text);
    // Runs after addAiLine, which sets the AI to speaking; an empty final text still closes the
    // line.
    if (final) {
        QList<LiveLine>& lines = transcriptOf(room);
        if (!lines.isEmpty() && lines.last().who == kAi)
            lines.last().done = true;
        setCallState(room, kListening);
    }
}

void LiveCalls::closeAiLine(const QString& room) {
    if (room.isEmpty() || _voicedRooms.contains(room))
        return;
    const auto transcript = _liveText.find(room);
    if (transcript != _liveText.end() && !transcript->second.isEmpty() &&
        transcript->second.last().who == kAi)
        transcript->second.last().done = true;
    setCallState(room);
}

void LiveCalls::callerLine(const QString& room, const QString& text) {
    const QString said = text.trimmed();
    if (room.isEmpty() || said.isEmpty())
        return;
    QList<LiveLine>& lines = transcriptOf(room);
    // A short holding line ("One moment.") spoken over the caller's unfinished words goes with them.
    while (lines.size() >= 2 && lines.last().who == kAi && wordCount(lines.last().text) <= 2 &&
           lines[lines.size() - 2].who == kCaller)
        lines.removeLast();
    while (!lines.isEmpty() && lines.last().who == kCaller)
        lines.removeLast();
    // A note at the end stops the removals above, so the caller's line may still stand before it.
    // The same words there are marked done instead of being added twice.
    LiveLine* last = nullptr;
    for (qsizetype i = lines.size() - 1; i >= 0 && !last; --i) {
        if (lines[i].who != kNote)
            last = &lines[i];
    }
    if (last && last->who == kCaller && normalisedWords(last->text) == normalisedWords(said))
        last->done = true;
    else
        lines.append(line(kCaller, said, true, callerStandIn(room)));
    setCallState(room, std::nullopt, kListening);
}

void LiveCalls::setAgentName(const QString& room, const QString& name) {
    if (!room.isEmpty())
        _voiceNames[room] = name;
}

void LiveCalls::openingLine(const QString& room, const QString& text) {
    if (room.isEmpty())
        return;
    QList<LiveLine>& lines = transcriptOf(room);
    // A note counts as a line too, so an opening that comes after one is dropped.
    if (!lines.isEmpty())
        return;
    const auto named = _voiceNames.find(room);
    lines.append(line(kAi, text, true,
                      named == _voiceNames.end() ? std::nullopt : std::optional<QString>(named->second)));
}

std::optional<QString> LiveCalls::callerStandIn(const QString& room) const {
    const auto it = _callerAs.find(room);
    if (it == _callerAs.end())
        return std::nullopt;
    return it->second + QStringLiteral(" (as caller)");
}

void LiveCalls::addAiLine(const QString& room, const QString& text) {
    // "[voice:a|Mia]" yields "Mia". Markers are matched within one piece, as nothing is carried
    // over between calls.
    static const QRegularExpression voice(QStringLiteral("\\[voice:[^|\\]]*\\|([^\\]]+)\\]"));
    static const QRegularExpression connect(QStringLiteral("\\[connect:\\d+\\]"));
    static const QRegularExpression markers(
        QStringLiteral("\\[(voice|connect|transfer)[^\\]]*\\]|\\[hangup\\]"));
    if (room.isEmpty())
        return;
    QList<LiveLine>& lines = transcriptOf(room);
    for (auto it = voice.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        // Stored before the text is handled, so words in the same piece already carry the new
        // name.
        _voiceNames[room] = name.trimmed();
        markLastDone(lines);
        addNote(lines, QStringLiteral("♪ on hold — passed to ") + name);
    }
    if (connect.match(text).hasMatch())
        addNote(lines, QStringLiteral("♪ on hold — connecting a person"));
    const bool hangup = text.contains(QLatin1String("[hangup]"));
    const QString clean = QString(text).remove(markers);

    if (clean.trimmed().isEmpty()) {
        // The spaces between streamed words belong to the line being spoken.
        if (!clean.isEmpty() && isOpenLine(lines, kAi))
            lines.last().text += clean;
    } else if (isOpenLine(lines, kAi)) {
        lines.last().text += clean;
    } else {
        static const QRegularExpression leadingSpace(QStringLiteral("^\\s+"));
        const auto named = _voiceNames.find(room);
        lines.append(line(kAi, QString(clean).remove(leadingSpace), false,
                          named == _voiceNames.end() ? std::nullopt : std::optional<QString>(named->second)));
    }
    // Comes after the text, so a goodbye in the same piece stands above the closing note.
    if (hangup) {
        markLastDone(lines);
        addNote(lines, QStringLiteral("Call ended"));
    }
    setCallState(room, kSpeaking);
}

void LiveCalls::liveNote(const QString& room, const QString& text) {
    QList<LiveLine>& lines = transcriptOf(room);
    // Closing the line makes later speech start a new one below the note.
    markLastDone(lines);
    addNote(lines, text);
    setCallState(room);
}

// ---- State ----

void LiveCalls::setCallState(const QString& room, std::optional<QString> agent, std::optional<QString> caller,
                             std::optional<QString> number) {
    if (room.isEmpty())
        return;
    const auto previous = _liveCalls.find(room);
    const LiveCallState* before = previous == _liveCalls.end() ? nullptr : &previous->second;
    if (!number || number->isEmpty()) {
        number = before && !before->number.isEmpty() ? before->number : numberFromRoom(room);
    }
    if (!agent && before)
        agent = before->agent;
    if (!caller && before)
        caller = before->caller;
    LiveCallState state;
    state.agent = agent.value_or(kListening);
    state.at = _clock.nowMs();
    state.caller = caller.value_or(kListening);
    state.name = before ? before->name : QString();
    state.number = *number;
    // This overwrites the entry that "before" points to, so its values are read first. The fresh
    // time also keeps this room out of the sweep that follows.
    _liveCalls[room] = std::move(state);
    dropStaleCalls();
    scheduleNotice();
}

void LiveCalls::scheduleNotice() {
    if (_stateNotice)
        return;
    _stateNotice = _timers.start(noticeDelay, [this] {
        // Cleared before notifying, so a change made by a listener can start the next timer.
        // Changes at 0, 50 and 110 ms share the notice at 120 ms.
        _stateNotice.reset();
        notifyListeners();
    });
}

void LiveCalls::dropStaleCalls() {
    const qint64 now = _clock.nowMs();
    // Rooms are collected first because erasing inside the loop would invalidate it. The copied
    // names also outlive the map keys that endLiveCall erases.
    QStringList stale;
    for (const auto& [room, state] : _liveCalls) {
        if (now - state.at > staleAfterMs)
            stale << room;
    }
    for (const QString& room : stale) {
        _liveCalls.erase(room);
        endLiveCall(room);
    }
    // Needed for calls without a transcript, for which endLiveCall sends no notice.
    if (!stale.isEmpty())
        notifyListeners();
}

void LiveCalls::endLiveCall(const QString& room) {
    _liveCalls.erase(room);
    _voiceNames.erase(room);
    _voicedRooms.remove(room);
    _takenOver.erase(room);
    _callerAs.erase(room);
    _ownerSpeaking.remove(room);
    const auto transcript = _liveText.find(room);
    if (transcript == _liveText.end())
        return;
    QList<LiveLine> lines = std::move(transcript->second);
    _liveText.erase(transcript);
    if (lines.isEmpty())
        return;
    for (LiveLine& each : lines)
        each.done = true;
    // Newest first; a thirteenth entry pushes out the oldest. The end time is now, so for a stale
    // call it lies over 120 s after its last state change.
    _recentLive.prepend(EndedCall{_clock.nowMs(), std::move(lines), numberFromRoom(room), room});
    while (_recentLive.size() > maxRecent)
        _recentLive.removeLast();
    notifyListeners();
}

void LiveCalls::forgetCaller(const QString& number) {
    if (_deps.forgetCaller)
        _deps.forgetCaller(number);
}

} // namespace harlune

#include "moc_live_calls.cpp"
