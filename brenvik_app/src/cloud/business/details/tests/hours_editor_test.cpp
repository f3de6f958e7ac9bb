/*
 * Tests the editing of opening hours without an engine or a window. HoursRules takes hours and
 * returns a changed copy, and HoursEditorState turns one set of hours into chips and texts for the
 * view. An edit made through the state is passed to the handler as new hours, while the state goes
 * on showing the old ones until its owner calls setHours().
 */
#include "brenvik_app/src/cloud/business/details/hours_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using brenvik::HoursEditorState;
using brenvik::HoursRules;
using brenvik::OpeningHours;

// std::nullopt stands for a time that hasn't been chosen, which the rules treat differently from
// "00:00".
OpeningHours hoursOf(QList<int> days, std::optional<QString> opens, std::optional<QString> closes) {
    OpeningHours hours;
    hours.days = std::move(days);
    hours.opens = std::move(opens);
    hours.closes = std::move(closes);
    return hours;
}

TEST(HoursEditor, DayChipsReportAscendingDays) {
    struct Case {
        const char* name;
        QList<int> days;
        int day;
        bool on;
        QList<int> expected;
    };
    // Changing one day also tidies the rest: {3, 1} with 7 added becomes {1, 3, 7}, and from {9,
    // 2, 0} the days outside 1 to 7 are dropped. Setting a day that is already on changes nothing,
    // and the last day may be taken out, leaving none.
    const Case cases[] = {{"SundayJoinsUnsortedDays", {3, 1}, 7, true, {1, 3, 7}},
                          {"ClearingTheOnlyDayLeavesNone", {4}, 4, false, {}},
                          {"AddingADayTwiceKeepsOne", {2}, 2, true, {2}},
                          {"StrayDaysDrop", {9, 2, 0}, 5, true, {2, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpeningHours changed = HoursRules::withDay(hoursOf(c.days, "09:00", "17:00"), c.day, c.on);
        // Element by element: Qt's own list comparison passes memcmp a null pointer for an empty list.
        EXPECT_THAT(changed.days, ::testing::ElementsAreArray(c.expected));
        EXPECT_EQ(changed.opens, QStringLiteral("09:00"));
        EXPECT_EQ(changed.closes, QStringLiteral("17:00"));
    }
}

TEST(HoursEditor, OpenAllDaySwitch) {
    // All day means two times that are set and equal, 09:00 to 09:00 as much as midnight to
    // midnight. Two missing times would also compare equal as optionals, so the rule has to rule
    // them out.
    EXPECT_TRUE(HoursRules::isAllDay(hoursOf({1}, "00:00", "00:00")));
    EXPECT_TRUE(HoursRules::isAllDay(hoursOf({1}, "09:00", "09:00")));
    EXPECT_FALSE(HoursRules::isAllDay(hoursOf({1}, std::nullopt, std::nullopt)));
    EXPECT_FALSE(HoursRules::isAllDay(hoursOf({1}, "09:00", "17:00")));
    EXPECT_FALSE(HoursRules::isAllDay(hoursOf({1}, "09:00", std::nullopt)));
    // Switching on overwrites both times, so 09:00 to 17:00 is lost and switching off can't bring
    // it back.
    EXPECT_EQ(HoursRules::withAllDay(hoursOf({2, 3}, "09:00", "17:00"), true),
              hoursOf({2, 3}, "00:00", "00:00"));
    EXPECT_EQ(HoursRules::withAllDay(hoursOf({2, 3}, "00:00", "00:00"), false),
              hoursOf({2, 3}, "11:00", "22:00"));
    // Off restores 11:00 to 22:00 whatever was there, even with no day chosen.
    EXPECT_EQ(HoursRules::withAllDay(hoursOf({}, "09:30", std::nullopt), false),
              hoursOf({}, "11:00", "22:00"));
}

TEST(HoursEditor, TimePickerStartsAndWrites) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        bool opening;
        int hour;
        int minute;
    };
    // A stored time the picker can't use doesn't fail: it starts from 11:00 for opening or 22:00
    // for closing. "0930" has no colon, and 25 is past the last hour of a day.
    const Case cases[] = {{"StoredTime", QStringLiteral("07:45"), true, 7, 45},
                          {"NoOpeningTime", std::nullopt, true, 11, 0},
                          {"NoClosingTime", std::nullopt, false, 22, 0},
                          {"FourDigitsWithoutAColon", QStringLiteral("0930"), true, 11, 0},
                          {"OutOfRange", QStringLiteral("25:10"), false, 22, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other end gets a valid time that differs from the expected start, so reading the
        // wrong end would show.
        const OpeningHours hours =
            c.opening ? hoursOf({1}, c.stored, "22:00") : hoursOf({1}, "11:00", c.stored);
        EXPECT_EQ(HoursRules::pickStart(hours, c.opening), (QPair<int, int>{c.hour, c.minute}));
    }
    // false picks the closing time. Hour and minute are padded to two digits, 9 and 5 to "09:05",
    // and the opening time stays as it was.
    const OpeningHours closing = HoursRules::withTime(hoursOf({1}, "08:00", "17:00"), false, 9, 5);
    EXPECT_EQ(closing, hoursOf({1}, "08:00", "09:05"));
    EXPECT_EQ(HoursRules::withTime(hoursOf({}, std::nullopt, std::nullopt), true, 7, 5).opens,
              QStringLiteral("07:05"));
}

TEST(HoursEditor, StateShowsAndReportsWithoutKeeping) {
    HoursEditorState editor;
    editor.setHours(hoursOf({1, 3}, "00:00", "00:00"));
    QList<OpeningHours> reported;
    editor.setHandler([&](const OpeningHours& hours) { reported.append(hours); });
    EXPECT_TRUE(editor.allDay());
    const QVariantList chips = editor.chips();
    ASSERT_EQ(chips.size(), 7);
    EXPECT_EQ(chips[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Mon"));
    // Chips run from Monday, so the chip at index 2 is day 3, and index 6 carries the key day-7.
    EXPECT_EQ(chips[2].toMap().value(QStringLiteral("selected")).toBool(), true);
    EXPECT_EQ(chips[6].toMap().value(QStringLiteral("key")).toString(), QStringLiteral("day-7"));

    // Each edit starts from the hours set at the top, not from the edit before. Clearing day 3
    // reports {1}, yet the next report has {1, 3} again. Four calls give three reports, as hour 24
    // is refused.
    editor.toggleDay(3);
    editor.setAllDay(false);
    editor.chooseTime(true, 8, 30);
    editor.chooseTime(true, 24, 0); // not a time: nothing reported
    ASSERT_EQ(reported.size(), 3);
    EXPECT_EQ(reported[0].days, QList<int>{1});
    EXPECT_EQ(reported[1], hoursOf({1, 3}, "11:00", "22:00"));
    EXPECT_EQ(reported[2].opens, QStringLiteral("08:30"));
    // The editor shows only what its owner hands back.
    EXPECT_EQ(editor.hours(), hoursOf({1, 3}, "00:00", "00:00"));
}

TEST(HoursEditor, TimesInEachWording) {
    HoursEditorState editor;
    editor.setHours(hoursOf({6}, "09:30", std::nullopt));
    EXPECT_EQ(editor.opensText(), QStringLiteral("09:30"));
    EXPECT_EQ(editor.closesText(), QStringLiteral("Choose"));
    // The wording can change after the hours are set: the same 09:30 is then written in Persian
    // digits, and the missing closing time gets the Persian word for choosing. Index 5 is day 6,
    // Saturday.
    editor.setWording(QStringLiteral("fa"));
    EXPECT_EQ(editor.opensText(), QString::fromUtf8("۰۹:۳۰"));
    EXPECT_EQ(editor.closesText(), QString::fromUtf8("انتخاب"));
    EXPECT_EQ(editor.chips()[5].toMap().value(QStringLiteral("label")).toString(), QString::fromUtf8("شنبه"));
    EXPECT_EQ(editor.words().value(QStringLiteral("allDay")).toString(),
              QString::fromUtf8("شبانه‌روزی"));
}

} // namespace
