/*
 * Checks how spoken and written times and days become fixed text forms: "HH:mm" for a time and an
 * ISO date for a day. Text that can't be read gives nullopt from clockTime and parseDay, while
 * spokenDate hands it back unchanged. The current day is passed in, so results don't depend on
 * when the tests run.
 */
#include "harlune_model/llm/day_words.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(ClockTime, ReadsSpokenAndWrittenTimes) {
    struct Case {
        const char* text;
        std::optional<QString> time;
    };
    // "12am" is 00:00 and "12pm" stays 12:00, while "13pm" is taken as 13:00. Seconds are dropped,
    // and a bare "7" is refused because nothing marks it as a time.
    const Case cases[] = {
        {"7pm", QStringLiteral("19:00")},
        {"7.30 p.m.", QStringLiteral("19:30")},
        {"12am", QStringLiteral("00:00")},
        {"12pm", QStringLiteral("12:00")},
        {"0:15", QStringLiteral("00:15")},
        {"19:30:45", QStringLiteral("19:30")},
        {"13pm", QStringLiteral("13:00")},
        {"7", std::nullopt},
        {"24:00", std::nullopt},
        {"Noon", QStringLiteral("12:00")},
        {" midnight ", QStringLiteral("00:00")},
        {"7   PM", QStringLiteral("19:00")},
        {"7:60", std::nullopt},
        {"seven", std::nullopt},
        {"", std::nullopt},
        {"07:05am", QStringLiteral("07:05")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clockTime(QString::fromLatin1(c.text)), c.time) << c.text;
}

TEST(ParseDay, ReadsDaysAgainstAnInjectedToday) {
    const QDate monday(2025, 12, 29); // the last Monday of a year
    struct Case {
        const char* text;
        std::optional<QString> day;
    };
    // Numeric dates are read day first: "5/6/24" is 5 June, and "1/13/2025" is refused rather than
    // swapped. A weekday means its next occurrence after today, so from this Monday "next monday"
    // is seven days on, but "next tuesday" is tomorrow.
    const Case cases[] = {
        {"2024-02-29", QStringLiteral("2024-02-29")},
        {"2023-02-29", std::nullopt},
        {"5/6/24", QStringLiteral("2024-06-05")},
        {"05.06.2024", QStringLiteral("2024-06-05")},
        {"5/6/2024x", std::nullopt},
        {"31/04/2025", std::nullopt},
        {"1/13/2025", std::nullopt},
        {"2024-05-10T19:30", QStringLiteral("2024-05-10")},
        {"Today", QStringLiteral("2025-12-29")},
        {"tomorrow", QStringLiteral("2025-12-30")},
        {"next monday", QStringLiteral("2026-01-05")},
        {"this Friday", QStringLiteral("2026-01-02")},
        {"on sunday", QStringLiteral("2026-01-04")},
        // Any white space after the lead word, as pasted text brings it (an em space here).
        {"next\xe2\x80\x83tuesday", QStringLiteral("2025-12-30")},
        {"fri", std::nullopt},
        {"10 may", std::nullopt},
        {"tonight", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDay(QString::fromUtf8(c.text), monday), c.day) << c.text;
    // A leap year, so the day after 28 February is the 29th.
    EXPECT_EQ(parseDay(QStringLiteral("tomorrow"), QDate(2024, 2, 28)), QStringLiteral("2024-02-29"));
    // Clocks go forward in much of Europe on 30 March 2025; the step must still be one calendar
    // day.
    EXPECT_EQ(parseDay(QStringLiteral("tomorrow"), QDate(2025, 3, 29)), QStringLiteral("2025-03-30"));
}

TEST(SpokenDate, PutsTheWeekdayInFront) {
    EXPECT_EQ(spokenDate(QStringLiteral("2025-06-07")), QStringLiteral("Saturday 2025-06-07"));
    EXPECT_EQ(spokenDate(QStringLiteral("2025-06-07T19:30")), QStringLiteral("Saturday 2025-06-07T19:30"));
    EXPECT_EQ(spokenDate(QStringLiteral("soon")), QStringLiteral("soon"));
    // The text has the form of a date but names no real day, so no weekday can be put in front.
    EXPECT_EQ(spokenDate(QStringLiteral("2025-02-30")), QStringLiteral("2025-02-30"));
}

} // namespace
} // namespace harlune
