/*
 * Plays a customer in one call, driven by a single coroutine, run(). Room events, the control port
 * and a timer never advance the call themselves: they change shared fields such as _agent, _reply
 * and _stopping and then wake _wake, on which waitFor() sleeps between checks of its condition.
 * run() takes the control port, joins the room, waits for an agent and its greeting, then
 * alternates say() and hearReply() for each line. Turns and failures gather on the way, and
 * result() grades the call as passed only when no failure was noted.
 */
#include "harlune_voice_agent/caller/test_caller.h"

#include "harlune_core/services/voice_engine/media_token.h"
#include "harlune_voice_agent/caller/caller_control.h"
#include "harlune_voice_agent/caller/caller_log.h"
#include "platform/core/user_error.h"
#include "platform/media/pcm_audio.h"
#include "platform/process/run_and_capture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

namespace harlune::voice {

namespace {

constexpr int kSayPieceMs = 20;
constexpr int kCallerAudioRate = 16000;
// The Tests tab lists the records of the ".jsonl" files beside the result, so every voice test call also
// adds its record to this one.
const QString kResultsList = QStringLiteral("voice-calls.jsonl");

// Four significant digits without trailing zeros: 1500 ms reads "1.5" and 20000 ms reads "20".
QString seconds(std::chrono::milliseconds wait) {
    return QString::number(wait.count() / 1000.0, 'g', 4);
}

} // namespace

// The hearing client reads the member _config, because the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so _config must stay declared
// before _hearing.
TestCaller::TestCaller(CallerConfig config, CallerPersona persona,
                       std::shared_ptr<platform::MediaClient> media)
    : _config(std::move(config))
    , _persona(std::move(persona))
    , _media(std::move(media))
    , _hearing({_config.hearingUrl}, std::nullopt) {
    // A deadline or a silence is noticed up to about 100 ms late, since waitFor() only looks again
    // when something wakes it. The timer itself is started in run().
    _tick.setInterval(100);
    connect(&_tick, &QTimer::timeout, this, [this] { _wake.wake(); });
    _reply.sampleRate = kCallerAudioRate;
}

TestCaller::~TestCaller() {
    if (_room)
        _room->dispose();
}

// May come before the room exists, hence the check. The flag is set before the wake so that a wait
// that resumes sees it and gives up, and dropping the queued audio ends the line being played.
void TestCaller::stop() {
    _stopping = true;
    if (_room)
        _room->clearAudio();
    _wake.wake();
}

// False before anyone has answered as well as after the assistant has gone, so it can only be used
// as a reason to stop once _agent is known.
bool TestCaller::agentPresent() const {
    return !_agent.isEmpty() && !_agentLeft;
}

// The condition is tested before the deadline, so one that already holds succeeds even with no
// time left. `done` is taken by value and lives in the coroutine's frame, which lets callers pass
// a temporary lambda. With _clock at 5000 and a wait of 20000 ms, the wait gives up at the first
// wake from 25000 on.
QCoro::Task<bool> TestCaller::waitFor(std::function<bool()> done, std::chrono::milliseconds wait) {
    const qint64 until = _clock.elapsed() + wait.count();
    while (!done()) {
        if (_stopping || _clock.elapsed() >= until)
            co_return done();
        co_await _wake.wait();
    }
    co_return true;
}

void TestCaller::listen() {
    platform::MediaRoomHandlers handlers;
    // The first agent seen becomes the one this call is with; later agents are ignored, and its
    // arrival fixes the moment from which the call's length is counted.
    const auto noticeAgent = [this](const platform::MediaParticipant& who) {
        if (who.kind == platform::ParticipantKind::agent && _agent.isEmpty()) {
            _agent = who.identity;
            _answeredMs = _clock.elapsed();
        }
        _wake.wake();
    };
    handlers.participantConnected = noticeAgent;
    handlers.participantDisconnected = [this](platform::MediaParticipant left) {
        if (left.identity == _agent)
            _agentLeft = true;
        _wake.wake();
    };
    // Losing the room counts as the assistant leaving, so the waits that watch agentPresent() end
    // instead of running to their deadlines.
    handlers.roomDisconnected = [this] {
        _agentLeft = true;
        _wake.wake();
    };
    handlers.audioReceived = [this, noticeAgent](platform::MediaParticipant from,
                                                 platform::AudioFrame frame) {
        // Sound can be the first sign of an agent, so it is noticed here too before the frame is
        // matched against _agent.
        noticeAgent(from);
        if (from.identity != _agent || frame.pcm.isEmpty())
            return;
        // Pieces are brought to one rate before they are joined, since _reply carries a single
        // sample rate for all its bytes.
        _reply.pcm += platform::resampled(frame, kCallerAudioRate).pcm;
        _lastAudioMs = _clock.elapsed();
        _wake.wake();
    };
    _listener = _room->listen(std::move(handlers));
}

// Has three results: none when no sound came, an empty text when sound came but gave no words or
// could not be transcribed, and otherwise the words. It first waits for sound to begin, then for
// it to end.
QCoro::Task<std::optional<QString>> TestCaller::hearReply(std::chrono::milliseconds wait) {
    _control->setListening(true);
    const auto stopListening = qScopeGuard([this] { _control->setListening(false); });
    auto beginning = waitFor([this] { return !_reply.pcm.isEmpty() || !agentPresent(); }, wait);
    if (!co_await std::move(beginning) || _reply.pcm.isEmpty())
        co_return std::nullopt;
    const qint64 silence = _config.replyEnd.count();
    // The end is a gap in arriving frames, not a measure of loudness. With a replyEnd of 1500 ms
    // and the last frame at 8000, the reply ends at the first wake from 9500 on. Two minutes is
    // the most one reply may last.
    auto ending =
        waitFor([this, silence] { return _clock.elapsed() - _lastAudioMs >= silence || !agentPresent(); },
                std::chrono::minutes(2));
    co_await std::move(ending);
    // Taken out before the transcription is awaited, because the room's handler can go on
    // appending to _reply meanwhile. The replacement keeps the sample rate that handler writes in.
    const platform::AudioFrame clip = std::exchange(_reply, platform::AudioFrame{{}, kCallerAudioRate});
    try {
        auto hearing = _hearing.transcribe(clip, _persona.language, 0, std::chrono::seconds(30));
        const Heard heard = co_await std::move(hearing);
        co_return heard.text.trimmed();
    } catch (...) {
        callerError(QStringLiteral("the reply could not be heard: ") +
                    platform::failureMessage(std::current_exception()));
        // An empty text rather than none: the assistant did speak, so run() must not record a
        // missing reply because the hearing server failed.
        co_return QString();
    }
}

QCoro::Task<void> TestCaller::say(QString line) {
    platform::ProcessCommand speak;
    speak.program = QStringLiteral("espeak-ng");
    speak.arguments = {QStringLiteral("-v"),       _persona.voice,
                       QStringLiteral("-s"),       QStringLiteral("150"),
                       QStringLiteral("--stdout"), line};
    auto running = platform::runAndCapture(speak, std::chrono::seconds(30), 64 * 1024 * 1024);
    const platform::CapturedRun spoken = co_await std::move(running);
    const std::optional<platform::AudioFrame> wav = platform::readWav(spoken.standardOutput);
    // run() catches this, notes the line as a failure of the call and says no further lines.
    if (!spoken.exit.succeeded() || !wav || wav->pcm.isEmpty())
        throw platform::UserError(QStringLiteral("espeak-ng could not speak with the voice ") +
                                  _persona.voice);
    const platform::AudioFrame voice = platform::resampled(*wav, kCallerAudioRate);
    // 16000 samples a second for 20 ms are 320 samples, or 640 bytes at 16 bits each. Pieces must
    // hold whole samples; the last one may be shorter.
    const qsizetype pieceBytes = qsizetype(kCallerAudioRate) * kSayPieceMs / 1000 * 2;
    // Both flags are looked at between pieces, so a stop or a person taking over cuts the line off
    // after at most one more piece.
    for (qsizetype at = 0; at < voice.pcm.size() && !_stopping && !_control->takenOver(); at += pieceBytes) {
        auto writing =
            _room->writeAudio(platform::AudioFrame{voice.pcm.mid(at, pieceBytes), kCallerAudioRate});
        co_await std::move(writing);
    }
    // Heard to its end before the caller listens again.
    auto playing = waitFor([this] { return _room->queuedAudioMs() == 0 || _control->takenOver(); },
                           std::chrono::seconds(5));
    co_await std::move(playing);
}

QCoro::Task<int> TestCaller::run() {
    // Must come before any wait or handler, since deadlines, _answeredMs and _lastAudioMs are all
    // readings of this clock.
    _clock.start();
    const QString room = _config.roomName();
    _control = std::make_unique<CallerControl>(room, _persona.id, int(_persona.lines.size()));
    // The control port is opened before the room is made, so a takeover can arrive while _room is
    // still null. Clearing the audio keeps the persona's line from playing on under the person who
    // took over.
    _control->onChange = [this] {
        if (_control->takenOver() && _room)
            _room->clearAudio();
        _wake.wake();
    };
    QString problem;
    if (!_control->listen(_config.controlPort, problem)) {
        callerError(problem);
        co_return 1;
    }
    _tick.start();

    TokenGrants grants;
    grants.name = _persona.name;
    grants.room = room;
    // The port makes the identity differ between callers running side by side on one computer:
    // port 9100 gives "test-caller-9100".
    const QString identity = QStringLiteral("test-caller-%1").arg(_config.controlPort);
    const QString token =
        mediaToken(_config.apiKey, _config.apiSecret, identity, grants, QDateTime::currentSecsSinceEpoch());
    _room = _media->makeRoom();
    // The handlers are in place before connecting, so nothing that happens while joining is
    // missed.
    listen();
    callerLog(QStringLiteral("calling as %1 (%2) in the room %3 at %4")
                  .arg(_persona.name, _persona.id, room, _config.livekitUrl));
    try {
        auto connecting = _room->connect(_config.livekitUrl, token);
        co_await std::move(connecting);
    } catch (...) {
        callerError(QStringLiteral("could not join the call's room at %1: %2")
                        .arg(_config.livekitUrl, platform::failureMessage(std::current_exception())));
        co_return 1;
    }
    // Covers an agent that was in the room before this caller. The check for an empty _agent keeps
    // one that a handler has already noticed, along with its time.
    for (const platform::MediaParticipant& participant : _room->remoteParticipants()) {
        if (participant.kind == platform::ParticipantKind::agent && _agent.isEmpty()) {
            _agent = participant.identity;
            _answeredMs = _clock.elapsed();
        }
    }

    auto answering = waitFor([this] { return !_agent.isEmpty(); }, _config.answerWait);
    // A call nobody answered leaves no result file. A requested stop is not an error and returns
    // 0, whereas running out of time returns 1.
    if (!co_await std::move(answering)) {
        auto leaving = _room->disconnect();
        co_await std::move(leaving);
        if (_stopping) {
            callerLog(QStringLiteral("stopped before the call was answered"));
            co_return 0;
        }
        callerError(QStringLiteral("nobody answered the call within %1 s").arg(seconds(_config.answerWait)));
        co_return 1;
    }
    callerLog(QStringLiteral("answered by %1").arg(_agent));

    // Silence after answering is noted as a failure, but the call goes on to the persona's first
    // line.
    auto greeting = hearReply(_config.answerWait);
    if (const std::optional<QString> heard = co_await std::move(greeting)) {
        _turns.append(QStringLiteral("AI: ") + *heard);
        callerLog(QStringLiteral("heard: ") + *heard);
    } else if (!_stopping) {
        _failures.append(QStringLiteral("The assistant said nothing when it answered."));
    }
    for (int line = 0; line < _persona.lines.size() && agentPresent() && !_stopping; ++line) {
        // While a person speaks in the caller's place, the caller only listens.
        auto handedBack =
            waitFor([this] { return !_control->takenOver() || !agentPresent(); }, std::chrono::hours(1));
        co_await std::move(handedBack);
        // The wait above also ends when the assistant leaves, the call is stopped or the hour is
        // over, so the reasons to quit are checked again before speaking.
        if (!agentPresent() || _stopping)
            break;
        const QString text = _persona.lines[line];
        // Emptied before the line is spoken, not after, so that an assistant who starts answering
        // while the line still plays keeps the beginning of its reply. Leftovers of the previous
        // reply go away here.
        _reply = platform::AudioFrame{{}, kCallerAudioRate};
        try {
            auto saying = say(text);
            co_await std::move(saying);
        } catch (...) {
            callerError(platform::failureMessage(std::current_exception()));
            _failures.append(QStringLiteral("The caller could not say: ") + text);
            break;
        }
        _turns.append(QStringLiteral("CALLER: ") + text);
        _control->setSaid(line + 1);
        callerLog(QStringLiteral("said: ") + text);
        auto replying = hearReply(_config.replyWait);
        const std::optional<QString> heard = co_await std::move(replying);
        // Silence counts against the assistant only while it is still in the call. If it has hung
        // up, no failure is noted and the loop condition ends the call; otherwise the next line is
        // tried.
        if (!heard) {
            if (!_stopping && agentPresent())
                _failures.append(
                    QStringLiteral("No reply within %1 s after: %2").arg(seconds(_config.replyWait), text));
            continue;
        }
        _turns.append(QStringLiteral("AI: ") + *heard);
        callerLog(QStringLiteral("heard: ") + *heard);
    }
    if (_stopping)
        _failures.append(QStringLiteral("The call was stopped before its end."));
    // By now the call has its grade, so trouble on leaving is only logged and the result is still
    // written.
    try {
        auto leaving = _room->disconnect();
        co_await std::move(leaving);
    } catch (...) {
        callerError(QStringLiteral("leaving the room failed: ") +
                    platform::failureMessage(std::current_exception()));
    }
    auto writing = writeResult();
    if (!co_await std::move(writing))
        co_return 1;
    callerLog(_failures.isEmpty() ? QStringLiteral("the call passed")
                                  : QStringLiteral("the call failed: ") + _failures.join(u' '));
    co_return 0;
}

Json TestCaller::result() const {
    Json turns = Json::array();
    for (const QString& turn : _turns)
        turns.push_back(platform::toStdString(turn));
    Json failures = Json::array();
    for (const QString& failure : _failures)
        failures.push_back(platform::toStdString(failure));
    // Counted from the answer, not from the start of the program; _answeredMs is -1 until someone
    // answers, which gives 0 seconds. The next step rounds to tenths: 12.34 becomes 123.4, then
    // 123, then 12.3.
    const double secs = double(_answeredMs >= 0 ? _clock.elapsed() - _answeredMs : 0) / 1000.0;
    // The name loses only its last ending: "call.7.json" gives the id "call.7".
    const double rounded = double(qRound64(secs * 10)) / 10.0;
    // The result file's name is the engine's own for this one call, so the lists never merge two calls.
    const QString id = QFileInfo(_config.outPath).completeBaseName();
    const QString intent = _persona.goal.isEmpty() ? _persona.name : _persona.goal;
    return Json{{"id", platform::toStdString(id)},
                {"app", "voice"},
                {"intent", platform::toStdString(intent)},
                {"setup", "your assistant"},
                {"style", platform::toStdString(_persona.name)},
                {"pass", _failures.empty()},
                {"failures", failures},
                {"seconds", rounded},
                {"calls", Json::array({Json{{"from", "voice"}, {"seconds", rounded}, {"turns", turns}}})},
                {"room", platform::toStdString(_config.roomName())},
                {"persona", platform::toStdString(_persona.id)}};
}

QCoro::Task<bool> TestCaller::writeResult() {
    QSaveFile out(_config.outPath);
    // One line: the results list reads one record per line.
    const QByteArray text = QByteArray::fromStdString(platform::dumpJson(result())) + '\n';
    const QDir folder = QFileInfo(_config.outPath).absoluteDir();
    // The folder has to exist before the file is opened. QSaveFile writes to a temporary file and
    // puts it in place on commit(), so a reader never finds half a record under the final name.
    if (!QDir().mkpath(folder.path()) || !out.open(QIODevice::WriteOnly) || out.write(text) != text.size() ||
        !out.commit()) {
        callerError(QStringLiteral("the result could not be written to %1 (%2)")
                        .arg(_config.outPath, out.errorString()));
        co_return false;
    }
    callerLog(QStringLiteral("result written to ") + _config.outPath);
    // Unbuffered, the line goes down in one appending write, so calls that end together never mix lines.
    QFile list(folder.filePath(kResultsList));
    // If this fails the result file above stays, yet run() still returns 1 because the record is
    // not in the list.
    if (!list.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        list.write(text) != text.size()) {
        callerError(QStringLiteral("the result could not be added to %1 (%2)")
                        .arg(list.fileName(), list.errorString()));
        co_return false;
    }
    callerLog(QStringLiteral("result added to ") + list.fileName());
    co_return true;
}

} // namespace harlune::voice
