/*
 * Drives the engine set-up panel and its cloud part in a real window over a real engine, pressing
 * named controls and reading back the text, colour and enabled state of named items. What the
 * options or the peer must supply is arranged before startState(), while model files and a saved
 * cloud set-up come after it, because they go through the running engine; open() then builds the
 * panel on that state. Downloads and cloud calls end at one loopback peer. Results arrive later
 * than the press that asks for them, so the tests poll with a time limit before they check.
 */
#include "harlune/ui/desktop/engine_pages/cloud_panel_model.h"
#include "harlune/ui/desktop/engine_pages/engine_setup_model.h"
#include "harlune/ui/desktop/engine_pages/tests/setup_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/async/wakeup.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using platform::testing::HttpPeer;
using platform::testing::runTask;
using testing::installed;
using testing::SetupTest;

// The QML that open() loads into each window. Its width of 820 fits inside the 900 that open()
// asks for.
const QString kPanel = QStringLiteral("EngineSetupPanel { model: appState; width: 820 }");
// Typed in some tests and saved in others, so the search through the shown texts knows exactly
// which value must not turn up.
const QString kViewKey = QStringLiteral("sk-view-5ecret-7777");

using harlune::ui::testing::kThreeLooks;
using harlune::ui::testing::NamedLook;

// Gives a marker instead of an empty string when the item is not shown, so a wait can tell a
// missing item from one whose text is empty. The waits compare with this exact marker, so a change
// here has to be made there too.
QString textOf(ViewHarness& view, const char* name) {
    QQuickItem* item = shown(view, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<not shown>");
}

// Every text the window shows, inputs included.
QStringList shownTexts(QQuickItem* root) {
    // The helper fills both lists in one pass; the icons are collected only because it asks for a
    // place to put them.
    QStringList icons;
    QStringList words;
    harlune::ui::testing::iconsAndWordsUnder(root, icons, words);
    return words;
}

// Joins the set-up fixture to a window and a scripted peer. Views are held by the test bodies, so
// they close before the fixture's own members go.
class SetupViewsTest : public SetupTest {
protected:
    std::unique_ptr<ViewHarness> open(Look look = {}) {
        auto view = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.EnginePages")});
        // EXPECT, since ASSERT returns without a value and cannot be used in a function that hands
        // back the view. After a failure the test goes on with whatever window there is.
        EXPECT_TRUE(show(*view, kPanel, {900, 760}, look)) << view->errors().toStdString();
        return view;
    }
    // The panel in each look, saved as "<name>-<look>.png".
    void shoot(const QString& name, const std::function<void(ViewHarness&)>& ready = {}) {
        // Every look gets a window of its own over the same engine. What the engine holds, such as
        // a running download, carries over from one to the next, but anything typed or chosen in a
        // panel does not, so `ready` has to bring each window to the wanted stage itself.
        for (const NamedLook& one : kThreeLooks) {
            auto view = open(one.look);
            if (ready)
                ready(*view);
            view->grab();
            EXPECT_TRUE(harlune::ui::testing::unnamedIconButtons(view->window()->contentItem()).isEmpty());
            view->savePng(name + u'-' + QString::fromLatin1(one.name));
        }
    }
    // Returns once the panel's first look at the tools is over. The assertion leaves only this
    // helper: a test whose rows never settle is marked failed but still runs its next lines.
    void waitRows(ViewHarness& view) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Both comparisons are needed. While the row is absent the text is "<not shown>",
                // which already differs from "Checking…", so the first one alone would end the
                // wait before the row exists.
                return textOf(view, "hearing-row-title") != QStringLiteral("Checking…") &&
                       textOf(view, "hearing-row-title") != QStringLiteral("<not shown>");
            },
            10'000));
    }

    // Answers given with then() are used up one by one; otherwise() sets the standing answer for
    // requests after those.
    HttpPeer peer;
};

// No tool is linked, no Ollama is offered and no model file is placed, so every row has to show
// its way out instead of a model.
TEST_F(SetupViewsTest, NothingSetUpOffersEachFix) {
    startState();
    auto view = open();
    waitRows(*view);
    EXPECT_EQ(textOf(*view, "thinking-row-title"), QStringLiteral("Ollama is not installed"));
    EXPECT_TRUE(shown(*view, QStringLiteral("download-ollama")));
    EXPECT_TRUE(shown(*view, QStringLiteral("check-again")));
    EXPECT_FALSE(shown(*view, QStringLiteral("start-ollama")));
    EXPECT_TRUE(shown(*view, QStringLiteral("how-to-install")));
    EXPECT_FALSE(shown(*view, QStringLiteral("model-picker"))) << "the picker needs Ollama";
    EXPECT_EQ(shown(*view, QStringLiteral("computer-grade"))->property("label").toString(),
              QStringLiteral("Good for AI"));
    ASSERT_TRUE(press(*view, QStringLiteral("download-ollama")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands->calls.size() == 1; }, 5000));
    EXPECT_EQ(commands->calls.first(), QStringLiteral("open https://ollama.com/download"));
    shoot(QStringLiteral("engine-setup-panel-nothing"), [&](ViewHarness& each) { waitRows(each); });
}

TEST_F(SetupViewsTest, ReadyShowsTheModelAndTheTools) {
    // The list names the model by its id, while the row must show the catalogue's name for it:
    // "qwen3:4b-instruct" turns into "Qwen 3 4B Instruct". `catalogue` stays null here, so the
    // bundled one is used.
    withOllama(Json::array({installed("qwen3:4b-instruct")}));
    linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
             QStringLiteral("whisper-cli"));
    linkTool(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), QStringLiteral("piper"));
    startState();
    // The folder comes from the engine, so the files can only be placed after startState(), and
    // they go in before open() so that the panel's first look finds them. A voice takes two files,
    // the model and its description.
    placeModelFile(QStringLiteral("stt/ggml-base.en.bin"));
    placeModelFile(QStringLiteral("tts/en_GB-alba-medium.onnx"));
    placeModelFile(QStringLiteral("tts/en_GB-alba-medium.onnx.json"));
    auto view = open();
    waitRows(*view);
    EXPECT_EQ(textOf(*view, "thinking-row-title"), QStringLiteral("Qwen 3 4B Instruct"));
    EXPECT_EQ(textOf(*view, "hearing-row-title"), QStringLiteral("Whisper base (English) · ready"));
    EXPECT_EQ(textOf(*view, "voice-row-title"), QStringLiteral("Alba (British English) · ready"));
    EXPECT_TRUE(shown(*view, QStringLiteral("model-picker")));
    EXPECT_EQ(textOf(*view, "computer-title"), QStringLiteral("Test CPU 8-core · 16 GB memory"));
    shoot(QStringLiteral("engine-setup-panel-ready"), [&](ViewHarness& each) { waitRows(each); });
}

TEST_F(SetupViewsTest, ADownloadShowsItsMeterAcrossVisitsAndStartsOnce) {
    platform::Wakeup gate;
    HttpPeer::Pace pace;
    // Runs before each piece is sent. Piece 0 leaves at once and piece 1 waits for the gate, so
    // the download rests at 1000 of 2000 bytes for as long as the test needs.
    pace.before = [&gate](int piece) -> QCoro::Task<void> {
        if (piece == 1)
            co_await gate.wait();
    };
    // The declared length must equal the two pieces together, 1000 + 1000. The percentage is
    // measured against it: against the catalogue's 142 MB the same 1000 bytes would show as 0%,
    // not 50%.
    peer.then(HttpPeer::rawPieces(
        "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\nContent-Type: application/octet-stream\r\n\r\n",
        {QByteArray(1000, 'a'), QByteArray(1000, 'b')}, pace));
    // The options hook looks at `catalogue` when it runs, so it must be filled before the state
    // starts. Its speech entries then lead to the peer.
    catalogue = smallCatalogue(8, peer.url());
    linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
             QStringLiteral("whisper-cli"));
    startState();
    {
        // The inner block is the first visit: the window closes at its end while the engine and
        // the held download live on.
        auto view = open();
        waitRows(*view);
        ASSERT_TRUE(press(*view, QStringLiteral("download-hearing")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return textOf(*view, "hearing-row-percent") == QStringLiteral("50%"); }, 5000));
        // The button stays in place during the download but cannot be pressed.
        EXPECT_FALSE(shown(*view, QStringLiteral("download-hearing"))->isEnabled());
        QQuickItem* meter = shown(*view, QStringLiteral("hearing-row-meter"));
        ASSERT_TRUE(meter);
        EXPECT_EQ(meter->property("fill").value<QColor>(), QColor(QStringLiteral("#F2A93B")));
        EXPECT_DOUBLE_EQ(meter->property("value").toDouble(), 0.5);
        // These windows open while the gate is still shut, so they picture the same halfway
        // download and must not start another.
        shoot(QStringLiteral("engine-setup-panel-downloading"));
    }
    // A new visit finds the download where it is, and a second start changes nothing.
    auto view = open();
    waitRows(*view);
    EXPECT_EQ(textOf(*view, "hearing-row-percent"), QStringLiteral("50%"));
    // The gate is shut, so the first download cannot end yet; the engine has to turn this second
    // start away for the task to finish. `stt.first()` is the base model, which smallCatalogue()
    // lists ahead of the tiny one.
    runTask(engine().downloads().downloadSpeechModel(engine().catalog().stt.first(), false));
    EngineSetupModel* setup = view->root()->findChild<EngineSetupModel*>();
    ASSERT_TRUE(setup);
    // Goes straight to the panel's model, because the button is disabled and a click would not get
    // this far.
    setup->press(QStringLiteral("download-hearing"));
    // Opened only after both extra starts, so that they meet a download that is still running.
    gate.wake();
    EXPECT_TRUE(toasted(QStringLiteral("Whisper base (English) is ready.")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return textOf(*view, "hearing-row-title") == QStringLiteral("Whisper base (English) · ready");
        },
        5000));
    EXPECT_FALSE(shown(*view, QStringLiteral("hearing-row-meter")));
    // Covers both visits, the pictures and the two extra starts together.
    EXPECT_EQ(peer.seen().size(), 1u) << "the file was asked for once";
}

TEST_F(SetupViewsTest, AFailedDownloadOffersItAgain) {
    // A standing answer, so a request made again would be refused as well.
    peer.otherwise(HttpPeer::raw("gone", 404));
    catalogue = smallCatalogue(8, peer.url());
    linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
             QStringLiteral("whisper-cli"));
    linkTool(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), QStringLiteral("piper"));
    startState();
    auto view = open();
    waitRows(*view);
    ASSERT_TRUE(press(*view, QStringLiteral("download-voice")));
    // Waits for any toast at all, so that an unexpected one is printed by the check below instead
    // of ending in a silent timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 10'000));
    EXPECT_TRUE(toasts.first().startsWith(QStringLiteral("Download failed: ")))
        << toasts.first().toStdString();
    EXPECT_TRUE(toasts.first().contains(QStringLiteral("404")));
    // The toast alone does not show that the engine has dropped the download from its list, and
    // the view follows the list later still. Each is waited for in turn before the button is
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().downloads().speechDownloads().isEmpty(); }, 5000));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("download-voice")));
    EXPECT_TRUE(shown(*view, QStringLiteral("download-voice"))->isEnabled());
    EXPECT_FALSE(shown(*view, QStringLiteral("voice-row-meter")));
    shoot(QStringLiteral("engine-setup-panel-failed"), [&](ViewHarness& each) { waitRows(each); });
}

// Pressing a segment changes only what the panel shows. The engine's source stays local
// throughout, and cancelling brings the local view back.
TEST_F(SetupViewsTest, TheServerChoiceIsHeldUntilItsPanelSaves) {
    startState();
    auto view = open();
    ASSERT_TRUE(press(*view, QStringLiteral("segment-openai")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("ai-server-panel")));
    // Only the thinking row gives way to the server's panel; hearing does not depend on where the
    // thinking is done.
    EXPECT_TRUE(shown(*view, QStringLiteral("hearing-row")));
    EXPECT_FALSE(shown(*view, QStringLiteral("thinking-row")));
    EXPECT_EQ(engine().ai().source(), AiSources::kLocal);
    ASSERT_TRUE(press(*view, QStringLiteral("ai-server-cancel")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("thinking-row")))
        << "the panel's cancel ends the held choice";
    EXPECT_FALSE(shown(*view, QStringLiteral("ai-server-panel")));
}

TEST_F(SetupViewsTest, TheBuiltInChoiceWithoutItsModelShowsItsPanelOnly) {
    startState();
    auto view = open();
    // As with the server choice, the segment is only held: without a model file the engine keeps
    // its local source.
    ASSERT_TRUE(press(*view, QStringLiteral("segment-builtin")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("builtin-panel")));
    EXPECT_TRUE(shown(*view, QStringLiteral("voice-row")));
    EXPECT_FALSE(shown(*view, QStringLiteral("thinking-row")));
    EXPECT_EQ(engine().ai().source(), AiSources::kLocal) << "nothing runs before a model file is there";
    // The test ends while the panel still looks for llama.cpp: that look outlives the engine safely.
}

// Adds cloud hosts that lead to the peer, so a key test gets scripted answers.
class CloudViewsTest : public SetupViewsTest {
protected:
    void SetUp() override {
        SetupViewsTest::SetUp();
        // `more` runs last in the fixture's options hook and, like `catalogue`, must be set before
        // startState(). All three hosts share one peer, so its answers and its request count cover
        // whichever provider is chosen.
        more = [this](AppStateOptions& o) {
            o.engine.cloudHosts.openAi = peer.url();
            o.engine.cloudHosts.anthropic = peer.url();
            o.engine.cloudHosts.gemini = peer.url();
            // Well under the 5 seconds the tests wait, so a model that does not answer is given up
            // within a test's patience.
            o.engine.modelTimeouts.answer = std::chrono::milliseconds(1500);
        };
    }
    // An OpenAI set-up saved with the view's key.
    void saveCloudSetUp() {
        // Saves through the engine and not the panel, so a test can begin with a set-up that is
        // already there. Call it after startState() and before open().
        CloudConfig saved;
        saved.apiKey = kViewKey;
        saved.model = QStringLiteral("gpt-4o");
        runTask(engine().ai().connectCloudLlm(saved));
    }
    void openCloud(ViewHarness& view) {
        ASSERT_TRUE(press(view, QStringLiteral("segment-cloud")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("cloud-panel")));
    }
};

TEST_F(CloudViewsTest, TheKeyFieldTestsOnEnterAndUseSaves) {
    // The first request is refused and later ones get a list with a single model, so the same
    // typed key fails once and then passes.
    peer.then(
        HttpPeer::raw(R"({"error":{"message":"Incorrect API key provided"}})", 401, "application/json"));
    peer.otherwise(HttpPeer::json(Json{{"data", Json::array({Json{{"id", "gpt-4o"}}})}}));
    startState();
    auto view = open();
    openCloud(*view);
    EXPECT_EQ(engine().ai().source(), AiSources::kLocal) << "choosing the cloud source switches nothing yet";
    EXPECT_TRUE(shown(*view, QStringLiteral("hearing-row")));
    EXPECT_FALSE(shown(*view, QStringLiteral("thinking-row")));
    EXPECT_FALSE(shown(*view, QStringLiteral("cloud-use"))->isEnabled());
    // Taken before anything is typed. These windows only open the panel and test no key, which
    // keeps the request count below at 1.
    shoot(QStringLiteral("cloud-panel-nothing"), [&](ViewHarness& each) { openCloud(each); });

    view->type(QStringLiteral("cloud-api-key"), kViewKey);
    // Goes to the window, so it relies on the key field still having the focus that typing gave
    // it.
    QTest::keyClick(view->window(), Qt::Key_Return);
    // The message appears only when there is a result, so its coming into view marks the end of
    // the first test.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textOf(*view, "cloud-message") != QStringLiteral("<not shown>"); }, 5000));
    EXPECT_EQ(textOf(*view, "cloud-message"),
              QStringLiteral("OpenAI: the key was rejected (Incorrect API key provided)"));
    EXPECT_EQ(shown(*view, QStringLiteral("cloud-message"))->property("color").value<QColor>(),
              QColor("#E5484D"));
    EXPECT_FALSE(shown(*view, QStringLiteral("cloud-use"))->isEnabled());
    EXPECT_EQ(peer.seen().size(), 1u) << "Enter runs the test";

    // The key is still in the field; this second request gets the standing answer with "gpt-4o".
    ASSERT_TRUE(press(*view, QStringLiteral("cloud-test")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(*view, QStringLiteral("cloud-use"))->isEnabled(); }, 5000));
    EXPECT_EQ(shown(*view, QStringLiteral("cloud-message"))->property("color").value<QColor>(),
              QColor("#2BB673"));
    EXPECT_FALSE(shown(*view, QStringLiteral("cloud-model"))) << "one model needs no choice";
    ASSERT_TRUE(press(*view, QStringLiteral("cloud-use")));
    // The engine's source changes here and not when the segment was pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().ai().source() == AiSources::kCloud; }, 5000));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("cloud-summary")));
    EXPECT_EQ(textOf(*view, "cloud-summary-title"), QStringLiteral("OpenAI · gpt-4o"));
    EXPECT_EQ(view->root()->findChild<EngineSetupModel*>()->shownSource(), AiSources::kCloud);
    // The set-up is now saved, so each new window opens on the summary without choosing the cloud
    // segment first.
    shoot(QStringLiteral("cloud-panel-ready"),
          [&](ViewHarness& each) { ASSERT_TRUE(waitShown(each, QStringLiteral("cloud-summary"))); });
}

TEST_F(CloudViewsTest, ARefusalAndATestUnderWayInEachLook) {
    // Three windows each send a test, so the refusal has to be a standing answer and not one used
    // up by the first look.
    peer.otherwise(
        HttpPeer::raw(R"({"error":{"message":"Incorrect API key provided"}})", 401, "application/json"));
    startState();
    auto typeAndTest = [](ViewHarness& view) {
        view.type(QStringLiteral("cloud-api-key"), kViewKey);
        ASSERT_TRUE(press(view, QStringLiteral("cloud-test")));
    };
    shoot(QStringLiteral("cloud-panel-failed"), [&](ViewHarness& each) {
        openCloud(each);
        typeAndTest(each);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return textOf(each, "cloud-message")
                    .startsWith(QStringLiteral("OpenAI: the key was rejected"));
            },
            5000));
    });
    // Replaces the refusal for the next three windows. A held request gets no answer, which keeps
    // the panel in its testing stage while the picture is taken.
    peer.otherwise(peer.hold());
    shoot(QStringLiteral("cloud-panel-testing"), [&](ViewHarness& each) {
        openCloud(each);
        typeAndTest(each);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !shown(each, QStringLiteral("cloud-test"))->isEnabled(); }, 5000));
    });
}

// The panel may say that a key is saved, but must not hand it back, either in the field or
// anywhere else in the window.
TEST_F(CloudViewsTest, ASavedKeyNeverReachesTheView) {
    startState();
    saveCloudSetUp();
    auto view = open();
    ASSERT_TRUE(waitShown(*view, QStringLiteral("cloud-summary")));
    ASSERT_TRUE(press(*view, QStringLiteral("cloud-change")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("cloud-api-key")));
    QQuickItem* field = shown(*view, QStringLiteral("cloud-api-key"));
    EXPECT_TRUE(field->property("text").toString().isEmpty());
    EXPECT_FALSE(field->property("placeholderText").toString().isEmpty()) << "dots stand for the saved key";
    // Searches every text in the window, inputs included, so a key shown in a summary or a message
    // would be caught as well.
    EXPECT_FALSE(shownTexts(view->window()->contentItem()).join(u'\n').contains(kViewKey));
    view->savePng(QStringLiteral("cloud-panel-change"));
}

TEST_F(CloudViewsTest, TestingShowsItIsUnderWay) {
    peer.then(peer.hold());
    startState();
    auto view = open();
    openCloud(*view);
    view->type(QStringLiteral("cloud-api-key"), kViewKey);
    ASSERT_TRUE(press(*view, QStringLiteral("cloud-test")));
    // The request must have reached the peer before release() below, which needs one to answer.
    ASSERT_TRUE(peer.waitForRequests(1));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown(*view, QStringLiteral("cloud-test"))->isEnabled(); }, 5000));
    // An empty list is a good connection without a usable model, so the test ends with its own
    // message and the button comes back.
    peer.release(platform::http::Response::json(Json{{"data", Json::array()}}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(*view, QStringLiteral("cloud-test"))->isEnabled(); }, 5000));
    EXPECT_EQ(textOf(*view, "cloud-message"),
              QStringLiteral("Connected, but no chat models were found on this account."));
}

// Here a cloud set-up is really in use, so both the engine's source and the view have to return to
// local.
TEST_F(CloudViewsTest, DisconnectReturnsToTheOllamaView) {
    startState();
    saveCloudSetUp();
    auto view = open();
    ASSERT_TRUE(press(*view, QStringLiteral("cloud-disconnect")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("thinking-row")));
    EXPECT_FALSE(shown(*view, QStringLiteral("cloud-panel")));
    EXPECT_EQ(engine().ai().source(), AiSources::kLocal);
}

TEST_F(CloudViewsTest, CancelWithNothingSavedGoesBackToTheEnginesSource) {
    startState();
    auto view = open();
    openCloud(*view);
    ASSERT_TRUE(press(*view, QStringLiteral("cloud-cancel")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("thinking-row")));
    // shownSource() is the panel's choice, which openCloud() moved away from the engine's;
    // cancelling must bring the two together again.
    EXPECT_EQ(view->root()->findChild<EngineSetupModel*>()->shownSource(), AiSources::kLocal);
}

} // namespace
} // namespace harlune::desk
