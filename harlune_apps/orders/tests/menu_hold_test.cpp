/*
 * Checks how a hold stored as JSON on a menu record is parsed, tested against a given time and put
 * into words. Most tests walk a table of cases, and each row's name is printed on failure to show
 * which one broke. Times are passed in as fixed values rather than read from the system clock, so
 * results don't depend on the day of the run. Stored ends are compared as UTC instants, while the
 * wording follows UK local time.
 */
#include "harlune_apps/orders/menu_hold.h"

#include <gtest/gtest.h>

using harlune::MenuHold;

namespace menu_hold_test {

// The added Z makes Qt parse the text as UTC; without it the string would be taken as local time
// and results would vary by machine. Pass text with no zone suffix of its own.
QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text) + u'Z', Qt::ISODate);
}

// The kind must match exactly, including case. "today" and "until" both need an end given as
// readable date text, so null, a number or "tomorrow" rejects the whole hold, while "off" stands
// without one.
TEST(MenuHold, ReadsOnlyWellFormedHolds) {
    const struct {
        const char* name;
        Json value;
        bool reads;
    } cases[] = {
        {"not an object", Json::array({"off"}), false},
        {"text", "off", false},
        {"no kind", {{"until", "2025-06-13T13:30:00.000Z"}}, false},
        {"unknown kind", {{"kind", "later"}, {"until", "2025-06-13T13:30:00.000Z"}}, false},
        {"kind in capitals", {{"kind", "Off"}}, false},
        {"today without end", {{"kind", "today"}}, false},
        {"until with null end", {{"kind", "until"}, {"until", nullptr}}, false},
        {"until with unreadable end", {{"kind", "until"}, {"until", "tomorrow"}}, false},
        {"until with numeric end", {{"kind", "until"}, {"until", 1749821400000}}, false},
        {"off without end", {{"kind", "off"}}, true},
        {"until with end", {{"kind", "until"}, {"until", "2025-06-13T13:30:00.000Z"}}, true},
        {"end with offset", {{"kind", "today"}, {"until", "2025-06-13T14:30:00+01:00"}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuHold::fromJson(c.value).has_value(), c.reads) << c.name;
}

TEST(MenuHold, KeepsItsPartsAndDropsTheEndOfAnOffHold) {
    const auto hold = MenuHold::fromJson({{"kind", "until"},
                                          {"until", "2025-06-13T14:30:00+01:00"},
                                          {"by", "Sam"},
                                          {"at", "2025-06-13T09:00:00.000Z"},
                                          {"category", true}});
    // Stops the test here on an empty optional, since the lines below dereference it.
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->kind(), MenuHold::Kind::until);
    EXPECT_EQ(hold->until(), utc("2025-06-13T13:30:00"));
    // QDateTime equality compares instants, so the check above would pass even if the +01:00
    // offset had been kept. This one pins the conversion to UTC.
    EXPECT_EQ(hold->until()->timeSpec(), Qt::UTC);
    EXPECT_EQ(hold->by(), QStringLiteral("Sam"));
    EXPECT_EQ(hold->at(), utc("2025-06-13T09:00:00"));
    EXPECT_TRUE(hold->category());

    // Badly typed or unreadable optional parts don't reject the hold: "by" and "at" come back
    // empty, and the text "true" doesn't count as a boolean. The end is valid here, yet is dropped
    // because the kind is "off".
    const auto off = MenuHold::fromJson({{"kind", "off"},
                                         {"until", "2025-06-13T13:30:00.000Z"},
                                         {"by", 7},
                                         {"at", "soon"},
                                         {"category", "true"}});
    ASSERT_TRUE(off);
    EXPECT_EQ(off->until(), std::nullopt);
    EXPECT_EQ(off->by(), std::nullopt);
    EXPECT_EQ(off->at(), std::nullopt);
    EXPECT_FALSE(off->category());
}

// The end is exclusive: with now at 12:00:00, an end of 12:00:01 is active and one of 12:00:00 is
// not. A malformed hold counts as no hold.
TEST(MenuHold, IsActiveForTheRecordUntilItsEnd) {
    const QDateTime now = utc("2025-06-13T12:00:00");
    const struct {
        const char* name;
        Json data;
        bool active;
    } cases[] = {
        {"no hold", {{"name", "Soup"}}, false},
        {"data not an object", "Soup", false},
        {"hold not an object", {{"_hold", "off"}}, false},
        {"malformed hold", {{"_hold", {{"kind", "today"}}}}, false},
        {"off", {{"_hold", {{"kind", "off"}}}}, true},
        {"ends later", {{"_hold", {{"kind", "until"}, {"until", "2025-06-13T12:00:01.000Z"}}}}, true},
        {"ends now", {{"_hold", {{"kind", "until"}, {"until", "2025-06-13T12:00:00.000Z"}}}}, false},
        {"ended", {{"_hold", {{"kind", "today"}, {"until", "2025-06-12T23:00:00.000Z"}}}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuHold::activeFor(c.data, now).has_value(), c.active) << c.name;
}

// Day and time are both worked out in UK time. In June 08:00Z reads 09:00, and a now of 23:30Z on
// 12 June is already 00:30 on the 13th, so an end later that day shows just the time. A "today"
// hold keeps its fixed text even when its end falls on the next day.
TEST(MenuHold, DescribesItsKindAndEndOnTheUkClock) {
    const struct {
        const char* name;
        Json hold;
        const char* now;
        const char* text;
    } cases[] = {
        {"sold out today",
         {{"kind", "today"}, {"until", "2025-06-14T16:00:00Z"}},
         "2025-06-13T12:00:00",
         "Sold out today"},
        {"off", {{"kind", "off"}}, "2025-06-13T12:00:00", "Unavailable"},
        {"later today in summer",
         {{"kind", "until"}, {"until", "2025-06-13T13:30:00.000Z"}},
         "2025-06-13T12:00:00",
         "Unavailable until 14:30"},
        {"later today in winter",
         {{"kind", "until"}, {"until", "2025-01-10T14:30:00.000Z"}},
         "2025-01-10T12:00:00",
         "Unavailable until 14:30"},
        {"tomorrow",
         {{"kind", "until"}, {"until", "2025-06-14T08:00:00.000Z"}},
         "2025-06-13T12:00:00",
         "Unavailable until tomorrow 09:00"},
        // Past UTC midnight but already the next UK day: still today.
        {"same UK day",
         {{"kind", "until"}, {"until", "2025-06-13T08:00:00.000Z"}},
         "2025-06-12T23:30:00",
         "Unavailable until 09:00"},
        {"later this week",
         {{"kind", "until"}, {"until", "2025-06-13T13:30:00.000Z"}},
         "2025-06-10T12:00:00",
         "Unavailable until Fri 13 Jun, 14:30"},
        {"next month",
         {{"kind", "until"}, {"until", "2025-01-05T09:05:00.000Z"}},
         "2024-12-30T12:00:00",
         "Unavailable until Sun 5 Jan, 09:05"},
    };
    for (const auto& c : cases) {
        const auto hold = MenuHold::fromJson(c.hold);
        ASSERT_TRUE(hold) << c.name;
        EXPECT_EQ(hold->describe(utc(c.now)), QString::fromUtf8(c.text)) << c.name;
    }
}

} // namespace menu_hold_test
