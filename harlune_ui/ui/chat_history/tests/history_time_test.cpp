/*
 * Checks how a chat's time becomes a group heading (historyBucket) and a short time text
 * (historyTimeText). The tests that need a current time pin a ManualClock to a chosen instant and
 * pass its address with a time zone in a HistoryClock, so the results follow from the instant and
 * the zone given. The main table covers day and year borders, then come a clock change and labels
 * that bring their own texts and formatter. The last test needs no clock and checks only the
 * English wording.
 */
#include "harlune_ui/ui/chat_history/history_time.h"

#include "harlune_ui/ui/chat_history/tests/chat_history_fixture.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace harlune::ui::testing {
namespace {

// One row of the table below: the current time, the chat's time, and the heading and text expected
// for that pair. An empty optional and an invalid QDateTime are separate inputs, and both must
// land in "Older" with no text.
struct TimeCase {
    const char* name;
    QDateTime now;
    std::optional<QDateTime> time;
    QString bucket;
    QString text;
};

TEST(HistoryTime, groupAndTimeTextByTheLocalDay) {
    // Groups count calendar days, not hours: with now on 15 April, 8 April 00:00 is seven days
    // back and still "Previous 7 days", while 7 April 23:59, one minute earlier, is eight days
    // back and "Older". Future times fall under "Today". The text is the hour for the same day,
    // the date for another day of the same year, and the date with its year otherwise.
    const TimeCase cases[] = {
        {"same minute", historyNow, historyNow, "Today", "09:00"},
        {"just after midnight", historyNow, at(2025, 4, 15, 0, 1), "Today", "00:01"},
        {"a minute before midnight", historyNow, at(2025, 4, 14, 23, 59), "Yesterday", "Mon 14 Apr"},
        {"two days", historyNow, at(2025, 4, 13, 23, 59), "Previous 7 days", "Sun 13 Apr"},
        {"seven days", historyNow, at(2025, 4, 8, 0, 0), "Previous 7 days", "Tue 8 Apr"},
        {"eight days", historyNow, at(2025, 4, 7, 23, 59), "Older", "Mon 7 Apr"},
        {"later today", historyNow, at(2025, 4, 15, 21, 5), "Today", "21:05"},
        {"future day", historyNow, at(2025, 4, 17, 10, 0), "Today", "Thu 17 Apr"},
        {"next year", historyNow, at(2026, 1, 2, 10, 0), "Today", "Fri 2 Jan 2026"},
        {"no time", historyNow, std::nullopt, "Older", ""},
        {"invalid time", historyNow, QDateTime(), "Older", ""},
        {"new year's eve", at(2025, 1, 1, 0, 30), at(2024, 12, 31, 23, 50), "Yesterday", "Tue 31 Dec 2024"},
        {"last december", at(2025, 1, 1, 0, 30), at(2024, 12, 28, 9, 5), "Previous 7 days",
         "Sat 28 Dec 2024"},
        {"new year's day itself", at(2025, 1, 1, 23, 0), at(2025, 1, 1, 0, 0), "Today", "00:00"},
        {"a year ago today", historyNow, at(2024, 4, 15, 9, 0), "Older", "Mon 15 Apr 2024"},
        // Stored in UTC: 20:31 UTC is already 00:01 the next day in Tehran (+03:30).
        {"utc past local midnight", historyNow,
         QDateTime(QDate(2025, 4, 14), QTime(20, 31), QTimeZone::utc()), "Today", "00:01"},
        {"utc before local midnight", historyNow,
         QDateTime(QDate(2025, 4, 14), QTime(20, 29), QTimeZone::utc()), "Yesterday", "Mon 14 Apr"},
    };
    for (const TimeCase& c : cases) {
        // The clock takes milliseconds since the epoch, which carry no zone, so the zone has to be
        // given again in HistoryClock.
        platform::ManualClock clock(c.now.toMSecsSinceEpoch());
        const HistoryClock local{&clock, historyZone()};
        // The empty braces pass default labels, so the English texts are expected. The row's name
        // is printed on failure, because the line number is the same for all rows.
        EXPECT_EQ(historyBucket(c.time, {}, local), c.bucket) << c.name;
        EXPECT_EQ(historyTimeText(c.time, {}, local), c.text) << c.name;
    }
}

TEST(HistoryTime, aDayShortenedByAClockChangeIsStillYesterday) {
    // London springs forward on 30 March 2025: that local day has 23 hours.
    const QTimeZone london(QByteArrayLiteral("Europe/London"));
    // Now is 00:10 on 31 March in London, only 22 hours 50 minutes after the 00:20 tested first.
    platform::ManualClock clock(at(2025, 3, 31, 0, 10, london).toMSecsSinceEpoch());
    const HistoryClock local{&clock, london};
    EXPECT_EQ(historyBucket(at(2025, 3, 30, 0, 20, london), {}, local), "Yesterday");
    // This time is 23 hours 20 minutes ago, less than a full day, yet two calendar days back.
    // Dividing the elapsed time by 24 hours would put it in the wrong group.
    EXPECT_EQ(historyBucket(at(2025, 3, 29, 23, 50, london), {}, local), "Previous 7 days");
    EXPECT_EQ(historyTimeText(at(2025, 3, 31, 0, 5, london), {}, local), "00:05");
}

TEST(HistoryTime, theLabelsGiveTheGroupTextsAndTheirOwnTimeFormat) {
    platform::ManualClock clock(historyNow.toMSecsSinceEpoch());
    const HistoryClock local{&clock, historyZone()};
    ChatHistoryLabels labels = persianLabels();
    QDateTime seenTime;
    QDateTime seenNow;
    // The lambda writes into the locals above by reference, so the checks below can see exactly
    // which values the formatter was given.
    labels.historyTime = [&](const QDateTime& time, const QDateTime& now) {
        seenTime = time;
        seenNow = now;
        return QStringLiteral("formatted");
    };
    // 20:45 UTC plus 03:30 is 00:15 on 15 April, so both the date and the hour change if the
    // conversion happens before the formatter is called.
    const QDateTime utc(QDate(2025, 4, 14), QTime(20, 45), QTimeZone::utc());
    EXPECT_EQ(historyTimeText(utc, labels, local), "formatted");
    // The formatter sees both times on the local clock.
    EXPECT_EQ(seenTime.date(), QDate(2025, 4, 15));
    EXPECT_EQ(seenTime.time(), QTime(0, 15));
    EXPECT_EQ(seenNow, historyNow);
    // QDateTime compares instants whatever their zone, so the equality above would also hold for a
    // UTC value; the wall-clock hour shows that the zone is right too.
    EXPECT_EQ(seenNow.time(), QTime(9, 0));
    // No time shows nothing, formatter or not.
    EXPECT_EQ(historyTimeText(std::nullopt, labels, local), "");

    // One entry for each group, so every heading must come from the given labels instead of the
    // English defaults. 10 April is five days back.
    const struct {
        std::optional<QDateTime> time;
        QString bucket;
    } groups[] = {{historyNow, "امروز"},
                  {at(2025, 4, 14, 12, 0), "دیروز"},
                  {at(2025, 4, 10, 12, 0), "هفت روز گذشته"},
                  {std::nullopt, "قدیمی‌تر"}};
    for (const auto& g : groups)
        EXPECT_EQ(historyBucket(g.time, labels, local), g.bucket);
}

TEST(HistoryTime, theEnglishTextsQuoteWithTypographicMarks) {
    const ChatHistoryLabels labels;
    // The expected marks are curly, not the straight ones of the keyboard, and the chat's title
    // goes in unchanged.
    EXPECT_EQ(labels.more("Pizza orders"), "More for “Pizza orders”");
    EXPECT_EQ(labels.deletedForGood("Pizza orders"), "“Pizza orders” is deleted for good.");
    EXPECT_EQ(labels.noMatch("PIZZA"), "No chats match “PIZZA”.");
    EXPECT_EQ(labels.couldNotDelete, "Couldn’t delete it. Please try again.");
    EXPECT_EQ(labels.newChatTooltip(true), "Start a new chat");
    EXPECT_EQ(labels.newChatTooltip(false), "New chat");
}

} // namespace
} // namespace harlune::ui::testing
