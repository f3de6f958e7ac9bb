/*
 * Checks the history from its lines to its dialogs, swipe and sheet rules, with time held at
 * historyNow. The HistoryRows tests call historyRows directly. The ChatHistoryList tests drive a
 * model over a ChatStore and then read the recorded calls, the rows and the snack host. The plain
 * store's tasks never suspend, so results are checked right after a call; SlowStore adds a wait
 * for the one test where a delete must still be running when the list goes. Case tables print
 * their name or input when an expectation fails.
 */
#include "harlune_ui/ui/chat_history/chat_history_list_model.h"

#include "harlune_ui/ui/chat_history/chat_history_rows.h"
#include "harlune_ui/ui/chat_history/show_chat_history.h"
#include "harlune_ui/ui/chat_history/tests/chat_history_fixture.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/wakeup.h"
#include "platform/testing/category_messages.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui::testing {
namespace {

// Each line as "key|text|time", headings as "key|TEXT".
QStringList describeRows(const std::vector<ChatHistoryRow>& rows) {
    QStringList out;
    for (const ChatHistoryRow& row : rows) {
        // A chat without a time ends in a bare bar, as in "conversation-c6|Old notes|".
        if (row.kind == ChatHistoryRow::Kind::group)
            out << row.key + u'|' + row.text;
        else
            out << row.key + u'|' + row.text + u'|' + row.timeText;
    }
    return out;
}

// The result points to the given clock, which must outlive it.
HistoryClock clockAt(platform::ManualClock& clock) {
    return HistoryClock{&clock, historyZone()};
}

// c2 at 00:01 and c3 at 23:59 the evening before are two minutes apart but fall under different
// headings: calendar days decide, not elapsed hours. c5 and c6 share one Older heading, one by its
// date and the other for want of a time.
TEST(HistoryRows, groupsTheChatsUnderTheirDays) {
    platform::ManualClock clock(historyNow.toMSecsSinceEpoch());
    EXPECT_EQ(
        describeRows(historyRows(weekOfChats(), {}, std::nullopt, {}, clockAt(clock))),
        QStringList({"chat-group-Today|TODAY", "conversation-c1|Pizza orders|08:30",
                     "conversation-c2|Opening hours|00:01", "chat-group-Yesterday|YESTERDAY",
                     "conversation-c3|Staff rota|Mon 14 Apr", "chat-group-Previous 7 days|PREVIOUS 7 DAYS",
                     "conversation-c4|Menu prices|Thu 10 Apr", "chat-group-Older|OLDER",
                     "conversation-c5|Supplier call|Sun 2 Mar", "conversation-c6|Old notes|"}));
}

// Nothing is sorted or merged, so Older and Today both come twice. Heading keys therefore repeat
// within a list and cannot serve as unique identifiers, unlike the chat keys, which are built from
// ids.
TEST(HistoryRows, aGroupSeenBeforeGetsItsHeadingAgainInTheCallersOrder) {
    platform::ManualClock clock(historyNow.toMSecsSinceEpoch());
    const QList<ChatHistoryEntry> unsorted{
        {"a", "Old notes", std::nullopt},
        {"b", "Pizza orders", at(2025, 4, 15, 8, 0)},
        {"c", "Staff rota", at(2025, 4, 15, 7, 0)},
        {"d", "Supplier call", at(2025, 3, 1, 7, 0)},
        {"e", "Opening hours", at(2025, 4, 15, 6, 0)},
    };
    QStringList keys;
    for (const ChatHistoryRow& row : historyRows(unsorted, {}, std::nullopt, {}, clockAt(clock)))
        keys << row.key;
    EXPECT_EQ(keys, QStringList({"chat-group-Older", "conversation-a", "chat-group-Today", "conversation-b",
                                 "conversation-c", "chat-group-Older", "conversation-d", "chat-group-Today",
                                 "conversation-e"}));
}

// The key is built from the default English labels and the text from the given ones, so code that
// finds a heading by key works in either language.
TEST(HistoryRows, persianHeadingsKeepTheirEnglishKeys) {
    platform::ManualClock clock(historyNow.toMSecsSinceEpoch());
    const auto rows = historyRows(weekOfChats(), {}, std::nullopt, persianLabels(), clockAt(clock));
    QStringList headings;
    for (const ChatHistoryRow& row : rows) {
        if (row.kind == ChatHistoryRow::Kind::group)
            headings << row.key + u'|' + row.text;
    }
    EXPECT_EQ(headings, QStringList({"chat-group-Today|امروز", "chat-group-Yesterday|دیروز",
                                     "chat-group-Previous 7 days|هفت روز گذشته",
                                     "chat-group-Older|قدیمی‌تر"}));
    // The labels' own formatter makes every time text, the day's and the older ones alike.
    EXPECT_EQ(rows.at(1).timeText, "۰۸:۳۰");
    EXPECT_EQ(rows.at(4).timeText, "۲۳:۵۹");
}

// The search is plain text: "(" has no special meaning and simply matches nothing. Blanks around
// it are dropped, but those inside count, so "pizza  orders" with two spaces misses "Pizza
// orders". A search of blanks alone filters nothing.
TEST(HistoryRows, searchMatchesTitlesOnlyTrimmedAndWithoutCase) {
    platform::ManualClock clock(historyNow.toMSecsSinceEpoch());
    struct Case {
        const char* search;
        QStringList ids;
    };
    const Case cases[] = {
        {"", {"c1", "c2", "c3", "c4", "c5", "c6"}},
        {"  PIZZA  ", {"c1"}},
        {"pizza", {"c1"}},
        {"   ", {"c1", "c2", "c3", "c4", "c5", "c6"}},
        {"o", {"c1", "c2", "c3", "c6"}},
        {"es", {"c4", "c6"}},
        {"pepperoni", {}},
        {"pizza orders", {"c1"}},
        {"pizza  orders", {}},
        {"\t\nrota\n", {"c3"}},
        {"(", {}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const ChatHistoryRow& row :
             historyRows(weekOfChats(), c.search, std::nullopt, {}, clockAt(clock))) {
            if (row.kind == ChatHistoryRow::Kind::chat)
                ids << row.chatId;
        }
        EXPECT_EQ(ids, c.ids) << c.search;
    }
}

TEST(HistoryRows, theCurrentChatIsSelectedAndSaysSo) {
    platform::ManualClock clock(historyNow.toMSecsSinceEpoch());
    const auto rows = historyRows(weekOfChats(), {}, QStringLiteral("c3"), {}, clockAt(clock));
    for (const ChatHistoryRow& row : rows)
        EXPECT_EQ(row.current, row.chatId == "c3") << row.key.toStdString();
    // Headings take up lines too: 0 is Today, 1 and 2 are c1 and c2, 3 is Yesterday and 4 is c3.
    EXPECT_EQ(rows.at(1).accessibleName, "Pizza orders, 08:30");
    EXPECT_EQ(rows.at(4).accessibleName, "Staff rota, Mon 14 Apr, open now");
    // Without a time the separator stays and nothing follows it.
    EXPECT_EQ(rows.back().accessibleName, "Old notes, ");
    // An empty id is an id like any other, and no current chat marks none.
    for (const ChatHistoryRow& row : historyRows(weekOfChats(), {}, std::nullopt, {}, clockAt(clock)))
        EXPECT_FALSE(row.current);
}

// A list model bound to a filled store. The order of the members matters: the list goes before the
// store whose feed it uses, and the tester goes before the rows it watches.
struct ListUnderTest {
    ChatStore store{weekOfChats()};
    ChatHistoryListModel list;
    // Checks the rows model on every signal it sends and aborts the test on an inconsistent one,
    // so each test using this struct also covers setRows.
    QAbstractItemModelTester tester{list.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal};

    ListUnderTest() { list.setFeed(&store.feed); }

    QStringList ids() {
        QStringList out;
        for (const ChatHistoryRow& row : list.rows()->rows()) {
            if (row.kind == ChatHistoryRow::Kind::chat)
                out << row.chatId;
        }
        return out;
    }
};

TEST(ChatHistoryList, redrawsWhenTheNotifierFiresAndKeepsTheSearch) {
    ListUnderTest t;
    // Six chats and four headings.
    EXPECT_EQ(t.list.rows()->rowCount(), 10);
    t.list.setSearchText(QStringLiteral(" o "));
    EXPECT_EQ(t.ids(), QStringList({"c1", "c2", "c3", "c6"}));

    // Dated today and holding an "o", so it passes the active search and belongs at the top once
    // the list redraws.
    t.store.chats.prepend({"c7", "Order of events", at(2025, 4, 15, 8, 55)});
    EXPECT_EQ(t.ids(), QStringList({"c1", "c2", "c3", "c6"})) << "no redraw before the notifier fires";
    t.store.changes.notifyListeners();
    EXPECT_EQ(t.ids(), QStringList({"c7", "c1", "c2", "c3", "c6"}));
    EXPECT_EQ(t.list.searchText(), " o ");

    // A rename keeps the number of lines: only its line changes.
    QSignalSpy resets(t.list.rows(), &QAbstractItemModel::modelReset);
    // Both spies are created after the redraw above, whose reset for the added line must not be
    // counted.
    QSignalSpy changed(t.list.rows(), &QAbstractItemModel::dataChanged);
    // The new title still holds an "o". Had it dropped out of the search, the number of lines
    // would change and the model would reset instead.
    t.store.chats[0].title = QStringLiteral("Orders by phone");
    t.store.changes.notifyListeners();
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 1);
    EXPECT_EQ(t.list.rows()->index(1).data(ChatHistoryRows::TextRole).toString(), "Orders by phone");
    EXPECT_EQ(t.list.rows()->index(1).data(ChatHistoryRows::KeyRole).toString(), "conversation-c7");
}

// The text is worked out whether or not it is shown: "PIZZA" finds c1, so the line stays hidden
// while emptyText already holds the no-match wording. The case typed is kept in the quote,
// although matching ignores it. Blanks alone count as no search, yet the clear button shows
// because the field is not empty.
TEST(ChatHistoryList, theEmptyLineQuotesTheTrimmedSearchAsTyped) {
    ListUnderTest t;
    struct Case {
        const char* search;
        bool shown;
        bool noMatch;
        QString text;
    };
    const Case cases[] = {
        {"  PEPPERONI ", true, true, "No chats match “PEPPERONI”."},
        {"PIZZA", false, true, "No chats match “PIZZA”."},
        {"   ", false, false, "Your chats show here."},
    };
    for (const Case& c : cases) {
        t.list.setSearchText(c.search);
        EXPECT_EQ(t.list.emptyShown(), c.shown) << c.search;
        EXPECT_EQ(t.list.noMatch(), c.noMatch) << c.search;
        EXPECT_EQ(t.list.emptyText(), c.text) << c.search;
        EXPECT_EQ(t.list.clearShown(), true) << c.search;
    }
    t.list.clearSearch();
    EXPECT_FALSE(t.list.clearShown());
    // With no search and no chats, the line is the one for an empty history.
    t.store.chats.clear();
    t.store.changes.notifyListeners();
    EXPECT_TRUE(t.list.emptyShown());
    EXPECT_EQ(t.list.emptyText(), "Your chats show here.");
}

TEST(ChatHistoryList, opensAndStartsChatsThroughTheFeed) {
    ListUnderTest t;
    t.list.open(QStringLiteral("c4"));
    t.list.newChat();
    // A spy records only from its creation, so it has to exist before close is called.
    QSignalSpy closing(&t.list, &ChatHistoryListModel::closeRequested);
    t.list.close();
    // Closing adds no entry here; it shows only as the closeRequested signal.
    EXPECT_EQ(t.store.calls, QStringList({"open c4", "new"}));
    EXPECT_EQ(closing.size(), 1);
}

// The answer is trimmed first and then compared with the current title, case included: "  Staff
// rota " is no change, but "staff rota" is a rename. Undefined and null stand for a cancelled
// dialog. The dialog closes in each case, whether or not the store is called.
TEST(ChatHistoryList, renameCallsOnlyForANewNonBlankTitle) {
    struct Case {
        const char* name;
        QVariant answer;
        QStringList calls;
    };
    const Case cases[] = {
        {"cancelled", QVariant(), {}},
        {"null", QVariant::fromValue(nullptr), {}},
        {"empty", QString(), {}},
        {"blanks", QStringLiteral("   "), {}},
        {"same title", QStringLiteral("Staff rota"), {}},
        {"same title with blanks", QStringLiteral("  Staff rota \t"), {}},
        {"other case", QStringLiteral("staff rota"), {"rename c3 to staff rota"}},
        {"new title trimmed", QStringLiteral("  Rota for May "), {"rename c3 to Rota for May"}},
    };
    for (const Case& c : cases) {
        // A fresh store per case keeps the recorded calls apart.
        ListUnderTest t;
        t.list.choose(QStringLiteral("c3"), QStringLiteral("rename"));
        ASSERT_TRUE(t.list.renameOpen()) << c.name;
        EXPECT_EQ(t.list.dialogTitle(), "Staff rota") << c.name;
        t.list.finishRename(c.answer);
        EXPECT_FALSE(t.list.renameOpen()) << c.name;
        EXPECT_EQ(t.store.calls, c.calls) << c.name;
    }
}

// Unlike a failed delete, a failed rename shows no snack bar even with a host above the view. The
// exception leaves renameTo and ends up as one logged line of the platform's async category.
TEST(ChatHistoryList, aFailedRenameIsLeftToTheApplicationsHandler) {
    ListUnderTest t;
    SnackMessenger host;
    QQuickItem view(&host);
    t.list.setView(&view);
    t.store.failRename = QStringLiteral("The store is read-only.");
    // Collecting has to start before the rename, since the failure is logged during finishRename.
    platform::testing::CategoryMessages logged("platform.async");
    t.list.startRename(QStringLiteral("c1"));
    t.list.finishRename(QStringLiteral("Pizza"));
    EXPECT_EQ(t.store.calls, QStringList({"rename c1 to Pizza"}));
    EXPECT_FALSE(host.showing());
    ASSERT_EQ(logged.lines.size(), 1);
    EXPECT_TRUE(logged.lines.at(0).contains("The store is read-only.")) << logged.lines.at(0).toStdString();
}

// The comparison is exact, so "Rename" and an empty value count as delete. Such a value removes
// nothing by itself, because it only opens the confirmation.
TEST(ChatHistoryList, anyMenuChoiceButRenameAsksAboutDeleting) {
    struct Case {
        const char* value;
        bool rename;
    };
    const Case cases[] = {{"rename", true}, {"delete", false}, {"", false}, {"Rename", false}};
    for (const Case& c : cases) {
        ListUnderTest t;
        t.list.choose(QStringLiteral("c2"), c.value);
        EXPECT_EQ(t.list.renameOpen(), c.rename) << c.value;
        EXPECT_EQ(t.list.deleteOpen(), !c.rename) << c.value;
        if (!c.rename) {
            EXPECT_EQ(t.list.deleteBody(), "“Opening hours” is deleted for good.");
        }
    }
}

// The store is called only after a yes. When it fails, the chat stays listed, one line is logged,
// and the snack bar shows the fixed wording from the labels rather than the store's "Disk full.".
// Without a host, the logged line is the only trace of the failure.
TEST(ChatHistoryList, deleteAsksFirstAndShowsOneLineWhenTheStoreFails) {
    struct Case {
        const char* name;
        bool yes;
        QString failure;
        bool withHost;
        QStringList calls;
        QString snack;
        QStringList idsAfter;
    };
    const QStringList all{"c1", "c2", "c3", "c4", "c5", "c6"};
    const Case cases[] = {
        {"kept", false, {}, true, {}, {}, all},
        {"deleted", true, {}, true, {"delete c2"}, {}, {"c1", "c3", "c4", "c5", "c6"}},
        {"store fails",
         true,
         "Disk full.",
         true,
         {"delete c2"},
         "Couldn’t delete it. Please try again.",
         all},
        {"store fails, no host", true, "Disk full.", false, {"delete c2"}, {}, all},
    };
    for (const Case& c : cases) {
        ListUnderTest t;
        SnackMessenger host;
        QQuickItem page(&host);
        // Has no parent, so no host is found above it and the lookup goes on to the snack origin,
        // if the case sets one.
        QQuickItem view;
        t.list.setView(&view);
        if (c.withHost)
            t.list.setSnackOrigin(&page);
        t.store.failDelete = c.failure;
        platform::testing::CategoryMessages logged("harlune.ui.chat_history");
        t.list.startDelete(QStringLiteral("c2"));
        ASSERT_TRUE(t.list.deleteOpen()) << c.name;
        t.list.answerDelete(c.yes);
        EXPECT_FALSE(t.list.deleteOpen()) << c.name;
        EXPECT_EQ(t.store.calls, c.calls) << c.name;
        EXPECT_EQ(host.text(), c.snack) << c.name;
        EXPECT_EQ(t.ids(), c.idsAfter) << c.name;
        EXPECT_EQ(logged.lines.size(), c.failure.isEmpty() ? 0 : 1) << c.name;
    }
}

// Both items have a host at first and the view's wins. Taking the view away leaves the origin's,
// and taking that away too leaves null, which callers of snackHost have to expect.
TEST(ChatHistoryList, theSnackHostAboveTheViewComesFirst) {
    ListUnderTest t;
    SnackMessenger nearer;
    QQuickItem view(&nearer);
    SnackMessenger origin;
    QQuickItem page(&origin);
    t.list.setView(&view);
    t.list.setSnackOrigin(&page);
    EXPECT_EQ(t.list.snackHost(), &nearer);
    t.list.setView(nullptr);
    EXPECT_EQ(t.list.snackHost(), &origin);
    t.list.setSnackOrigin(nullptr);
    EXPECT_EQ(t.list.snackHost(), nullptr);
}

// The store answers only when the test lets it (a wake-up: QCoro's signal awaiter cannot take a private
// signal such as objectNameChanged, it binds the hidden argument through a null reference).
struct SlowStore {
    ChatStore store{weekOfChats()};
    platform::Wakeup gate;
    bool fail = false;

    SlowStore() {
        // Replaces only the delete callback; the other callbacks remain those of ChatStore.
        store.feed.onDelete = [this](QString id) { return slowDelete(std::move(id)); };
    }
    QCoro::Task<void> slowDelete(QString id) {
        // Recorded before the wait, so the test can confirm that the delete has begun while it is
        // still held at the gate.
        store.calls << QStringLiteral("delete ") + id;
        co_await gate.wait();
        if (fail)
            throw platform::UserError(QStringLiteral("Disk full."));
    }
};

// The delete is suspended when the list is destroyed. The message can still appear only if
// deleteChat has looked up the host and taken the wording before it waits, and touches no member
// of the list afterwards. The store, the feed and the host all outlive the list here.
TEST(ChatHistoryList, aFailureAfterTheListHasGoneStillReachesTheHostFoundBefore) {
    SlowStore slow;
    slow.fail = true;
    SnackMessenger host;
    QQuickItem page(&host);
    auto list = std::make_unique<ChatHistoryListModel>();
    list->setFeed(&slow.store.feed);
    list->setSnackOrigin(&page);
    list->startDelete(QStringLiteral("c5"));
    list->answerDelete(true);
    EXPECT_EQ(slow.store.calls, QStringList({"delete c5"}));
    // Destroys the list between the request and its answer.
    list.reset();
    QSignalSpy snack(&host, &SnackMessenger::snackChanged);
    slow.gate.wake();
    // The task may resume inside wake or later from the event loop. The count is checked first,
    // because wait only notices signals that arrive after it starts.
    EXPECT_TRUE(snack.size() > 0 || snack.wait(2000));
    EXPECT_EQ(host.text(), "Couldn’t delete it. Please try again.");
}

// An answer counts only while its dialog is open. The first answer closes it, so a yes that
// follows a no deletes nothing, and a second yes cannot delete twice.
TEST(ChatHistoryList, answersAfterTheDialogClosedDoNothing) {
    ListUnderTest t;
    t.list.answerDelete(true);
    t.list.finishRename(QStringLiteral("New"));
    EXPECT_TRUE(t.store.calls.isEmpty());
    t.list.startDelete(QStringLiteral("c1"));
    t.list.answerDelete(false);
    t.list.answerDelete(true);
    EXPECT_TRUE(t.store.calls.isEmpty());
}

// On a row 350 wide the threshold is 0.4 × 350 = 140, so 139 springs back and 140 asks. Left to
// right follows negative drags and right to left positive ones; the other direction gives offset 0
// and never deletes. The offset itself has no upper limit.
TEST(ChatHistorySwipe, followsOnlyTowardTheStartEdge) {
    struct Case {
        qreal dragX;
        bool rtl;
        qreal offset;
        bool deletes;
    };
    const Case cases[] = {
        {-50, false, -50, false},  {-139, false, -139, false}, {-140, false, -140, true},
        {-300, false, -300, true}, {200, false, 0, false},     {0, false, 0, false},
        {50, true, 50, false},     {140, true, 140, true},     {-200, true, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatHistoryListModel::swipeOffset(c.dragX, c.rtl), c.offset) << c.dragX << c.rtl;
        EXPECT_EQ(ChatHistoryListModel::swipeDeletes(c.dragX, 350, c.rtl), c.deletes) << c.dragX << c.rtl;
    }
    // At width 0 the threshold would be 0 and the slightest drag would reach it, so a row without
    // a width must answer no.
    EXPECT_FALSE(ChatHistoryListModel::swipeDeletes(-10, 0, false));
}

// The limit of 900 itself counts as wide, and fractions are not rounded up to it.
TEST(ChatHistoryPresenter, panelFrom900AndTheSheetsDragLimits) {
    const struct {
        qreal width;
        bool panel;
    } widths[] = {{899, false}, {899.5, false}, {900, true}, {1600, true}, {320, false}};
    for (const auto& w : widths)
        EXPECT_EQ(historyUsesPanel(w.width), w.panel) << w.width;

    ChatHistoryPresenter presenter;
    EXPECT_DOUBLE_EQ(presenter.sheetExtent(0.85, 0, 800), 0.85);
    EXPECT_DOUBLE_EQ(presenter.sheetExtent(0.85, 200, 800), 0.6);
    // Dragged up by half the height, 0.85 would become 1.35 and is held at the maximum.
    EXPECT_DOUBLE_EQ(presenter.sheetExtent(0.85, -400, 800), 0.95);
    // A window without a height leaves the share as it was instead of dividing by zero.
    EXPECT_DOUBLE_EQ(presenter.sheetExtent(0.85, 100, 0), 0.85);
    // The smallest height itself keeps the sheet open; only a share below it closes.
    EXPECT_FALSE(presenter.sheetCloses(0.4));
    EXPECT_TRUE(presenter.sheetCloses(0.39));
}

} // namespace
} // namespace harlune::ui::testing
