// The caller turns of a call: hearing, the engine's reply stream, speaking, talking over, the reply's
// markers, and the apology when a server fails.

#include "harlune_voice_agent/agent/agent_config.h"
#include "harlune_voice_agent/agent/agent_log.h"
#include "harlune_voice_agent/calls/call_session.h"
#include "harlune_voice_agent/calls/caller_ear.h"
#include "harlune_voice_agent/calls/reply_voice.h"
#include "harlune_voice_agent/hearing/hearing_client.h"
#include "harlune_voice_agent/reply/reply_pieces.h"
#include "harlune_voice_agent/reply/reply_stream.h"
#include "platform/async/cancel_source.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QTimer>

#include <algorithm>

namespace harlune::voice {

namespace {

using Clock = std::chrono::steady_clock;

qint64 msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Said when a person cannot be reached for a hand-over.
const QString kNotReached = QStringLiteral("Sorry, I couldn't reach them just now. Can I take a message?");

} // namespace

void CallSession::onUtterance(platform::AudioFrame clip, Clock::time_point ended) {
    if (_ending)
        return;
    // The turn under way goes on until this one is known to hold words: a cough must not cut it short.
    auto turn = std::make_shared<Turn>();
    turn->number = ++_turns;
    turn->clip = std::move(clip);
    turn->endedAt = ended;
    turn->cancel = new platform::CancelSource(this);
    _hearing.push_back(turn);
    armWatchdog(turn);
    platform::startGuarded(this, runTurn(turn),
                           [this](QString error) { _s.log.error(_callId, QStringLiteral("turn"), error); });
}

// The turn now answers the caller: the one before it, if its reply has not begun, is dropped, and the
// caller's words go to the engine together.
void CallSession::takeOver(const std::shared_ptr<Turn>& turn) {
    _hearing.erase(std::remove(_hearing.begin(), _hearing.end(), turn), _hearing.end());
    if (_turn && _turn != turn) {
        cancelTurn(*_turn);
        if (_voice)
            _voice->stop();
    }
    _turn = turn;
}

void CallSession::onBargeIn() {
    if (!_turn && !(_voice && _voice->speaking()))
        return;
    const QString spoken = _voice ? _voice->takeSpoken() : QString();
    if (_turn)
        cancelTurn(*_turn);
    if (_voice)
        _voice->stop();
    _turn.reset();
    remember("assistant", spoken);
    setStates(QStringLiteral("listening"), QStringLiteral("speaking"));
}

void CallSession::cancelTurn(Turn& turn) {
    turn.cancelled = true;
    if (turn.stream)
        turn.stream->cancel();
    if (turn.cancel) {
        turn.cancel->cancel();
        turn.cancel->deleteLater();
    }
}

void CallSession::armWatchdog(const std::shared_ptr<Turn>& turn) {
    const auto waited = Clock::now() - turn->endedAt;
    const auto rest = std::max(std::chrono::milliseconds(0),
                               _s.config.timings.silentTurn -
                                   std::chrono::duration_cast<std::chrono::milliseconds>(waited));
    std::weak_ptr<Turn> weak = turn;
    QTimer::singleShot(rest, turn->cancel, [this, weak] {
        const std::shared_ptr<Turn> late = weak.lock();
        if (late && !late->cancelled && !late->firstAudioAt)
            failTurn(late, _turn == late ? QStringLiteral("reply") : QStringLiteral("hearing"),
                     QStringLiteral("nothing to say within the time"));
    });
}

QCoro::Task<void> CallSession::runTurn(std::shared_ptr<Turn> turn) {
    QPointer<CallSession> self(this);
    setStates(QStringLiteral("thinking"), QStringLiteral("listening"));
    Heard heard;
    try {
        QString language = _language;
        if (_config.language == u"auto" && _call.language.isEmpty())
            language = QStringLiteral("auto");
        auto hearing = _s.hearing.transcribe(turn->clip, language, _callIndex, _s.config.timings.hearing);
        heard = co_await std::move(hearing);
    } catch (...) {
        if (self && !turn->cancelled)
            failTurn(turn, QStringLiteral("hearing"), platform::failureMessage(std::current_exception()));
        co_return;
    }
    if (!self || turn->cancelled)
        co_return;
    turn->heardTook = heard.took;
    turn->heardChars = heard.text.size();
    if (heard.text.isEmpty()) {
        // Noise, not words: nothing to answer, and the turn before goes on.
        cancelTurn(*turn);
        _hearing.erase(std::remove(_hearing.begin(), _hearing.end(), turn), _hearing.end());
        if (!_turn)
            setStates(QStringLiteral("listening"), QStringLiteral("listening"));
        co_return;
    }
    takeOver(turn);
    if (_call.language.isEmpty() && _config.language == u"auto" && !heard.language.isEmpty() &&
        heard.language != u"auto" && heard.language != _language) {
        _language = heard.language;
        chooseVoice(QString());
    }
    platform::startGuarded(this, _s.engine.callText(_call.room, QStringLiteral("caller"), heard.text, true));
    platform::MediaTranscription said;
    said.segmentId = QStringLiteral("caller-%1").arg(turn->number);
    said.speaker = platform::TranscriptSpeaker::person;
    said.participantIdentity = _callerIdentity;
    said.text = heard.text;
    said.final = true;
    if (_room && _room->isConnected())
        inRoom(_room->publishTranscription(said));
    remember("user", heard.text);

    auto streaming = streamReply(turn);
    const bool replied = co_await std::move(streaming);
    if (!self || turn->cancelled || !replied)
        co_return;
    auto draining = _voice->drained();
    co_await std::move(draining);
    if (!self || turn->cancelled)
        co_return;
    remember("assistant", _voice->takeSpoken());
    if (_voice->failure() && !turn->firstAudioAt)
        _s.log.error(_callId, QStringLiteral("speech"), *_voice->failure());
    reportTiming(*turn);
    _failedTurns = 0;
    _turn.reset();
    setStates(QStringLiteral("listening"), QStringLiteral("listening"));
    if (turn->cancel)
        turn->cancel->deleteLater();
    if (turn->hangup) {
        endCall(QString());
    } else if (turn->connect) {
        auto passing = putThrough();
        co_await std::move(passing);
    }
}

// Streams the engine's reply and hands its sentences to the voice; false when the turn is over without a
// reply (cancelled, or failed and apologised for).
QCoro::Task<bool> CallSession::streamReply(std::shared_ptr<Turn> turn) {
    QPointer<CallSession> self(this);
    turn->sentAt = Clock::now();
    std::unique_ptr<ReplyStream> stream;
    try {
        auto opening =
            ReplyStream::open(_s.http, _s.config.llmBase, _s.config.llmKey, replyModel(), messages(),
                              _s.config.timings.replyOpen, _s.config.timings.replyIdle);
        stream = co_await std::move(opening);
    } catch (...) {
        if (self && !turn->cancelled)
            failTurn(turn, QStringLiteral("reply"), platform::failureMessage(std::current_exception()));
        co_return false;
    }
    if (!self || turn->cancelled)
        co_return false;
    turn->stream = stream.get();
    ReplyPieces pieces;
    std::optional<QString> failure;
    while (true) {
        std::optional<QString> text;
        try {
            auto reading = stream->nextText();
            text = co_await std::move(reading);
        } catch (...) {
            failure = platform::failureMessage(std::current_exception());
        }
        if (!self || turn->cancelled)
            co_return false;
        if (failure || !text)
            break;
        if (!turn->firstTextAt)
            turn->firstTextAt = Clock::now();
        turn->replyChars += text->size();
        for (const ReplyPiece& piece : pieces.feed(*text))
            act(*turn, piece);
    }
    turn->stream = nullptr;
    if (failure && !turn->firstAudioAt && _voice->takeSpoken().isEmpty()) {
        failTurn(turn, QStringLiteral("reply"), *failure);
        co_return false;
    }
    if (failure)
        _s.log.error(_callId, QStringLiteral("reply"), *failure);
    for (const ReplyPiece& piece : pieces.finish())
        act(*turn, piece);
    if (!turn->answered) {
        // An empty answer leaves the caller in silence as surely as a failed one.
        failTurn(turn, QStringLiteral("reply"), QStringLiteral("the reply held nothing to say"));
        co_return false;
    }
    co_return true;
}

void CallSession::act(Turn& turn, const ReplyPiece& piece) {
    turn.answered = true;
    switch (piece.kind) {
    case ReplyPiece::Kind::say:
        speak(piece.text);
        break;
    case ReplyPiece::Kind::hangup:
        turn.hangup = true;
        break;
    case ReplyPiece::Kind::connect:
        turn.connect = piece.text;
        break;
    case ReplyPiece::Kind::voice:
        chooseVoice(piece.text);
        if (!piece.name.isEmpty())
            _config.name = piece.name;
        break;
    }
}

void CallSession::failTurn(const std::shared_ptr<Turn>& turn, const QString& stage, const QString& what) {
    _s.log.error(_callId, stage, what);
    turn->failed = true;
    cancelTurn(*turn);
    _hearing.erase(std::remove(_hearing.begin(), _hearing.end(), turn), _hearing.end());
    if (_turn == turn)
        _turn.reset();
    // A reply under way answers the caller; only a caller left with nothing hears the apology.
    if (_turn)
        return;
    ++_failedTurns;
    // The engine's own words for a reply that went wrong, so the caller never waits in silence.
    speak(kApology);
    remember("assistant", kApology);
    setStates(QStringLiteral("speaking"), QStringLiteral("listening"));
    if (_failedTurns >= _s.config.timings.failedTurnsLimit)
        platform::startGuarded(this, endAfterSpeech(QStringLiteral("The assistant could not answer")));
}

QCoro::Task<void> CallSession::endAfterSpeech(QString outcome) {
    QPointer<CallSession> self(this);
    auto draining = _voice->drained();
    co_await std::move(draining);
    if (self)
        endCall(outcome);
}

// Asks the engine to reach the person the reply named, and leaves the call to them once they are there.
QCoro::Task<void> CallSession::putThrough() {
    QPointer<CallSession> self(this);
    setStates(QStringLiteral("thinking"), QStringLiteral("listening"));
    Json answer = Json::object();
    try {
        auto connecting = _s.engine.connect(_call.room);
        answer = co_await std::move(connecting);
    } catch (...) {
        if (self)
            _s.log.error(_callId, QStringLiteral("connect"),
                         platform::failureMessage(std::current_exception()));
    }
    if (!self || _ending)
        co_return;
    if (platform::fields::member(answer, "ok") != Json(true)) {
        speak(kNotReached);
        remember("assistant", kNotReached);
        co_return;
    }
    speak(platform::fields::textForm(platform::fields::member(answer, "say")));
    auto ending = endAfterSpeech(QStringLiteral("Passed to a person"));
    co_await std::move(ending);
}

// What the agent itself added between the end of the caller's speech and the first reply audio: the
// whole wait less the hearing server's, the engine's (to its first words) and the speech program's.
void CallSession::reportTiming(const Turn& turn) {
    if (!turn.firstAudioAt)
        return;
    const qint64 toAudio = msBetween(turn.endedAt, *turn.firstAudioAt);
    const qint64 engine = turn.firstTextAt ? msBetween(turn.sentAt, *turn.firstTextAt) : 0;
    const qint64 own = toAudio - turn.heardTook.count() - engine - turn.renderTook.count();
    _s.log.timing(_callId, {{QStringLiteral("turn"), turn.number},
                            {QStringLiteral("stt_ms"), turn.heardTook.count()},
                            {QStringLiteral("llm_first_ms"), engine},
                            {QStringLiteral("tts_ms"), turn.renderTook.count()},
                            {QStringLiteral("first_audio_ms"), toAudio},
                            {QStringLiteral("agent_ms"), std::max<qint64>(0, own)},
                            {QStringLiteral("heard_chars"), turn.heardChars},
                            {QStringLiteral("reply_chars"), turn.replyChars}});
}

} // namespace harlune::voice
