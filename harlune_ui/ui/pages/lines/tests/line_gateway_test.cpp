#include "harlune_ui/ui/pages/lines/line_dialog_model.h"

#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/services/voice_engine/lan_ip.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_model/models/catalog.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/ui/pages/lines/answer_picker.h"
#include "harlune_ui/ui/pages/lines/line_form.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The first test of a run builds the phone gateway from its sources (Go's cache makes later runs quick).
constexpr std::chrono::minutes kLineGatewayUp{4};
constexpr std::chrono::seconds kLineVoiceUp{90};
const QString registrarPassword = QStringLiteral("pw-Right-42");

// The line dialog over a real engine whose phone gateway is built and started on demand, signing in to a
// provider's registrar played by sipp that challenges every sign-in and takes only the right password. With
// the voice stack (the stand-ins of the media server, its SIP service, the hearing server and the agent, and
// redis) the engine can also take the line's calls, so connecting it keeps it signed in.
class LineDialogGateway : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        go = QStandardPaths::findExecutable(QStringLiteral("go"));
        sipp = QStandardPaths::findExecutable(QStringLiteral("sipp"));
        if (go.isEmpty() || sipp.isEmpty())
            GTEST_SKIP() << "go and sipp are needed; run scripts/deps.sh";
        qputenv("GOCACHE",
                QFile::encodeName(platform::testing::buildPath(QStringLiteral(LINE_GATEWAY_GO_CACHE))));
        qputenv("GOFLAGS", "-mod=mod");
        qputenv("GOPROXY", "off");
        link(go, tools() + QStringLiteral("/go"));
    }

    QString tools() const { return folder.filePath(QStringLiteral("tools")); }
    QString data() const { return folder.filePath(QStringLiteral("data")); }

    static void link(const QString& target, const QString& name) {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(target, name)) << name.toStdString();
    }

    // The programs of the voice stack where the engine looks for them.
    void placeVoiceStack() {
        link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SERVER_STANDIN_PATH)),
             tools() + QStringLiteral("/livekit-server"));
        link(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
             tools() + QStringLiteral("/whisper-server"));
        link(QStringLiteral("/usr/bin/redis-server"), tools() + QStringLiteral("/redis-server"));
        link(platform::testing::buildPath(QStringLiteral(LIVEKIT_SIP_STANDIN_PATH)),
             data() + QStringLiteral("/bin/livekit-sip"));
        link(QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")}),
             data() + QStringLiteral("/engine/.venv/bin/python"));
        QDir(data()).mkpath(QStringLiteral("models/stt"));
        ASSERT_TRUE(
            QFile::copy(platform::testing::sourcePath(QStringLiteral(VOICE_FIXTURES "/ggml-base.bin")),
                        data() + QStringLiteral("/models/stt/ggml-base.bin")));
    }

    void openEngine(bool voiceStack) {
        if (voiceStack)
            placeVoiceStack();
        const QString tools = this->tools();
        const QString home = folder.filePath(QStringLiteral("home"));
        const QString temp = folder.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temp);
        harlune::BenchEngineOptions bench = harlune::testing::quietBenchOptions();
        // The engine writes its agent script when the voice stack starts: here the agent stand-in.
        bench.engine.packageAssetText = [](QString path) -> QCoro::Task<QString> {
            if (path == QLatin1String("assets/engine/harlune_voice.py")) {
                QFile agent(platform::testing::sourcePath(QStringLiteral(VOICE_AGENT_STANDIN_PATH)));
                co_return agent.open(QIODevice::ReadOnly) ? QString::fromUtf8(agent.readAll()) : QString();
            }
            if (path.startsWith(QLatin1String("assets/engine/")))
                co_return QStringLiteral("# ") + path;
            co_return Catalog::readBundledAsset(path);
        };
        const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
        bench.engine.prepareVoiceEngine = [tools, home, temp, nobody](VoiceEngine& engine) {
            engine.setPkillProgram(QStringLiteral("true"));
            platform::ToolSearch search;
            search.folders = {tools};
            search.which = tools + QStringLiteral("/no/which");
            engine.setToolSearch(search);
            engine.setHome(home);
            engine.setTempDir(temp);
            engine.setInterfaces([] {
                return QList<InterfaceAddresses>{{QStringLiteral("en0"), {"127.0.0.1"}}};
            });
            engine.models().setHosts({.huggingFace = nobody, .github = nobody});
        };
        EngineTestModelOptions options;
        options.dataDir = data();
        options.bench = std::move(bench);
        model = std::make_unique<EngineTestModel>(std::move(options));
        ASSERT_NO_THROW(runTask(model->open(), kLineVoiceUp));
        // The line's sign-in shows soon after the gateway has it.
        model->engine().phoneLines().setPollInterval(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        if (model && model->isOpen())
            runTask(model->close(), kLineVoiceUp);
        model.reset();
    }

    // sipp as the provider's registrar on a free port for one sign-in; its port.
    quint16 startRegistrar() {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        const quint16 port = probe.localPort();
        probe.close();
        registrar = std::make_unique<ProgramPeer>();
        registrar->start(sipp, {"-sf",
                                platform::testing::sourcePath(
                                    QStringLiteral(LINE_DIALOG_FIXTURES "/registrar_digest.xml")),
                                "-i", "127.0.0.1", "-p", QString::number(port), "-m", "1", "-nostdin",
                                "-timeout", "60", "-timeout_error"});
        return port;
    }

    // Types the sign-in details of alice at the registrar on `port` into the SIP form.
    static void typeDetails(LineDialogModel& dialog, quint16 port, const QString& password) {
        dialog.setText(QStringLiteral("number"), QStringLiteral("+44 7700 900123"));
        dialog.setText(QStringLiteral("domain"), QStringLiteral("sip:127.0.0.1"));
        dialog.setText(QStringLiteral("port"), QString::number(port));
        dialog.setTransport(QStringLiteral("udp"));
        dialog.setText(QStringLiteral("username"), QStringLiteral("alice"));
        dialog.takeSecret(QStringLiteral("password"), password);
    }

    QTemporaryDir folder;
    QString go;
    QString sipp;
    std::unique_ptr<ProgramPeer> registrar;
    std::unique_ptr<EngineTestModel> model;
};

TEST_F(LineDialogGateway, TestConnectionSignsInOnlyWithTheRightPassword) {
    struct Case {
        QString password;
        bool ok;
        QString message;
    };
    const Case cases[] = {
        {registrarPassword, true, QStringLiteral("Signed in to your provider: the details work.")},
        {QStringLiteral("pw-Wrong-41"), false,
         QStringLiteral("The provider refused the user name or password (401 Unauthorized)")},
    };
    ASSERT_NO_FATAL_FAILURE(openEngine(false));
    for (const Case& c : cases) {
        const quint16 port = startRegistrar();
        LineDialogModel dialog(model.get(), std::nullopt);
        typeDetails(dialog, port, c.password);
        runTask(dialog.runTest(), kLineGatewayUp);
        EXPECT_FALSE(dialog.testing());
        EXPECT_EQ(dialog.testOk(), std::optional<bool>(c.ok)) << dialog.message().toStdString();
        EXPECT_EQ(dialog.message(), c.message);
        EXPECT_EQ(dialog.messageTone(), c.ok ? QStringLiteral("good") : QStringLiteral("bad"));
        // The registrar saw the whole sign-in (and, when it worked, the sign-out of the test's account).
        EXPECT_EQ(runTask(registrar->waitForExit(), std::chrono::minutes(1)).code, 0)
            << registrar->output().constData();
        // Nothing was saved by a test.
        EXPECT_TRUE(runTask(model->db().all(QStringLiteral("lines"))).isEmpty());
    }
}

TEST_F(LineDialogGateway, ASavedLineIsTestedWithItsStoredPasswordWhichSavingAgainKeeps) {
    ASSERT_NO_FATAL_FAILURE(openEngine(false));
    // Saved while it takes no calls: the engine has nothing to sign in yet and answers with the summary.
    LineDialogModel adding(model.get(), std::nullopt);
    typeDetails(adding, startRegistrar(), registrarPassword);
    adding.picker().setAnswer(LineAnswer(AnswerMode::off, 20));
    ASSERT_TRUE(runTask(adding.runSave(), kLineGatewayUp)) << adding.message().toStdString();
    QList<Json> rows = runTask(model->db().all(QStringLiteral("lines")));
    ASSERT_EQ(rows.size(), 1);
    const Json row = rows.front();
    EXPECT_EQ(row.value("number", ""), "+447700900123");
    const qint64 id = row.value("id", qint64(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->toasts().size() >= 2; }, 30000))
        << model->toasts().join('|').toStdString();
    EXPECT_EQ(model->toasts().at(0),
              QString::fromUtf16(u"Connecting +447700900123 through your provider\u2026"));

    // Changing it: the password field is left empty and the engine tests with the stored one.
    LineDialogModel editing(model.get(), row);
    EXPECT_TRUE(editing.text(QStringLiteral("password")).isEmpty());
    runTask(editing.runTest(), kLineGatewayUp);
    EXPECT_EQ(editing.testOk(), std::optional<bool>(true)) << editing.message().toStdString();
    EXPECT_EQ(runTask(registrar->waitForExit(), std::chrono::minutes(1)).code, 0)
        << registrar->output().constData();

    // Saved again with the field still empty: the stored password stays, and connecting goes through the
    // running gateway, which signs the line out as it takes no calls.
    ASSERT_TRUE(runTask(editing.runSave(), kLineGatewayUp)) << editing.message().toStdString();
    const std::optional<LineRecord> stored = runTask(model->engine().phoneLines().lineById(id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(SipLine::fromJson(stored->cfg).password(), registrarPassword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->toasts().size() >= 4; }, 60000))
        << model->toasts().join('|').toStdString();
    EXPECT_EQ(model->toasts().at(2),
              QString::fromUtf16(u"Connecting +447700900123 through your provider\u2026"));
    const QList<Json> audit = runTask(model->db().all(QStringLiteral("audit")));
    QStringList logged;
    for (const Json& entry : audit)
        logged << QString::fromStdString(entry.dump());
    EXPECT_TRUE(logged.join('\n').contains("Signed out +447700900123 through the provider"))
        << logged.join('\n').toStdString();
}

// Saving a line that answers here connects it: the engine starts its voice stack and the gateway, and the
// line signs in with the right password or shows the provider's refusal.
TEST_F(LineDialogGateway, SavingConnectsTheLineWhichSignsInOnlyWithTheRightPassword) {
    ASSERT_NO_FATAL_FAILURE(openEngine(true));
    struct Case {
        QString password;
        QString state;
        QString label;
    };
    const Case cases[] = {
        {QStringLiteral("pw-Wrong-41"), QStringLiteral("failed"),
         QString::fromUtf16(u"Couldn\u2019t sign in: The provider refused the user name or password (401 "
                            u"Unauthorized)")},
        {registrarPassword, QStringLiteral("registered"),
         QStringLiteral("Connected: calls to this number come here")},
    };
    for (const Case& c : cases) {
        // One line at a time: the earlier one goes, so the gateway signs in only this one.
        for (const Json& row : runTask(model->db().all(QStringLiteral("lines"))))
            runTask(model->removeLine(row.value("id", qint64(0))), kLineVoiceUp);
        LineDialogModel dialog(model.get(), std::nullopt);
        typeDetails(dialog, startRegistrar(), c.password);
        dialog.picker().setAnswer(LineAnswer(AnswerMode::ai, 20));
        const qsizetype toasts = model->toasts().size();
        ASSERT_TRUE(runTask(dialog.runSave(), kLineGatewayUp)) << dialog.message().toStdString();
        const QList<Json> rows = runTask(model->db().all(QStringLiteral("lines")));
        ASSERT_EQ(rows.size(), 1);
        const qint64 id = rows.front().value("id", qint64(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->toasts().size() >= toasts + 2; }, 120000))
            << model->toasts().join('|').toStdString();
        EXPECT_EQ(model->toasts().at(toasts),
                  QString::fromUtf16(u"Connecting +447700900123 through your provider\u2026"));
        // The voice stack came up: the engine answered with the line's sign-in, not with what is missing.
        EXPECT_FALSE(model->toasts().at(toasts + 1).startsWith(QStringLiteral("Saved.")))
            << model->toasts().at(toasts + 1).toStdString();
        const auto status = [&] {
            const std::map<qint64, SipLineStatus> all = model->sipStatus();
            const auto found = all.find(id);
            return found == all.end() ? SipLineStatus() : found->second;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return status().state() == c.state; }, 60000))
            << c.state.toStdString() << ": " << status().state().toStdString() << " "
            << status().lastError().toStdString() << " | " << model->toasts().join('|').toStdString() << "\n"
            << registrar->output().constData();
        EXPECT_EQ(status().label(), c.label);
    }
}

} // namespace
} // namespace harlune::ui
