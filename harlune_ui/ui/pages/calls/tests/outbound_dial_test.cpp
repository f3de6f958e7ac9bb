/*
 * Places one outgoing call from the page model through a running engine and checks what each side
 * saw of it: the stored task row, the toast, the exit of the sipp process and the media room.
 * SetUp lays out a temporary folder of programs, opens the engine on it and then attaches the
 * page. The test starts the gateway before it fills the form, because the line row has to carry
 * the port on which sipp listens. Db::supportDir is shared by the whole process, so it is swapped
 * before the engine opens and put back after the model is gone.
 */
#include "harlune_ui/ui/pages/calls/outbound_page_model.h"

#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/voice_engine/lan_ip.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/models/catalog.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/ui/pages/calls/outbound_words.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::ProgramPeer;
using platform::testing::runTask;
using testing::EngineTestModel;
using testing::EngineTestModelOptions;

// The limit for the steps that wait on the voice stack: opening and closing the engine, placing
// the call and waiting for sipp to end. Plain database reads use runTask's own default.
constexpr std::chrono::seconds kVoiceUp{90};

// The page over a real engine whose voice stack is made of the stand-ins (media server, its SIP service,
// hearing server, agent) and the real redis-server, and a landline gateway played by sipp that answers.
class OutboundDial : public ::testing::Test {
protected:
    // The folder layout must be complete before model->open(), since the engine looks for its
    // programs there. A failed ASSERT in this body ends SetUp early, and gtest then skips the test
    // body but still runs TearDown.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const QString data = folder.filePath(QStringLiteral("data"));
        // Kept so that TearDown can restore it. The replacement captures the path by value,
        // because it is called long after this function's locals are gone.
        previousSupportDir = Db::supportDir;
        Db::supportDir = [data] { return data; };
        QDir(folder.path()).mkpath(QStringLiteral("tools"));
        link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SERVER_STANDIN_PATH)),
             folder.filePath(QStringLiteral("tools/livekit-server")));
        link(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
             folder.filePath(QStringLiteral("tools/whisper-server")));
        link(QStringLiteral("/usr/bin/redis-server"), folder.filePath(QStringLiteral("tools/redis-server")));
        QDir(data).mkpath(QStringLiteral("bin"));
        // This program goes under the data folder, not into tools, the one folder that the tool
        // search below is given.
        link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SIP_STANDIN_PATH)),
             data + QStringLiteral("/bin/livekit-sip"));
        QDir(data).mkpath(QStringLiteral("engine/.venv/bin"));
        // With an explicit folder list findExecutable looks only there, so a python3 from
        // elsewhere on PATH is not picked up.
        link(QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")}),
             data + QStringLiteral("/engine/.venv/bin/python"));
        QDir(data).mkpath(QStringLiteral("models/stt"));
        ASSERT_TRUE(
            QFile::copy(platform::testing::sourcePath(QStringLiteral(VOICE_FIXTURES "/ggml-base.bin")),
                        data + QStringLiteral("/models/stt/ggml-base.bin")));

        BenchEngineOptions bench = harlune::testing::quietBenchOptions();
        // The engine writes its agent script when the voice stack starts: here the agent stand-in.
        bench.engine.packageAssetText = [](QString path) -> QCoro::Task<QString> {
            // The exact path has to be tested before the prefix below, which it also matches; in
            // the other order the agent would be replaced by a one-line comment.
            if (path == QLatin1String("assets/engine/harlune_voice.py")) {
                QFile agent(platform::testing::sourcePath(QStringLiteral(VOICE_AGENT_STANDIN_PATH)));
                co_return agent.open(QIODevice::ReadOnly) ? QString::fromUtf8(agent.readAll()) : QString();
            }
            // The other engine assets become a single comment line holding their own path, for
            // example "# assets/engine/x.py", which Python accepts as a script that does nothing.
            if (path.startsWith(QLatin1String("assets/engine/")))
                co_return QStringLiteral("# ") + path;
            co_return Catalog::readBundledAsset(path);
        };
        const QString tools = folder.filePath(QStringLiteral("tools"));
        const QString home = folder.filePath(QStringLiteral("home"));
        // Both model hosts are pointed at this loopback address, so an attempted model download
        // stays on the machine.
        const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
        // The hook is stored in the options and outlives these locals, hence the captures by copy.
        bench.engine.prepareVoiceEngine = [tools, home, nobody](VoiceEngine& engine) {
            // The standard command `true` exits with success and does nothing, so the engine's
            // kill step cannot end processes of the machine that runs the test.
            engine.setPkillProgram(QStringLiteral("true"));
            platform::ToolSearch search;
            search.folders = {tools};
            // Nothing creates this path, so a lookup through `which` finds nothing and the tools
            // folder alone decides.
            search.which = tools + QStringLiteral("/no/which");
            engine.setToolSearch(search);
            engine.setHome(home);
            // One fixed interface makes the address choice independent of the network cards of the
            // machine.
            engine.setInterfaces([] {
                return QList<InterfaceAddresses>{{QStringLiteral("en0"), {"127.0.0.1"}}};
            });
            engine.models().setHosts({.huggingFace = nobody, .github = nobody});
        };
        EngineTestModelOptions options;
        options.dataDir = data;
        options.bench = std::move(bench);
        model = std::make_unique<EngineTestModel>(std::move(options));
        ASSERT_NO_THROW(runTask(model->open(), kVoiceUp));
        page = std::make_unique<OutboundPageModel>();
        page->setModel(model.get());
    }
    // The page holds a plain pointer to the model and therefore goes first. The engine is closed
    // to the end before its model is destroyed, and model is null when SetUp stopped early.
    void TearDown() override {
        page.reset();
        if (model)
            runTask(model->close(), kVoiceUp);
        model.reset();
        Db::supportDir = previousSupportDir;
    }

    // QFile::link does not replace an existing file, so an old entry is removed first.
    static void link(const QString& target, const QString& name) {
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(target, name)) << name.toStdString();
    }
    // sipp as the landline gateway on a free port, taking one call with the scenario; the line that reaches
    // it.
    qint64 addGateway(const QString& scenario) {
        // Binding to port 0 lets the system pick a free UDP port; the probe is closed again so
        // that sipp can bind the same number.
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        const quint16 port = probe.localPort();
        probe.close();
        const QString sipp = QStandardPaths::findExecutable(QStringLiteral("sipp"));
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_FALSE(sipp.isEmpty()) << "sipp is not installed; run scripts/deps.sh";
        // With "-m 1" sipp ends by itself after one call, which is what lets the test wait for its
        // exit and read code 0 as a completed call.
        device.start(sipp,
                     {"-sf", platform::testing::sourcePath(QStringLiteral(PHONE_FIXTURES)) + u'/' + scenario,
                      "-i", "127.0.0.1", "-p", QString::number(port), "-m", "1", "-nostdin"});
        return runTask(model->db().insert(
            QStringLiteral("lines"),
            Json{{"provider", "fxo"},
                 {"label", "Front"},
                 {"number", "+442079460000"},
                 {"config", Json{{"number", "+442079460000"},
                                 {"host", QStringLiteral("127.0.0.1:%1").arg(port).toStdString()}}},
                 {"status", ""}}));
    }

    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    ProgramPeer device;
    std::unique_ptr<EngineTestModel> model;
    std::unique_ptr<OutboundPageModel> page;
};

TEST_F(OutboundDial, StartCallDialsTheLandlineAndTheTaskIsCalling) {
    const qint64 line = addGateway(QStringLiteral("fxo_answers.xml"));
    page->who()->setText(QStringLiteral("Sam"));
    page->number()->setText(QStringLiteral("020 7946 1111"));
    page->goal()->setText(QStringLiteral("Confirm the booking"));
    runTask(page->_start(), kVoiceUp);

    const QList<Json> rows = runTask(model->db().all(QStringLiteral("call_tasks")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("status", ""), "calling")
        << rows[0].value("result", Json("")).dump() << device.output().constData();
    EXPECT_EQ(rows[0].value("line_id", qint64(0)), line);
    EXPECT_TRUE(rows[0].value("result", Json()).is_null());
    // value(0) yields an empty string when there was no toast, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(model->toasts().value(0), outbound_words::calling);
    // The gateway was rung and answered, and the callee is in the task's media room.
    EXPECT_EQ(runTask(device.waitForExit(), kVoiceUp).code, 0) << device.output().constData();
    ASSERT_TRUE(model->engine().phone());
    // The first task in a fresh database has id 1; the room name and the row given to look() below
    // both rely on it.
    EXPECT_TRUE(
        runTask(model->engine().phone()->inRoom(QStringLiteral("pstn-out-1"), QStringLiteral("callee"))));
    const QVariantMap look = page->look(
        QVariantMap{{QStringLiteral("id"), 1}, {QStringLiteral("status"), QStringLiteral("calling")}});
    EXPECT_EQ(look.value(QStringLiteral("pill")).toString(), QStringLiteral("Calling…"));
    EXPECT_EQ(look.value(QStringLiteral("callLabel")).toString(), QString())
        << "no call button while calling";
}

} // namespace
} // namespace harlune::ui
