#pragma once

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/media/pcm_audio.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/run_task.h"
#include "platform/testing/voice_call_rig.h"

#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>

namespace harlune::voice::testing {

// A run of sound in a room as the room stand-in timed it, in its clock's milliseconds.
struct Span {
    qint64 startMs = 0;
    qint64 endMs = 0;
};

// Speech made by espeak-ng, as 16 kHz mono PCM.
using platform::testing::spokenBy;

// Everything the agent program meets on a call, on loopback: the media-room stand-in, a hearing server
// (the whisper stand-in, pocketsphinx behind whisper-server's protocol), the Piper stand-in (espeak-ng) on
// the PATH with an English and a Persian voice, and the agent program itself once start() is called.
class AgentRig {
public:
    static inline const QString kSecret = QStringLiteral("agent-rig-secret");

    AgentRig()
        : rooms(platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)),
                QStringLiteral("harlune"), kSecret) {
        QDir(dir.path()).mkpath(QStringLiteral("bin"));
        QFile::link(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
                    dir.filePath(QStringLiteral("bin/piper")));
        // Picked once and kept, so a later startHearing() brings the server back at the address
        // the agent was already given.
        hearingPort = platform::testing::freePort();
        startHearing();
    }
    // The agent has to end here, before the members go: its output handler writes to `output`,
    // which is declared after `agent` and so destroyed before it.
    ~AgentRig() { stop(); }

    void startHearing(const QString& faults = {}) {
        // The old server must have let go of the port before the new one, which uses the same
        // number, is started.
        if (hearing && hearing->running())
            platform::testing::runTask(hearing->stop(std::chrono::seconds(2)));
        hearing = std::make_unique<platform::ChildProcess>();
        platform::ProcessCommand serve;
        serve.program = platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH));
        serve.arguments = {
            QStringLiteral("-m"),     platform::testing::sourcePath(QStringLiteral(HEARING_MODEL_PATH)),
            QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
            QStringLiteral("--port"), QString::number(hearingPort)};
        // The variable is set only when a fault is asked for, so a plain startHearing() after a
        // faulty run gives a server without it.
        if (!faults.isEmpty())
            serve.environment.insert(QStringLiteral("WHISPER_STANDIN_FAULT"), faults);
        platform::testing::runTask(hearing->start(serve));
        // The wait also ends when the process dies, which saves the full 15 seconds on a bad
        // start; the second running() then keeps a dead server from counting as ready.
        hearingReady = QTest::qWaitFor([&] { return hearingAnswers() || !hearing->running(); }, 15'000) &&
                       hearing->running();
    }

    QString hearingUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(hearingPort); }

    // Starts the agent with the environment the voice engine gives it, the engine at `appUrl`.
    void start(const QString& appUrl, const QString& llmBase, const QMap<QString, QString>& extra = {}) {
        agent = std::make_unique<platform::ChildProcess>();
        // Attached before the process starts, so that the registration line looked for below
        // cannot slip past.
        agent->setOutputHandler(
            [this](platform::OutputChannel, const QByteArray& piece) { output += piece; });
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(LOOPBACK_AGENT_PATH));
        command.arguments = {QStringLiteral("start")};
        // One hearing server serves both as the single address and as the list. The rig itself
        // creates only the bin folder, so the kokoro and recordings paths name folders that are
        // not there unless a test or the agent makes them.
        command.environment = {
            {"LIVEKIT_URL", rooms.url()},
            {"LIVEKIT_API_KEY", "harlune"},
            {"LIVEKIT_API_SECRET", kSecret},
            {"HL_APP_URL", appUrl},
            {"HL_LLM_BASE", llmBase},
            {"HL_LLM_KEY", engineKey},
            {"HL_WHISPER_URL", hearingUrl()},
            {"HL_WHISPER_URLS", hearingUrl()},
            {"HL_LINES", "4"},
            {"HL_VOICES_DIR", platform::testing::sourcePath(QStringLiteral(VOICES_FIXTURE_DIR))},
            {"HL_KOKORO_DIR", dir.filePath(QStringLiteral("kokoro"))},
            {"HL_RECORDINGS_DIR", dir.filePath(QStringLiteral("recordings"))},
            {"PATH", dir.filePath(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH")}};
        // Applied last, and insert() replaces an existing key, so a test can override any of the
        // values above as well as add its own.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            command.environment.insert(it.key(), it.value());
        platform::testing::runTask(agent->start(command));
        // Ends on the registration line or on the agent's exit, whichever comes first. The text is
        // looked at again afterwards because an exit alone also ends the wait; tests check
        // `registered` before going on.
        registered = QTest::qWaitFor(
                         [&] { return output.contains("registered worker") || !agent->running(); }, 15'000) &&
                     output.contains("registered worker");
    }

    // SIGTERM, then the exit code; none when it did not end within the time.
    std::optional<int> stop() {
        // An agent that has already ended gives its exit code without another signal, so the
        // destructor may call this after a test did. One that was never started gives none.
        if (!agent || !agent->running())
            return agent && agent->exit() ? std::optional<int>(agent->exit()->code) : std::nullopt;
        ::kill(pid_t(agent->pid()), SIGTERM);
        if (!QTest::qWaitFor([&] { return !agent->running(); }, 10'000)) {
            // The agent ignored SIGTERM for 10 seconds and is ended through ChildProcess instead.
            // Its exit code is left out, so a test can tell this from an orderly end.
            platform::testing::runTask(agent->stop(std::chrono::seconds(1)));
            return std::nullopt;
        }
        return agent->exit()->code;
    }

    // Without an argument it gives every line that is not empty, since each string contains the
    // empty one.
    QStringList lines(const QString& containing = {}) const {
        QStringList found;
        for (const QString& line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.contains(containing))
                found.append(line);
        }
        return found;
    }

    // A phone caller in `room`, who then says `speech` (real time unless `speed` says otherwise): when the
    // saying starts and how long it is, on the room stand-in's clock.
    bool addCaller(const QString& room, const QString& identity = QStringLiteral("caller-1")) {
        return rooms.control(Json{{"action", "addCaller"},
                                  {"room", platform::toStdString(room)},
                                  {"identity", platform::toStdString(identity)}}) == 200;
    }
    // The samples travel as base64 in the JSON body, together with their rate. The answer's start
    // and length become a span: startMs 1200 with ms 800 gives 1200 to 2000.
    Span say(const QString& room, const platform::AudioFrame& speech,
             const QString& identity = QStringLiteral("caller-1"), double speed = 1.0) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/control").arg(rooms.port));
        request.body =
            QByteArray::fromStdString(platform::dumpJson(Json{{"action", "say"},
                                                              {"room", platform::toStdString(room)},
                                                              {"identity", platform::toStdString(identity)},
                                                              {"pcm", speech.pcm.toBase64().toStdString()},
                                                              {"rate", speech.sampleRate},
                                                              {"speed", speed}}));
        const platform::http::ClientResponse answer = platform::testing::runTask(http.send(request));
        // Parsing is told not to throw; a body that is no JSON becomes a discarded value, which
        // fails the is_object() check below and yields a span of 0 to 0.
        const Json body = Json::parse(answer.body.toStdString(), nullptr, false);
        if (answer.status != 200 || !body.is_object())
            return {};
        const qint64 start = body.value("startMs", qint64(0));
        return Span{start, start + body.value("ms", qint64(0))};
    }

    // The runs of sound `identity` sent into `room`.
    std::vector<Span> spans(const QString& room, const QString& identity) {
        std::vector<Span> found;
        const Json one = rooms.participant(room, identity);
        if (!one.is_object() || !one.value("audio", Json()).is_object())
            return found;
        for (const Json& span : one.value("audio", Json::object()).value("spans", Json::array())) {
            // Each run arrives as a [start, end] pair; an entry of another shape is skipped.
            if (span.is_array() && span.size() == 2)
                found.push_back(Span{span[0].get<qint64>(), span[1].get<qint64>()});
        }
        return found;
    }
    // The agent's identity in `room`, empty before it joined.
    QString agentIn(const QString& room) {
        const Json seen = rooms.room(room);
        if (!seen.is_object())
            return {};
        for (const Json& one : seen.value("participants", Json::array())) {
            // The agent picks its own identity, so it is found by its kind; the first match wins.
            if (one.value("kind", std::string()) == "agent")
                return platform::stringOf(one["identity"]);
        }
        return {};
    }
    // Looks the identity up anew at each call, so it can be polled from before the agent joins.
    std::vector<Span> agentSpans(const QString& room) { return spans(room, agentIn(room)); }

    // Everything `identity` said into `room`, as a WAV file.
    QByteArray audioOf(const QString& room, const QString& identity) {
        platform::http::ClientRequest request;
        // Room names can hold a plus sign, which is sent as %2B. Both texts are filled in by one
        // arg() call because it replaces in a single pass; two chained calls would take the "%2"
        // of an inserted "%2B" for a placeholder.
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/control/audio?room=%2&identity=%3")
                               .arg(rooms.port)
                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(room)),
                                    QString::fromLatin1(QUrl::toPercentEncoding(identity))));
        const platform::http::ClientResponse answer = platform::testing::runTask(http.send(request));
        return answer.status == 200 ? answer.body : QByteArray();
    }

    // What the hearing stand-in makes of a WAV clip.
    QString recognised(const QByteArray& wav) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(hearingUrl() + QStringLiteral("/inference"));
        const QByteArray boundary = "agentrigboundary";
        request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        // A multipart form laid out by hand: a blank line ends each part's headers, the line break
        // before a boundary belongs to the boundary and not to the sound, and the closing boundary
        // carries two extra dashes.
        request.body = "--" + boundary +
                       "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.wav\"\r\n"
                       "Content-Type: audio/wav\r\n\r\n" +
                       wav + "\r\n--" + boundary +
                       "\r\nContent-Disposition: form-data; name=\"response_format\"\r\n\r\njson\r\n--" +
                       boundary + "--\r\n";
        // Shorter than the 70 seconds runTask gets below, so the request's own timeout strikes
        // first.
        request.timeout = std::chrono::seconds(60);
        const platform::http::ClientResponse answer =
            platform::testing::runTask(http.send(request), std::chrono::seconds(70));
        const Json body = Json::parse(answer.body.toStdString(), nullptr, false);
        // Lower case lets tests look for words without minding capitals. An answer that is not a
        // JSON object gives an empty string.
        return body.is_object() ? platform::stringOf(body.value("text", Json(""))).toLower() : QString();
    }

    bool waitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        return QTest::qWaitFor(done, int(timeout.count()));
    }

    // Declared first and so destroyed last: the folder outlives the processes that use files in
    // it.
    QTemporaryDir dir;
    platform::testing::MediaRoomProcess rooms;
    std::unique_ptr<platform::ChildProcess> hearing;
    quint16 hearingPort = 0;
    bool hearingReady = false;
    std::unique_ptr<platform::ChildProcess> agent;
    // Everything the agent printed, from whichever channel; start() and lines() search it.
    QByteArray output;
    bool registered = false;
    // A test that runs a real engine replaces this with that engine's token, which must happen
    // before start() copies it into the environment.
    QString engineKey = QStringLiteral("engine-token-for-tests");
    platform::http::HttpClient http;

private:
    bool hearingAnswers() {
        platform::http::ClientRequest request;
        request.url = QUrl(hearingUrl() + u'/');
        request.timeout = std::chrono::milliseconds(500);
        // A server that is still loading may refuse the connection, and that exception means "not
        // yet" to the polling in startHearing().
        try {
            return platform::testing::runTask(http.send(request)).status == 200;
        } catch (const std::exception&) {
            return false;
        }
    }
};

} // namespace harlune::voice::testing
