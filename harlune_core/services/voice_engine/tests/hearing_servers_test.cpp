#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "harlune_core/services/voice_engine/voice_model_error.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"

#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

using namespace std::chrono_literals;

// The whisper-server stand-in as the installed program, a base model in the data folder and hearing
// ports nobody uses.
class HearingServersTest : public testing::VoiceTest {
protected:
    HearingServersTest() {
        testing::writeFile(dir.filePath("models/stt/ggml-base.bin"), testing::ggmlModelBytes());
        engine.setToolSearch(
            {.folders = {QFileInfo(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)))
                             .absolutePath()},
             .which = "/nonexistent/which"});
        // Extra servers take consecutive ports after the base.
        const quint16 base = platform::testing::freePortRange(4);
        // Extra ports are numbered from 1, so the base is one below the first free port: extra(1)
        // is the start of the range and extra(4) its last port.
        engine.setHearingPorts({.whisper = platform::testing::freePort(),
                                .accurate = platform::testing::freePort(),
                                .extraBase = quint16(base - 1)});
        // A fixed processor count keeps the expected -t values the same on every machine: half of
        // 10 gives 5 for the main server.
        engine.setProcessors(10);
        // Each of an extra server's 40 probes lets this much real time pass: a loaded machine starts it
        // slowly.
        realGap = 400ms;
        engine.models().setHosts({.huggingFace = QUrl(peer.url()), .github = QUrl(peer.url())});
        qunsetenv("WHISPER_STANDIN_FAULT");
    }
    // The variable belongs to the whole test process, so it is cleared here too, or a test that
    // stopped early would pass its fault to the next one.
    ~HearingServersTest() override { qunsetenv("WHISPER_STANDIN_FAULT"); }

    // A failed ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    void launchWhisper() {
        runTask(engine.launchWhisper(), 60s);
        ASSERT_EQ(engine.state(EnginePart::whisper), PartState::running);
    }
    void startExtra() { runTask(engine.startExtraHearing(), 60s); }
    QList<quint16> extraPorts() const {
        QList<quint16> ports;
        for (const auto& server : engine.extraHearing())
            ports << server.port;
        return ports;
    }
    quint16 extra(int index) const { return engine.hearingPorts().extra(index); }
    // The kernel ends each argument with a NUL, so the split leaves one empty piece at the end,
    // which is removed. The program path in front is dropped too, leaving only the arguments.
    static QStringList commandLine(qint64 pid) {
        const QByteArray raw = testing::fileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QStringList args;
        for (const QByteArray& arg : raw.split('\0'))
            args << QString::fromUtf8(arg);
        args.removeLast();
        return args.mid(1);
    }
    QString url(quint16 port) const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    HttpPeer peer;
};

TEST_F(HearingServersTest, WhisperRunsOnTheBaseModelWithHalfTheProcessors) {
    ASSERT_NO_FATAL_FAILURE(launchWhisper());
    const QString port = QString::number(engine.hearingPorts().whisper);
    EXPECT_EQ(commandLine(engine.process(EnginePart::whisper)->pid()),
              (QStringList{"-m", dir.filePath("models/stt/ggml-base.bin"), "--host", "127.0.0.1", "--port",
                           port, "-l", "auto", "-t", "5"}));
}

TEST_F(HearingServersTest, ExtraServersFollowTheLinesAndOnlyAnsweringOnesAreHandedOn) {
    engine.setLines(10);
    ASSERT_NO_FATAL_FAILURE(launchWhisper());
    startExtra();

    ASSERT_EQ(extraPorts(), (QList<quint16>{extra(1), extra(2), extra(3), extra(4)}));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(logHas(QStringLiteral("[whisper] extra hearing server on port %1").arg(extra(i))));
    // The first six arguments are the -m, --host and --port pairs. The thread count is 10 / (2 *
    // 5) = 1, raised to 2.
    EXPECT_EQ(commandLine(engine.extraHearing()[0].process->pid()).mid(6),
              (QStringList{"-l", "auto", "-t", "2"}));
    EXPECT_EQ(engine.hearingUrls(), (QStringList{url(engine.hearingPorts().whisper), url(extra(1)),
                                                 url(extra(2)), url(extra(3)), url(extra(4))}));
    const QStringList pids = QString::fromUtf8(testing::fileBytes(engine.pidFile())).split(' ');
    // Whisper and its four extras, with the newest extra last.
    EXPECT_EQ(pids.size(), 5);
    EXPECT_EQ(pids.last(), QString::number(engine.extraHearing()[3].process->pid()));

    // Fewer lines: the surplus servers end and leave the pid file.
    const auto trimmed = engine.extraHearing()[1].process;
    engine.setLines(3);
    startExtra();
    EXPECT_EQ(extraPorts(), QList<quint16>{extra(1)});
    EXPECT_TRUE(runTask(trimmed->waitForExit(10s)).has_value());
    EXPECT_EQ(QString::fromUtf8(testing::fileBytes(engine.pidFile())).split(' ').size(), 2);
    EXPECT_EQ(engine.hearingUrls(), (QStringList{url(engine.hearingPorts().whisper), url(extra(1))}));
}

TEST_F(HearingServersTest, ADeadExtraServerLeavesTheCountAndIsReplacedAtTheNextStart) {
    engine.setLines(2);
    ASSERT_NO_FATAL_FAILURE(launchWhisper());
    // Set only after whisper is up, so the extra server alone inherits the fault; it is cleared
    // again so that the replacement started below runs normally.
    qputenv("WHISPER_STANDIN_FAULT", "crash-later");
    startExtra();
    qunsetenv("WHISPER_STANDIN_FAULT");

    // The crash comes some time after the start, so the entry's removal has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return engine.extraHearing().empty(); }));
    EXPECT_TRUE(
        logHas(QStringLiteral("[whisper] extra hearing server on port %1 stopped (exit -6)").arg(extra(1))));
    EXPECT_EQ(engine.hearingUrls(), QStringList{url(engine.hearingPorts().whisper)});

    startExtra();
    EXPECT_EQ(extraPorts(), QList<quint16>{extra(1)});
    EXPECT_TRUE(engine.extraHearing()[0].answered);
}

TEST_F(HearingServersTest, ASilentExtraServerIsEndedAndNotHandedOn) {
    engine.setLines(2);
    ASSERT_NO_FATAL_FAILURE(launchWhisper());
    qputenv("WHISPER_STANDIN_FAULT", "hang");
    // This server never answers, so all probes are used up; a short gap makes 40 of them take
    // about 0.4 seconds instead of 16.
    realGap = 10ms;
    startExtra();

    EXPECT_TRUE(engine.extraHearing().empty());
    EXPECT_TRUE(
        logHas(QStringLiteral("[whisper] extra hearing server on port %1 did not answer; it was ended.")
                   .arg(extra(1))));
    // The line above begins with this same text, so this holds only because logHas compares whole
    // lines. The plain line is the one logged for a server that answered.
    EXPECT_FALSE(logHas(QStringLiteral("[whisper] extra hearing server on port %1").arg(extra(1))));
    EXPECT_EQ(engine.hearingUrls(), QStringList{url(engine.hearingPorts().whisper)});
    EXPECT_EQ(QString::fromUtf8(testing::fileBytes(engine.pidFile())),
              QString::number(engine.process(EnginePart::whisper)->pid()));
}

TEST_F(HearingServersTest, NoExtraServerWithoutARunningWhisperOrOnAForeignPort) {
    engine.setLines(4);
    // Whisper is not running yet, so nothing starts although four lines call for an extra server.
    startExtra();
    EXPECT_TRUE(engine.extraHearing().empty());

    QTcpServer foreign;
    // Four lines need two servers and so a single extra, which makes extra(1) the only port to
    // occupy. The listener has to live until the end of the test to keep holding it.
    ASSERT_TRUE(foreign.listen(QHostAddress::AnyIPv4, extra(1)));
    ASSERT_NO_FATAL_FAILURE(launchWhisper());
    startExtra();
    EXPECT_TRUE(engine.extraHearing().empty());
    EXPECT_TRUE(logHas(QStringLiteral("[whisper] port %1 is in use by another program.").arg(extra(1))));
}

TEST_F(HearingServersTest, AccurateFetchesItsModelFirstThenRunsTuned) {
    // The fixture writes only the base model, so this launch has to download its own; the peer's
    // one queued answer is that file.
    peer.then(HttpPeer::raw(testing::ggmlModelBytes(), 200, "application/octet-stream"));
    runTask(engine.launchAccurate(), 60s);

    ASSERT_EQ(engine.state(EnginePart::accurate), PartState::running);
    EXPECT_TRUE(logHas("Downloading the hearing model for more languages (550 MB)…"));
    const QString model = dir.filePath("models/stt/ggml-large-v3-turbo-q5_0.bin");
    EXPECT_EQ(commandLine(engine.process(EnginePart::accurate)->pid()),
              (QStringList{"-m", model, "--host", "127.0.0.1", "--port",
                           QString::number(engine.hearingPorts().accurate), "-ac", "768", "-nf", "-bo", "1",
                           "-bs", "1", "-t", "5"}));
}

TEST_F(HearingServersTest, AccurateWithoutItsModelLaunchesNothing) {
    peer.then(HttpPeer::raw("gone", 404));
    try {
        runTask(engine.launchAccurate(), 60s);
        // Reached only when nothing was thrown; without it a launch that wrongly succeeded would
        // skip the message check unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const VoiceModelError& error) {
        EXPECT_EQ(error.message(), "download failed (404)");
    }
    // The failed download comes before any process is created, so there is no process object and
    // the state is still stopped.
    EXPECT_EQ(engine.process(EnginePart::accurate), nullptr);
    EXPECT_EQ(engine.state(EnginePart::accurate), PartState::stopped);
}

} // namespace
} // namespace harlune
