/*
 * Drives the chat history in a real window and checks what a user would see and what reaches the
 * store. The fixture loads a small QML page bound to the store's feed, opens the history on it
 * through a coroutine, and then clicks, types or drags items found by object name. Most steps
 * finish later in the event loop, so results are polled for rather than read at once. The closed
 * flag ties this together: opening resets it and the coroutine sets it once the history has ended,
 * so a test that loads or opens again first waits for it.
 */
#include "harlune_ui/ui/chat_history/show_chat_history.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/chat_history/chat_history_list_model.h"
#include "harlune_ui/ui/chat_history/tests/chat_history_fixture.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace harlune::ui::testing {
namespace {

// A shown item of that name: hidden subtrees (pooled delegates, closed popups) do not count.
QQuickItem* shownItem(QQuickItem* item, const QString& name) {
    // Null is accepted, so one lookup can feed the next, as in shownItem(shown("conversation-c3"),
    // "conversation-title"). Visibility is tested before the name, so a hidden item with the right
    // name is passed over and the search goes on among its siblings.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    // Depth first in childItems order: when several items share a name, the first one reached
    // wins.
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = shownItem(child, name))
            return found;
    }
    return nullptr;
}

// Polls the event loop until the condition holds or five seconds pass.
bool historySettles(const std::function<bool()>& done) {
    // The condition is tested before the clock, so one that already holds returns true without
    // running the event loop.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        // qWait processes events while it waits, which lets animations and the suspended coroutine
        // move on between two tests of the condition.
        QTest::qWait(5);
    }
    return true;
}

// The labels are taken by value so that they live in the coroutine frame across the suspension.
// The pointers are not owned: closed has to stay valid until the history ends, because it is
// written after the await.
QCoro::Task<void> showAndMark(QQuickItem* page, QQmlComponent* builder, ChatHistoryLabels labels,
                              bool* closed) {
    auto task = showChatHistory(page, builder, std::move(labels));
    co_await std::move(task);
    *closed = true;
}

class ChatHistoryView : public ::testing::Test {
public:
    // A history still open when a test ends closes a turn after its page goes: wait for that here, while the
    // flag it sets is still the fixture's.
    ~ChatHistoryView() override {
        // Without a task no history was opened, as in the buttons test; with closed set, the
        // coroutine has already written its flag.
        if (!task || closed)
            return;
        delete view.find("chat-page");
        EXPECT_TRUE(historySettles([this] { return closed; })) << "the history never closed with its page";
    }

    // The chat page inside a snack host filling a window of that size, with the store's feed in reach.
    void loadPage(QSize size, Look look = {}) {
        // The host is 32 smaller each way than the size asked for, 868 by 728 for {900, 760}. The
        // panel is still expected to be 760 high, so the history measures itself against the
        // window and not against the page.
        const QString body =
            QStringLiteral(
                "SnackHost { objectName: \"snack-host\"; width: %1; height: %2\n"
                "  Item { objectName: \"chat-page\"; anchors.fill: parent\n"
                "    property Component builder: Component { ChatHistoryList { feed: historyFeed } } } }")
                .arg(size.width() - 32)
                .arg(size.height() - 32);
        // QML gets a plain pointer to the fixture's feed under the name that the body binds to.
        // Values a test sets on the feed before this call are there when the page is built.
        ASSERT_TRUE(
            view.load(body, size, look, {{"historyFeed", QVariant::fromValue<QObject*>(&store.feed)}}))
            << view.errors().toStdString();
    }

    // Opens the history from the chat page and waits for it to slide in.
    void open(ChatHistoryLabels labels = {}) {
        QQuickItem* page = view.find("chat-page");
        ASSERT_TRUE(page);
        auto* builder = qvariant_cast<QQmlComponent*>(page->property("builder"));
        ASSERT_TRUE(builder);
        // Reset before the coroutine starts: a test that opens several histories would otherwise
        // find the flag still true from the last one, and its wait for closing would pass at once.
        closed = false;
        task = std::make_unique<QCoro::Task<void>>(showAndMark(page, builder, std::move(labels), &closed));
        // Clicks and drags aim at scene positions, so the list being shown is not enough; the
        // frame around it must also have come to rest.
        ASSERT_TRUE(historySettles([this] { return shown("chat-history-list") && !transitioning(); }));
        view.grab();
    }

    // True until the frame stands at its resting place. A frame that does not exist yet counts as
    // moving, so open() keeps waiting for it.
    bool transitioning() const {
        QQuickItem* panel = any("chat-history-panel");
        QQuickItem* sheet = any("chat-history-sheet");
        QQuickItem* frame = panel ? panel : sheet;
        if (!frame)
            return true;
        const QPointF at = frame->mapToScene({0, 0});
        const QSizeF window = view.window()->size();
        // The panel rests against the left edge or the right one: in a 1000 wide window at x 0, or
        // at x 640, since 640 + 360 = 1000. Both sides of the first comparison are raised by 1
        // because qFuzzyCompare does not work against zero.
        if (panel)
            return !(qFuzzyCompare(at.x() + 1, 1) || qFuzzyCompare(at.x() + 360, window.width()));
        // The sheet rests when its bottom edge meets the window's: in an 800 high window a 680
        // high sheet stops at y 120.
        return !qFuzzyCompare(at.y() + frame->height(), window.height());
    }

    // Whether the dialog (a popup, not an item) of that name is open.
    bool dialogShown(const QString& name) const {
        // Popups are reached through QObject parentage, which may start at either root. The first
        // match decides, even if it is closed, and a dialog not created yet counts as not open.
        for (QObject* top :
             {static_cast<QObject*>(view.window()->contentItem()), static_cast<QObject*>(view.root())}) {
            if (QObject* dialog = top ? top->findChild<QObject*>(name) : nullptr)
                return dialog->property("visible").toBool();
        }
        return false;
    }

    // The search starts at the window's content item and not at the loaded root, so items laid
    // over the page are found too.
    QQuickItem* any(const QString& name) const { return findItem(view.window()->contentItem(), name); }
    QQuickItem* shown(const QString& name) const { return shownItem(view.window()->contentItem(), name); }
    ChatHistoryListModel* listModel() const {
        QQuickItem* list = any("chat-history-list");
        return list ? list->parentItem()->parentItem()->parentItem()->findChild<ChatHistoryListModel*>()
                    : nullptr;
    }
    SnackMessenger* snackHost() const { return qobject_cast<SnackMessenger*>(view.find("snack-host")); }

    // Goes through shown(), so an item that exists but is hidden fails the test instead of
    // receiving a click.
    void click(const QString& name) {
        QQuickItem* item = shown(name);
        ASSERT_TRUE(item) << name.toStdString();
        view.click(item);
    }

    // Drags a chat's row sideways by dx, as a finger or mouse would, and lets go.
    void swipe(const QString& id, qreal dx) {
        QQuickItem* row = shown(QStringLiteral("swipe-") + id);
        ASSERT_TRUE(row);
        const QPoint start = row->mapToScene({row->width() / 2, row->height() / 2}).toPoint();
        QTest::mousePress(view.window(), Qt::LeftButton, {}, start);
        // The way is split into ten moves so that the row sees a continuing drag: for dx -220 the
        // pointer stands at -22, -44 and so on to -220, where the button is released.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(view.window(), start + QPoint(int(dx * step / 10), 0));
        QTest::mouseRelease(view.window(), Qt::LeftButton, {}, start + QPoint(int(dx), 0));
        view.grab();
    }

    // Zero means the row is at rest. A row that is not shown gives -1, so waiting for zero cannot
    // succeed on a missing row.
    qreal rowOffset(const QString& id) const {
        QQuickItem* frame = shown(QStringLiteral("conversation-") + id);
        return frame ? frame->x() : -1;
    }

    // Declared before the view and therefore destroyed after it: the loaded QML points into
    // store.feed.
    ChatStore store{weekOfChats()};
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.ChatHistory"}};
    bool closed{false};
    // Declared last, so it is destroyed first, while the flag its coroutine writes still exists.
    std::unique_ptr<QCoro::Task<void>> task;
};

TEST_F(ChatHistoryView, aSidePanelFrom900AndABottomSheetBelow) {
    struct Case {
        int width;
        bool panel;
    };
    // 900 and 899 sit on either side of the switch; the other two widths lie well inside each
    // form.
    const Case cases[] = {{900, true}, {899, false}, {1400, true}, {480, false}};
    for (const Case& c : cases) {
        loadPage({c.width, 760});
        open();
        EXPECT_EQ(bool(shown("chat-history-panel")), c.panel) << c.width;
        EXPECT_EQ(bool(shown("chat-history-sheet")), !c.panel) << c.width;
        QQuickItem* list = shown("chat-history-list");
        ASSERT_TRUE(list);
        // Three parents up from the list is the item that carries scrollController, which is
        // expected to be set in the sheet and null in the panel.
        QQuickItem* historyView = list->parentItem()->parentItem()->parentItem();
        EXPECT_EQ(historyView->property("scrollController").value<QObject*>() != nullptr, !c.panel)
            << c.width;
        if (c.panel) {
            QQuickItem* panel = shown("chat-history-panel");
            EXPECT_EQ(panel->width(), 360) << c.width;
            EXPECT_EQ(panel->height(), 760) << c.width;
            EXPECT_EQ(panel->mapToScene({0, 0}).x(), c.width - 360) << c.width;
        } else {
            QQuickItem* sheet = shown("chat-history-sheet");
            // 0.85 * 760 is 646; the tolerance of 1 leaves room for rounding to whole pixels.
            EXPECT_NEAR(sheet->height(), 0.85 * 760, 1) << c.width;
            EXPECT_EQ(sheet->width(), c.width) << c.width;
        }
        click("chat-history-close");
        EXPECT_TRUE(historySettles([this] { return closed; })) << c.width;
    }
}

TEST_F(ChatHistoryView, rightToLeftThePanelSitsOnTheLeftAndRowsSwipeToTheRight) {
    // The second flag of the look mirrors the layout; the first one, used by the pictures, makes
    // it dark.
    loadPage({1000, 700}, {false, true});
    open();
    QQuickItem* panel = shown("chat-history-panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->mapToScene({0, 0}).x(), 0);

    // Toward the left is the wrong way here: nothing follows, nothing is asked.
    swipe("c1", -170);
    EXPECT_FALSE(dialogShown("delete-conversation-dialog"));
    swipe("c1", 220);
    EXPECT_TRUE(historySettles([this] { return dialogShown("delete-conversation-dialog"); }));
    click("delete-conversation-keep");
    EXPECT_TRUE(store.calls.isEmpty());
}

TEST_F(ChatHistoryView, everyWayOfClosingEndsTheWait) {
    struct Case {
        const char* name;
        std::function<void(ChatHistoryView&)> close;
    };
    const Case cases[] = {
        {"close button", [](ChatHistoryView& t) { t.click("chat-history-close"); }},
        {"tap on the dimmed rest",
         [](ChatHistoryView& t) {
             // In a 1000 wide window the panel covers x 640 to 1000, so x 200 falls on the dimmed
             // part.
             QTest::mouseClick(t.view.window(), Qt::LeftButton, {}, QPoint(200, 350));
         }},
        {"escape", [](ChatHistoryView& t) { pressKey(t.view.window(), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        loadPage({1000, 700});
        open();
        EXPECT_FALSE(closed) << c.name;
        c.close(*this);
        EXPECT_TRUE(historySettles([this] { return closed; })) << c.name;
        // Waited for separately, since the end of the coroutine and the disappearance of the panel
        // need not fall in the same turn of the event loop.
        EXPECT_TRUE(historySettles([this] { return !shown("chat-history-panel"); })) << c.name;
    }
    // The history goes with the page it was opened from, and the wait ends with it.
    loadPage({1000, 700});
    open();
    delete view.find("chat-page");
    EXPECT_TRUE(historySettles([this] { return closed; }));
}

TEST_F(ChatHistoryView, rowsHeadingsAndTheirKeys) {
    store.feed.currentId = QStringLiteral("c3");
    loadPage({1000, 760});
    open();
    for (const char* name :
         {"chat-group-Today", "chat-group-Yesterday", "chat-group-Previous 7 days", "chat-group-Older",
          "conversation-c1", "chat-menu-c1", "swipe-c1", "conversation-c6", "chat-history-search",
          "chat-history-new", "chat-history-close"})
        EXPECT_TRUE(shown(name)) << name;
    // The item's name keeps the label as written, while the displayed text is in capitals.
    EXPECT_EQ(shown("chat-group-Today")->property("text").toString(), "TODAY");
    EXPECT_EQ(shown("chat-history-title")->property("text").toString(), "Chat history");
    EXPECT_FALSE(shown("chat-history-clear"));
    view.savePng("chat-history-panel-light");

    // The second click needs the history to be still open after the first, so choosing a chat must
    // not close it here. The list of calls also checks their order.
    click("conversation-c4");
    click("chat-history-new");
    EXPECT_EQ(store.calls, QStringList({"open c4", "new"}));
}

TEST_F(ChatHistoryView, searchFiltersAndClears) {
    loadPage({1000, 760});
    open();
    // Blanks around the words and their case must not matter for the match.
    view.type("chat-history-search", QStringLiteral("  PIZZA "));
    EXPECT_TRUE(shown("conversation-c1"));
    EXPECT_FALSE(shown("conversation-c2"));
    EXPECT_TRUE(shown("chat-history-clear"));

    // Typing appends: the field now holds "  PIZZA x", and the message quotes it without the outer
    // blanks.
    view.type("chat-history-search", QStringLiteral("x"));
    QQuickItem* none = shown("chat-history-none");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->property("text").toString(), "No chats match “PIZZA x”.");

    // The search stays while the chats change underneath.
    store.chats.prepend({"c9", "Pizza x large", at(2025, 4, 15, 8, 58)});
    // The listeners have to be told after the list is changed. "Pizza x large" contains the search
    // text when case is ignored, so the new row replaces the message.
    store.changes.notifyListeners();
    view.grab();
    EXPECT_TRUE(shown("conversation-c9"));
    EXPECT_FALSE(shown("chat-history-none"));

    click("chat-history-clear");
    EXPECT_EQ(shown("chat-history-search")->property("text").toString(), "");
    EXPECT_TRUE(shown("conversation-c2"));

    // Blanks alone filter nothing, so the rows stay, but the field is not empty and the clear
    // button shows.
    view.type("chat-history-search", QStringLiteral("   "));
    EXPECT_TRUE(shown("chat-history-clear"));
    EXPECT_TRUE(shown("conversation-c2"));

    // A new history starts with an empty search.
    click("chat-history-close");
    // The first history must have ended before open() resets the flag they share. The page is not
    // reloaded, so the empty field below comes from a newly built list.
    ASSERT_TRUE(historySettles([this] { return closed; }));
    open();
    EXPECT_EQ(shown("chat-history-search")->property("text").toString(), "");
}

TEST_F(ChatHistoryView, renameFromTheMenuCallsOnlyForANewTitle) {
    loadPage({1000, 760});
    open();
    click("chat-menu-c3");
    ASSERT_TRUE(historySettles([this] { return shown("rename-conversation-c3"); }));
    EXPECT_TRUE(shown("delete-conversation-c3"));
    click("rename-conversation-c3");
    ASSERT_TRUE(historySettles([this] { return shown("rename-conversation-field"); }));
    // The field starts with the current title, and what is typed next replaces it, unlike in the
    // search field; appended text would show up in the expected call.
    EXPECT_EQ(shown("rename-conversation-field")->property("text").toString(), "Staff rota");
    // The same title with blanks around it renames nothing.
    view.type("rename-conversation-field", QStringLiteral("  Staff rota  "));
    click("rename-conversation-yes");
    ASSERT_TRUE(historySettles([this] { return !dialogShown("rename-conversation-dialog"); }));
    EXPECT_TRUE(store.calls.isEmpty());

    click("chat-menu-c3");
    ASSERT_TRUE(historySettles([this] { return shown("rename-conversation-c3"); }));
    click("rename-conversation-c3");
    ASSERT_TRUE(historySettles([this] { return shown("rename-conversation-field"); }));
    // The newline submits the dialog, so no click on the confirm button follows. The blanks are
    // gone from the title the store receives.
    view.type("rename-conversation-field", QStringLiteral(" Rota for May \n"));
    ASSERT_TRUE(historySettles([this] { return !dialogShown("rename-conversation-dialog"); }));
    EXPECT_EQ(store.calls, QStringList({"rename c3 to Rota for May"}));
    view.grab();
    // Searched inside c3's own row, because a search of the whole window would return the first
    // title it meets.
    QQuickItem* title = shownItem(shown("conversation-c3"), "conversation-title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), "Rota for May");
}

TEST_F(ChatHistoryView, swipeAsksAndTheRowAlwaysComesBack) {
    // While this text is set, the store's deletes fail. The message expected further down is a
    // general one that does not repeat this reason.
    store.failDelete = QStringLiteral("Disk full.");
    loadPage({1000, 760});
    open();
    // The wrong way (toward the end edge) does nothing.
    swipe("c2", 170);
    EXPECT_FALSE(dialogShown("delete-conversation-dialog"));
    // Not far enough: the row slides back and nothing is asked.
    swipe("c2", -60);
    EXPECT_FALSE(dialogShown("delete-conversation-dialog"));

    // Left to right, a delete is asked for by dragging toward the left: -60 falls short of it and
    // -220 is enough.
    swipe("c2", -220);
    ASSERT_TRUE(historySettles([this] { return dialogShown("delete-conversation-dialog"); }));
    EXPECT_EQ(shown("delete-conversation-body")->property("text").toString(),
              "“Opening hours” is deleted for good.");
    click("delete-conversation-keep");
    EXPECT_TRUE(store.calls.isEmpty());
    // The row slides back after the dialog is answered, so its offset is polled. The same holds
    // below when the delete fails.
    EXPECT_TRUE(historySettles([this] { return rowOffset("c2") == 0; }));

    swipe("c2", -220);
    ASSERT_TRUE(historySettles([this] { return dialogShown("delete-conversation-dialog"); }));
    click("delete-conversation-yes");
    EXPECT_EQ(store.calls, QStringList({"delete c2"}));
    EXPECT_TRUE(historySettles([this] { return rowOffset("c2") == 0; }));
    EXPECT_TRUE(shown("conversation-c2"));
    EXPECT_EQ(snackHost()->text(), "Couldn’t delete it. Please try again.");
    view.savePng("chat-history-delete-failed");

    // A delete that works takes the row away once the store says so, with no message.
    store.failDelete.clear();
    // Blanks the message left by the failed delete; otherwise the last check could not tell
    // whether this delete added one.
    snackHost()->show(QString());
    click("chat-menu-c5");
    ASSERT_TRUE(historySettles([this] { return shown("delete-conversation-c5"); }));
    click("delete-conversation-c5");
    ASSERT_TRUE(historySettles([this] { return shown("delete-conversation-yes"); }));
    click("delete-conversation-yes");
    EXPECT_TRUE(historySettles([this] { return !shown("conversation-c5"); }));
    EXPECT_EQ(snackHost()->text(), "");
}

// Loads the buttons alone and opens no history, so the fixture has nothing to wait for at the end.
TEST_F(ChatHistoryView, theButtonsOpenTheHistoryAndStartChatsOnlyWithAnAction) {
    struct Case {
        const char* name;
        const char* newChat;
        bool showLabel;
        bool enabled;
        qreal width;
    };
    // newChat is pasted into the QML as an expression, so "null" means no action. A width of -1
    // stands for no exact width: the labelled button must just be wider than 34 + 60 = 94.
    const Case cases[] = {
        {"icon only, answering", "null", false, false, 34},
        {"icon only", "() => newTaps++", false, true, 34},
        {"with label", "() => newTaps++", true, true, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(
            view.load(QStringLiteral("ChatHistoryButtons { objectName: \"buttons\"; property int taps: 0;"
                                     " property int newTaps: 0; history: () => taps++; newChat: %1;"
                                     " showLabel: %2 }")
                          .arg(QLatin1String(c.newChat), c.showLabel ? "true" : "false")))
            << view.errors().toStdString();
        QQuickItem* buttons = view.find("buttons");
        view.click("chat-history");
        // Clicked in the disabled case too, where newTaps has to stay 0.
        view.click("chat-new");
        EXPECT_EQ(buttons->property("taps").toInt(), 1) << c.name;
        EXPECT_EQ(buttons->property("newTaps").toInt(), c.enabled ? 1 : 0) << c.name;
        QQuickItem* newChat = view.find("chat-new");
        EXPECT_EQ(newChat->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(newChat->height(), 34) << c.name;
        if (c.width > 0)
            EXPECT_EQ(newChat->width(), c.width) << c.name;
        else
            EXPECT_GT(newChat->width(), 34 + 60) << c.name;
        EXPECT_EQ(view.find("chat-new-label")->isVisible(), c.showLabel) << c.name;
    }
}

TEST_F(ChatHistoryView, pictures) {
    store.feed.currentId = QStringLiteral("c2");
    struct Case {
        const char* name;
        QSize size;
        Look look;
        bool persian;
    };
    const Case cases[] = {
        {"chat-history-panel-dark", {1000, 700}, {true, false}, false},
        {"chat-history-panel-persian-rtl", {1000, 700}, {false, true}, true},
        {"chat-history-sheet-light", {600, 800}, {false, false}, false},
        {"chat-history-sheet-persian-rtl-dark", {600, 800}, {true, true}, true},
    };
    for (const Case& c : cases) {
        // The labels go to the feed and to open() alike, and the title is a separate property of
        // the feed. All are set before the page loads.
        store.feed.labels = c.persian ? persianLabels() : ChatHistoryLabels{};
        store.feed.title = store.feed.labels.title;
        loadPage(c.size, c.look);
        open(store.feed.labels);
        if (c.persian) {
            // The heading is still found as "chat-group-Today": item names do not follow the
            // translated labels.
            EXPECT_EQ(shown("chat-group-Today")->property("text").toString(), "امروز") << c.name;
            EXPECT_EQ(shown("chat-history-title")->property("text").toString(), "گفتگوهای پیشین") << c.name;
        }
        // An empty result counts as a picture that was not saved.
        EXPECT_FALSE(view.savePng(QString::fromLatin1(c.name)).isEmpty());
        click("chat-history-close");
        ASSERT_TRUE(historySettles([this] { return closed; })) << c.name;
    }
}

} // namespace
} // namespace harlune::ui::testing
