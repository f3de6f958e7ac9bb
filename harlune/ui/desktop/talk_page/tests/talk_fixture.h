#pragma once

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune/ui/desktop/talk_page/talk_page_model.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace harlune::desk::testing {

using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;

// The talk page over a real engine whose AI is a loopback OpenAI-compatible model scripted per turn, and
// whose microphone is a test recorder.
class TalkFixture : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        // Spoken replies go to the player stand-in, which writes down what it played.
        qputenv("PLAYER_STANDIN_LOG", playerLog().toUtf8());
        customise = [this](AppStateOptions& options) {
            options.engine.speechTools.player =
                platform::testing::buildPath(QStringLiteral(PLAYER_STANDIN_PATH));
            // The system's speech command speaks; the other speech tools come only from the test's folder.
            options.engine.speechTools.systemVoice =
                QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
            options.engine.speechTools.clipFolder = dir.path();
        };
    }
    void TearDown() override {
        page.reset();
        DeskEngineTest::TearDown();
        qunsetenv("PLAYER_STANDIN_LOG");
    }

    QString playerLog() const { return dir.filePath(QStringLiteral("player.log")); }
    // Every spoken clip has played and was removed: nothing of the speech service is still under way.
    bool speechSettled() const {
        return QDir(dir.path()).entryList({QStringLiteral("hl_out_*.wav")}, QDir::Files).isEmpty();
    }
    // How many clips the player began.
    int played() const {
        QFile log(playerLog());
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return int(log.readAll().count("started "));
    }

    // Starts the engine with the model peer as its AI (unless `withAi` is false) and a test microphone.
    void startTalk(bool withAi = true) {
        startState();
        auto made = std::make_unique<platform::testing::WavSoundRecorder>();
        recorder = made.get();
        state->setSoundRecorder(std::move(made));
        if (withAi) {
            OpenAiServer server;
            server.baseUrl = model.url();
            server.model = QStringLiteral("stub-model");
            auto connecting = harlune::ui::testing::startVoid(engine().ai().connectOpenAiServer(server));
            ASSERT_TRUE(QTest::qWaitFor([&] { return connecting.done() && engine().ai().aiReady(); }, 20'000))
                << "the model peer did not become the AI";
        }
    }

    // The page's view model as the page makes it when shown.
    TalkPageModel& openPage() {
        page = std::make_unique<TalkPageModel>();
        page->setModelObject(state.get());
        return *page;
    }

    qint64 addAgent(const QString& name, const QString& language = QStringLiteral("English"),
                    const QString& handles = QStringLiteral("incoming")) {
        return engine().db().insert(
            QStringLiteral("agents"),
            DbRow{
                {QStringLiteral("name"), name},
                {QStringLiteral("role"), QStringLiteral("Receptionist")},
                {QStringLiteral("greeting"), QStringLiteral("Hello, ") + name + QStringLiteral(" speaking.")},
                {QStringLiteral("instructions"), QStringLiteral("Answer the phone.")},
                {QStringLiteral("language"), language},
                {QStringLiteral("handles"), handles}});
    }

    // A server with stored tools, never connected: the engine offers them, and calling one fails. A business
    // app's customer server (`customersApp`) is one callers may reach.
    qint64 addServer(const QString& name, const Json& tools, const QString& scope,
                     bool customersApp = false) {
        QVariant secret;
        if (customersApp && engine().secretBox())
            secret = engine().secretBox()->encode(Json{{"app", 1}, {"role", "customers"}});
        return engine().db().insert(
            QStringLiteral("mcp_servers"),
            DbRow{{QStringLiteral("name"), name},
                  {QStringLiteral("kind"), QStringLiteral("http")},
                  {QStringLiteral("target"), QStringLiteral("http://127.0.0.1:9/mcp")},
                  {QStringLiteral("scope"), scope},
                  {QStringLiteral("enabled"), 1},
                  {QStringLiteral("auth_mode"), QStringLiteral("none")},
                  {QStringLiteral("secret"), secret},
                  {QStringLiteral("tools"), platform::dumpJsonQ(tools)}});
    }

    // Sends a message and waits until its turn is over.
    void say(const QString& text) {
        page->send(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->busy(); }, 5000)) << "the turn did not start";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 30'000)) << "the turn did not end";
    }

    const TalkTurn& lastTurn() const { return page->turnList().at(page->turnList().count() - 1); }

    ModelPeer model;
    platform::testing::WavSoundRecorder* recorder = nullptr;
    std::unique_ptr<TalkPageModel> page;
};

} // namespace harlune::desk::testing
