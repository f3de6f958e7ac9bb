#include "harlune_voice_agent/caller/caller_config.h"
#include "harlune_voice_agent/caller/caller_control.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/voice_call_rig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace harlune::voice {
namespace {

using platform::testing::buildPath;
using platform::testing::sourcePath;

const Json kPersonas{{"personas",
                      {Json{{"id", "booker"},
                            {"name", "Bea"},
                            {"language", "en"},
                            {"voice", "en-us"},
                            {"lines", {"I would like to book a table for two.", "Thank you, goodbye."}}}}}};

// A voice test caller run as the engine runs it: the shipped launcher with the caller program of tests,
// against the rig's stand-ins.
class TestCallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.ready()) << rig.rooms.errors.toStdString();
        QDir(dir.path()).mkpath(QStringLiteral("engine"));
        personaFile = dir.filePath(QStringLiteral("engine/voice_personas.json"));
        QFile file(personaFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(kPersonas.dump()));
        port = platform::testing::freePort();
        outPath = dir.filePath(QStringLiteral("test-runs/voice-booker.json"));
    }

    QString room() const {
        return QStringLiteral("pstn-in-0-_+447700900%1_vt%2").arg(port % 1000, 3, 10, QChar(u'0')).arg(port);
    }

    void start(const QString& persona = QStringLiteral("booker"), const QStringList& more = {},
               const QMap<QString, QString>& environment = {}) {
        caller = std::make_unique<platform::ChildProcess>();
        caller->setOutputHandler([this](platform::OutputChannel channel, const QByteArray& piece) {
            (channel == platform::OutputChannel::standardError ? errors : output) += piece;
        });
        platform::ProcessCommand command;
        command.program = QStringLiteral("python3");
        command.arguments = QStringList{sourcePath(QStringLiteral(CALLER_LAUNCHER)),
                                        QStringLiteral("--persona-file"),
                                        personaFile,
                                        QStringLiteral("--persona"),
                                        persona,
                                        QStringLiteral("--control-port"),
                                        QString::number(port),
                                        QStringLiteral("--out"),
                                        outPath} +
                            more;
        command.environment = rig.callerEnvironment();
        for (auto it = environment.begin(); it != environment.end(); ++it)
            command.environment.insert(it.key(), it.value());
        platform::testing::runTask(caller->start(command));
    }

    int exitCode() {
        const platform::ProcessExit exit =
            platform::testing::runTask(caller->waitForExit(), std::chrono::seconds(120));
        return exit.signalled() ? -exit.signal : exit.code;
    }

    Json result() const {
        QFile file(outPath);
        if (!file.open(QIODevice::ReadOnly))
            return Json();
        return Json::parse(file.readAll().toStdString(), nullptr, false);
    }

    platform::testing::VoiceCallRig rig{{.mediaRoom = buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)),
                                         .hearing = buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
                                         .caller = buildPath(QStringLiteral(LOOPBACK_CALLER_PATH))}};
    QTemporaryDir dir;
    QString personaFile;
    QString outPath;
    quint16 port = 0;
    std::unique_ptr<platform::ChildProcess> caller;
    QByteArray output;
    QByteArray errors;
};

TEST_F(TestCallerTest, CallsTheTestLineSaysItsLinesHearsTheRepliesAndWritesAPassedResult) {
    start();
    ASSERT_TRUE(
        rig.answer(room(), port, QStringLiteral("Hello, how can I help you?"),
                   {QStringLiteral("Yes, a table for two at seven."), QStringLiteral("Thank you, bye.")}))
        << output.toStdString() << errors.toStdString();
    ASSERT_EQ(exitCode(), 0) << output.toStdString() << errors.toStdString();

    const Json record = result();
    ASSERT_TRUE(record.is_object()) << output.toStdString();
    EXPECT_EQ(record["id"], "voice-booker");
    EXPECT_EQ(record["persona"], "booker");
    EXPECT_EQ(record["room"], room().toStdString());
    EXPECT_EQ(record["pass"], true) << record.dump();
    EXPECT_EQ(record["failures"], Json::array());
    ASSERT_EQ(record["calls"].size(), 1u);
    const Json& turns = record["calls"][0]["turns"];
    ASSERT_EQ(turns.size(), 5u) << turns.dump();
    const auto turn = [&](size_t i) { return platform::stringOf(turns[i]).toLower(); };
    EXPECT_TRUE(turn(0).startsWith(u"ai: ") && turn(0).contains(u"hello")) << turns.dump();
    EXPECT_EQ(turns[1], "CALLER: I would like to book a table for two.");
    EXPECT_TRUE(turn(2).startsWith(u"ai: ") && turn(2).contains(u"table")) << turns.dump();
    EXPECT_EQ(turns[3], "CALLER: Thank you, goodbye.");
    EXPECT_TRUE(turn(4).startsWith(u"ai: ") && turn(4).contains(u"bye")) << turns.dump();
    // One record on one line, as the results lists read them.
    QFile file(outPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 1);

    // The caller spoke into the room as a participant of its own, and said what its lines say.
    const Json callerIn = rig.rooms.participant(room(), QStringLiteral("test-caller-%1").arg(port));
    EXPECT_EQ(callerIn.value("name", std::string()), "Bea");
    EXPECT_GT(callerIn["audio"].value("ms", 0), 2000) << callerIn.dump();
    EXPECT_TRUE(output.contains("INFO said: I would like to book a table for two.")) << output.toStdString();
}

TEST_F(TestCallerTest, ACallThatCannotBeMadeExitsWithAReason) {
    const struct {
        const char* what;
        QString persona;
        QStringList more;
        QMap<QString, QString> environment;
        int code;
        const char* logged;
    } cases[] = {
        {"an unknown persona", QStringLiteral("nobody"), {}, {}, 2, "ERROR the persona file"},
        {"no media server",
         QStringLiteral("booker"),
         {},
         {{QStringLiteral("LIVEKIT_URL"),
           QStringLiteral("ws://127.0.0.1:%1").arg(platform::testing::freePort())}},
         1,
         "ERROR could not join the call's room"},
        {"nobody answers",
         QStringLiteral("booker"),
         {QStringLiteral("--answer-seconds"), QStringLiteral("1")},
         {},
         1,
         "ERROR nobody answered the call within 1 s"},
        {"an odd room tag",
         QStringLiteral("booker"),
         {QStringLiteral("--room-tag"), QStringLiteral("../x")},
         {},
         2,
         "ERROR --room-tag takes letters and digits only"},
        {"no caller program",
         QStringLiteral("booker"),
         {},
         {{QStringLiteral("HL_CALLER_PROGRAM"), QStringLiteral("/nonexistent/caller")}},
         127,
         "ERROR the voice test caller program is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        output.clear();
        errors.clear();
        start(c.persona, c.more, c.environment);
        EXPECT_EQ(exitCode(), c.code) << output.toStdString() << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.logged)) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(outPath));
    }
}

TEST_F(TestCallerTest, ACallEndedByTheEngineStillLeavesItsResult) {
    start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rig.callerState(port).is_object() && rig.rooms.room(room()).is_object(); }, 30'000))
        << errors.toStdString();
    // An assistant that answers but says nothing: the caller is still waiting when it is ended.
    ASSERT_TRUE(rig.rooms.addAgent(room(), QStringLiteral("quiet-agent")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.contains("INFO answered by quiet-agent"); }, 30'000))
        << output.toStdString() << errors.toStdString();
    ASSERT_EQ(::kill(pid_t(caller->pid()), SIGTERM), 0);
    EXPECT_EQ(exitCode(), 0) << errors.toStdString();
    const Json record = result();
    ASSERT_TRUE(record.is_object()) << output.toStdString();
    EXPECT_EQ(record["pass"], false);
    EXPECT_EQ(record["failures"], Json::array({"The call was stopped before its end."}));
    EXPECT_EQ(record["calls"][0]["turns"], Json::array());
}

// The control server on its own, as the live calls panel asks it.
TEST(CallerControlTest, APersonSpeaksInTheCallersPlaceAndGivesThePartBack) {
    CallerControl control(QStringLiteral("room-1"), QStringLiteral("booker"), 2);
    int changes = 0;
    control.onChange = [&] { ++changes; };
    const quint16 port = platform::testing::freePort();
    QString problem;
    ASSERT_TRUE(control.listen(port, problem)) << problem.toStdString();
    CallerControl second(QStringLiteral("room-2"), QStringLiteral("booker"), 2);
    EXPECT_FALSE(second.listen(port, problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("127.0.0.1:%1").arg(port))) << problem.toStdString();

    platform::http::HttpClient http;
    const auto ask = [&](const char* method, const char* path, const QByteArray& body = {}) {
        platform::http::ClientRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)));
        request.body = body;
        const platform::http::ClientResponse answer = platform::testing::runTask(http.send(request));
        return std::pair{answer.status, Json::parse(answer.body.toStdString(), nullptr, false)};
    };
    const struct {
        const char* what;
        const char* method;
        const char* path;
        QByteArray body;
        int status;
        bool ok;
        const char* speaker;
    } steps[] = {
        {"the state at first", "GET", "/state", {}, 200, true, "caller"},
        {"a hand-back with nobody on", "POST", "/handback", R"({"room":"room-1"})", 200, false, "caller"},
        {"a take-over without a room", "POST", "/takeover", R"({"by":"Ann"})", 400, false, "caller"},
        {"a take-over that is no JSON", "POST", "/takeover", "by Ann", 400, false, "caller"},
        {"a take-over of another room", "POST", "/takeover", R"({"room":"room-9","by":"Ann"})", 409, false,
         "caller"},
        {"a take-over", "POST", "/takeover", R"({"room":"room-1","by":"Ann"})", 200, true, "person"},
        {"the same person again", "POST", "/takeover", R"({"room":"room-1","by":"Ann"})", 200, true,
         "person"},
        {"somebody else", "POST", "/takeover", R"({"room":"room-1","by":"Bob"})", 409, false, "person"},
        {"a hand-back of another room", "POST", "/handback", R"({"room":"room-9"})", 409, false, "person"},
        {"the hand-back", "POST", "/handback", R"({"room":"room-1"})", 200, true, "caller"},
        {"an unknown action", "POST", "/dance", R"({"room":"room-1"})", 404, false, "caller"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto [status, body] = ask(step.method, step.path, step.body);
        EXPECT_EQ(status, step.status);
        if (status != 404) {
            ASSERT_TRUE(body.is_object()) << body.dump();
            EXPECT_EQ(body.value("ok", !step.ok), step.ok) << body.dump();
        }
        const Json state = ask("GET", "/state").second;
        EXPECT_EQ(state["speaker"], step.speaker) << state.dump();
    }
    EXPECT_EQ(changes, 3);
    const Json state = control.state();
    EXPECT_EQ(state["room"], "room-1");
    EXPECT_EQ(state["by"], nullptr);
    EXPECT_EQ(state["lines"], 2);
}

} // namespace
} // namespace harlune::voice
