#pragma once

// For tests of voice test calls: the stand-ins a voice test caller meets on a call, on loopback, and a
// scripted assistant that answers it.
//
//     VoiceCallRig rig({.mediaRoom = buildPath(MEDIA_ROOM_STANDIN_PATH),
//                       .hearing = buildPath(WHISPER_SERVER_STANDIN_PATH),
//                       .caller = buildPath(LOOPBACK_CALLER_PATH)});
//     ASSERT_TRUE(rig.ready());
//     command.environment = rig.callerEnvironment();      // or rig.exportCallerEnvironment()
//     ... start the caller with --control-port 8925 ...
//     ASSERT_TRUE(rig.answer(room, 8925, "Hello, Bella's.", {"Two pizzas, yes.", "Bye."}));

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/media/pcm_audio.h"
#include "platform/process/child_process.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/free_port.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace platform::testing {

// Speech made by espeak-ng, as 16 kHz mono PCM; empty when espeak-ng could not speak it.
inline AudioFrame spokenBy(const QString& text, const QString& voice = QStringLiteral("en-us")) {
    QProcess espeak;
    platform::endWithApplication(espeak);
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("-s"),
                                               QStringLiteral("150"), QStringLiteral("--stdout"), text});
    if (!espeak.waitForFinished(20'000) || espeak.exitCode() != 0)
        return {};
    const std::optional<AudioFrame> frame = readWav(espeak.readAllStandardOutput());
    return frame ? resampled(*frame, 16000) : AudioFrame{};
}

// The programs the rig runs, by their full paths.
struct VoiceCallPrograms {
    // tools/standins/media_room.
    QString mediaRoom;
    // The whisper server's stand-in (it hears English with pocketsphinx, whatever its model file).
    QString hearing;
    // The voice test caller program its launcher runs (HL_CALLER_PROGRAM).
    QString caller;
};

class VoiceCallRig {
public:
    static inline const QString kSecret = QStringLiteral("voice-call-rig-secret");
    static inline const QString kAgent = QStringLiteral("scripted-agent");

    explicit VoiceCallRig(VoiceCallPrograms programs)
        : rooms(programs.mediaRoom, QStringLiteral("harlune"), kSecret)
        , _programs(std::move(programs)) {
        hearingPort = freePort();
        // The stand-in only checks that its model file starts as whisper.cpp's do.
        const QString model = _dir.filePath(QStringLiteral("ggml-base.bin"));
        QFile modelFile(model);
        if (modelFile.open(QIODevice::WriteOnly))
            modelFile.write(QByteArray("lmgg") + QByteArray(252, 'w'));
        modelFile.close();
        ProcessCommand serve;
        serve.program = _programs.hearing;
        serve.arguments = {QStringLiteral("-m"),     model,
                           QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port"), QString::number(hearingPort)};
        runTask(hearing.start(serve));
        hearingReady = QTest::qWaitFor([&] { return hearingAnswers() || !hearing.running(); }, 15'000) &&
                       hearing.running();
    }
    ~VoiceCallRig() {
        for (auto it = _exported.begin(); it != _exported.end(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().toUtf8().constData());
            else
                qputenv(it.key().toUtf8().constData(), it.value().toUtf8());
        }
        if (hearing.running())
            runTask(hearing.stop(std::chrono::seconds(2)));
    }
    VoiceCallRig(const VoiceCallRig&) = delete;
    VoiceCallRig& operator=(const VoiceCallRig&) = delete;

    bool ready() const { return rooms.ready && hearingReady; }

    QString hearingUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(hearingPort); }

    // What points a voice test caller (and its launcher) at these stand-ins.
    QMap<QString, QString> callerEnvironment() const {
        return {{QStringLiteral("LIVEKIT_URL"), rooms.url()},
                {QStringLiteral("LIVEKIT_API_KEY"), QStringLiteral("harlune")},
                {QStringLiteral("LIVEKIT_API_SECRET"), kSecret},
                {QStringLiteral("HL_WHISPER_URL"), hearingUrl()},
                {QStringLiteral("HL_CALLER_PROGRAM"), _programs.caller}};
    }
    // The same in this process's own environment, for the callers the engine starts (they inherit it);
    // the rig puts the old values back when it goes.
    void exportCallerEnvironment() {
        const QMap<QString, QString> environment = callerEnvironment();
        for (auto it = environment.begin(); it != environment.end(); ++it) {
            const QByteArray name = it.key().toUtf8();
            if (!_exported.contains(it.key()))
                _exported.insert(it.key(), qEnvironmentVariableIsSet(name.constData())
                                               ? qEnvironmentVariable(name.constData())
                                               : QString());
            qputenv(name.constData(), it.value().toUtf8());
        }
    }

    // The caller's control server's state (GET /state); null when it does not answer.
    Json callerState(quint16 controlPort) {
        http::ClientRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/state").arg(controlPort));
        request.timeout = std::chrono::seconds(2);
        try {
            const http::ClientResponse answer = runTask(_http.send(request));
            const Json state = Json::parse(answer.body.toStdString(), nullptr, false);
            return answer.status == 200 && state.is_object() ? state : Json();
        } catch (const std::exception&) {
            return Json();
        }
    }

    // Answers the call in `room` as a scripted assistant: joins once the caller is in the room, says
    // `greeting`, then after each line the caller says (its control server on `controlPort` shows it
    // listening for the reply) the next of `replies`, and leaves once the caller heard the last one. False
    // when the caller did not come, or did not say its next line, within `wait`.
    bool answer(const QString& room, quint16 controlPort, const QString& greeting, const QStringList& replies,
                std::chrono::milliseconds wait = std::chrono::seconds(60)) {
        const bool callerIn = QTest::qWaitFor(
            [&] {
                const Json seen = rooms.room(room);
                if (!seen.is_object())
                    return false;
                for (const Json& one : seen.value("participants", Json::array()))
                    if (one.value("kind", std::string()) != "agent" && one.value("present", false))
                        return true;
                return false;
            },
            int(wait.count()));
        if (!callerIn || !rooms.addAgent(room, kAgent) || !say(room, greeting))
            return false;
        for (qsizetype i = 0; i < replies.size(); ++i) {
            if (!waitForCaller(
                    controlPort,
                    [&](const Json& state) {
                        return state.value("listening", false) && state.value("said", 0) == i + 1;
                    },
                    wait))
                return false;
            if (!say(room, replies[i]))
                return false;
        }
        // Once the caller has moved on from the last reply (or gone), the assistant hangs up.
        waitForCaller(
            controlPort,
            [&](const Json& state) {
                return state.is_null() || !state.value("listening", false) ||
                       state.value("said", 0) > replies.size();
            },
            wait);
        rooms.leave(room, kAgent);
        return true;
    }

    MediaRoomProcess rooms;
    ChildProcess hearing;
    quint16 hearingPort = 0;
    bool hearingReady = false;

private:
    bool say(const QString& room, const QString& text) {
        const AudioFrame speech = spokenBy(text);
        return !speech.pcm.isEmpty() && rooms.control(Json{{"action", "say"},
                                                           {"room", toStdString(room)},
                                                           {"identity", toStdString(kAgent)},
                                                           {"pcm", speech.pcm.toBase64().toStdString()},
                                                           {"rate", speech.sampleRate}}) == 200;
    }
    bool waitForCaller(quint16 controlPort, const std::function<bool(const Json&)>& done,
                       std::chrono::milliseconds wait) {
        return QTest::qWaitFor([&] { return done(callerState(controlPort)); }, int(wait.count()));
    }
    bool hearingAnswers() {
        http::ClientRequest request;
        request.url = QUrl(hearingUrl() + u'/');
        request.timeout = std::chrono::milliseconds(500);
        try {
            return runTask(_http.send(request)).status == 200;
        } catch (const std::exception&) {
            return false;
        }
    }

    QTemporaryDir _dir;
    VoiceCallPrograms _programs;
    http::HttpClient _http;
    // The values the exported variables had before, null for unset ones.
    QMap<QString, QString> _exported;
};

} // namespace platform::testing
