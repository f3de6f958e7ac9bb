/*
 * Checks how voice test callers are started, tracked and ended, with the interpreter path holding
 * a small script that records its own call. The fixture marks the voice engine as running and
 * writes the script. It builds a VoiceTestCallers whose messages land in `toasts`, and the tests
 * read the outcome from the port list, the files in test-runs and the audit table. Callers are
 * separate processes, so whatever they write is waited for, never read straight after a start. The
 * last fixture puts the real interpreter and the shipped launcher in place and plays one whole
 * call.
 */
#include "harlune_apps/scenarios/voice_test_callers.h"
#include "harlune_apps/testing/bench_fixture.h"

#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_model/models/catalog.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/voice_call_rig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// Marks the engine's own voice engine as running or stopped, as its start and stop would.
struct VoiceCallerStages : VoiceEngine {
    // The member pointer is named through the derived struct, which is how C++ lets a protected
    // member be used on an object that is only known as a VoiceEngine. All three parts are moved
    // together, because SetUp expects ready() to hold right after the call.
    static void set(VoiceEngine& voice, PartState state) {
        const auto setState = &VoiceCallerStages::setState;
        for (const EnginePart part : {EnginePart::livekit, EnginePart::whisper, EnginePart::agent})
            (voice.*setState)(part, state);
    }
};

// The stub never opens the program it is handed, so this text only has to be recognisable when the
// written file is compared byte for byte.
const QString kVoiceCallerProgram = QStringLiteral("# the voice caller, as shipped\n");

// The interpreter's stand-in: keeps its arguments and working folder beside the result file, writes the
// result, says something on both streams, then exits with the code in "mode-<persona>" beside it (0 when
// missing), or with "hold" stays until "release-<persona>" appears.
const char* const kVoiceCallerStub = R"(#!/usr/bin/env python3
import json, os, sys, time
args = sys.argv[1:]
out = args[args.index("--out") + 1]
persona = args[args.index("--persona") + 1]
here = os.path.dirname(os.path.abspath(__file__))
with open(out + ".argv", "w") as f:
    json.dump({"argv": args, "cwd": os.getcwd()}, f)
with open(out, "w") as f:
    json.dump({"persona": persona}, f)
print("caller " + persona + " out", flush=True)
sys.stderr.write("caller " + persona + " err\n")
sys.stderr.flush()
mode_file = os.path.join(here, "mode-" + persona)
mode = open(mode_file).read().strip() if os.path.exists(mode_file) else "0"
if mode == "hold":
    while not os.path.exists(os.path.join(here, "release-" + persona)):
        time.sleep(0.02)
    sys.exit(0)
sys.exit(int(mode))
)";

// Each test gets a running voice engine, an executable stub and an empty message list. Persona
// behaviour is chosen with stubMode() before start(), since the stub looks up its mode once per
// run.
class VoiceTestCallersTest : public BenchTest {
protected:
    // The parts are set to running before ready() is asked, and the stub is written before any
    // caller can start. If an assertion fails here, `callers` stays null, which TearDown allows
    // for.
    void SetUp() override {
        BenchTest::SetUp();
        voice = engine().voiceEngine();
        ASSERT_TRUE(voice);
        VoiceCallerStages::set(*voice, PartState::running);
        ASSERT_TRUE(voice->ready());
        data = QDir(voice->dataDir());
        writeStub(true);
        // A copy of the engine's own asset reader, captured by value below. Every path but the
        // program's goes through it, so the persona list is the bundled one unless a derived
        // fixture replaces the reader in adjust().
        auto shippedAsset = engine().options().packageAssetText;
        callers = std::make_unique<VoiceTestCallers>(
            engine(), [this](QString text) { toasts << text; },
            [shippedAsset](QString path) -> QCoro::Task<QString> {
                if (path == VoiceTestCallers::kProgramAsset)
                    co_return kVoiceCallerProgram;
                auto reading = shippedAsset(path);
                co_return co_await std::move(reading);
            });
    }

    // Ends the callers first and waits until the list is empty, because a held stub would
    // otherwise loop on after the test. Only then is the object destroyed and the engine marked
    // stopped, while the base fixture still has the engine.
    void TearDown() override {
        if (callers) {
            callers->stopAll();
            EXPECT_TRUE(QTest::qWaitFor([this] { return callers->callers().empty(); }, 20'000));
            callers.reset();
        }
        if (voice)
            VoiceCallerStages::set(*voice, PartState::stopped);
        BenchTest::TearDown();
    }

    // Writes the stub where the engine looks for its Python, so a start runs it in place of a real
    // interpreter. With `executable` false the file exists but cannot be run, which lets a test
    // reach the failure of the process start itself.
    void writeStub(bool executable) {
        const QString path = voice->pythonPath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kVoiceCallerStub);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        // Permissions are set on every write, because truncating an existing file keeps its old
        // ones: a stub rewritten as executable would otherwise stay unrunnable.
        ASSERT_TRUE(file.setPermissions(permissions));
    }
    // The text is either an exit code, such as "3", or "hold". It has to be written before the
    // start it is meant for.
    void stubMode(const QString& persona, const QString& mode) {
        QFile file(QFileInfo(voice->pythonPath()).absoluteDir().filePath(QStringLiteral("mode-") + persona));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mode.toUtf8());
    }
    // The stub polls only for the existence of this file, so it is left empty. It also stays in
    // place, so a later held caller of the same persona would end at once.
    void release(const QString& persona) {
        QFile file(
            QFileInfo(voice->pythonPath()).absoluteDir().filePath(QStringLiteral("release-") + persona));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Returns when the start has been carried through or refused, not when the caller has ended: a
    // held caller is still running afterwards. A refusal shows up in `toasts`, not as an error
    // here.
    void start(const QString& persona, std::optional<qint64> agentId = std::nullopt) {
        platform::testing::runTask(callers->startVoiceTestCaller(persona, agentId), 20s);
    }
    // Compares the whole list, order included, and an empty list means that no caller is left.
    // Waiting through qWaitFor keeps the event loop turning, so news of a process ending can
    // arrive meanwhile.
    bool waitForPorts(const QList<quint16>& ports) {
        return QTest::qWaitFor([&] { return callers->ports() == ports; }, 20'000);
    }

    // The local start time as the file names carry it.
    QString fileStamp() const {
        // For example, 2026-12-01T10:15:30.250 becomes 2026-12-01T10-15-30. The milliseconds are
        // cut off, so starts within one second share a stamp. It reads the test clock at the
        // moment of the call, so it must be used before the clock is advanced again.
        QString iso = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString(Qt::ISODateWithMs);
        return iso.left(iso.indexOf(u'.')).replace(u':', u'-');
    }
    QString runFile(const QString& name) const { return data.filePath(QStringLiteral("test-runs/") + name); }
    // Takes the result's full name, ".json" included, since the stub appends ".argv" to its --out
    // path. A file that is missing or only half written gives a null value, so tests can poll with
    // this until the arguments are there.
    Json argvOf(const QString& resultName) const {
        QFile file(runFile(resultName + QStringLiteral(".argv")));
        return file.open(QIODevice::ReadOnly) ? platform::parseJson(file.readAll()).value_or(Json()) : Json();
    }
    // A folder that was never made gives an empty list, so tests of refused starts need no special
    // case.
    QStringList runFiles() const {
        return QDir(data.filePath(QStringLiteral("test-runs"))).entryList(QDir::Files, QDir::Name);
    }
    QStringList logged() {
        QStringList whats;
        for (const DbRow& row : db().query(QStringLiteral("audit"), DbQuery{{}, {}, QStringLiteral("id")}))
            whats << row.text(QStringLiteral("what"));
        return whats;
    }

    // Borrowed from the engine and never deleted here; null until SetUp has fetched it.
    VoiceEngine* voice = nullptr;
    QDir data;
    // Filled by the callback given to each VoiceTestCallers. It is not emptied between starts, so
    // a test that checks one message at a time clears it first.
    QStringList toasts;
    std::unique_ptr<VoiceTestCallers> callers;
};

TEST_F(VoiceTestCallersTest, TheCallerGetsItsArgumentsInOrderWithTheAgentOnlyWhenGiven) {
    struct Case {
        const char* name;
        QString persona;
        std::optional<qint64> agentId;
        QStringList tag;
    };
    const Case cases[] = {
        {"no agent", QStringLiteral("regular"), std::nullopt, {}},
        {"agent 7", QStringLiteral("first-time"), 7, {QStringLiteral("--room-tag"), QStringLiteral("ag7")}},
    };
    const QString engineDir = data.filePath(QStringLiteral("engine"));
    for (const Case& c : cases) {
        // Moves to the next second, so the two cases leave files with different stamps.
        clock.advance(1s);
        start(c.persona, c.agentId);
        // With the caller gone, its arguments, result and log can be read without polling.
        ASSERT_TRUE(waitForPorts({})) << c.name;

        const QString name = QStringLiteral("voice-") + fileStamp() + u'-' + c.persona;
        // The order is part of the check. With agent 7 the pair "--room-tag", "ag7" sits between
        // the port and "--out"; without an agent nothing takes its place. The port is 8925 in both
        // cases, because the first caller has ended before the second starts.
        const QStringList expected =
            QStringList{engineDir + QStringLiteral("/voice_caller.py"),
                        QStringLiteral("--persona-file"),
                        engineDir + QStringLiteral("/voice_personas.json"),
                        QStringLiteral("--persona"),
                        c.persona,
                        QStringLiteral("--control-port"),
                        QStringLiteral("8925")} +
            c.tag + QStringList{QStringLiteral("--out"), runFile(name + QStringLiteral(".json"))};
        const Json seen = argvOf(name + QStringLiteral(".json"));
        QStringList argv;
        for (const Json& arg : seen.value("argv", Json::array()))
            argv << platform::stringOf(arg);
        EXPECT_EQ(argv, expected) << c.name;
        EXPECT_EQ(platform::stringOf(seen.value("cwd", Json())), engineDir) << c.name;
        EXPECT_TRUE(QFileInfo::exists(runFile(name + QStringLiteral(".json")))) << c.name;

        const QByteArray log = fileBytes(runFile(name + QStringLiteral(".log")));
        EXPECT_TRUE(log.contains("caller " + c.persona.toUtf8() + " out")) << log.toStdString();
        EXPECT_TRUE(log.contains("caller " + c.persona.toUtf8() + " err")) << log.toStdString();
        EXPECT_TRUE(logged().contains(QStringLiteral("Started a voice test call (") + c.persona + u')'))
            << c.name;
    }
    // The program and the persona file are written afresh at every start.
    EXPECT_EQ(fileBytes(engineDir + QStringLiteral("/voice_caller.py")), kVoiceCallerProgram.toUtf8());
    EXPECT_EQ(fileBytes(engineDir + QStringLiteral("/voice_personas.json")),
              Catalog::readBundledAsset(VoiceTestCallers::kPersonasAsset).toUtf8());
    // The list was not cleared between the cases, so this covers both starts.
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString();
}

TEST_F(VoiceTestCallersTest, PortsGoLowestFirstComeBackAfterAnExitAndRunOutAtTwenty) {
    // Held callers keep their ports, so the count of running callers is exact whenever it is
    // checked.
    stubMode(QStringLiteral("booking"), QStringLiteral("hold"));
    stubMode(QStringLiteral("regular"), QStringLiteral("hold"));
    stubMode(QStringLiteral("allergy"), QStringLiteral("hold"));
    start(QStringLiteral("booking"));
    // One booking caller and nineteen regular ones make twenty, which fills 8925 to 8944. Booking
    // starts first and so holds 8925, the port that is given back later.
    for (int n = 0; n < 19; ++n)
        start(QStringLiteral("regular"));
    QList<quint16> all;
    for (quint16 port = 8925; port <= 8944; ++port)
        all << port;
    EXPECT_EQ(callers->ports(), all);

    start(QStringLiteral("allergy"));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Too many test calls at once.")});
    EXPECT_EQ(callers->ports(), all);
    EXPECT_FALSE(runFiles().join(u' ').contains(QStringLiteral("allergy"))) << "nothing of the 21st started";

    // Twenty starts in one second: each caller keeps its own log and result.
    const QString base = QStringLiteral("voice-") + fileStamp() + QStringLiteral("-regular");
    // A regular caller leaves a log, a result and an argument file, so a second filter keeps the
    // logs. The first has no suffix and the last ends in -19, which with the numbers between makes
    // nineteen distinct names.
    QStringList logs = runFiles().filter(QStringLiteral("-regular"));
    logs = logs.filter(QStringLiteral(".log"));
    EXPECT_EQ(logs.size(), 19) << logs.join(u' ').toStdString();
    EXPECT_TRUE(logs.contains(base + QStringLiteral(".log")));
    EXPECT_TRUE(logs.contains(base + QStringLiteral("-19.log")));
    const QString last = base + QStringLiteral("-19.json");
    // The log is there once start() returns, but the argument file is written by the child process
    // in its own time, so it is polled for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !argvOf(last).is_null(); }, 20'000));
    EXPECT_EQ(argvOf(last).value("argv", Json::array()).back(), runFile(last).toStdString());

    release(QStringLiteral("booking"));
    // Releasing booking frees only the first port, which leaves 8926 to 8944.
    ASSERT_TRUE(waitForPorts(all.mid(1)));
    start(QStringLiteral("allergy"));
    EXPECT_EQ(callers->ports(), all);
    const QString allergy = QStringLiteral("voice-") + fileStamp() + QStringLiteral("-allergy.json");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !argvOf(allergy).is_null(); }, 20'000));
    const Json argv = argvOf(allergy).value("argv", Json::array());
    // Guards the index below. The stub's list begins with the program path, so the port follows
    // "--control-port" at index 6.
    ASSERT_GE(argv.size(), 7u);
    EXPECT_EQ(argv[6], "8925") << "the freed port is taken again";

    // Ending them all is no failure.
    callers->stopAll();
    ASSERT_TRUE(waitForPorts({}));
    // The one message is still the refusal of the twenty-first start; stopping twenty held callers
    // added none.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Too many test calls at once.")});
}

TEST_F(VoiceTestCallersTest, ACallerThatFailsIsReportedWithItsLog) {
    stubMode(QStringLiteral("hurried"), QStringLiteral("3"));
    start(QStringLiteral("hurried"));
    ASSERT_TRUE(waitForPorts({}));
    // The message is waited for separately from the port, so the test does not depend on which of
    // the two comes first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !toasts.isEmpty(); }, 20'000));
    EXPECT_EQ(toasts,
              QStringList{QStringLiteral("The voice test caller stopped (code 3): see test-runs/voice-") +
                          fileStamp() + QStringLiteral("-hurried.log")});
    EXPECT_TRUE(
        QFileInfo::exists(runFile(QStringLiteral("voice-") + fileStamp() + QStringLiteral("-hurried.log"))));
}

TEST_F(VoiceTestCallersTest, PersonasOutsideThePersonaFileAreRefusedBeforeAnyFile) {
    const QString refused = QStringLiteral("There is no voice test persona by that name.");
    // Covers paths, an empty name, an unknown one, a known name with a newline or a word added,
    // one in the wrong case and one of 10,000 characters. The name has to match an entry exactly:
    // "Regular" is not "regular".
    const QString personas[] = {
        QStringLiteral("../../etc/passwd"), QStringLiteral("regular/../x"), QStringLiteral(""),
        QStringLiteral("stranger"),         QStringLiteral("regular\n"),    QStringLiteral("regular x"),
        QStringLiteral("Regular"),          QString(10'000, u'a')};
    for (const QString& persona : personas) {
        toasts.clear();
        start(persona, 3);
        EXPECT_EQ(toasts, QStringList{refused}) << persona.left(40).toStdString();
    }
    EXPECT_TRUE(callers->ports().isEmpty());
    EXPECT_TRUE(runFiles().isEmpty());
    // An accepted start writes this program file, so its absence shows that the name is checked
    // before anything is written.
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("engine/voice_caller.py"))));
    EXPECT_FALSE(logged().join(u' ').contains(QStringLiteral("Started a voice test call")));
}

// A persona file whose own entries would name files outside the runs folder.
class VoiceTestCallersOddPersonasTest : public VoiceTestCallersTest {
protected:
    // Replaces the reader in the engine's options, which the base SetUp later copies and falls
    // back on. The callers therefore read this persona list without a SetUp of their own.
    void adjust(BenchEngineOptions& options) override {
        options.engine.packageAssetText = [](QString path) -> QCoro::Task<QString> {
            if (path == VoiceTestCallers::kPersonasAsset)
                co_return QStringLiteral(
                    R"({"personas":[{"id":"../../escape"},{"id":"a b"},{"id":"fine_one-2"}]})");
            co_return Catalog::readBundledAsset(path);
        };
    }
};

TEST_F(VoiceTestCallersOddPersonasTest, OnlyPlainNamesOfThePersonaFileAreTaken) {
    // Both names are listed in the persona file and are still refused, so being listed is not
    // enough: the form of the name counts too.
    for (const QString& persona : {QStringLiteral("../../escape"), QStringLiteral("a b")}) {
        toasts.clear();
        start(persona);
        EXPECT_EQ(toasts, QStringList{QStringLiteral("There is no voice test persona by that name.")})
            << persona.toStdString();
    }
    EXPECT_TRUE(runFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("escape.log"))));

    toasts.clear();
    // Lower-case letters, an underscore, a hyphen and a digit are all accepted in a name.
    start(QStringLiteral("fine_one-2"));
    ASSERT_TRUE(waitForPorts({}));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(
        runFile(QStringLiteral("voice-") + fileStamp() + QStringLiteral("-fine_one-2.log"))));
}

TEST_F(VoiceTestCallersTest, EachStartCheckHasItsMessageAndStartsNothing) {
    // A stub that cannot be run: the start itself fails.
    writeStub(false);
    start(QStringLiteral("regular"));
    ASSERT_EQ(toasts.size(), 1);
    // Only the fixed beginning is compared; the reason after the colon is left open.
    EXPECT_TRUE(toasts[0].startsWith(QStringLiteral("Couldn’t start the voice test call: ")))
        << toasts[0].toStdString();
    EXPECT_TRUE(callers->ports().isEmpty()) << "the port is free again";

    // The engine's own asset reader has the shipped launcher.
    writeStub(true);
    toasts.clear();
    // Built without a reader of its own, so the program comes from the engine's assets instead of
    // the short text the fixture supplies.
    VoiceTestCallers shipped(engine(), [this](QString text) { toasts << text; });
    platform::testing::runTask(shipped.startVoiceTestCaller(QStringLiteral("regular"), std::nullopt), 20s);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(data.filePath(QStringLiteral("engine/voice_caller.py"))),
              Catalog::readBundledAsset(VoiceTestCallers::kProgramAsset).toUtf8());
    // Waits for this caller to end before the local object goes out of scope.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shipped.ports().isEmpty(); }, 20'000));

    // Without the interpreter, then without live voice (which is asked first).
    QFile::remove(voice->pythonPath());
    toasts.clear();
    start(QStringLiteral("regular"));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("The voice engine isn’t installed yet.")});
    // The interpreter is still missing here, so both conditions fail at once. Getting the live
    // voice message shows that this one is checked first.
    VoiceCallerStages::set(*voice, PartState::stopped);
    toasts.clear();
    start(QStringLiteral("regular"));
    EXPECT_EQ(toasts,
              QStringList{QStringLiteral("Start live voice first: in Settings, turn on “Show all features”, "
                                         "open Voice & hearing and press Start under Live conversations.")});
    EXPECT_TRUE(callers->ports().isEmpty());
    // Only the start with the shipped launcher went through.
    EXPECT_EQ(logged().filter(QStringLiteral("Started a voice test call")).size(), 1);
}

// The shipped launcher and persona file, started as the engine starts them, make a whole call against the
// media-room stand-in and its scripted assistant.
class VoiceTestCallersShippedTest : public VoiceTestCallersTest {
protected:
    void SetUp() override {
        VoiceTestCallersTest::SetUp();
        ASSERT_TRUE(rig.ready()) << rig.rooms.errors.toStdString();
        rig.exportCallerEnvironment();
        // The voice engine's interpreter is a real Python, as its install makes it.
        QFile::remove(voice->pythonPath());
        // QFile::link does not replace an existing file, which is why the stub is removed first.
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/python3"), voice->pythonPath()));
        // The launchers' shared part, which the agent's install leaves in the engine folder.
        QFile policy(data.filePath(QStringLiteral("engine/voice_policy.py")));
        ASSERT_TRUE(policy.open(QIODevice::WriteOnly));
        policy.write(Catalog::readBundledAsset(QStringLiteral("assets/engine/voice_policy.py")).toUtf8());
        policy.close();
        // Replaces the base fixture's object, which has started nothing yet, with one that reads
        // the shipped program.
        callers = std::make_unique<VoiceTestCallers>(engine(), [this](QString text) { toasts << text; });
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it is still there
    // while the remaining callers are being stopped.
    platform::testing::VoiceCallRig rig{
        {.mediaRoom = platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)),
         .hearing = platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
         .caller = platform::testing::buildPath(QStringLiteral(LOOPBACK_CALLER_PATH))}};
};

TEST_F(VoiceTestCallersShippedTest, AShippedPersonaCallsTheTestLineAndLeavesAPassedResult) {
    start(QStringLiteral("booking"), 3);
    ASSERT_EQ(callers->ports(), QList<quint16>{VoiceTestCallers::firstPort})
        << toasts.join(u'\n').toStdString();
    // The end of the room name comes from this start: vt8925 carries the port and ag3 the agent id
    // 3.
    const QString room = QStringLiteral("pstn-in-0-_+447700900925_vt8925_ag3");
    const QString name = QStringLiteral("voice-") + fileStamp() + QStringLiteral("-booking");
    ASSERT_TRUE(rig.answer(room, VoiceTestCallers::firstPort, QStringLiteral("Hello, how can I help?"),
                           {QStringLiteral("Yes, a table for four on Saturday."),
                            QStringLiteral("Thank you."), QStringLiteral("Goodbye.")}))
        << fileBytes(runFile(name + QStringLiteral(".log"))).toStdString();
    // Allows a minute instead of the usual twenty seconds, because a whole conversation has to be
    // played through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return callers->ports().isEmpty(); }, 60'000));
    const QByteArray log = fileBytes(runFile(name + QStringLiteral(".log")));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString() << log.toStdString();

    const Json result =
        platform::parseJson(fileBytes(runFile(name + QStringLiteral(".json")))).value_or(Json());
    // Has to hold before the lookups below, since a missing or unreadable file gives a null value
    // that has no members.
    ASSERT_TRUE(result.is_object()) << log.toStdString();
    EXPECT_EQ(result["id"], name.toStdString());
    EXPECT_EQ(result["intent"], "Book a table for four on Saturday at seven in the evening.");
    EXPECT_EQ(result["style"], "Table booking");
    // The Tests tab lists the same record from the voice calls' results list.
    EXPECT_EQ(platform::parseJson(fileBytes(runFile(QStringLiteral("voice-calls.jsonl")))).value_or(Json()),
              result);
    EXPECT_EQ(result["pass"], true) << result.dump();
    EXPECT_EQ(result["failures"], Json::array());
    EXPECT_EQ(result["room"], room.toStdString());
    const Json& turns = result["calls"][0]["turns"];
    // The greeting and three replies are four turns, and the caller speaks three times between
    // them, which makes seven. The greeting is turn 0, so turn 1 is the caller's first and turn 2
    // the first reply.
    ASSERT_EQ(turns.size(), 7u) << turns.dump();
    EXPECT_EQ(turns[1], "CALLER: Hello, I would like to book a table for four people on Saturday at seven.");
    EXPECT_TRUE(platform::stringOf(turns[2]).toLower().contains(u"table")) << turns.dump();
    // Both of the caller's streams reached its log.
    EXPECT_TRUE(log.contains("INFO said: Hello, I would like to book")) << log.toStdString();
    EXPECT_TRUE(log.contains("INFO result written to")) << log.toStdString();
    EXPECT_TRUE(logged().contains(QStringLiteral("Started a voice test call (booking)")));
}

} // namespace
} // namespace harlune::testing
