// The agent as the voice engine runs it: the shipped launcher scripts in the data folder's "engine"
// folder, started, watched and stopped by the engine's own supervision.

#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/async/clock.h"
#include "platform/process/child_process.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::voice::testing {
namespace {

const QString kSecret = QStringLiteral("supervision-secret");

class AgentSupervisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rooms.ready);
        const QDir data(dir.path());
        // Only the folder of the virtual environment is made; the interpreter inside it is the
        // link created below.
        ASSERT_TRUE(data.mkpath(QStringLiteral("engine/.venv/bin")));
        for (const char* name : {"harlune_voice.py", "voice_policy.py", "offline_voice.py"}) {
            // Copied out of the program's own resources, so the scripts under test are the ones
            // that get shipped.
            QFile shipped(QStringLiteral(":/assets/engine/") + QLatin1String(name));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
            QFile installed(data.filePath(QStringLiteral("engine/") + QLatin1String(name)));
            ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
            installed.write(shipped.readAll());
        }
        // Giving the folder makes Qt search there alone, so a python3 elsewhere on the PATH is not
        // picked up.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {"/usr/bin"});
        ASSERT_FALSE(python.isEmpty());
        ASSERT_TRUE(QFile::link(python, engine.pythonPath()));
        // The engine keeps the path; environment() passes it to the script as HL_AGENT_PROGRAM.
        engine.setAgentProgram(platform::testing::buildPath(QStringLiteral(LOOPBACK_AGENT_PATH)));
    }
    void TearDown() override {
        // The stop comes first, as waitForExit() would otherwise wait for an agent nobody has told
        // to end. `launched` is empty in a test that never called spawn().
        engine.stop();
        if (launched)
            platform::testing::runTask(launched->waitForExit(), std::chrono::seconds(10));
    }

    // What the voice engine gives the agent, towards the room stand-in; `drop` leaves one out.
    QMap<QString, QString> environment(const QString& drop = {}) const {
        QMap<QString, QString> env{{"LIVEKIT_URL", rooms.url()},
                                   {"LIVEKIT_API_KEY", "harlune"},
                                   {"LIVEKIT_API_SECRET", kSecret},
                                   {"HL_APP_URL", "http://127.0.0.1:9"},
                                   {"HL_LLM_BASE", "http://127.0.0.1:9/v1"},
                                   {"HL_LLM_KEY", "engine-token"},
                                   {"HL_WHISPER_URL", "http://127.0.0.1:9"},
                                   {"HL_WHISPER_URLS", "http://127.0.0.1:9"},
                                   {"HL_LINES", "2"},
                                   {"HL_VOICES_DIR", dir.filePath("models/tts")},
                                   {"HL_KOKORO_DIR", dir.filePath("models/kokoro")},
                                   {"HL_RECORDINGS_DIR", dir.filePath("recordings")},
                                   {"HL_AGENT_PROGRAM", engine.agentProgram()}};
        // The default `drop` is an empty name, which matches no key, so the full set is returned.
        env.remove(drop);
        return env;
    }

    void spawn(const QMap<QString, QString>& env) {
        // Readiness is the engine's own view of the part: no port is probed, and the agent counts
        // as ready once its state is running.
        VoiceEngine::ReadyCheck registered = [this]() -> QCoro::Task<bool> {
            co_return engine.state(EnginePart::agent) == PartState::running;
        };
        // What the task returns is not looked at. A start that fails is an expected outcome in two
        // tests, and they read it from the engine's state afterwards.
        platform::testing::runTask(engine.spawnPart(EnginePart::agent, engine.pythonPath(),
                                                    {engine.agentScript(), QStringLiteral("start")},
                                                    registered, env),
                                   std::chrono::seconds(60));
        // Kept by the test because it is still needed after engine.stop(), to wait for the exit
        // and read its code.
        launched = engine.process(EnginePart::agent);
    }

    // Runs a launcher script the way the installer does; its exit code and what it printed.
    std::pair<int, QString> runScript(const char* script, const QStringList& arguments,
                                      const QString& program) {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Everything else is inherited from the test's own environment, so the LIVEKIT and HL
        // variables of environment() are not set here.
        env.insert(QStringLiteral("HL_AGENT_PROGRAM"), program);
        run.setProcessEnvironment(env);
        platform::endWithApplication(run);
        run.start(engine.pythonPath(),
                  QStringList{QDir(dir.path()).filePath(QStringLiteral("engine/") + QLatin1String(script))} +
                      arguments);
        run.waitForFinished(20'000);
        // Both channels are joined, since a case checks what was said and not where it was
        // printed.
        return {run.exitCode(), QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError())};
    }

    bool logHas(const QString& text) const {
        return std::any_of(engine.log().begin(), engine.log().end(),
                           [&](const QString& line) { return line.contains(text); });
    }

    // Comes before `rooms` and `engine`, which are therefore destroyed while the folder still
    // exists.
    QTemporaryDir dir;
    platform::testing::MediaRoomProcess rooms{
        platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)), QStringLiteral("harlune"),
        kSecret};
    VoiceEngine engine{QStringLiteral("engine-token"), QStringLiteral("http://127.0.0.1:9"), dir.path(),
                       platform::systemClock()};
    VoiceEngine::Process launched;
};

TEST_F(AgentSupervisionTest, TheEngineStartsTheAgentThroughItsScriptAndSigtermEndsItCleanly) {
    spawn(environment());
    ASSERT_EQ(engine.state(EnginePart::agent), PartState::running) << engine.log().join(u'\n').toStdString();
    ASSERT_TRUE(launched);
    // A stray of an earlier run is found by the script's path, which the program carries.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(launched->pid()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    // The kernel lists the arguments with zero bytes between them, so the path is searched for in
    // the raw bytes.
    EXPECT_TRUE(cmdline.readAll().contains(engine.agentScript().toUtf8()));
    // The panel shows only the lines meant for it; the secret and the token are in none.
    for (const QString& line : engine.log()) {
        EXPECT_FALSE(line.contains(kSecret));
        EXPECT_FALSE(line.contains(QStringLiteral("engine-token")));
    }

    // stop() sends the agent on its way out; the exit itself is awaited separately, and only then
    // are the code and the final state compared.
    engine.stop();
    const platform::ProcessExit exit =
        platform::testing::runTask(launched->waitForExit(), std::chrono::seconds(10));
    EXPECT_EQ(exit, (platform::ProcessExit{0, 0})) << "ended by its own SIGTERM handling";
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::stopped);
}

TEST_F(AgentSupervisionTest, AnAgentMissingPartOfItsEnvironmentFailsAtOnceSayingWhat) {
    // All other variables are present, so the refusal can only be about this one. The text after
    // "start:" is the one AgentConfig reports for a missing variable.
    spawn(environment(QStringLiteral("HL_LLM_KEY")));
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::failed);
    EXPECT_TRUE(logHas(QStringLiteral("ERROR call=- start: missing HL_LLM_KEY")))
        << engine.log().join(u'\n').toStdString();
}

TEST_F(AgentSupervisionTest, AMediaServerThatRefusesTheKeyFailsTheAgent) {
    QMap<QString, QString> env = environment();
    // Replaces just the secret; the address and the key name stay right, so the agent gets as far
    // as the media server and is refused there.
    env.insert(QStringLiteral("LIVEKIT_API_SECRET"), QStringLiteral("not-the-secret"));
    spawn(env);
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::failed);
    EXPECT_TRUE(logHas(QStringLiteral("ERROR call=- media server: The media server refused the agent's key")))
        << engine.log().join(u'\n').toStdString();
}

// One launcher run: `programThere` chooses between the built agent program and a path in the data
// folder where nothing exists, and `says` is a piece of the expected output.
struct ScriptCase {
    const char* script;
    QStringList arguments;
    bool programThere;
    int code;
    const char* says;
};

TEST_F(AgentSupervisionTest, TheLauncherScriptsRunTheProgramWithItsExitCodes) {
    // Codes 0 and 1 are the program's own, passed through by the script. 127 is what a shell gives
    // for a command it cannot find, here for a missing program, and 2 goes with the usage text for
    // arguments that are not known.
    const ScriptCase cases[] = {
        {"harlune_voice.py", {"download-files"}, true, 0, "Nothing to download"},
        {"offline_voice.py", {"models/chatterbox", "--revision", "abc"}, true, 1, "ERROR"},
        {"harlune_voice.py", {"download-files"}, false, 127, "ERROR the voice agent program is missing"},
        {"harlune_voice.py", {"rm", "-rf"}, true, 2, "usage"},
    };
    for (const ScriptCase& one : cases) {
        const auto [code, said] = runScript(
            one.script, one.arguments, one.programThere ? engine.agentProgram() : dir.filePath("missing"));
        EXPECT_EQ(code, one.code) << one.script << " " << one.arguments.join(u' ').toStdString() << ": "
                                  << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(one.says))) << said.toStdString();
    }
}

} // namespace
} // namespace harlune::voice::testing
