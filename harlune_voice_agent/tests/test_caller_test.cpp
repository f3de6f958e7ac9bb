#include "harlune_voice_agent/caller/caller_config.h"
#include "harlune_voice_agent/caller/caller_control.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/voice_call_rig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace harlune::voice {
namespace {

using platform::testing::buildPath;
using platform::testing::sourcePath;

// The two lines matter to the passing test: with a greeting and a reply to each line they make the
// five turns it expects.
const Json kPersonas{{"personas",
                      {Json{{"id", "booker"},
                            {"name", "Bea"},
                            {"language", "en"},
                            {"voice", "en-us"},
                            {"goal", "Book a table for two tonight."},
                            {"lines", {"I would like to book a table for two.", "Thank you, goodbye."}}}}}};

// A voice test caller run as the engine runs it: the shipped launcher with the caller program of tests,
// against the rig's stand-ins.
class TestCallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no caller is started
        // against services that did not come up.
        ASSERT_TRUE(rig.ready()) << rig.rooms.errors.toStdString();
        // Creates the persona file's folder but not test-runs, so a caller that writes a result
        // has to make that folder unless the test did.
        QDir(dir.path()).mkpath(QStringLiteral("engine"));
        personaFile = dir.filePath(QStringLiteral("engine/voice_personas.json"));
        // The file is flushed and closed when this local goes out of scope at the end of SetUp,
        // before a test can start the caller that reads it.
        QFile file(personaFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(kPersonas.dump()));
        port = platform::testing::freePort();
        // Named as the engine names it: one name per call.
        outPath = dir.filePath(QStringLiteral("test-runs/voice-2027-01-04T09-13-21-booker.json"));
        resultsList = dir.filePath(QStringLiteral("test-runs/voice-calls.jsonl"));
    }

    // The caller is not told its room, so this must build the same name that the caller derives
    // from its control port. Port 45007 gives "pstn-in-0-_+447700900007_vt45007": the last three
    // digits, padded with zeros, complete the number. Ports that share those digits still get
    // different rooms, because the whole port follows "vt".
    QString room() const {
        return QStringLiteral("pstn-in-0-_+447700900%1_vt%2").arg(port % 1000, 3, 10, QChar(u'0')).arg(port);
    }

    void start(const QString& persona = QStringLiteral("booker"), const QStringList& more = {},
               const QMap<QString, QString>& environment = {}) {
        // A new process object for each start, since one test launches several callers in turn.
        caller = std::make_unique<platform::ChildProcess>();
        // Set before the start so that no early output is missed. The two channels are kept apart
        // because the tests look for INFO lines in one and ERROR lines in the other.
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
        // Added after the rig's variables so that a case can replace one of them, such as
        // LIVEKIT_URL to point at a port where nothing listens.
        for (auto it = environment.begin(); it != environment.end(); ++it)
            command.environment.insert(it.key(), it.value());
        platform::testing::runTask(caller->start(command));
    }

    int exitCode() {
        // A death by signal comes back negative, for example -15 for SIGTERM, so it cannot be
        // taken for a normal exit code. An expected 0 after SIGTERM thus means that the caller
        // handled the signal and ended by itself.
        const platform::ProcessExit exit =
            platform::testing::runTask(caller->waitForExit(), std::chrono::seconds(120));
        return exit.signalled() ? -exit.signal : exit.code;
    }

    int endAnsweredCall();

    // Gives null when the file cannot be opened and a discarded value when it does not parse,
    // since exceptions are turned off. Neither is an object, so callers check is_object before
    // they read fields.
    Json result() const {
        QFile file(outPath);
        if (!file.open(QIODevice::ReadOnly))
            return Json();
        return Json::parse(file.readAll().toStdString(), nullptr, false);
    }
    // The lines of the results list beside the result.
    QByteArrayList listedLines() const {
        QFile file(resultsList);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // A newline at the end leaves an empty last piece: "a\nb\n" splits into "a", "b" and "",
        // which counts as two lines once that piece is dropped. An empty file gives no lines.
        QByteArrayList lines = file.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Declared before the caller, as is the temporary folder, so the child process object is
    // destroyed first, while the services and files it uses still exist.
    platform::testing::VoiceCallRig rig{{.mediaRoom = buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)),
                                         .hearing = buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
                                         .caller = buildPath(QStringLiteral(LOOPBACK_CALLER_PATH))}};
    QTemporaryDir dir;
    QString personaFile;
    QString outPath;
    QString resultsList;
    quint16 port = 0;
    std::unique_ptr<platform::ChildProcess> caller;
    QByteArray output;
    QByteArray errors;
};

TEST_F(TestCallerTest, CallsTheTestLineSaysItsLinesHearsTheRepliesAndWritesAPassedResult) {
    // An earlier call's line, which this call's line follows.
    const QByteArray earlier = R"({"id":"voice-2027-01-03T18-00-00-booker","app":"voice","pass":false})";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(resultsList).absolutePath()));
    QFile list(resultsList);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The closing newline matters: the caller's record has to start on a line of its own for the
    // count of two below.
    list.write(earlier + '\n');
    list.close();
    start();
    ASSERT_TRUE(
        rig.answer(room(), port, QStringLiteral("Hello, how can I help you?"),
                   {QStringLiteral("Yes, a table for two at seven."), QStringLiteral("Thank you, bye.")}))
        << output.toStdString() << errors.toStdString();
    // Waiting for the exit comes before reading the files, which may be missing or unfinished
    // while the caller still runs.
    ASSERT_EQ(exitCode(), 0) << output.toStdString() << errors.toStdString();

    const Json record = result();
    ASSERT_TRUE(record.is_object()) << output.toStdString();
    // Shown in the Tests tab as "voice · Book a table for two tonight." with "your assistant · Bea".
    EXPECT_EQ(record["id"], "voice-2027-01-04T09-13-21-booker");
    EXPECT_EQ(record["app"], "voice");
    EXPECT_EQ(record["intent"], "Book a table for two tonight.");
    EXPECT_EQ(record["setup"], "your assistant");
    EXPECT_EQ(record["style"], "Bea");
    EXPECT_EQ(record["persona"], "booker");
    EXPECT_EQ(record["room"], room().toStdString());
    EXPECT_EQ(record["pass"], true) << record.dump();
    EXPECT_EQ(record["failures"], Json::array());
    // The size checks are fatal because the lines after them index into these arrays.
    ASSERT_EQ(record["calls"].size(), 1u);
    const Json& turns = record["calls"][0]["turns"];
    ASSERT_EQ(turns.size(), 5u) << turns.dump();
    // Lower case makes the comparison independent of how the heard speech was capitalised, and
    // turns the prefix "AI: " into "ai: ". The heard turns are checked by one word each, the
    // caller's own turns as whole lines from the persona.
    const auto turn = [&](size_t i) { return platform::stringOf(turns[i]).toLower(); };
    EXPECT_TRUE(turn(0).startsWith(u"ai: ") && turn(0).contains(u"hello")) << turns.dump();
    EXPECT_EQ(turns[1], "CALLER: I would like to book a table for two.");
    EXPECT_TRUE(turn(2).startsWith(u"ai: ") && turn(2).contains(u"table")) << turns.dump();
    EXPECT_EQ(turns[3], "CALLER: Thank you, goodbye.");
    EXPECT_TRUE(turn(4).startsWith(u"ai: ") && turn(4).contains(u"bye")) << turns.dump();
    // One record on one line, as the results lists read them.
    QFile file(outPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A single newline means the record is not spread over several lines.
    EXPECT_EQ(file.readAll().count('\n'), 1);
    // The same record is added to the results list the Tests tab reads, after the earlier call's.
    const QByteArrayList listed = listedLines();
    ASSERT_EQ(listed.size(), 2) << output.toStdString() << errors.toStdString();
    EXPECT_EQ(listed[0], earlier);
    // Compared as parsed JSON, so spacing in the two files does not matter, just the content.
    EXPECT_EQ(Json::parse(listed[1].toStdString(), nullptr, false), record);
    EXPECT_TRUE(output.contains("INFO result added to " + resultsList.toUtf8())) << output.toStdString();

    // The caller spoke into the room as a participant of its own, and said what its lines say.
    const Json callerIn = rig.rooms.participant(room(), QStringLiteral("test-caller-%1").arg(port));
    EXPECT_EQ(callerIn.value("name", std::string()), "Bea");
    // A missing length counts as 0 and fails, so a caller that joined but sent no sound, or just a
    // moment of it, is caught.
    EXPECT_GT(callerIn["audio"].value("ms", 0), 2000) << callerIn.dump();
    EXPECT_TRUE(output.contains("INFO said: I would like to book a table for two.")) << output.toStdString();
}

TEST_F(TestCallerTest, ACallThatCannotBeMadeExitsWithAReason) {
    const struct {
        const char* what;
        QString persona;
        QStringList more;
        QMap<QString, QString> environment;
        // The cases tell three kinds of failure apart: 2 for a persona or option that is not
        // accepted, 1 for a call that was tried and failed, 127 for a missing caller program.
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
        // The output handler appends, so without clearing, an error logged by an earlier case
        // could satisfy the check of a later one.
        output.clear();
        errors.clear();
        start(c.persona, c.more, c.environment);
        EXPECT_EQ(exitCode(), c.code) << output.toStdString() << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.logged)) << errors.toStdString();
        // None of these calls is answered, so neither file may appear. The cases share both paths,
        // so a file left by one would fail the later ones too.
        EXPECT_FALSE(QFile::exists(outPath));
        EXPECT_FALSE(QFile::exists(resultsList));
    }
}

// A call that an assistant answers but says nothing in, ended by the engine (SIGTERM) while the caller
// still waits; the caller's exit code.
int TestCallerTest::endAnsweredCall() {
    start();
    // Waits for both the caller's own state and the room, because the agent added next needs that
    // room to be there. The checks in this function are EXPECTs, as a fatal ASSERT cannot be used
    // in a function that returns a value.
    const bool inRoom = QTest::qWaitFor(
        [&] { return rig.callerState(port).is_object() && rig.rooms.room(room()).is_object(); }, 30'000);
    EXPECT_TRUE(inRoom) << errors.toStdString();
    // Each step runs just if the one before it succeeded. Waiting for the log line makes sure that
    // the caller has noticed the agent before it is stopped; a signal sent sooner would test an
    // unanswered call instead.
    const bool answered =
        inRoom && rig.rooms.addAgent(room(), QStringLiteral("quiet-agent")) &&
        QTest::qWaitFor([&] { return output.contains("INFO answered by quiet-agent"); }, 30'000);
    EXPECT_TRUE(answered) << output.toStdString() << errors.toStdString();
    // Sent even when a step above failed, so that the wait for the exit does not depend on the
    // caller giving up by itself.
    EXPECT_EQ(::kill(pid_t(caller->pid()), SIGTERM), 0);
    return exitCode();
}

TEST_F(TestCallerTest, ACallEndedByTheEngineStillLeavesItsResult) {
    // The exit code is 0 although the record says the call did not pass: it tells that the result
    // was kept, not how the call went.
    EXPECT_EQ(endAnsweredCall(), 0) << errors.toStdString();
    const Json record = result();
    ASSERT_TRUE(record.is_object()) << output.toStdString();
    EXPECT_EQ(record["pass"], false);
    EXPECT_EQ(record["failures"], Json::array({"The call was stopped before its end."}));
    EXPECT_EQ(record["calls"][0]["turns"], Json::array());
    const QByteArrayList listed = listedLines();
    // Nothing in this test creates the list or its folder, so the caller has to make both.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(Json::parse(listed[0].toStdString(), nullptr, false), record);
}

TEST_F(TestCallerTest, AResultThatCannotJoinTheResultsListFailsTheCallerWithAReason) {
    // A folder where the list should be.
    ASSERT_TRUE(QDir().mkpath(resultsList));
    EXPECT_EQ(endAnsweredCall(), 1) << output.toStdString();
    EXPECT_TRUE(result().is_object()) << "the result file is still written";
    EXPECT_TRUE(errors.contains("ERROR the result could not be added to " + resultsList.toUtf8()))
        << errors.toStdString();
}

// The control server on its own, as the live calls panel asks it.
TEST(CallerControlTest, APersonSpeaksInTheCallersPlaceAndGivesThePartBack) {
    // The 2 comes back as "lines" in the state checked at the end.
    CallerControl control(QStringLiteral("room-1"), QStringLiteral("booker"), 2);
    int changes = 0;
    control.onChange = [&] { ++changes; };
    const quint16 port = platform::testing::freePort();
    QString problem;
    ASSERT_TRUE(control.listen(port, problem)) << problem.toStdString();
    // The first control still holds the port, so the second must be refused with a text that names
    // the address in use.
    CallerControl second(QStringLiteral("room-2"), QStringLiteral("booker"), 2);
    EXPECT_FALSE(second.listen(port, problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("127.0.0.1:%1").arg(port))) << problem.toStdString();

    platform::http::HttpClient http;
    // Parses without exceptions, so an answer that is not JSON comes back as a discarded value and
    // the test can still look at its status.
    const auto ask = [&](const char* method, const char* path, const QByteArray& body = {}) {
        platform::http::ClientRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)));
        request.body = body;
        const platform::http::ClientResponse answer = platform::testing::runTask(http.send(request));
        return std::pair{answer.status, Json::parse(answer.body.toStdString(), nullptr, false)};
    };
    // The steps build on each other, so their order matters: "somebody else" is refused because
    // Ann took over two steps earlier, and the final hand-back works because she still has the
    // part. The speaker column is what the state must show after the step.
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
        // For an unknown path just the status is checked, not the body.
        if (status != 404) {
            ASSERT_TRUE(body.is_object()) << body.dump();
            // The default is the opposite of what is expected, so an answer without "ok" fails
            // whichever value the step wants.
            EXPECT_EQ(body.value("ok", !step.ok), step.ok) << body.dump();
        }
        // Asked after refused steps as well, which shows that a refusal leaves the speaker as it
        // was.
        const Json state = ask("GET", "/state").second;
        EXPECT_EQ(state["speaker"], step.speaker) << state.dump();
    }
    // Three is the number of POST steps answered with ok true: the take-over, its repeat by the
    // same person and the hand-back.
    EXPECT_EQ(changes, 3);
    const Json state = control.state();
    EXPECT_EQ(state["room"], "room-1");
    EXPECT_EQ(state["by"], nullptr);
    EXPECT_EQ(state["lines"], 2);
}

} // namespace
} // namespace harlune::voice
