#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_core/testing/staged_voice.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_model/models/catalog.h"
#include "platform/async/clock.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/child_processes.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <chrono>
#include <memory>

namespace harlune::testing {

// The engine's phone lines over a fresh database, a voice engine whose parts the test marks as running (no
// programs of its own are found), and a phone service.
class PhoneLinesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        // Media tokens are checked against real time by the media server stand-in.
        clock.setNowMs(QDateTime::currentMSecsSinceEpoch());
        voice.setToolSearch({{tempPath("no-tools")}, QStringLiteral("/nonexistent/which")});
        voice.setPkillProgram(QStringLiteral("/bin/true"));
        PhoneLinesDeps deps;
        deps.db = [this] { return db.get(); };
        deps.voiceEngine = [this]() -> VoiceEngine* { return hasVoice ? &voice : nullptr; };
        deps.phone = [this] { return &phone; };
        deps.secrets = box;
        deps.log = [this](QString what) -> QCoro::Task<void> {
            logged.append(what);
            co_return;
        };
        deps.notify = [this] { ++notified; };
        // The engine's files that the application ships stand as their names; one it does not ship is
        // missing here as it is in the application.
        deps.packageAssetText = [](QString path) -> QCoro::Task<QString> {
            if (!QFile::exists(QStringLiteral(":/") + path))
                co_return Catalog::readBundledAsset(path);
            co_return QStringLiteral("# ") + path;
        };
        lines = std::make_unique<PhoneLines>(std::move(deps));
    }

    void TearDown() override {
        voice.stop();
        platform::testing::waitForChildProcesses();
        lines.reset();
        DataFolderTest::TearDown();
    }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return platform::testing::runTask(std::move(task), std::chrono::seconds(30));
    }

    // A line stored as earlier versions stored it: its config in plain text.
    qint64 addLine(const char* provider, const char* label, const Json& config) {
        return addRawLine(provider, label, platform::dumpJsonQ(config));
    }
    qint64 addRawLine(const char* provider, const char* label, const QVariant& config) {
        return db->insert(QStringLiteral("lines"), DbRow{{QStringLiteral("provider"), QString(provider)},
                                                         {QStringLiteral("label"), QString(label)},
                                                         {QStringLiteral("number"), QString()},
                                                         {QStringLiteral("config"), config},
                                                         {QStringLiteral("status"), QString()}});
    }
    DbRow row(qint64 id) {
        return db->query(QStringLiteral("lines"), DbQuery{QStringLiteral("id = ?"), {id}}).value(0);
    }
    // The line's config as the engine reads it.
    Json config(qint64 id) { return lines->lineConfig(row(id)).cfg; }

    std::unique_ptr<Db> db;
    QTemporaryDir voiceDir;
    platform::ManualClock clock;
    StagedVoice voice{"llm-key", "http://127.0.0.1:7420", voiceDir.path(), clock};
    Phone phone{voice};
    bool hasVoice = true;
    std::shared_ptr<McpSecretBox> box = std::make_shared<McpSecretBox>(QByteArray(32, 'k'));
    QStringList logged;
    int notified = 0;
    std::unique_ptr<PhoneLines> lines;
};

// The same with the media server stand-in on a free port, taking trunks and dispatch rules.
class PhoneLinesMediaServer : public PhoneLinesTest {
protected:
    void SetUp() override {
        PhoneLinesTest::SetUp();
        const quint16 port = platform::testing::freePort();
        const QString configFile = tempPath("standin-livekit.yaml");
        QFile file(configFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("port: " + QByteArray::number(port) +
                   "\nkeys:\n  harlune: " + voice.secrets().apiSecret().toUtf8() + "\n");
        file.close();
        server.setOutputHandler(
            [this](platform::OutputChannel, const QByteArray& piece) { serverOutput += piece; });
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(LIVEKIT_SERVER_STANDIN_PATH));
        command.arguments = {QStringLiteral("--config"), configFile};
        run(server.start(command));
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return serverOutput.contains("starting LiveKit server"); }, 10'000))
            << serverOutput.constData();
        phone.setLivekitUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        voice.runForCalls();
    }

    void TearDown() override {
        if (server.running())
            run(server.stop(std::chrono::seconds(1)));
        PhoneLinesTest::TearDown();
    }

    // The media server's inbound trunks by name ("Twilio <number>", "Landline <number>").
    QMap<QString, Json> inboundTrunks() {
        QMap<QString, Json> trunks;
        const Json listed = run(phone.sip(QStringLiteral("ListSIPInboundTrunk"), Json::object()));
        for (const Json& trunk : listed.value("items", Json::array()))
            trunks.insert(platform::stringOf(trunk.value("name", Json(""))), trunk);
        return trunks;
    }

    platform::ChildProcess server;
    QByteArray serverOutput;
};

} // namespace harlune::testing
