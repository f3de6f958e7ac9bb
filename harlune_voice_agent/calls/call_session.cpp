/*
 * Carries one call from its arrival to its report. run() goes through admit(), join() and greet(),
 * then sleeps on _endWake until endCall() sets _ending, and finish() leaves the room and tells the
 * engine. Between greeting and end the call is driven by callbacks: the room feeds the caller's
 * sound to _ear, and _voice reports what the assistant says. The session can be destroyed while a
 * coroutine is suspended, so each one holds a QPointer to it and checks that before touching a
 * member again.
 */
#include "harlune_voice_agent/calls/call_session.h"

#include "harlune_core/services/voice_engine/media_token.h"
#include "harlune_voice_agent/agent/agent_config.h"
#include "harlune_voice_agent/agent/agent_log.h"
#include "harlune_voice_agent/calls/call_recording.h"
#include "harlune_voice_agent/calls/caller_ear.h"
#include "harlune_voice_agent/calls/reply_voice.h"
#include "harlune_voice_agent/speech/voice_shelf.h"
#include "platform/async/cancel_source.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QRandomGenerator>

namespace harlune::voice {

namespace {

using platform::fields::member;
using platform::fields::textForm;

const QString kStateAttribute = QStringLiteral("lk.agent.state");
const QString kInterruptMethod = QStringLiteral("hl.interrupt");

} // namespace

CallSession::CallSession(AgentServices services, RoomCall call, int callIndex, QObject* parent)
    : QObject(parent)
    , _s(services)
    , _call(std::move(call))
    , _callIndex(callIndex)
    , _callId(AgentLog::callId(_call.room))
    , _identity(QStringLiteral("agent-") + QString::number(QRandomGenerator::system()->generate(), 36)) {}

CallSession::~CallSession() {
    if (_turn)
        cancelTurn(*_turn);
    for (const auto& heard : _hearing)
        cancelTurn(*heard);
    // Disposing is itself a coroutine. It is started without an owner, because this object is on
    // its way out and cannot be one.
    if (_listener)
        platform::startGuarded(nullptr, _listener->dispose());
    if (_room)
        _room->dispose();
}

QCoro::Task<void> CallSession::run() {
    QPointer<CallSession> self(this);
    // The wall clock gives the start time that is reported; the steady one measures the duration,
    // which must not jump when the computer's time is changed.
    _startedAtMs = QDateTime::currentMSecsSinceEpoch();
    _startedAt = std::chrono::steady_clock::now();
    auto admitting = admit();
    const bool admitted = co_await std::move(admitting);
    if (!self)
        co_return;
    // _reported is already set when admit() finished the call itself, as for a declined one, and
    // prevents a second report. A call turned away for busy lines holds no slot and ends here
    // without any report.
    if (!admitted) {
        // A slot taken for a call that does not go ahead is given back with the call's end.
        if (_holdsSlot && !_reported) {
            auto ending = finish();
            co_await std::move(ending);
        }
        co_return;
    }
    const bool joined = co_await join();
    if (!self)
        co_return;
    // When joining fails, the greeting is skipped but finish() still runs, so the engine gets its
    // report with "answered" false.
    if (joined) {
        _answered = true;
        auto greeting = greet();
        co_await std::move(greeting);
        // The flag is tested before sleeping, since the call may already have ended during the
        // greeting and its wake would then be past.
        while (self && !_ending)
            co_await _endWake.wait();
    }
    if (self) {
        auto ending = finish();
        co_await std::move(ending);
    }
}

// The engine's slot and voice set-up, and the staff's answer when they are rung first. False when the
// agent does not take the call.
QCoro::Task<bool> CallSession::admit() {
    QPointer<CallSession> self(this);
    try {
        // Only phone calls take up a slot; other calls go straight to their voice set-up.
        if (_call.phone) {
            auto asking = _s.engine.callSlot(_call.room);
            const CallSlot slot = co_await std::move(asking);
            if (!self)
                co_return false;
            if (!slot.ok) {
                _turnedAway = true;
                _s.log.info(QStringLiteral("Call %1 turned away: %2 of %3 lines busy")
                                .arg(_callId)
                                .arg(slot.busy)
                                .arg(slot.max));
                co_return false;
            }
            _holdsSlot = true;
        }
        auto configuring = _s.engine.voiceConfig(_call.room, _call.mode, _call.language);
        // Kept in a local until the session is known to be alive, because assigning to _config
        // directly would write into a destroyed object.
        VoiceConfig config = co_await std::move(configuring);
        if (!self)
            co_return false;
        _config = std::move(config);
    } catch (...) {
        if (self)
            _s.log.error(_callId, QStringLiteral("engine"),
                         platform::failureMessage(std::current_exception()));
        co_return false;
    }
    // The call's own language wins over the configured one. When neither names a language,
    // _language keeps the value it had.
    if (!_call.language.isEmpty())
        _language = _call.language;
    else if (_config.language != u"auto")
        _language = _config.language;
    // Without answer settings, or with them switched off, nobody is rung and the assistant takes
    // the call at once.
    if (!_config.answer || member(*_config.answer, "off") == Json(true))
        co_return true;

    // Set beforehand so that a failed request leaves "ai" standing.
    Json outcome = Json{{"go", "ai"}};
    try {
        auto waiting = _s.engine.callAnswer(_call.room, _language);
        outcome = co_await std::move(waiting);
    } catch (...) {
        // Nobody's answer came through: the assistant takes the call, as when the wait runs out.
    }
    if (!self)
        co_return false;
    const QString go = textForm(member(outcome, "go"));
    if (go == u"ai" || go.isEmpty())
        co_return true;
    // The assistant still takes the call, only with the greeting sent along; a blank one leaves
    // the configured greeting in place.
    if (go == u"message") {
        const QString greeting = textForm(member(outcome, "greeting"));
        if (!greeting.trimmed().isEmpty())
            _config.greeting = greeting;
        co_return true;
    }
    // A person took the call, or it was declined or is gone: the assistant stays out of it.
    if (go == u"owner" || go == u"person")
        co_return false;
    // Every answer not handled above ends the call here, with or without a slot. Only "decline"
    // gets an outcome text.
    _outcome = go == u"decline" ? QStringLiteral("Declined") : QString();
    auto ending = finish();
    co_await std::move(ending);
    co_return false;
}

QCoro::Task<bool> CallSession::join() {
    QPointer<CallSession> self(this);
    TokenGrants grants;
    grants.name = _config.name.isEmpty() ? QStringLiteral("Assistant") : _config.name;
    grants.room = _call.room;
    grants.agent = true;
    grants.canUpdateOwnMetadata = true;
    const QString token = mediaToken(_s.config.apiKey, _s.config.apiSecret, _identity, grants,
                                     QDateTime::currentSecsSinceEpoch());
    _room = _s.media.makeRoom();
    // The voice is built on *_room, so the room has to be made first. The ear follows before the
    // voice's callbacks are set, as the first of them uses it.
    _voice = std::make_unique<ReplyVoice>(*_room, _s.speaker, _s.config.timings.render, this);
    _ear = std::make_unique<CallerEar>(
        _s.config.timings.bargeIn,
        [this](platform::AudioFrame clip, std::chrono::steady_clock::time_point ended) {
            onUtterance(std::move(clip), ended);
        },
        [this] { onBargeIn(); });
    _voice->onSpeakingChanged = [this](bool speaking) {
        // The ear is told even while the call is ending, whereas the room hears of the change only
        // when it is connected and the call goes on.
        _ear->setAgentSpeaking(speaking);
        if (_room && _room->isConnected() && !_ending)
            inRoom(_room->setAttributes(
                {{kStateAttribute, speaking ? QStringLiteral("speaking") : QStringLiteral("listening")}}));
    };
    // Needs both the call's setting and a folder to save into. The recording's time zero is this
    // moment, before the room is joined, not the start of run().
    if (_config.record && !_s.config.recordingsDir.isEmpty())
        _recording = std::make_unique<CallRecording>(std::chrono::steady_clock::now());
    _voice->onAudioWritten = [this](const platform::AudioFrame& piece) {
        if (_recording)
            _recording->addAssistant(piece, std::chrono::steady_clock::now());
    };
    _voice->onSentenceStarted = [this](QString sentence, std::chrono::steady_clock::time_point at,
                                       std::chrono::milliseconds renderTook) {
        // Only the first sentence of a turn sets these, so they measure how long the caller waited
        // for any sound. A cancelled turn is left as it is.
        if (_turn && !_turn->firstAudioAt && !_turn->cancelled) {
            _turn->firstAudioAt = at;
            _turn->renderTook = renderTook;
        }
        // Sentences go to the engine one by one with false as the last argument; remember() later
        // sends an empty text with true once the whole reply is known.
        platform::startGuarded(this,
                               _s.engine.callText(_call.room, QStringLiteral("ai"), sentence + u' ', false));
        platform::MediaTranscription said;
        said.segmentId = QStringLiteral("agent-%1").arg(++_segments);
        said.speaker = platform::TranscriptSpeaker::agent;
        said.participantIdentity = _identity;
        said.text = sentence;
        said.final = true;
        if (_room && _room->isConnected() && !_ending)
            inRoom(_room->publishTranscription(said));
    };
    chooseVoice(QString());
    // Installed before connecting, so that a caller who arrives during the join is not overlooked.
    listenToRoom();
    try {
        auto connecting = _room->connect(_s.config.livekitUrl, token);
        co_await std::move(connecting);
    } catch (...) {
        if (self)
            _s.log.error(_callId, QStringLiteral("room"), platform::failureMessage(std::current_exception()));
        co_return false;
    }
    if (!self)
        co_return false;
    // People already in the room are looked through as well. The first one who is not an agent is
    // the caller, unless a handler has found one before.
    for (const platform::MediaParticipant& participant : _room->remoteParticipants()) {
        if (participant.kind != platform::ParticipantKind::agent && _callerIdentity.isEmpty())
            _callerIdentity = participant.identity;
    }
    // Captures the QPointer instead of `this`, so a request that comes in after the session is
    // gone still gets its "ok" and does nothing else.
    _room->registerRpcMethod(kInterruptMethod, [self](QString, QString) -> QCoro::Task<QString> {
        if (self)
            self->onBargeIn();
        co_return QStringLiteral("ok");
    });
    co_return true;
}

void CallSession::listenToRoom() {
    platform::MediaRoomHandlers handlers;
    handlers.roomDisconnected = [this] { endCall(QString()); };
    handlers.participantConnected = [this](platform::MediaParticipant joined) {
        if (_callerIdentity.isEmpty() && joined.kind != platform::ParticipantKind::agent)
            _callerIdentity = joined.identity;
    };
    // Only the caller's leaving ends the call; other people may come and go.
    handlers.participantDisconnected = [this](platform::MediaParticipant left) {
        if (left.identity == _callerIdentity)
            endCall(QString());
    };
    handlers.audioReceived = [this](platform::MediaParticipant from, platform::AudioFrame frame) {
        if (_callerIdentity.isEmpty() && from.kind != platform::ParticipantKind::agent)
            _callerIdentity = from.identity;
        // Sound from anyone but the caller is neither recorded nor listened to, and nothing more
        // is taken in once the call is ending.
        if (from.identity != _callerIdentity || _ending)
            return;
        if (_recording)
            _recording->addCaller(frame, std::chrono::steady_clock::now());
        if (_ear)
            _ear->hear(frame);
    };
    _listener = _room->listen(std::move(handlers));
}

void CallSession::hangUp(QString outcome) {
    endCall(std::move(outcome));
}

// Can be called from several sides, such as a hang-up followed by the room closing: the first call
// does the work, and an outcome already set is kept. It does not leave the room itself but wakes
// run(), which goes on to finish().
void CallSession::endCall(QString outcome) {
    if (_ending)
        return;
    // Set before the voice is stopped, because the speaking callback checks it and then starts no
    // new room task.
    _ending = true;
    if (_outcome.isEmpty())
        _outcome = std::move(outcome);
    if (_turn)
        cancelTurn(*_turn);
    for (const auto& heard : _hearing)
        cancelTurn(*heard);
    if (_voice)
        _voice->stop();
    _endWake.wake();
}

// Leaves the room and reports the call to the engine, which stores it and frees its slot.
QCoro::Task<void> CallSession::finish() {
    QPointer<CallSession> self(this);
    _ending = true;
    // Set before the first suspension, so that run() can tell the call has been dealt with.
    _reported = true;
    if (_turn)
        cancelTurn(*_turn);
    if (_voice)
        _voice->stop();
    // Updates still on their way to the room get up to three seconds to complete, looked at every
    // 20 ms, before the connection is closed under them. _ending is already set, so the callbacks
    // add no new ones.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (self && _roomTasks > 0 && std::chrono::steady_clock::now() < deadline) {
        const std::chrono::milliseconds pause(20);
        co_await QCoro::sleepFor(pause);
    }
    if (!self)
        co_return;
    if (_room && _room->isConnected()) {
        try {
            auto leaving = _room->disconnect();
            co_await std::move(leaving);
        } catch (...) {
            // Leaving a room that is going away anyway.
        }
    }
    if (!self)
        co_return;
    Json report = Json::object();
    report["room"] = platform::toStdString(_call.room);
    report["transcript"] = _transcript;
    report["number"] = platform::toStdString(_call.number);
    report["started_at"] = _startedAtMs;
    // Whole seconds, cut off rather than rounded: 59.9 s is reported as 59. The time spent asking
    // the staff is included, as the count starts with run().
    report["duration_s"] =
        qint64(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - _startedAt)
                   .count());
    report["answered"] = _answered;
    report["outcome"] = platform::toStdString(_outcome);
    // Without a recording, or when saving fails, the report carries an empty value in place of a
    // path and is sent all the same.
    const std::optional<QString> recording =
        _recording ? _recording->save(_s.config.recordingsDir, _call.room) : std::nullopt;
    report["recording"] = recording ? Json(platform::toStdString(*recording)) : Json();
    report["taken_over_by"] = "";
    try {
        auto reporting = _s.engine.callEnded(std::move(report));
        co_await std::move(reporting);
    } catch (...) {
        // A failed report is logged and not tried again here.
        if (self)
            _s.log.error(_callId, QStringLiteral("engine"),
                         platform::failureMessage(std::current_exception()));
    }
    if (self)
        _s.log.info(QStringLiteral("Call %1 ended after %2 turns").arg(_callId).arg(_turns));
}

QCoro::Task<void> CallSession::greet() {
    QPointer<CallSession> self(this);
    setStates(QStringLiteral("speaking"), QStringLiteral("listening"));
    speak(_config.greeting);
    auto draining = _voice->drained();
    co_await std::move(draining);
    // A greeting cut short by the end of the call is not remembered, and no listening state is
    // announced.
    if (!self || _ending)
        co_return;
    if (_voice->failure())
        _s.log.error(_callId, QStringLiteral("speech"), *_voice->failure());
    // What goes into the history is what the voice hands back as spoken, not the configured
    // greeting. A speech failure is logged, but the call continues.
    remember("assistant", _voice->takeSpoken());
    setStates(QStringLiteral("listening"), QStringLiteral("listening"));
}

void CallSession::speak(const QString& text) {
    if (_voice && !text.trimmed().isEmpty())
        _voice->say(text);
}

void CallSession::remember(const char* role, const QString& text) {
    if (text.trimmed().isEmpty())
        return;
    // The same words are kept twice under different keys: "content" in the history that messages()
    // returns, "text" in the transcript of the final report.
    _history.push_back(Json{{"role", role}, {"content", platform::toStdString(text.trimmed())}});
    _transcript.push_back(Json{{"role", role}, {"text", platform::toStdString(text.trimmed())}});
    // The role is a plain char pointer, so it is made a string first; comparing it directly would
    // compare addresses.
    if (std::string(role) == "assistant")
        platform::startGuarded(this, _s.engine.callText(_call.room, QStringLiteral("ai"), QString(), true));
}

void CallSession::setStates(const QString& agent, const QString& caller) {
    platform::startGuarded(this, _s.engine.callState(_call.room, agent, caller, _call.number));
    if (_room && _room->isConnected() && !_ending)
        inRoom(_room->setAttributes({{kStateAttribute, agent}}));
}

void CallSession::inRoom(QCoro::Task<void> task) {
    // Counted before the task starts, because it may finish at once and lower the count again.
    // finish() relies on the count to know when the room is quiet.
    ++_roomTasks;
    platform::startGuarded(this, roomTask(std::move(task)));
}

// Swallowing the exception also makes sure the count goes down after a failure; otherwise finish()
// would wait its full three seconds.
QCoro::Task<void> CallSession::roomTask(QCoro::Task<void> task) {
    QPointer<CallSession> self(this);
    try {
        co_await std::move(task);
    } catch (...) {
        // The room's view of the agent's state is a courtesy to the others in it.
    }
    if (self)
        --_roomTasks;
}

// An empty name or "default" falls back to the agent's own voice, and without one to the voice
// configured for the current language. If the shelf has no file for the name, the voice in use
// stays.
void CallSession::chooseVoice(const QString& wanted) {
    QString name = wanted;
    if (name.isEmpty() || name == u"default")
        name = _config.agentVoice.value_or(_config.voices.value(_language));
    const std::optional<QString> file = _s.voices.voiceFile(name, _language);
    if (file && _voice)
        _voice->setVoiceFile(*file);
}

QString CallSession::replyModel() const {
    // Mode "a", language "en" and room "r1" give "a:en:r1". The language is read at each call, so
    // a change to _language shows in the next name.
    return _call.mode + u':' + _language + u':' + _call.room;
}

Json CallSession::messages() const {
    return _history;
}

} // namespace harlune::voice

#include "moc_call_session.cpp"
