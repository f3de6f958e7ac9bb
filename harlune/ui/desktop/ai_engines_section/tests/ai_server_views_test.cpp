#include "harlune/ui/desktop/ai_engines_section/ai_server_panel_model.h"

#include "harlune/ui/desktop/ai_engines_section/tests/ai_server_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"

#include <QColor>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// The name goes into the failure trace and the picture's file name. The flags are dark first, then
// right to left.
const std::pair<const char*, Look> kServerLooks[] = {
    {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};

class AiServerViewsTest : public testing::AiServerTest {
protected:
    // Returns the model held by the panel item itself, so the test and the QML work on the same
    // object. The result is null when the item is missing or its "server" property holds another
    // type, so callers assert on it before use. A value-returning function cannot use ASSERT_TRUE,
    // hence the EXPECT_TRUE on the root.
    AiServerPanelModel* showPanel(Look look = {}) {
        QQuickItem* root = show(
            view, QStringLiteral("AiServerPanel { model: appState; width: parent.width }"), {900, 720}, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        QQuickItem* panel = view.find(QStringLiteral("ai-server-panel"));
        return panel ? qobject_cast<AiServerPanelModel*>(panel->property("server").value<QObject*>())
                     : nullptr;
    }
    // A missing item counts as not visible, so a negative check also passes when the QML has not
    // created the item. Qt reports an item as hidden when one of its ancestors is hidden too.
    bool visible(const char* name) {
        QQuickItem* item = view.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    QString text(const char* name) { return view.property(QString::fromLatin1(name), "text").toString(); }
    bool pressable(const char* name) { return view.property(QString::fromLatin1(name), "enabled").toBool(); }
    void shoot(const QString& shown, const char* look) {
        view.savePng(QStringLiteral("ai-server-panel-") + shown + u'-' + QString::fromLatin1(look));
    }
    // Clears the address through the "Other" chip, then types the stand-in's.
    void typeStandinAddress() {
        view.click(QStringLiteral("ai-server-kind-other"));
        // A failed assert here leaves this helper, not the test that called it.
        ASSERT_EQ(text("ai-server-address"), "");
        view.type(QStringLiteral("ai-server-address"), standinAddress());
    }

    // The modules listed here supply the types that the snippet in showPanel uses without import
    // lines. One harness serves the whole test, even when showPanel runs several times.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.AiEngines")}};
};

TEST_F(AiServerViewsTest, TheFormTestsUsesAndTakesUseBackAfterAnEdit) {
    ASSERT_TRUE(standin.script(Json{{"key", "sk-view-1"}}));
    startState();
    AiServerPanelModel* server = showPanel();
    ASSERT_TRUE(server);
    EXPECT_TRUE(visible("ai-server-form"));
    EXPECT_FALSE(visible("ai-server-summary"));
    EXPECT_EQ(text("ai-server-address"), "http://127.0.0.1:8000/v1");
    // Choosing a chip rewrites the address with its preset, here from port 8000 to port 1234, and
    // moves the selection with it.
    view.click(QStringLiteral("ai-server-kind-lmStudio"));
    EXPECT_EQ(text("ai-server-address"), "http://127.0.0.1:1234/v1");
    EXPECT_TRUE(view.property("ai-server-kind-lmStudio", "selected").toBool());
    EXPECT_FALSE(view.property("ai-server-kind-vllm", "selected").toBool());
    typeStandinAddress();
    view.type(QStringLiteral("ai-server-api-key"), QStringLiteral("sk-view-1"));
    EXPECT_EQ(server->current().apiKey, "sk-view-1");
    // In Qt Quick's TextInput, 2 is the Password echo mode.
    EXPECT_EQ(view.property("ai-server-api-key", "echoMode").toInt(), 2) << "the key shows as dots";
    // This item is shown until a test has listed the server's models. When there is a single one,
    // ai-server-one-model takes its place.
    EXPECT_TRUE(visible("ai-server-model"));
    EXPECT_FALSE(pressable("ai-server-use"));
    EXPECT_TRUE(harlune::ui::testing::unnamedIconButtons(view.root()).isEmpty());

    view.click(QStringLiteral("ai-server-test"));
    // qWaitFor keeps the event loop running, which lets the reply come in. Fifteen seconds is the
    // upper limit, not a fixed delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("ai-server-message"); }, 15'000));
    EXPECT_EQ(text("ai-server-message"), "Connected · the model answered “OK”. Press Use.");
    EXPECT_EQ(view.property("ai-server-message", "color").value<QColor>(), QColor("#2BB673"));
    EXPECT_TRUE(visible("ai-server-one-model"));
    EXPECT_EQ(text("ai-server-one-model"), "Model: qwen3-8b");
    EXPECT_FALSE(visible("ai-server-model"));
    EXPECT_TRUE(pressable("ai-server-use"));

    // Typing in the key field after the good test takes "Use" back.
    view.type(QStringLiteral("ai-server-api-key"), QStringLiteral("x"));
    // There is no wait here: the edit has to withdraw the old result at once, or an untested key
    // could be put to use.
    EXPECT_FALSE(pressable("ai-server-use"));
    EXPECT_FALSE(visible("ai-server-message"));
    // The wrong key now fails in red.
    view.click(QStringLiteral("ai-server-test"));
    // The old message was seen to be gone above, so a visible message now belongs to the second
    // test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("ai-server-message"); }, 15'000));
    EXPECT_EQ(text("ai-server-message"), "The server refused the API key.");
    EXPECT_EQ(view.property("ai-server-message", "color").value<QColor>(), QColor("#E5484D"));
    EXPECT_FALSE(pressable("ai-server-use"));
}

TEST_F(AiServerViewsTest, UseShowsTheSummaryAndChangeTheFormAgain) {
    startState();
    AiServerPanelModel* server = showPanel();
    ASSERT_TRUE(server);
    typeStandinAddress();
    view.click(QStringLiteral("ai-server-test"));
    // "Use" becomes pressable when the test succeeds, so waiting for it covers the whole
    // connection test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressable("ai-server-use"); }, 15'000));
    view.click(QStringLiteral("ai-server-use"));
    ASSERT_TRUE(toasted("Duz now thinks with Other (qwen3-8b)."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("ai-server-summary"); }, 5'000));
    EXPECT_FALSE(visible("ai-server-form"));
    EXPECT_EQ(text("ai-server-summary-title"), "Other · qwen3-8b");
    EXPECT_EQ(text("ai-server-summary-text"),
              "At " + standinAddress() + ". Calls and chats are answered by this server.");
    // Pressing "Use" does more than store the address: it also makes the server the engine's
    // source of answers.
    EXPECT_EQ(engine().ai().source(), AiSources::kOpenAi);
    view.click(QStringLiteral("ai-server-change"));
    EXPECT_TRUE(visible("ai-server-form"));
    // The form comes back with the address in use, not with a chip's preset.
    EXPECT_EQ(text("ai-server-address"), standinAddress());
}

TEST_F(AiServerViewsTest, TwoOrMoreListedModelsShowAChoice) {
    // Two names are enough to turn the single-model line into a choice.
    ASSERT_TRUE(standin.script(Json{{"models", Json::array({"qwen3-8b", "llama-3.1-8b"})}}));
    startState();
    AiServerPanelModel* server = showPanel();
    ASSERT_TRUE(server);
    typeStandinAddress();
    view.click(QStringLiteral("ai-server-test"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("ai-server-model-choice"); }, 15'000));
    // The first listed model is preselected, so the choice does not start empty.
    EXPECT_EQ(view.property("ai-server-model-list", "displayText").toString(), "qwen3-8b");
    EXPECT_FALSE(visible("ai-server-one-model"));
    EXPECT_FALSE(visible("ai-server-model"));
}

TEST_F(AiServerViewsTest, PicturesOfEachState) {
    startState();
    for (const auto& [look, style] : kServerLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(standin.script(Json{{"fault", ""}}));
        AiServerPanelModel* server = showPanel(style);
        ASSERT_TRUE(server);
        shoot("nothing", look);

        typeStandinAddress();
        ASSERT_TRUE(standin.script(Json{{"fault", "stall@/v1/chat/completions"}, {"clear", true}}));
        view.click(QStringLiteral("ai-server-test"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return chats().size() == 1; }, 15'000));
        view.grab();
        EXPECT_EQ(view.property("ai-server-test", "label").toString(), "Testing…");
        EXPECT_FALSE(pressable("ai-server-test"));
        shoot("testing", look);
        // The test clock jumps by the idle limit and the due timers are fired by hand, so the 60
        // seconds in the message pass without real waiting.
        clock.advance(AiServerPanelModel::kPromptIdle);
        engine().timers().fireDue();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server->testing(); }, 5'000));
        view.grab();
        EXPECT_EQ(text("ai-server-message"), "The model did not answer within 60 seconds.");
        shoot("failed", look);

        ASSERT_TRUE(standin.script(Json{{"fault", ""}}));
        view.click(QStringLiteral("ai-server-test"));
        // Waits for the model's own result, because the failed run before it ended with a message
        // too and a visible one would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->ok(); }, 15'000));
        view.grab();
        shoot("ok", look);

        view.click(QStringLiteral("ai-server-use"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return visible("ai-server-summary"); }, 5'000));
        shoot("ready", look);
        // Forgetting the server brings the panel back to its empty form for the next look. The
        // task has to finish before showPanel runs again.
        platform::testing::runTask(engine().ai().forgetOpenAiServer());
    }
}

} // namespace
} // namespace harlune::desk
