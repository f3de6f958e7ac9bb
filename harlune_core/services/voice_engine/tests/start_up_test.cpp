/*
 * Runs the engine's whole start-up on small programs linked into a temporary folder and checks the
 * states, files, logs and processes that come out of it. start() clears strays, moves the old log
 * aside and looks for its tools; if one it needs is missing it launches nothing, otherwise it
 * writes the config files and launches the parts. Redis and the SIP service are there for phone
 * calls, and live voice runs without them. Calls made while a start is under way share its run and
 * its outcome.
 */
#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"

#include <QTcpServer>

#include <csignal>

using namespace std::chrono_literals;
using platform::testing::runTask;

namespace harlune {
namespace {

// The fixture writes this to voice-engine.secret, and the test of a full start expects the same
// text in the media server's config and in the agent's environment.
const QString kSecret = QStringLiteral("c2HnmnD0DLXtG5HojN8iFCViWDUjy0VnamY0XMJtU8N");

// The voice engine with the stand-ins installed where it looks: livekit-server, whisper-server and the real
// redis-server in a tool folder, livekit-sip in the data folder's "bin", a hearing model, and a tunnel
// before en0 in the interface list.
class StartUpTest : public testing::VoiceTest {
protected:
    StartUpTest() {
        QDir(dir.path()).mkpath("tools");
        link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SERVER_STANDIN_PATH)),
             "tools/livekit-server");
        link(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
             "tools/whisper-server");
        link("/usr/bin/redis-server", "tools/redis-server");
        QDir(dir.path()).mkpath("bin");
        link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SIP_STANDIN_PATH)), "bin/livekit-sip");
        platform::ToolSearch search;
        // Only this folder is searched and `which` points at nothing, so programs installed on the
        // machine stay out of sight and removing a link really makes a tool missing.
        search.folders = {dir.filePath("tools")};
        search.which = dir.filePath("no/which");
        engine.setToolSearch(search);
        engine.setHome(dir.filePath("home"));
        engine.setInterfaces([] {
            return QList<InterfaceAddresses>{{"utun3", {"10.8.0.2"}}, {"en0", {"192.168.1.20"}}};
        });
        testing::writeFile(dir.filePath("voice-engine.secret"), kSecret.toUtf8());
        testing::writeFile(dir.filePath("models/stt/ggml-base.bin"), testing::ggmlModelBytes());
        // Model downloads find nobody there: the optional hearing and the natural voice stay away.
        const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
        engine.models().setHosts({.huggingFace = nobody, .github = nobody});
        qputenv("HL_AGENT_STANDIN_ENV_OUT", dir.filePath("agent-env").toUtf8());
        // Environment variables outlive a test in the same process, so the faults are cleared both
        // here and in the destructor.
        qunsetenv("HL_AGENT_STANDIN_FAULTS");
        qunsetenv("LIVEKIT_SIP_STANDIN_FAULTS");
    }
    ~StartUpTest() override {
        qunsetenv("HL_AGENT_STANDIN_ENV_OUT");
        qunsetenv("HL_AGENT_STANDIN_FAULTS");
        qunsetenv("LIVEKIT_SIP_STANDIN_FAULTS");
    }

    void link(const QString& target, const QString& name) {
        // QFile::link() fails when the name is taken, so whatever is there has to go first.
        QFile::remove(dir.filePath(name));
        ASSERT_TRUE(QFile::link(target, dir.filePath(name)));
    }
    void start() { runTask(engine.start(), 90s); }
    // Counts how often a text occurs in the log file. Given a line that a program prints once as
    // it starts, that is its number of launches.
    int launches(const QByteArray& line) const {
        return int(testing::fileBytes(engine.logFile()).count(line));
    }
    static bool ownerOnly(const QString& path) { return testing::fileMode(path) == 0600; }
    // A start that runs live voice without its phone parts, Redis left in `redis`.
    void startLiveVoiceOnly(PartState redis) {
        qputenv("HL_AGENT_STANDIN_FAULTS", "");
        start();
        EXPECT_EQ(toString(engine.state(EnginePart::redis)), toString(redis));
        EXPECT_EQ(engine.state(EnginePart::sip), PartState::stopped);
        EXPECT_EQ(engine.state(EnginePart::livekit), PartState::running);
        EXPECT_EQ(engine.state(EnginePart::agent), PartState::running);
        // A Redis address in the config would point the media server at a store that is not
        // running.
        EXPECT_FALSE(testing::fileBytes(engine.livekitConfigFile()).contains("redis"));
        EXPECT_FALSE(engine.canPhone());
        EXPECT_FALSE(QFile::exists(engine.sipConfigFile()));
    }
};

// These cases use the engine's fixed ports, such as 7880 for the media server, so two of them
// cannot run at once on one machine.
class VoicePortsStartUp : public StartUpTest {};

TEST_F(VoicePortsStartUp, TwoStartsShareOneRunThatLaunchesEachPartOnceWithItsFiles) {
    // Both calls are made before either is awaited, so the second one comes while the first run is
    // unfinished and has to join it.
    auto first = engine.start();
    auto second = engine.start();
    runTask(std::move(first), 90s);
    runTask(std::move(second), 10s);
    for (EnginePart part : {EnginePart::redis, EnginePart::livekit, EnginePart::sip, EnginePart::agent})
        EXPECT_EQ(engine.state(part), PartState::running) << partName(part).toStdString();
    EXPECT_EQ(engine.state(EnginePart::whisper), PartState::running);
    EXPECT_TRUE(engine.ready());
    // Three lines take one extra hearing server; the others could not fetch their models.
    ASSERT_EQ(engine.extraHearing().size(), 1u);
    EXPECT_EQ(engine.state(EnginePart::accurate), PartState::stopped);
    // A panel line begins with HH:mm:ss and a space, nine characters, which mid(9) skips.
    EXPECT_TRUE(std::any_of(engine.log().begin(), engine.log().end(), [](const QString& line) {
        return line.mid(9).startsWith("Hearing for more languages unavailable: ");
    }));
    EXPECT_TRUE(std::any_of(engine.log().begin(), engine.log().end(), [](const QString& line) {
        return line.mid(9).startsWith("Natural voice unavailable (") &&
               line.endsWith("); using the standard voice.");
    }));
    EXPECT_EQ(launches("[livekit] starting LiveKit server"), 1);
    EXPECT_EQ(launches("[sip] INFO sip signaling listening"), 1);
    EXPECT_EQ(launches("[agent] starting the agent"), 1);
    // Six pids: Redis, livekit, sip, the agent, the main hearing server and the one extra.
    EXPECT_EQ(testing::fileBytes(engine.pidFile()).split(' ').size(), 6);

    EXPECT_EQ(engine.host(), QString("192.168.1.20"));
    EXPECT_EQ(engine.livekitWsUrl(), "ws://192.168.1.20:7880");
    EXPECT_EQ(testing::fileBytes(engine.livekitConfigFile()),
              "port: 7880\nbind_addresses: [\"0.0.0.0\"]\nrtc:\n  tcp_port: 7881\n  node_ip: 192.168.1.20\n"
              "redis:\n  address: 127.0.0.1:6390\nkeys:\n  harlune: " +
                  kSecret.toUtf8() + "\n");
    EXPECT_TRUE(testing::fileBytes(engine.sipConfigFile())
                    .contains("tls:\n  port: 5061\n  port_listen: 5061\n  certs:\n    - cert_file: \"" +
                              engine.sipCertFile().toUtf8() + "\"\n      key_file: \"" +
                              engine.sipKeyFile().toUtf8() + "\"\n"));
    EXPECT_TRUE(engine.sipTls());
    EXPECT_TRUE(ownerOnly(engine.livekitConfigFile()));
    EXPECT_TRUE(ownerOnly(engine.sipConfigFile()));
    // The stand-in SIP service loaded the certificate openssl made; openssl reads it back too.
    platform::ProcessCommand x509;
    x509.program = "openssl";
    x509.arguments = {"x509", "-in", engine.sipCertFile(), "-noout", "-subject"};
    const platform::CapturedRun cert = runTask(platform::runAndCapture(x509, 30s));
    EXPECT_TRUE(cert.standardOutput.contains("CN = harlune")) << cert.standardOutput.toStdString();
    platform::ProcessCommand rsa;
    rsa.program = "openssl";
    rsa.arguments = {"rsa", "-in", engine.sipKeyFile(), "-noout", "-text"};
    // The text stops after "bit" because openssl releases differ in what they print next.
    EXPECT_TRUE(runTask(platform::runAndCapture(rsa, 30s)).standardOutput.contains("Private-Key: (2048 bit"));
    EXPECT_TRUE(testing::fileBytes(engine.logFile()).contains("\"stun\": \"global.stun.twilio.com:3478\""));

    // The agent registered with the media server using the secret of the same files.
    const QString data = dir.path();
    // The agent runs on this machine and so gets the loopback address instead of host().
    // HL_WHISPER_URLS holds the main hearing server on 8910 and then the extra one on 8931.
    EXPECT_EQ(
        QString::fromUtf8(testing::fileBytes(dir.filePath("agent-env"))).split('\n', Qt::SkipEmptyParts),
        QStringList({"LIVEKIT_URL=ws://127.0.0.1:7880", "LIVEKIT_API_KEY=harlune",
                     "LIVEKIT_API_SECRET=" + kSecret, "HL_APP_URL=http://127.0.0.1:7420",
                     "HL_LLM_BASE=http://127.0.0.1:7420/v1", "HL_LLM_KEY=llm-key",
                     "HL_WHISPER_URL=http://127.0.0.1:8910",
                     "HL_WHISPER_URLS=http://127.0.0.1:8910,http://127.0.0.1:8931", "HL_LINES=3",
                     "HL_VOICES_DIR=" + data + "/models/tts", "HL_KOKORO_DIR=" + data + "/models/kokoro",
                     "HL_RECORDINGS_DIR=" + data + "/recordings"}));

    // A second start relaunches nothing and keeps the log.
    start();
    // The count of 1 shows both: 2 would mean a relaunch, and 0 a log that had been moved aside.
    EXPECT_EQ(launches("[livekit] starting LiveKit server"), 1);
    EXPECT_EQ(launches("[agent] starting the agent"), 1);

    // The key-value store keeps nothing on disk.
    const auto redis = engine.process(EnginePart::redis);
    ASSERT_TRUE(redis);
    engine.stop();
    // Redis can write a snapshot while it shuts down, so the folder is looked at only once the
    // process has gone.
    runTask(redis->waitForExit(), 10s);
    EXPECT_FALSE(QFile::exists(dir.filePath("dump.rdb")));
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.rdb", "*.aof", "appendonly*"}).isEmpty());
}

TEST_F(VoicePortsStartUp, AShutdownDuringAStartLaunchesNothingMoreAndReturnsOnceTheStartHasEnded) {
    qputenv("HL_AGENT_STANDIN_FAULTS", "");
    QCoro::Task<void> starting = engine.start();
    // Holds the start at a point where livekit has been reached but the hearing server and the
    // agent have not, so there is something to end and something still to hold back.
    ASSERT_TRUE(waitUntil([&] { return engine.state(EnginePart::livekit) != PartState::stopped; }, 60s));
    runTask(engine.shutdown());
    EXPECT_FALSE(engine.starting());
    EXPECT_THROW(runTask(std::move(starting)), platform::CancelledError);
    EXPECT_EQ(platform::testing::childProcessCount(), 0);
    for (EnginePart part : kEngineParts) {
        EXPECT_FALSE(engine.process(part)) << partName(part).toStdString();
        EXPECT_NE(engine.state(part), PartState::running) << partName(part).toStdString();
    }
    EXPECT_EQ(launches("[agent] starting the agent"), 0);
    EXPECT_EQ(launches("[whisper]"), 0);
    // Once shut down it stays down.
    EXPECT_THROW(start(), platform::CancelledError);
    EXPECT_EQ(platform::testing::childProcessCount(), 0);
}

TEST_F(VoicePortsStartUp, WithoutTheSipServiceNeitherRedisNorSipRun) {
    // Redis serves the phone parts, so without the SIP service it stays stopped although its
    // program is installed.
    QFile::remove(dir.filePath("bin/livekit-sip"));
    startLiveVoiceOnly(PartState::stopped);
}

TEST_F(VoicePortsStartUp, WithoutRedisThePhonePartsStayDownAndRedisShowsNotInstalled) {
    // livekit-sip is installed here but cannot do without Redis. Redis shows missing and not
    // stopped because its own program is not found.
    QFile::remove(dir.filePath("tools/redis-server"));
    startLiveVoiceOnly(PartState::missing);
}

TEST_F(VoicePortsStartUp, AForeignServerOnTheMediaPortFailsLivekitWithoutALaunchAndTheAgentStillStarts) {
    QTcpServer foreign;
    // Listening on all IPv4 addresses takes the port just where the media server would bind, as
    // its config says 0.0.0.0.
    ASSERT_TRUE(foreign.listen(QHostAddress::AnyIPv4, 7880));
    QFile::remove(dir.filePath("bin/livekit-sip"));
    qputenv("HL_AGENT_STANDIN_FAULTS", "offline");
    start();
    EXPECT_EQ(engine.state(EnginePart::livekit), PartState::failed);
    EXPECT_FALSE(engine.process(EnginePart::livekit));
    EXPECT_TRUE(logHas("[livekit] port 7880 is in use by another program."));
    // The port message above is the engine's own and does not go to the file, so zero here means
    // that the program printed nothing.
    EXPECT_EQ(launches("[livekit]"), 0);
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::running);
}

TEST_F(VoicePortsStartUp, ARelaunchedSipServiceIsReadyOnlyOnItsOwnLine) {
    start();
    ASSERT_EQ(engine.state(EnginePart::sip), PartState::running);
    ::kill(pid_t(engine.process(EnginePart::sip)->pid()), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return engine.state(EnginePart::sip) == PartState::failed; }));
    // The ready line of the killed process is still in the log, and the new one is told to stay
    // silent. A check that accepted old output would report running.
    qputenv("LIVEKIT_SIP_STANDIN_FAULTS", "silent");
    start();
    EXPECT_EQ(engine.state(EnginePart::sip), PartState::failed);
    // The agent kept running all the while, so the second start left it alone.
    EXPECT_EQ(launches("[agent] starting the agent"), 1);
}

TEST_F(VoicePortsStartUp, AProgramThatCannotRunEndsTheRunWithItsErrorForEveryCaller) {
    // Found, but its interpreter does not exist: the launch itself fails.
    QFile::remove(dir.filePath("tools/livekit-server"));
    testing::writeFile(dir.filePath("tools/livekit-server"), "#!/nonexistent/interpreter\n");
    testing::makeExecutable(dir.filePath("tools/livekit-server"));
    // Without the SIP service Redis is not started either, which leaves livekit-server as the
    // launch that fails.
    QFile::remove(dir.filePath("bin/livekit-sip"));
    auto first = engine.start();
    auto second = engine.start();
    EXPECT_THROW(runTask(std::move(first), 30s), platform::ProcessError);
    EXPECT_THROW(runTask(std::move(second), 10s), platform::ProcessError);
    // What the panels show as the last failure.
    ASSERT_TRUE(engine.lastError());
    EXPECT_FALSE(engine.lastError()->isEmpty());
    EXPECT_EQ(engine.state(EnginePart::livekit), PartState::failed);
    // Stopped and not failed: the run ended before it was the agent's turn.
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::stopped);
    EXPECT_FALSE(engine.starting());
}

// None of these cases launches a part of the engine, so they need no fixed port.
class StartUp : public StartUpTest {};

TEST_F(StartUp, MissingToolsListsEachWithItsHintInOrder) {
    EXPECT_TRUE(runTask(engine.missingTools()).isEmpty());
    QFile::remove(dir.filePath("tools/livekit-server"));
    QFile::remove(dir.filePath("tools/whisper-server"));
    QFile::remove(dir.filePath("models/stt/ggml-base.bin"));
    QFile::remove(engine.agentScript());
    EXPECT_EQ(
        runTask(engine.missingTools()),
        QStringList(
            {"LiveKit server (put livekit-server from github.com/livekit/livekit/releases on your PATH)",
             "whisper.cpp (build whisper-server from github.com/ggml-org/whisper.cpp and put it on your "
             "PATH)",
             "a hearing model (Voice & hearing → download Whisper base)",
             "the voice engine (Install below)"}));
}

TEST_F(StartUp, AStartWithAToolMissingMarksEveryPartMissingAndLaunchesNothing) {
    QFile::remove(dir.filePath("tools/whisper-server"));
    testing::writeFile(engine.logFile(), "[agent] earlier run\n");
    testing::writeFile(engine.logFile() + ".old", "older run\n");
    start();
    for (EnginePart part : kEngineParts) {
        // Redis is left out because its state tells whether its own program is installed, which it
        // is here.
        if (part != EnginePart::redis) {
            EXPECT_EQ(engine.state(part), PartState::missing) << partName(part).toStdString();
        }
    }
    ASSERT_TRUE(engine.missing());
    EXPECT_EQ(*engine.missing(),
              "Missing: whisper.cpp (build whisper-server from github.com/ggml-org/whisper.cpp and put it on "
              "your PATH)");
    EXPECT_EQ(engine.lastError(), engine.missing());
    EXPECT_FALSE(QFile::exists(engine.pidFile()));
    EXPECT_FALSE(QFile::exists(engine.livekitConfigFile()));
    // The previous log is kept once.
    EXPECT_EQ(testing::fileBytes(engine.logFile() + ".old"), "[agent] earlier run\n");
    // The old log was moved and not copied, and with no program launched nothing began a new one.
    EXPECT_FALSE(QFile::exists(engine.logFile()));
    // Strays are looked for even in a start that launches nothing, with one pkill call for each of
    // the ten patterns.
    EXPECT_EQ(pkillCalls().size(), 10);
}

TEST_F(StartUp, RedisShowsWhetherItsProgramIsHereWhileLiveVoiceIsStillMissingSomething) {
    QFile::remove(dir.filePath("tools/whisper-server"));
    struct Case {
        const char* name;
        bool redisInstalled;
        PartState redis;
    };
    // In this order: a store found again after a look that missed it is no longer "not installed".
    const Case cases[] = {
        {"no redis-server", false, PartState::missing},
        {"redis-server installed, not running", true, PartState::stopped},
    };
    for (const Case& c : cases) {
        // The fixture's link leads to the system's redis-server, and writing to this name would go
        // through it, so the link has to be removed before the script is written.
        QFile::remove(dir.filePath("tools/redis-server"));
        if (c.redisInstalled) {
            testing::writeFile(dir.filePath("tools/redis-server"), "#!/bin/sh\nexit 0\n");
            testing::makeExecutable(dir.filePath("tools/redis-server"));
        }
        // One engine serves both cases, so the missing state set by the first has to be taken back
        // in the second.
        start();
        EXPECT_EQ(toString(engine.state(EnginePart::redis)), toString(c.redis)) << c.name;
        EXPECT_EQ(engine.state(EnginePart::whisper), PartState::missing) << c.name;
        EXPECT_FALSE(engine.process(EnginePart::redis)) << c.name;
    }
}

TEST_F(StartUp, AnEmptyLogStaysInPlace) {
    QFile::remove(dir.filePath("tools/whisper-server"));
    // Moving an empty log aside would replace a useful older copy with nothing.
    testing::writeFile(engine.logFile(), "");
    start();
    EXPECT_TRUE(QFile::exists(engine.logFile()));
    EXPECT_FALSE(QFile::exists(engine.logFile() + ".old"));
}

TEST_F(StartUp, TheCertificateIsMadeAgainWhenItsKeyIsGone) {
    runTask(engine.makeCertificate());
    const QByteArray first = testing::fileBytes(engine.sipCertFile());
    ASSERT_TRUE(first.startsWith("-----BEGIN CERTIFICATE-----"));
    // With certificate and key both in place the call changes nothing, so equal bytes show that
    // the pair was kept.
    runTask(engine.makeCertificate());
    EXPECT_EQ(testing::fileBytes(engine.sipCertFile()), first);
    // A certificate is of no use without the private key it was made for, so a new pair is needed.
    QFile::remove(engine.sipKeyFile());
    runTask(engine.makeCertificate());
    EXPECT_NE(testing::fileBytes(engine.sipCertFile()), first);
    EXPECT_TRUE(QFile::exists(engine.sipKeyFile()));
}

TEST_F(StartUp, WhenOpensslFailsSipRunsWithoutTls) {
    engine.setOpensslProgram("/bin/false");
    runTask(engine.makeCertificate());
    // Comes after makeCertificate(), because the config gets its tls section only when there is a
    // certificate to name.
    engine.writeSipConfig();
    EXPECT_FALSE(engine.sipTls());
    EXPECT_FALSE(testing::fileBytes(engine.sipConfigFile()).contains("tls"));
    EXPECT_TRUE(ownerOnly(engine.sipConfigFile()));
}

TEST_F(StartUp, TheSipProgramIsLookedForInTheDataFolderThenGoThenInstalled) {
    EXPECT_EQ(runTask(engine.livekitSipProgram()), dir.filePath("bin/livekit-sip"));
    QFile::remove(dir.filePath("bin/livekit-sip"));
    EXPECT_EQ(runTask(engine.livekitSipProgram()), std::nullopt);
    link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SIP_STANDIN_PATH)), "tools/livekit-sip");
    EXPECT_EQ(runTask(engine.livekitSipProgram()), dir.filePath("tools/livekit-sip"));
    QDir(dir.path()).mkpath("home/go/bin");
    link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SIP_STANDIN_PATH)), "home/go/bin/livekit-sip");
    // The copy in tools is still there, so this shows that the go folder under the home folder is
    // preferred to it.
    EXPECT_EQ(runTask(engine.livekitSipProgram()), dir.filePath("home/go/bin/livekit-sip"));
}

TEST_F(StartUp, WsUrlFallsBackToLoopbackWithoutAHost) {
    // The interface list does hold en0, but no start has run to pick a host from it.
    EXPECT_EQ(engine.livekitWsUrl(), "ws://127.0.0.1:7880");
}

} // namespace
} // namespace harlune
