#include "harlune_core/services/speech/tool_run.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/speech_lab.h"
#include "platform/async/clock.h"
#include "platform/async/timeout_error.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/process/process_ids.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// A file that cannot be opened reads as an empty string, the same as an empty file.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A data folder whose voice engine has a Python (this machine's), the speech lab's stand-in as its script
// asset, and a free port for the lab. Every lab started on that port is ended after the test.
class SpeechLabTest : public ::testing::Test {
protected:
    // The Python is a symbolic link to the system's, placed where the voice engine's own
    // environment would have it. The assertions stop the set-up early, so lab can still be null
    // when TearDown() runs.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        data = root.filePath("data");
        ASSERT_TRUE(QDir().mkpath(data + "/engine/.venv/bin"));
        ASSERT_TRUE(QFile::link("/usr/bin/python3", data + "/engine/.venv/bin/python"));
        voice =
            std::make_unique<VoiceEngine>(QString(), QStringLiteral("http://127.0.0.1:7420"), data, clock);
        options.port = platform::testing::freePort();
        // 300 tries with this pause make about 15 seconds of pauses, which fits in the 40 seconds
        // that the tests give a start that is to succeed.
        options.pause = 50ms;
        // Python starts slowly on a busy machine.
        options.tries = 300;
    }

    // The delay variable belongs to the whole test process, so it is cleared before another test
    // can start a lab that inherits it. The lab is ended here, while the temporary folder it runs
    // in still exists.
    void TearDown() override {
        qunsetenv("SPEECH_LAB_STANDIN_DELAY_MS");
        if (lab)
            runTask(lab->endOldLab(), 20s);
    }

    // The callbacks capture this and read the fixture when they are called, so a test can reset
    // voice or change missingAsset after makeLab(). The two folder paths are copied at once.
    SpeechLabDeps deps() {
        SpeechLabDeps d;
        d.dataDir = data;
        d.speechModelsDir = data + "/models";
        d.voiceEngine = [this] { return voice.get(); };
        d.packageAssetText = [this](QString path) -> QCoro::Task<QString> {
            assets << path;
            // Only the lab's script has real content. The check of missingAsset comes after this
            // return, so it affects the other assets only.
            if (path.endsWith("/speech_lab.py")) {
                // A copy: a member named in co_return would be moved out.
                const QString script = labScript;
                co_return script;
            }
            if (!missingAsset.isEmpty() && path.endsWith(missingAsset))
                throw platform::UserError(QStringLiteral("The asset %1 is missing.").arg(path));
            // A one-line Python comment is a valid module, and the path in it lets a test see that
            // the right asset landed in the right file.
            co_return "# " + path + "\n";
        };
        // Used when speakNatural() is given no voice of its own.
        d.ttsVoice = [] { return QStringLiteral("bf_emma"); };
        d.voiceLanguage = [] { return QStringLiteral("fa"); };
        d.log = [this](QString what) -> QCoro::Task<void> {
            logged << what;
            co_return;
        };
        return d;
    }

    // The lab is kept in the fixture so that TearDown() can end its process. Options have to be
    // set before this call.
    SpeechLab& makeLab() {
        lab = std::make_unique<SpeechLab>(deps(), options);
        return *lab;
    }

    // Asks the running lab about itself: the answer carries its pid, folder, environment, renderer
    // and what it was asked to say. Needs makeLab() first, for the address.
    Json health() {
        platform::http::ClientRequest request;
        request.url = QUrl(lab->baseUrl() + "/health");
        return runTask(http.sendJson(request));
    }

    QTemporaryDir root;
    QString data;
    platform::ManualClock clock;
    std::unique_ptr<VoiceEngine> voice;
    SpeechLabOptions options;
    QString labScript = fileText(platform::testing::sourcePath(QStringLiteral(SPEECH_LAB_STANDIN)));
    QString missingAsset;
    QStringList assets;
    QStringList logged;
    // Declared after voice and options, so it is destroyed before them.
    std::unique_ptr<SpeechLab> lab;
    platform::http::HttpClient http;
};

TEST_F(SpeechLabTest, ItIsStartedFromItsScriptsWithTheVoiceEnvironmentAndThenReused) {
    SpeechLab& speechLab = makeLab();
    ASSERT_FALSE(runTask(speechLab.up()));
    EXPECT_EQ(runTask(speechLab.startSpeechLab(), 40s), speechLab.baseUrl());

    // The order counts too: the lab's own script is fetched first, then the modules that go beside
    // it.
    EXPECT_EQ(assets, QStringList({"assets/engine/speech_lab.py", "assets/engine/voice_policy.py",
                                   "assets/engine/offline_voice.py", "assets/engine/harlune_voice.py"}));
    EXPECT_EQ(fileText(data + "/engine/speech_lab.py"), labScript);
    EXPECT_EQ(fileText(data + "/engine/harlune_voice.py"), "# assets/engine/harlune_voice.py\n");
    const Json started = health();
    // The canonical path is compared because a process reports its folder with links resolved, and
    // the temporary folder may lie behind one.
    EXPECT_EQ(started["cwd"], QDir(data + "/engine").canonicalPath().toStdString());
    EXPECT_EQ(started["env"], (Json{{"HL_KOKORO_DIR", (data + "/models/kokoro").toStdString()},
                                    {"HL_VOICES_DIR", (data + "/models/tts").toStdString()},
                                    {"HL_WHISPER_URL", "http://127.0.0.1:8910"},
                                    {"HL_WHISPER_URLS", voice->hearingUrls().join(',').toStdString()}}));
    // It runs detached: not a child of this process.
    const qint64 pid = started["pid"].get<qint64>();
    // Counted from zero, field 3 of the stat line is the parent's pid: in "4321 (python3) S 1
    // 4321" it is 1. Splitting at spaces works because the command name contains none.
    EXPECT_NE(fileText(QStringLiteral("/proc/%1/stat").arg(pid)).section(u' ', 3, 3).toLongLong(),
              QCoreApplication::applicationPid());

    // A running lab of the current renderer is used as it is.
    assets.clear();
    EXPECT_EQ(runTask(speechLab.startSpeechLab(), 40s), speechLab.baseUrl());
    EXPECT_TRUE(assets.isEmpty());
    EXPECT_EQ(health()["pid"], pid);
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(SpeechLabTest, NaturalSpeechIsTheLabsAudioInTheChosenVoiceAndLanguage) {
    SpeechLab& speechLab = makeLab();
    // Nothing started the lab before this call: speakNatural() starts it itself, which is why it
    // gets 60 seconds.
    const std::optional<QByteArray> audio =
        runTask(speechLab.speakNatural("Your table is booked.", std::nullopt), 60s);
    ASSERT_TRUE(audio);
    // RIFF opens a WAV file, and more than 1000 bytes means there are samples after the short
    // header.
    EXPECT_TRUE(audio->startsWith("RIFF"));
    EXPECT_GT(audio->size(), 1000);
    ASSERT_TRUE(runTask(speechLab.speakNatural("Thank you.", QStringLiteral("af_heart")), 60s));
    // A refusal of the lab gives no audio.
    EXPECT_FALSE(runTask(speechLab.speakNatural("   ", std::nullopt), 60s));
    // Two entries for three calls: the blank text was not spoken. The voice passed in replaces the
    // default one, while the language stays the configured one.
    EXPECT_EQ(health()["said"],
              (Json::array({Json{{"text", "Your table is booked."}, {"voice", "bf_emma"}, {"lang", "fa"}},
                            Json{{"text", "Thank you."}, {"voice", "af_heart"}, {"lang", "fa"}}})));
}

TEST_F(SpeechLabTest, ALabOfAnOlderRendererIsEndedAndStartedAgain) {
    // A lab an earlier version left running, on the same port.
    ASSERT_TRUE(QDir().mkpath(root.filePath("old")));
    // The copy keeps the name speech_lab.py and is given the lab's port, so its command line looks
    // like that of a lab.
    ASSERT_TRUE(QFile::copy(platform::testing::sourcePath(QStringLiteral(SPEECH_LAB_STANDIN)),
                            root.filePath("old/speech_lab.py")));
    platform::ProcessCommand older = toolCommand(
        "/usr/bin/python3", {root.filePath("old/speech_lab.py"), "--port", QString::number(options.port)});
    older.environment.insert("SPEECH_LAB_STANDIN_RENDERER", "1");
    const qint64 olderPid = platform::startDetached(older);
    SpeechLab& speechLab = makeLab();
    // The old lab must answer before the start is tried; otherwise SpeechLab would find the port
    // silent and the replacement would not be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runTask(speechLab.up()); }, 20'000));
    EXPECT_EQ(health()["renderer"], 1);

    EXPECT_EQ(runTask(speechLab.startSpeechLab(), 40s), speechLab.baseUrl());
    const Json now = health();
    EXPECT_EQ(now["renderer"], 2);
    EXPECT_NE(now["pid"], olderPid);
    // An empty command line means that the old process is gone.
    EXPECT_TRUE(platform::processCommandLine(olderPid).isEmpty());
}

TEST_F(SpeechLabTest, OnlyOurLabsOnThisPortAreEnded) {
    // The same script on another port, and a program that merely names the lab's port, stay.
    const quint16 otherPort = platform::testing::freePort();
    const qint64 otherLab = platform::startDetached(
        toolCommand("/usr/bin/python3", {platform::testing::sourcePath(QStringLiteral(SPEECH_LAB_STANDIN)),
                                         "--port", QString::number(otherPort)}));
    // The script name, port and a trailing x form one single argument. With port 40123 it reads
    // "speech_lab.py --port 40123x", which a plain text search for the port would match but a
    // comparison of separate arguments does not.
    const qint64 namer = platform::startDetached(
        toolCommand("/usr/bin/python3", {"-c", "import time; time.sleep(30)",
                                         QStringLiteral("speech_lab.py --port %1x").arg(options.port)}));
    // A process just started may not show its command line yet, and the check after endOldLab()
    // relies on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform::processCommandLine(otherLab).isEmpty(); }, 5000));
    SpeechLab& speechLab = makeLab();
    runTask(speechLab.endOldLab(), 20s);
    EXPECT_FALSE(platform::processCommandLine(otherLab).isEmpty());
    EXPECT_FALSE(platform::processCommandLine(namer).isEmpty());
    // Neither process is ended by endOldLab(), so TearDown() would leave both running. The
    // predicate accepts whatever command line they have.
    for (qint64 pid : {otherLab, namer})
        runTask(platform::endOurProcess(
                    pid, [](const QStringList&) { return true; }, 1s),
                10s);
}

TEST_F(SpeechLabTest, WithoutTheVoiceEnginesPythonThereIsNoLab) {
    SpeechLab& speechLab = makeLab();
    // The dependency reads voice at each call, so the lab now gets a null engine; further down,
    // the engine exists but its Python does not.
    voice.reset();
    EXPECT_EQ(runTask(speechLab.startSpeechLab()), std::nullopt);
    voice = std::make_unique<VoiceEngine>(QString(), QStringLiteral("http://127.0.0.1:7420"), data, clock);
    // This removes the link in the data folder, not the system's Python.
    ASSERT_TRUE(QFile::remove(data + "/engine/.venv/bin/python"));
    EXPECT_EQ(runTask(speechLab.startSpeechLab()), std::nullopt);
    EXPECT_EQ(runTask(speechLab.speakNatural("Hello", std::nullopt)), std::nullopt);
    // No asset was asked for, so the Python is looked for before the scripts are fetched.
    EXPECT_TRUE(assets.isEmpty());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(SpeechLabTest, AScriptThatCannotBeWrittenIsLoggedAndNothingStarts) {
    // This is the third of the four assets, so the failure comes after others were already
    // delivered.
    missingAsset = "offline_voice.py";
    SpeechLab& speechLab = makeLab();
    EXPECT_EQ(runTask(speechLab.startSpeechLab()), std::nullopt);
    EXPECT_EQ(
        logged,
        QStringList{"Speech lab could not start: The asset assets/engine/offline_voice.py is missing."});
    EXPECT_FALSE(runTask(speechLab.up()));
}

TEST_F(SpeechLabTest, ALabThatNeverAnswersGivesNoneWithoutALogLine) {
    // The script runs but never listens on the port. Three tries 50 ms apart give up long before
    // its 60 seconds are over.
    labScript = "import time\ntime.sleep(60)\n";
    options.tries = 3;
    SpeechLab& speechLab = makeLab();
    EXPECT_EQ(runTask(speechLab.startSpeechLab(), 20s), std::nullopt);
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(SpeechLabTest, ASynthesisSlowerThanTheLimitFailsWithATimeOut) {
    // The lab inherits the environment it is started in.
    qputenv("SPEECH_LAB_STANDIN_DELAY_MS", "3000");
    options.synthesizeTimeout = 300ms;
    SpeechLab& speechLab = makeLab();
    EXPECT_THROW(runTask(speechLab.speakNatural("Slowly now.", std::nullopt), 40s), platform::TimeoutError);
}

} // namespace
} // namespace harlune
