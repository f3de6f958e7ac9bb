/*
 * Plays one scripted phone call against the running engine over loopback HTTP and records what
 * both sides said and how long each step took. The call asks for the voice set-up, then alternates
 * caller lines, passed through a speech round trip, with streamed AI replies, and finally reports
 * the call's end. The turns and times collected on the way are both the history sent with each
 * reply request and the content of the live view. Agent and app bindings are set before the set-up
 * request and dropped again on success and on failure. The runner's static helpers below hold the
 * text rules that decide when an answer has begun, when a hang-up counts and which voice speaks.
 */
#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/voice_turn_log.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace harlune {

namespace {
namespace scripted_call {

using platform::fields::member;
using platform::fields::textForm;

const QByteArray callJsonType = QByteArrayLiteral("application/json; charset=utf-8");
// The caller's line carries this mark when the caller is done. It is cut out before the line is
// spoken.
const QString endMark = QStringLiteral("[END]");
const QString hangupMark = QStringLiteral("[hangup]");
// Spoken for a caller who has no words left while the AI still waits for an answer.
const QString yesPlease = QStringLiteral("Yes, please.");
constexpr std::chrono::milliseconds callWordGap{260};
constexpr std::chrono::milliseconds callConfigTimeout{60'000};
// A local model may think for a while before its first words; the engine fills long pauses itself.
constexpr std::chrono::milliseconds callReplyTimeout{120'000};
constexpr std::chrono::milliseconds callEndTimeout{30'000};
// Counts caller lines, each with its reply; the opening greeting is not one of them.
constexpr int defaultMaxTurns = 10;
// How many characters before the hang-up mark are searched for a farewell.
constexpr qsizetype hangupWindow = 90;
constexpr qint64 turnLogBlock = 64 * 1024;

// The local time of day, as the bench's timings show it.
QString clockText(const platform::Clock& clock) {
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

// Measured on the steady clock, so a change of the wall clock during a call does not distort a
// duration.
qint64 msSince(const platform::Clock& clock, std::chrono::steady_clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.steadyNow() - from).count();
}

// choices[0].delta.content of a decoded stream line; empty when it has none.
QString deltaContent(const Json& chunk) {
    const Json& choices = member(chunk, "choices");
    if (!choices.is_array() || choices.empty())
        return {};
    const Json& content = member(member(choices[0], "delta"), "content");
    return content.is_string() ? platform::toQString(content.get<std::string>()) : QString();
}

// The opening brace is part of the test, so a closing "data: [DONE]" line is passed over instead
// of failing to decode.
bool isDataLine(QStringView line) {
    return line.startsWith(u"data: {");
}

// The reply text of one stream line; none when the line is not a data line or does not decode.
std::optional<QString> lineContent(QStringView line) {
    // An empty text, not none: blank lines and other stream lines must not count as broken in a
    // strict reading.
    if (!isDataLine(line))
        return QString();
    // Skips the six characters of "data: " so that the text starts at the brace.
    const std::optional<Json> chunk = platform::parseJson(line.mid(6).toString());
    if (!chunk)
        return std::nullopt;
    return deltaContent(*chunk);
}

// The reply text of everything streamed so far: lines that do not decode count as empty, or fail when
// `strict`.
QString streamedText(const QString& streamed, bool strict) {
    QString text;
    for (const QStringView line : QStringView(streamed).split(u'\n')) {
        const std::optional<QString> content = lineContent(line);
        if (content)
            text += *content;
        else if (strict)
            throw platform::UserError(
                QStringLiteral("The engine's reply stream held a line that is not JSON."));
    }
    return text;
}

// Whether a reply text holds the start of a real answer, past the filler sentences.
bool answerBegun(const QString& content) {
    static const QRegularExpression words(QStringLiteral("\\s+"));
    static const QRegularExpression closed(QStringLiteral("[,.!?;:]\\s*$"));
    QString rest = content;
    // The pattern is anchored at the start, so a filler sentence later in the reply stays and
    // counts as words.
    rest.remove(ScenarioRunner::fillerOpen());
    rest = rest.trimmed();
    const qsizetype count = rest.split(words, Qt::SkipEmptyParts).size();
    // Six words are enough by themselves; three to five need closing punctuation. "We open at
    // nine." has four words and a full stop, so it counts; "We open at" does not yet.
    if (count >= 6)
        return true;
    return count >= 3 && closed.match(rest).hasMatch();
}

// The stage timings of the room's latest turn in the engine's voice-turn log, read from the end; none when
// the log is missing, unreadable or holds a line that does not decode on the way.
std::optional<Json> stagesOf(const QString& path, const QString& room) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    qint64 end = file.size();
    QByteArray carry;
    while (end > 0) {
        // Steps back one block at a time. A log of 150000 bytes is read as 84464 to 150000, then
        // 18928 to 84464, then 0 to 18928, and the reading ends as soon as the room's turn is
        // found.
        const qint64 start = std::max<qint64>(0, end - turnLogBlock);
        if (!file.seek(start))
            return std::nullopt;
        QByteArray block = file.read(end - start);
        if (block.size() != end - start)
            return std::nullopt;
        // The carry is the tail of a line whose beginning lies in this block, so joining them
        // makes that line whole before it is parsed.
        block += carry;
        end = start;
        QList<QByteArray> lines = block.split('\n');
        // The first piece may continue in the block before this one.
        carry = start > 0 ? lines.takeFirst() : QByteArray();
        // Newest line first, so the first match is the room's latest turn.
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            const QByteArray text = line->trimmed();
            if (text.isEmpty())
                continue;
            const std::optional<Json> turn = platform::parseJson(text);
            if (!turn || !turn->is_object())
                return std::nullopt;
            if (textForm(member(*turn, "room")) != room)
                continue;
            const Json& stages = member(*turn, "stages");
            // A latest turn without stages gives none; an older turn's timings would be wrong for
            // this reply.
            if (!stages.is_object())
                return std::nullopt;
            return stages;
        }
    }
    return std::nullopt;
}

// Shows the caller's words growing, one more every 260 ms, while their speech is under way; stops with the
// last word or when it goes.
class CallerWordTicker {
public:
    // The first word appears after one gap, not at once: three words show at 260, 520 and 780 ms.
    // A text without words starts no timer.
    CallerWordTicker(platform::ClockTimers& timers, LiveCalls& live, QString room, const QString& text)
        : _timers(timers)
        , _live(live)
        , _room(std::move(room)) {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        _words = text.split(space, Qt::SkipEmptyParts);
        if (!_words.isEmpty())
            arm();
    }
    // The pending callback holds a pointer to this object, so it must be cancelled before the
    // object goes.
    ~CallerWordTicker() { stop(); }
    CallerWordTicker(const CallerWordTicker&) = delete;
    CallerWordTicker& operator=(const CallerWordTicker&) = delete;

    void stop() {
        if (_timer)
            _timers.cancel(*_timer);
        _timer.reset();
    }

private:
    void arm() {
        _timer = _timers.start(callWordGap, [this] {
            // The timer has fired, so its id is dropped first; a later stop then cancels only a
            // timer that is still pending.
            _timer.reset();
            ++_shown;
            _live.callerSaid(_room, _words.mid(0, _shown).join(u' '));
            if (_shown < _words.size())
                arm();
        });
    }

    platform::ClockTimers& _timers;
    LiveCalls& _live;
    QString _room;
    QStringList _words;
    qsizetype _shown = 0;
    // Set only while a timer is pending.
    std::optional<platform::ClockTimers::Id> _timer;
};

// What one AI turn's stream gave.
struct StreamedTurn {
    // The raw stream text with its "data: " lines, not the reply text taken out of them.
    QString received;
    qint64 ms = 0;
    // Time to the first visible character of content; equal to ms when none was seen.
    qint64 firstMs = 0;
    // Time until the reply held a real answer past the fillers; equal to ms when that point was
    // not reached.
    qint64 answerMs = 0;
};

// One scripted call from the voice set-up to the call's end. It lives in the frame of
// ScenarioRunner::call, which owns it for the whole call.
class ScriptedCall {
public:
    // Number 5550100 with tag a1 gives the room "pstn-in-0-_5550100_a1". The room is built from
    // the member _number, since the parameter has been moved from by then.
    ScriptedCall(ScenarioRunner& runner, Json step, QString number, QString roomTag, Json scenario)
        : _runner(runner)
        , _engine(runner.engine)
        , _step(std::move(step))
        , _scenario(std::move(scenario))
        , _number(std::move(number))
        , _room(QStringLiteral("pstn-in-0-_") + _number + QStringLiteral("_") + roomTag) {
        const Json& lang = member(_scenario, "lang");
        _language = lang.is_null() ? QStringLiteral("en") : textForm(lang);
        _business = textForm(member(_scenario, "app"));
    }

    QCoro::Task<void> play();
    // After a failure anywhere in the call: the engine still hears the call ended (its own failure is
    // ignored) and forgets what was set for it, so that no test entry outlives the call.
    QCoro::Task<void> tidyAfterFailure();

    CallResult& result() { return _result; }

private:
    QCoro::Task<Json> voiceConfig();
    QCoro::Task<StreamedTurn> streamReply();
    QCoro::Task<void> sendCallEnded();
    void forgetNumber();
    void writeLive();
    QUrl localUrl(const QString& path, const QString& query) const;
    platform::http::HttpClient& http() const { return *_runner.client; }

    // Held by reference, so the runner must outlive the call.
    ScenarioRunner& _runner;
    AppEngine& _engine;
    Json _step;
    Json _scenario;
    // Must stay declared before _room, whose initializer reads it.
    QString _number;
    QString _room;
    QString _language;
    QString _business;
    // Zero until the host is known to be listening; the tidying after a failure reads zero as "no
    // engine to tell".
    quint16 _port = 0;
    QString _token;
    bool _endTried = false;
    CallResult _result;
};

// The query must arrive percent-encoded, because the address is parsed strictly. With the query
// "room=a" the address ends in "?room=a&token=..." and with an empty one in "?token=...". The
// token is encoded here, so characters such as "&" or "+" in it cannot split or change the value.
QUrl ScriptedCall::localUrl(const QString& path, const QString& query) const {
    QByteArray url = QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(_port) + path.toUtf8() +
                     "?" + query.toUtf8();
    if (!query.isEmpty())
        url += "&";
    url += "token=" + QUrl::toPercentEncoding(_token);
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

// The room's agent and the caller's app must be set before this request, as play does, if the
// set-up is to reflect them.
QCoro::Task<Json> ScriptedCall::voiceConfig() {
    platform::http::ClientRequest request;
    request.url = localUrl(QStringLiteral("/api/voice-config"),
                           QStringLiteral("room=") + QString::fromLatin1(QUrl::toPercentEncoding(_room)) +
                               QStringLiteral("&mode=caller&lang=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(_language)));
    request.timeout = callConfigTimeout;
    Json config = co_await http().sendJson(request);
    if (!config.is_object())
        throw platform::UserError(QStringLiteral("The engine's voice set-up answer was not a JSON object."));
    co_return config;
}

// Hands over the whole conversation each time. It is called only once a turn and its times entry
// have both been added, so the two lists have equal length here.
void ScriptedCall::writeLive() {
    Json lines = Json::array();
    for (const Json& message : _result.turns) {
        const bool caller = textForm(member(message, "role")) == u"user";
        lines.push_back(platform::toStdString((caller ? QStringLiteral("CALLER: ") : QStringLiteral("AI: ")) +
                                              textForm(member(message, "content"))));
    }
    _runner.updateLive(Json{{"turns", std::move(lines)}, {"times", _result.times}});
}

QCoro::Task<StreamedTurn> ScriptedCall::streamReply() {
    // Matches a content value whose first character is neither a quote, a backslash nor white
    // space, so "content":"" does not stop the clock and "content":"We" does.
    static const QRegularExpression firstWords(QStringLiteral("\"content\"\\s*:\\s*\"[^\"\\\\\\s]"));
    Json body = Json::object();
    body["model"] =
        platform::toStdString(QStringLiteral("caller:") + _language + QStringLiteral(":") + _room);
    body["stream"] = true;
    // The history already ends with the caller's newest line; play adds it before it asks for the
    // reply.
    body["messages"] = _result.turns;
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = localUrl(QStringLiteral("/v1/chat/completions"), QString());
    request.setHeader("Content-Type", callJsonType);
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = callReplyTimeout;

    const platform::Clock& clock = _engine.clock();
    // Taken before the stream is opened, so connecting and waiting for the response count in all
    // three times.
    const auto sent = clock.steadyNow();
    auto opened = http().openStream(request, callReplyTimeout);
    std::unique_ptr<platform::http::ClientStream> stream = co_await std::move(opened);

    StreamedTurn turn;
    std::optional<qint64> firstMs;
    std::optional<qint64> answerMs;
    // One decoder serves the whole stream, because a multi-byte character may be split between two
    // pieces and the decoder keeps its first bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The reply text of the lines complete so far, so that each piece costs only its own lines.
    QString doneText;
    // Index in the received text just past the last line already added to doneText.
    qsizetype doneUpTo = 0;
    while (true) {
        const std::optional<QByteArray> piece = co_await stream->nextChunk();
        if (!piece)
            break;
        const QString text = utf8.decode(*piece);
        turn.received += text;
        if (!firstMs && firstWords.match(text).hasMatch())
            firstMs = msSince(clock, sent);
        // The answer's start is known, so the remaining pieces are only collected; the full text
        // is still needed for the transcript.
        if (answerMs)
            continue;
        // With "ab" + break + "cd" received, the break is at 2 and doneUpTo becomes 3. A next
        // piece without a break leaves lastBreak at 2, below 3, so nothing is added twice. With no
        // break at all the index is -1 and the step is skipped.
        const qsizetype lastBreak = turn.received.lastIndexOf(u'\n');
        if (lastBreak >= doneUpTo) {
            for (const QStringView line :
                 QStringView(turn.received).mid(doneUpTo, lastBreak - doneUpTo).split(u'\n'))
                doneText += lineContent(line).value_or(QString());
            doneUpTo = lastBreak + 1;
        }
        // The unfinished last line is tried afresh with each piece and kept out of doneText; while
        // it does not decode it counts as empty.
        const QString soFar =
            doneText + lineContent(QStringView(turn.received).mid(doneUpTo)).value_or(QString());
        if (answerBegun(soFar))
            answerMs = msSince(clock, sent);
    }
    turn.ms = msSince(clock, sent);
    turn.firstMs = firstMs.value_or(turn.ms);
    turn.answerMs = answerMs.value_or(turn.ms);
    co_return turn;
}

QCoro::Task<void> ScriptedCall::sendCallEnded() {
    // Set before sending, so that a request that fails here is not sent a second time by the
    // tidying.
    _endTried = true;
    Json body{{"room", platform::toStdString(_room)},
              {"transcript", Json::array()},
              {"answered", true},
              {"number", platform::toStdString(_number)}};
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = localUrl(QStringLiteral("/api/call-ended"), QString());
    request.setHeader("Content-Type", callJsonType);
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = callEndTimeout;
    const platform::http::ClientResponse answer = co_await http().send(request);
    Q_UNUSED(answer);
}

// Both entries are keyed by the caller's number, so a later call from the same number starts
// without them.
void ScriptedCall::forgetNumber() {
    _engine.agentChooser().bindings().forgetCallerApp(_number);
    _engine.liveCalls().forgetCaller(_number);
}

QCoro::Task<void> ScriptedCall::tidyAfterFailure() {
    if (_port != 0 && !_endTried) {
        try {
            auto ended = sendCallEnded();
            co_await std::move(ended);
        } catch (const std::exception&) {
            // The call failed already; that failure is the one to report.
        }
    }
    // The engine drops these when it hears the call ended; it may not have.
    _engine.agentChooser().forgetCall(_room, _number);
    forgetNumber();
}

QCoro::Task<void> ScriptedCall::play() {
    static const QRegularExpression asked(
        QStringLiteral(
            "\\?\\s*$|\\b(please (provide|give|tell|confirm)|(can|could|may) i (have|take|get)|i.?ll "
            "need|let me (check|confirm))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    // Group 1 is set for a hand-over to another voice, group 2 for a connection to a person; just
    // one of them takes part in a match.
    static const QRegularExpression handOver(QStringLiteral("\\[voice:([^\\]]*)\\]|\\[connect:(\\d+)\\]"));
    // Captures the name after the bar: "[voice:sales|Anna]" gives "Anna", "[voice:sales]" gives an
    // empty name.
    static const QRegularExpression voiceMarker(QStringLiteral("\\s*\\[voice:[^\\]|]*\\|?([^\\]]*)\\]\\s*"));
    static const QRegularExpression connectMarker(QStringLiteral("\\s*\\[connect:[^\\]]*\\]\\s*"));
    static const QRegularExpression holdLabel(QStringLiteral("^\\s*\\(on hold\\) [^:]*:\\s*"));

    // These bindings come before the host check, so the tidying has to drop them even when no
    // request was sent.
    if (const auto agent = _runner.appAgents.constFind(_business); agent != _runner.appAgents.cend())
        _engine.agentChooser().setRoomAgent(_room, *agent);
    if (const auto app = _runner.appIds.constFind(_business); app != _runner.appIds.cend())
        _engine.agentChooser().bindings().setCallerApp(_number, *app);

    EngineHost* host = _engine.hostServer();
    if (!host || !host->listening() || host->port() == 0)
        throw platform::UserError(QStringLiteral("The call service isn't running."));
    _port = host->port();
    _token = host->engineToken();

    const platform::Clock& clock = _engine.clock();
    const Json config = co_await voiceConfig();
    const QString greeting = textForm(member(config, "greeting"));
    _result.turns.push_back(Json{{"role", "assistant"}, {"content", platform::toStdString(greeting)}});
    _result.times.push_back(Json{{"at", platform::toStdString(clockText(clock))}});
    _engine.liveCalls().openingLine(_room, greeting);
    writeLive();

    const Json& maxTurns = member(_step, "max_turns");
    // A fraction is cut off. Zero or less gives a call of just the greeting and the end report.
    const qint64 limit =
        maxTurns.is_number() ? platform::fields::truncatedInteger(maxTurns) : defaultMaxTurns;
    const QString turnLog =
        QFileInfo(_engine.db().path()).absolutePath() + QStringLiteral("/") + VoiceTurnLog::fileName;
    // Limits how long a finished caller is kept talking. If "Thanks [END]" is answered with a
    // question, this becomes 1 and the caller says "Yes, please."; a second question makes it 2,
    // and after one more such exchange the call ends whatever the AI says.
    int extraAnswers = 0;
    QString lastAi = greeting;

    // A stop is noticed only between turns, so the exchange under way is finished and the engine
    // is still told that the call ended.
    for (int turn = 0; turn < limit && !_runner.stopped; ++turn) {
        auto next = _runner.callerTurn(_step, _result.turns, _scenario, turn);
        const QString line = co_await std::move(next);
        const bool callerEnded = line.contains(endMark);
        QString spoken = QString(line).remove(endMark).trimmed();
        // Without words the caller goes on only if already in the extra answers, or if the AI's
        // last line asked for something. On the first turn an empty line ends the call even when
        // the greeting is a question.
        if (spoken.isEmpty()) {
            if (extraAnswers > 0) {
                spoken = yesPlease;
            } else if (turn > 0 && asked.match(lastAi).hasMatch()) {
                extraAnswers = 1;
                spoken = yesPlease;
            } else {
                break;
            }
        }

        Json callerTimes{{"at", platform::toStdString(clockText(clock))}};
        std::optional<Json> callerSpeech;
        {
            // The inner block ties the ticker to the speech round trip; if that throws, the
            // destructor still cancels the timer.
            CallerWordTicker ticker(_engine.timers(), _engine.liveCalls(), _room, spoken);
            auto spokenAloud = _runner.roundtrip(spoken, ScenarioRunner::callerVoice(_scenario), _language);
            callerSpeech = co_await std::move(spokenAloud);
            ticker.stop();
        }
        QString said = spoken;
        if (callerSpeech) {
            const QString heard =
                textForm(member(*callerSpeech, "heard")).replace(lineBreaks, QStringLiteral(" ")).trimmed();
            // The AI gets what was recognised, so mishearings affect the call as they would on a
            // phone. An empty recognition keeps the scripted words.
            if (!heard.isEmpty())
                said = heard;
            callerTimes["said"] = platform::toStdString(spoken);
            // Copies the measures under the names used for caller entries, such as tts_ms as
            // speak_ms; a measure that is absent is left out, not written as zero.
            for (const auto& [from, to] : {std::pair{"tts_ms", "speak_ms"}, std::pair{"stt_ms", "stt_ms"},
                                           std::pair{"match", "heard_match"}})
                if (callerSpeech->contains(from))
                    callerTimes[to] = (*callerSpeech)[from];
        }
        _result.turns.push_back(Json{{"role", "user"}, {"content", platform::toStdString(said)}});
        _result.times.push_back(std::move(callerTimes));
        writeLive();

        Json aiTimes{{"at", platform::toStdString(clockText(clock))}};
        auto streaming = streamReply();
        const StreamedTurn streamed = co_await std::move(streaming);
        // The strict reading: a data line that is not JSON throws and fails the whole call.
        const QString reply = ScenarioRunner::replyText(streamed.received);

        QRegularExpressionMatchIterator markers = handOver.globalMatch(reply);
        while (markers.hasNext()) {
            const QRegularExpressionMatch marker = markers.next();
            // "[connect:42]" is noted as "person#42", while "[voice:sales|Anna]" is noted with its
            // full inner text "sales|Anna".
            _result.passedTo.append(marker.capturedStart(1) >= 0
                                        ? marker.captured(1)
                                        : QStringLiteral("person#") + marker.captured(2));
        }

        bool hungUp = false;
        if (const qsizetype at = reply.indexOf(hangupMark); at >= 0) {
            const QString before = reply.left(at);
            // "Thanks for calling, goodbye. [hangup]" ends the call; "Goodbye, or is there more?
            // [hangup]" does not, because a question is still open.
            hungUp = ScenarioRunner::farewell().match(before.right(hangupWindow)).hasMatch() &&
                     !before.trimmed().endsWith(u'?');
        }

        // Rewrites each voice marker as a readable hold label. "One second.[voice:sales|Anna]Hi
        // there." becomes "One second. ⏸ (on hold) Anna: Hi there."; voiceFor later finds the
        // speaker by that label.
        QString message;
        qsizetype from = 0;
        QRegularExpressionMatchIterator voices = voiceMarker.globalMatch(reply);
        while (voices.hasNext()) {
            const QRegularExpressionMatch voice = voices.next();
            const QString name = voice.captured(1).isEmpty() ? QStringLiteral("teammate") : voice.captured(1);
            message += reply.mid(from, voice.capturedStart() - from) + QStringLiteral(" \u23F8 (on hold) ") +
                       name + QStringLiteral(": ");
            from = voice.capturedEnd();
        }
        message += reply.mid(from);
        // Replaced by a space, not removed, because the pattern also takes the white space around
        // the marker and the words would run together.
        message.replace(connectMarker, QStringLiteral(" "));
        message.remove(hangupMark);
        message = message.trimmed();
        _result.turns.push_back(Json{{"role", "assistant"}, {"content", platform::toStdString(message)}});
        lastAi = message;

        const std::optional<Json> stages = stagesOf(turnLog, _room);

        std::optional<Json> aiSpeech;
        if (!message.isEmpty()) {
            // Only the part after the last hold sign is spoken, without its label. With no sign
            // lastIndexOf gives -1, so the text is taken from 0, the whole message.
            QString words = message.mid(message.lastIndexOf(u'\u23F8') + 1);
            words.remove(holdLabel);
            auto spokenAloud = _runner.roundtrip(words, _runner.voiceFor(_scenario, message), _language);
            aiSpeech = co_await std::move(spokenAloud);
        }

        aiTimes["ms"] = streamed.ms;
        aiTimes["first_ms"] = streamed.firstMs;
        aiTimes["answer_ms"] = streamed.answerMs;
        if (stages)
            aiTimes["stages"] = *stages;
        if (aiSpeech) {
            aiTimes["voice_first_ms"] = member(*aiSpeech, "first_ms");
            aiTimes["ai_match"] = member(*aiSpeech, "match");
            aiTimes["ai_heard"] = member(*aiSpeech, "heard");
            if (callerSpeech) {
                const auto whole = [](const Json& value) {
                    return value.is_number() ? platform::fields::truncatedInteger(value) : 0;
                };
                // The caller's wait as a sum: recognising their speech, reaching the answer, and
                // the first sound of the AI's voice. With 300, 900 and 250 ms it is 1450 ms. A
                // value that is not a number counts as 0.
                aiTimes["to_answer_ms"] = streamed.answerMs + whole(member(*callerSpeech, "stt_ms")) +
                                          whole(member(*aiSpeech, "first_ms"));
            }
        }
        _result.times.push_back(std::move(aiTimes));
        writeLive();

        if (hungUp) {
            _result.hungUp = true;
            break;
        }
        // Once a person takes over, the script has nobody left to talk to; a hand-over to another
        // voice lets the call go on.
        const bool toPerson = std::any_of(_result.passedTo.cbegin(), _result.passedTo.cend(),
                                          [](const QString& to) { return to.startsWith(u"person#"); });
        if (toPerson)
            break;
        // A caller who has finished leaves as soon as the reply holds no question mark.
        if (callerEnded && (!message.contains(u'?') || extraAnswers >= 2))
            break;
        if (callerEnded)
            ++extraAnswers;
    }

    // Every way out of the loop leads here, including a stop. If this throws, the tidying skips
    // the request and only clears the entries.
    auto ended = sendCallEnded();
    co_await std::move(ended);
    forgetNumber();
}

} // namespace scripted_call
} // namespace

// The English phrases must stand as whole words, while those of the other languages match anywhere
// in the text. Case is ignored throughout.
const QRegularExpression& ScenarioRunner::farewell() {
    static const QRegularExpression pattern(
        QStringLiteral(
            "\\b(bye|goodbye|good-bye|take care|have a (great|good|nice|lovely)|see you|thanks for "
            "calling|thank you for calling)\\b|adi[o\u00F3]s|au revoir|auf wiedersehen|tsch[u\u00FC]ss|"
            "arrivederci|ciao|\u062E\u062F\u0627\u062D\u0627\u0641\u0638|"
            "\u0645\u0639 \u0627\u0644\u0633\u0644\u0627\u0645\u0629|ho[s\u015F][c\u00E7]a kal|do widzenia"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Takes a run of one or more of these sentences, each closed by a full stop: "Okay, on it. One
// moment, let me check that. We open" leaves "We open".
const QRegularExpression& ScenarioRunner::fillerOpen() {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(?:(?:Sure, let me sort that out|Okay, on it|Right, let me do that|Hmm, let me see|Let me "
        "check that for you|Okay, one sec, let me look|One moment, let me check that)\\.\\s*)+"));
    return pattern;
}

QString ScenarioRunner::replyText(const QString& streamed) {
    return scripted_call::streamedText(streamed, true);
}

// Lenient, because a stream that is still running may end in the middle of a line.
bool ScenarioRunner::answerStarted(const QString& streamed) {
    return scripted_call::answerBegun(scripted_call::streamedText(streamed, false));
}

// Only the first line of the result is kept: tool "book" with empty arguments and a result of "ok"
// followed by more lines gives "book({}) → ok".
QString ScenarioRunner::toolLine(const QString& tool, const Json& arguments, const QString& result,
                                 bool error) {
    QString first = result.section(u'\n', 0, 0);
    // Results with Windows line ends leave a carriage return after the split.
    if (first.endsWith(u'\r'))
        first.chop(1);
    return tool + QStringLiteral("(") + platform::dumpJsonQ(arguments) + QStringLiteral(") \u2192 ") +
           (error ? QStringLiteral("ERROR ") : QString()) + first;
}

QString ScenarioRunner::voiceFor(const Json& scenario, const QString& reply) {
    static const QRegularExpression held(QStringLiteral("\\(on hold\\) ([^:]*):"));
    std::optional<QString> heldBy;
    QRegularExpressionMatchIterator labels = held.globalMatch(reply);
    // The last label wins, since that teammate is the one now speaking.
    while (labels.hasNext())
        heldBy = labels.next().captured(1);

    QList<DbRow> agents;
    if (heldBy) {
        // If several agents share the name, the lowest id is used. A name that matches no agent
        // leads to the default voice, not to the business's own agent.
        agents = engine.db().query(QStringLiteral("agents"),
                                   DbQuery{QStringLiteral("name = ?"), {*heldBy}, QStringLiteral("id ASC")});
    } else if (const auto agent =
                   appAgents.constFind(platform::fields::textForm(platform::fields::member(scenario, "app")));
               agent != appAgents.cend()) {
        agents = engine.db().query(QStringLiteral("agents"), DbQuery{QStringLiteral("id = ?"), {*agent}});
    }
    const QString voice = agents.isEmpty() ? QString() : agents.front().text(QStringLiteral("voice"));
    // Only voices with this prefix are passed on; any other, or none, becomes the default.
    return voice.startsWith(u"kokoro:") ? voice : QStringLiteral("af_heart");
}

QCoro::Task<CallResult> ScenarioRunner::call(Json step, QString number, QString roomTag, Json scenario) {
    scripted_call::ScriptedCall call(*this, std::move(step), std::move(number), std::move(roomTag),
                                     std::move(scenario));
    // The failure is kept and handled after the catch block, because C++ does not allow co_await
    // inside a handler.
    std::exception_ptr failure;
    try {
        auto played = call.play();
        co_await std::move(played);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto tidied = call.tidyAfterFailure();
        co_await std::move(tidied);
        // The caller sees the original failure, raised again once the engine's entries for this
        // call are gone.
        std::rethrow_exception(failure);
    }
    co_return std::move(call.result());
}

} // namespace harlune
