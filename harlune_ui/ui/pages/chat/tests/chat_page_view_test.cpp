/*
 * Runs the whole chat page in a window and checks what a user sees and clicks, from the greeting
 * to the allow dialog and the history panel. load() builds the page with the scripted model under
 * the name app, and converse() leaves a turn half answered; the tests then look items up by name
 * and wait for changes that arrive later. A second load() works with the same model, so what an
 * earlier round recorded stays there until the test clears it.
 */
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/chat/tests/chat_page_fixture.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace harlune::ui::testing {
namespace {

// The whole chat page in a window, over the scripted assistant and a real database.
class ChatPageView : public ::testing::Test {
protected:
    void SetUp() override {
        ChatPageModel::forgetOpenChats();
        ASSERT_TRUE(folder.isValid());
        db = Db::openFile(folder.filePath(QStringLiteral("engine.db")));
        data = std::make_unique<FlakyData>(*db);
        model.dataService = data.get();
        model.userValue = User{7, QStringLiteral("Ann"), QStringLiteral("ann"), Role::owner};
        model.tools = 3;
    }

    // Waits for warmed before the first grab. A repeated load passes that wait at once unless the
    // test has cleared the list.
    void load(Look look = {}, QSize size = {1000, 760}) {
        // The page is 32 less tall than the window: a height of 760 gives 728.
        root = view.load(QStringLiteral("ChatPage { width: parent.width; height: %1; model: app }")
                             .arg(size.height() - 32),
                         size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model.warmed.isEmpty(); }, 3000));
        view.grab();
    }
    // The model is a child of the loaded page, so it is looked up at each call and not kept across
    // loads.
    ChatPageModel* page() const { return root->findChild<ChatPageModel*>(); }
    // Starts at the window's content item and not at root, so that items outside the page's own
    // tree are found too.
    QQuickItem* inWindow(const QString& name) { return findItem(view.window()->contentItem(), name); }
    bool shows(const QString& name) {
        QQuickItem* item = inWindow(name);
        return item && item->isVisible();
    }

    // Leaves the turn open: a plan, a tool call and text have arrived, but the gate is not given,
    // so the page stays busy until the test gives it.
    void converse() {
        page()->input()->setText(QStringLiteral("Which orders came in today?"));
        page()->sendNow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model.requests.isEmpty(); }, 3000));
        const AgentReplyRequest& request = model.requests.last();
        request.onEvent(
            toolEvent(QStringLiteral("update_plan"),
                      Json{{"steps", Json::array({Json{{"step", "List today’s orders"}, {"status", "done"}},
                                                  Json{{"step", "Sum them up"}, {"status", "doing"}}})}}));
        request.onEvent(
            toolEvent(QStringLiteral("list_orders"), Json{{"day", "today"}},
                      QStringLiteral("[{\"id\":1,\"name\":\"Sam\"},{\"id\":2,\"name\":\"Lily\"}]")));
        request.onText(QStringLiteral("Two orders came in today: **Sam** and **Lily**."));
        view.grab();
    }

    QTemporaryDir folder;
    std::unique_ptr<Db> db;
    std::unique_ptr<FlakyData> data;
    ScriptedChatModel model;
    // Declared after the model the page points to, so the view is torn down first.
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Chat"}};
    QQuickItem* root = nullptr;
};

// A look with the name used for it in failure messages and picture files.
struct LookCase {
    const char* name;
    Look look;
};
// The first flag turns on dark colours, the second the right-to-left layout, so the rtl case is a
// light one.
const LookCase kLooks[] = {{"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};

// No question is sent, so each round starts from the same empty chat and needs no clearing up.
TEST_F(ChatPageView, AnEmptyChatGreetsAndOffersFourIdeas) {
    for (const LookCase& c : kLooks) {
        load(c.look);
        EXPECT_TRUE(shows(QStringLiteral("chat-empty"))) << c.name;
        EXPECT_EQ(view.property("chat-empty", "text").toString(), QStringLiteral("Hi, I’m Duz"));
        EXPECT_EQ(view.property("chat-welcome", "text").toString(),
                  QStringLiteral("Ask me anything about your business, or tell me what to do."));
        EXPECT_EQ(view.property("chat-subtitle", "text").toString(), QStringLiteral("3 tools · stub-model"));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(shows(QStringLiteral("chat-idea-%1").arg(i))) << i;
        EXPECT_EQ(unnamedIconButtons(root), QStringList{}) << c.name;
        view.savePng(QStringLiteral("chat-empty-") + QString::fromLatin1(c.name));
    }
}

// Ideas are numbered from 0, so this clicks the third one. The click alone sends its text, and the
// greeting makes way for the messages.
TEST_F(ChatPageView, AnIdeaIsSentAsTheQuestion) {
    load();
    clickItem(view.window(), inWindow(QStringLiteral("chat-idea-2")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model.requests.isEmpty(); }, 3000));
    EXPECT_EQ(model.requests.last().messages.last().content(), QStringLiteral("Summarise my latest calls"));
    EXPECT_FALSE(shows(QStringLiteral("chat-empty")));
}

// Each look goes through a whole turn: first the half-written answer, with the status line shown
// and a new chat blocked, then the finished one, with both reversed.
TEST_F(ChatPageView, AConversationShowsItsToolNoteWorkCardAndStatus) {
    for (const LookCase& c : kLooks) {
        load(c.look);
        converse();
        EXPECT_TRUE(shows(QStringLiteral("chat-messages"))) << c.name;
        EXPECT_TRUE(shows(QStringLiteral("chat-work-card"))) << c.name;
        EXPECT_TRUE(shows(QStringLiteral("chat-status"))) << c.name;
        EXPECT_EQ(view.property("chat-subtitle", "text").toString(), QStringLiteral("Writing the answer…"));
        // "New chat" waits until the answer is written.
        EXPECT_FALSE(inWindow(QStringLiteral("chat-new"))->isEnabled());
        view.savePng(QStringLiteral("chat-answering-") + QString::fromLatin1(c.name));
        model.gates.back()->give(QStringLiteral("Two orders came in today: **Sam** and **Lily**."));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page()->busy(); }, 3000));
        view.grab();
        EXPECT_FALSE(shows(QStringLiteral("chat-status")));
        EXPECT_TRUE(inWindow(QStringLiteral("chat-new"))->isEnabled());
        // load() and converse() wait for these lists to fill, so an old entry would end the wait
        // before the new page has done anything. Forgetting the open chat keeps the next page from
        // reopening this one.
        model.requests.clear();
        model.gates.clear();
        model.warmed.clear();
        ChatPageModel::forgetOpenChats();
    }
}

// Asks twice within one running turn, once for each button, and expects the clicked button to
// decide the result that the tool's caller gets.
TEST_F(ChatPageView, AWritingToolRunsOnlyWhenTheOwnerAllowsIt) {
    load();
    converse();
    const AgentReplyRequest request = model.requests.last();
    ToolBinding binding;
    binding.serverName = QStringLiteral("Shop");
    binding.tool = McpTool::fromJson(Json{{"name", "cancel_order"},
                                          {"title", "Cancel an order"},
                                          {"description", "Cancels an order and tells the customer."}});
    binding.fnName = QStringLiteral("cancel_order");
    struct Case {
        const char* button;
        bool allowed;
    };
    for (const Case& c : {Case{"chat-allow", true}, Case{"chat-dont-allow", false}}) {
        // Only started here. Running it to its end at this point would never finish, because its
        // result depends on the click further down.
        QCoro::Task<bool> asking = request.confirm(binding, Json{{"id", 12}, {"note", "<b>late</b>"}});
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return shows(QStringLiteral("chat-allow-dialog")) || shows(QStringLiteral("chat-allow"));
            },
            3000));
        EXPECT_EQ(inWindow(QStringLiteral("chat-allow-tool"))->property("text").toString(),
                  QStringLiteral("Shop › Cancel an order"));
        // The tags in the note must reach the text unchanged. The space after the colon belongs to
        // the dialog's spaced JSON, unlike the compact form of dumpJsonQ.
        EXPECT_TRUE(inWindow(QStringLiteral("chat-allow-args"))
                        ->property("text")
                        .toString()
                        .contains(QStringLiteral("\"note\": \"<b>late</b>\"")));
        if (c.allowed)
            view.savePng(QStringLiteral("chat-allow-dialog"));
        clickItem(view.window(), inWindow(QString::fromLatin1(c.button)));
        EXPECT_EQ(platform::testing::runTask(std::move(asking)), c.allowed) << c.button;
        // The dialog has to be gone before the next round, or the wait at the top would accept the
        // old one.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !shows(QStringLiteral("chat-allow")); }, 3000));
    }
}

// One button works both ways, and its label names the place it leads to: Talk while the chat is
// shown, Chat while the talk panel is.
TEST_F(ChatPageView, TheTalkButtonSwapsTheChatForTheTalkPanel) {
    load();
    EXPECT_EQ(view.property("chat-talk", "label").toString(), QStringLiteral("Talk"));
    clickItem(view.window(), inWindow(QStringLiteral("chat-talk")));
    view.grab();
    EXPECT_TRUE(shows(QStringLiteral("chat-talk-panel")));
    EXPECT_FALSE(shows(QStringLiteral("chat-empty")));
    EXPECT_FALSE(shows(QStringLiteral("chat-input")));
    EXPECT_EQ(view.property("chat-talk", "label").toString(), QStringLiteral("Chat"));
    clickItem(view.window(), inWindow(QStringLiteral("chat-talk")));
    view.grab();
    EXPECT_FALSE(shows(QStringLiteral("chat-talk-panel")));
    EXPECT_TRUE(shows(QStringLiteral("chat-empty")));
}

TEST_F(ChatPageView, TheHistoryPanelOpensOverTheWindowAndOpensAChat) {
    load();
    converse();
    model.gates.back()->give(QStringLiteral("Two."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page()->busy(); }, 3000));
    // Read before startNewChat(), which clears the page's chat id.
    const qint64 chat = *page()->chatId();
    page()->startNewChat();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page()->chatId(); }, 3000));
    clickItem(view.window(), inWindow(QStringLiteral("chat-history")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shows(QStringLiteral("chat-history-title")); }, 3000));
    view.grab();
    // Opens the chat through the feed and not by a click on its entry; the panel then has to close
    // by itself.
    page()->historyFeed()->onOpen(QString::number(chat));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->chatId() == chat; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shows(QStringLiteral("chat-history-title")); }, 3000));
}

// The checks put the limit at 860: a width of 1000 expects the wide page and the model picker, 760
// expects neither. Both rounds have the same installed model, so only the width differs.
TEST_F(ChatPageView, ANarrowWindowDropsTheCardFrameAndTheModelPicker) {
    model.ollama = true;
    for (const int width : {1000, 760}) {
        model.installed = {installedModel(QStringLiteral("gemma3:4b"))};
        load({}, {width, 760});
        EXPECT_EQ(shows(QStringLiteral("chat-model")), width > 860) << width;
        EXPECT_EQ(inWindow(QStringLiteral("chat-page"))->property("wide").toBool(), width > 860) << width;
        if (width < 861)
            view.savePng(QStringLiteral("chat-narrow"));
    }
}

} // namespace
} // namespace harlune::ui::testing
