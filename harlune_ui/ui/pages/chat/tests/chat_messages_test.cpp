/*
 * Tests the list model behind the chat's messages, together with the text that shows a message's
 * time. The list gives each row a key that stays with it while rows move, and it works out
 * headers, shown text and time text from the rows, the labels and a clock. Many checks look at the
 * signals as well as the values, because a view redraws just what dataChanged names. The time
 * tests come first and use fixed dates, so they do not depend on the day they run.
 */
#include "harlune_ui/ui/pages/chat/chat_messages.h"
#include "harlune_ui/ui/pages/chat/message_time.h"
#include "platform/async/clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using harlune::ChatMessage;
using harlune::ui::ChatLabels;
using harlune::ui::ChatMessages;
using harlune::ui::messageTimeText;

namespace {

// Both the message's time and `now` are built in UTC, so the expected texts are the same in every
// time zone of the machine.
QDateTime utcAt(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

ChatMessage chatRow(const char* role, const char* content = "x") {
    return ChatMessage(QString::fromLatin1(role), QString::fromUtf8(content));
}

} // namespace

// What counts is the calendar day, not the distance: midnight of the same day shows only the
// clock, while 00:01 of the next day, less than six hours ahead of `now`, already carries its
// date. The same day a year earlier shows its date too, without the year.
TEST(ChatMessageTime, TodayShowsTheClockOtherDaysTheDateToo) {
    const QDateTime now = utcAt(2026, 3, 14, 18, 30);
    struct Case {
        QDateTime time;
        const char* shown;
    } const cases[] = {
        {utcAt(2026, 3, 14, 14, 5), "14:05"},         {utcAt(2026, 3, 14, 0, 0), "00:00"},
        {utcAt(2026, 3, 3, 14, 5), "3 Mar 14:05"},    {utcAt(2025, 3, 14, 9, 7), "14 Mar 09:07"},
        {utcAt(2026, 1, 31, 23, 59), "31 Jan 23:59"}, {utcAt(2026, 12, 1, 8, 0), "1 Dec 08:00"},
        {utcAt(2026, 3, 15, 0, 1), "15 Mar 00:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageTimeText(c.time, now), QString::fromLatin1(c.shown))
            << c.time.toString().toStdString();
    EXPECT_EQ(messageTimeText(QDateTime(), now), QString());
}

// The formatter receives the message's time alone, so even a message six years old gets no date
// unless the formatter adds one.
TEST(ChatMessageTime, TheLabelsFormatterDecides) {
    ChatLabels labels;
    labels.messageTime = [](const QDateTime& time) {
        return QStringLiteral("at %1").arg(time.time().hour());
    };
    EXPECT_EQ(messageTimeText(utcAt(2020, 1, 1, 7, 0), utcAt(2026, 1, 1, 7, 0), labels),
              QStringLiteral("at 7"));
}

// Keys are counted up and not reused. The tool row put in at 1 becomes m2 and pushes m1 to row 2;
// a position past the end, such as 99, appends. After replace() the count goes on with m4, so a
// key kept from the old rows cannot hit a new one.
TEST(ChatMessages, KeysGrowAndStayWithTheirRows) {
    ChatMessages list;
    EXPECT_EQ(list.append(chatRow("user")), QStringLiteral("m0"));
    EXPECT_EQ(list.append(chatRow("assistant")), QStringLiteral("m1"));
    EXPECT_EQ(list.insertBefore(1, chatRow("tool")), QStringLiteral("m2"));
    EXPECT_EQ(list.insertBefore(99, chatRow("assistant")), QStringLiteral("m3"));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.keyAt(1), QStringLiteral("m2"));
    EXPECT_EQ(list.rowOf(QStringLiteral("m1")), 2);
    EXPECT_EQ(list.rowOf(QStringLiteral("m9")), -1);
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.rowOf(QStringLiteral("m1")), 1);
    list.replace({chatRow("user")});
    EXPECT_EQ(list.keyAt(0), QStringLiteral("m4"));
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.removeAt(0));
}

// A user row always has a header. Any other row has one only if it is the first row or stands
// right below a user row, so a tool note takes the header and the answer after it goes without.
TEST(ChatMessages, HeaderMarksOwnersAndTheFirstBubbleOfAnAnswer) {
    struct Case {
        std::vector<const char*> roles;
        std::vector<bool> headers;
    } const cases[] = {
        {{"user", "assistant", "assistant"}, {true, true, false}},
        {{"user", "tool", "assistant"}, {true, true, false}},
        {{"assistant"}, {true}},
        {{"user", "user", "assistant", "tool", "assistant", "user", "assistant"},
         {true, true, true, false, false, true, true}},
    };
    for (const Case& c : cases) {
        ChatMessages list;
        for (const char* role : c.roles)
            list.append(chatRow(role));
        for (int row = 0; row < list.count(); ++row) {
            EXPECT_EQ(list.headerAt(row), c.headers.at(static_cast<size_t>(row))) << row;
            EXPECT_EQ(list.data(list.index(row), ChatMessages::HeaderRole).toBool(),
                      c.headers.at(static_cast<size_t>(row)));
        }
    }
}

// The answer moves from row 1 to row 2 and now follows a tool row, so it loses its header although
// its own data is untouched. Without this signal a view would keep showing the old header.
TEST(ChatMessages, InsertingATurnAboveAnAnswerTellsThatRowItsHeaderChanged) {
    ChatMessages list;
    list.append(chatRow("user"));
    list.append(chatRow("assistant"));
    ASSERT_TRUE(list.headerAt(1));
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.insertBefore(1, chatRow("tool"));
    EXPECT_FALSE(list.headerAt(2));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{ChatMessages::HeaderRole});
}

// setContent() finds its row by key or by number. An unknown key and row 3 of a three-row list
// both return false and send no signal, which leaves two signals for the two real changes. A reset
// would make a view rebuild every row for each streamed piece, so none may occur.
TEST(ChatMessages, StreamingChangesOneRowAndKeepsItsRoleKeyTimeAndPictures) {
    ChatMessages list;
    list.append(ChatMessage(QStringLiteral("user"), QStringLiteral("look"), {QStringLiteral("AAAA")}));
    const QString key = list.append(chatRow("assistant", ""), utcAt(2026, 1, 1, 10, 0));
    list.append(chatRow("user"));
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    EXPECT_TRUE(list.setContent(key, QStringLiteral("Hel")));
    EXPECT_TRUE(list.setContent(1, QStringLiteral("Hello")));
    EXPECT_FALSE(list.setContent(QStringLiteral("m77"), QStringLiteral("lost")));
    EXPECT_FALSE(list.setContent(3, QStringLiteral("lost")));
    ASSERT_EQ(changed.count(), 2);
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal.at(0).toModelIndex().row(), 1);
        EXPECT_EQ(signal.at(1).toModelIndex().row(), 1);
    }
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(list.at(1).content(), QStringLiteral("Hello"));
    EXPECT_EQ(list.at(1).role(), QStringLiteral("assistant"));
    EXPECT_EQ(list.keyAt(1), key);
    EXPECT_EQ(list.timeAt(1), utcAt(2026, 1, 1, 10, 0));
    list.setContent(0, QStringLiteral("look again"));
    EXPECT_EQ(list.at(0).images(), QStringList{QStringLiteral("AAAA")});
    // The stored picture is bare base64; the role adds the prefix that lets an image element load
    // it directly.
    EXPECT_EQ(list.data(list.index(0), ChatMessages::ImagesRole).toStringList(),
              QStringList{QStringLiteral("data:image;base64,AAAA")});
}

TEST(ChatMessages, TimesAreShownAgainstTheClockAndUnknownOnesStayEmpty) {
    // Local times, as the list shows them: one written at 14:05 today, one two days before.
    const QDateTime today(QDate(2026, 3, 5), QTime(14, 5));
    // With the clock held at 18:00 on 5 March, "today" is fixed, whatever the real date is.
    platform::ManualClock clock(QDateTime(QDate(2026, 3, 5), QTime(18, 0)).toMSecsSinceEpoch());
    ChatMessages list;
    list.setClock(&clock);
    // Two times are given for three messages, so the third has none and its time text stays empty.
    list.replace({chatRow("user"), chatRow("assistant"), chatRow("user")}, {today, today.addDays(-2)});
    EXPECT_EQ(list.timeTextAt(0), QStringLiteral("14:05"));
    EXPECT_EQ(list.timeTextAt(1), QStringLiteral("3 Mar 14:05"));
    EXPECT_EQ(list.timeTextAt(2), QString());
    EXPECT_EQ(list.data(list.index(0), ChatMessages::TimeTextRole).toString(), QStringLiteral("14:05"));
    // The next day the same message carries its date.
    clock.setNowMs(QDateTime(QDate(2026, 3, 6), QTime(9, 0)).toMSecsSinceEpoch());
    // The text is worked out at each call against the clock and is not stored with the row, so
    // moving the clock is enough to change it.
    EXPECT_EQ(list.timeTextAt(0), QStringLiteral("5 Mar 14:05"));
    ChatLabels persian;
    persian.messageTime = [](const QDateTime&) { return QStringLiteral("۱۴:۰۵"); };
    list.setLabels(persian);
    EXPECT_EQ(list.timeTextAt(0), QStringLiteral("۱۴:۰۵"));
    EXPECT_EQ(list.messages().size(), 3);
    EXPECT_EQ(list.messages().at(1).role(), QStringLiteral("assistant"));
}

// Direction controls could make a text read in another order than it was written, so they are
// taken out of the shown text, while content() keeps them unchanged.
TEST(ChatMessages, ShownTextLosesDirectionControlsAndIsCut) {
    ChatMessages list;
    list.append(ChatMessage(QStringLiteral("assistant"), QStringLiteral("a\u202Eb\u2066c")));
    list.append(ChatMessage(QStringLiteral("assistant"), QString(ChatMessages::shownLongest + 50, u'x')));
    EXPECT_EQ(list.data(list.index(0), ChatMessages::ShownRole).toString(), QStringLiteral("abc"));
    EXPECT_EQ(list.at(0).content(), QStringLiteral("a\u202Eb\u2066c"));
    const QString cut = list.data(list.index(1), ChatMessages::ShownRole).toString();
    // A text 50 characters over the limit is cut to shownLongest characters plus the "…", hence
    // the one extra.
    EXPECT_EQ(cut.size(), ChatMessages::shownLongest + 1);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
}

// The tester listens to the model's signals and ends the program at the first broken rule of Qt's
// item models, so the steps need no checks of their own. It is attached while the list is empty
// and then sees an append, an insert in the middle, a change, a removal and two resets.
TEST(ChatMessages, IsAWellBehavedListModel) {
    ChatMessages list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.append(chatRow("user"));
    const QString key = list.append(chatRow("assistant", ""));
    list.insertBefore(1, chatRow("tool", "{}"));
    list.setContent(key, QStringLiteral("done"));
    list.removeAt(0);
    list.replace({chatRow("user"), chatRow("assistant")});
    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
}
