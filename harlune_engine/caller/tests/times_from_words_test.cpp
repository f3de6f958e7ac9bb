/*
 * Pins down how a caller's spoken words become clock times and ISO dates, and how those correct
 * the JSON arguments of a booking. The checks build up from single phrases, through whole
 * conversations made with talk, to dateFromWords, which weighs the caller's words against the
 * dates already in the arguments. Today is passed in as a QDate, so no result depends on the day
 * the tests run.
 */
#include "harlune_engine/caller/tests/conversation.h"
#include "harlune_engine/caller/times_from_words.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::talk;

// A clock hour without a period is ambiguous, so "half seven" gives nullopt while "half seven pm"
// gives 19:30, half past the hour. For "to" phrases the period belongs to the named hour and the
// minutes come off afterwards: "ten to one p.m." is 13:00 less ten, 12:50, and "five to one in the
// morning" is 00:55. Minute counts of 0 and 60 are refused, as is 13 with pm.
TEST(TimeFromWords, ReadsSpokenTimesWithAPeriod) {
    struct Case {
        const char* words;
        std::optional<QString> time;
    };
    const Case cases[] = {
        {"quarter to eight tonight", QStringLiteral("19:45")},
        {"twenty-five past 6 in the morning", QStringLiteral("06:25")},
        {"quarter past seven", std::nullopt},
        {"half seven pm", QStringLiteral("19:30")},
        {"half seven", std::nullopt},
        {"ten thirty pm", QStringLiteral("22:30")},
        {"7.15 am", QStringLiteral("07:15")},
        {"12 am", QStringLiteral("00:00")},
        {"13 pm", std::nullopt},
        {"ten to one p.m.", QStringLiteral("12:50")},
        {"five to one in the morning", QStringLiteral("00:55")},
        {"0 to eight pm", std::nullopt},
        {"60 past eight pm", std::nullopt},
        {"eight o'clock this evening", QStringLiteral("20:00")},
        {"at seven forty-five pm", QStringLiteral("19:45")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeFromWords(QString::fromLatin1(c.words)), c.time) << c.words;
}

TEST(Times, FindsEveryTimeOnce) {
    EXPECT_EQ(times(QStringLiteral("See you at 19:30, thanks")), QStringList{QStringLiteral("19:30")});
    EXPECT_EQ(times(QStringLiteral("7:30 in the evening")), QStringList{QStringLiteral("19:30")});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(times(QStringLiteral("7pm or 8pm")),
              (QStringList{QStringLiteral("19:00"), QStringLiteral("20:00")}));
    // Two wordings of the same time collapse into one entry, so both forms of 7 pm yield a single
    // 19:00, in order of first mention.
    EXPECT_EQ(times(QStringLiteral("7pm. Yes 7 p.m. Or half seven tonight.")),
              (QStringList{QStringLiteral("19:00"), QStringLiteral("19:30")}));
    EXPECT_TRUE(times(QStringLiteral("no time here")).isEmpty());
}

TEST(HeardTime, TheOneTimeTheCallerSaid) {
    EXPECT_EQ(heardTime(talk({{'a', u"What time?"}, {'u', u"quarter to eight tonight please"}})),
              QStringLiteral("19:45"));
    // Two candidate times give nullopt rather than a pick between them.
    EXPECT_EQ(heardTime(talk({{'a', u"What time?"}, {'u', u"7pm or 8pm"}})), std::nullopt);
    // A bare "yes" takes on the time offered in the turn before it; without that reply the offer
    // alone counts for nothing.
    EXPECT_EQ(heardTime(talk({{'a', u"Shall I book 8pm?"}, {'u', u"yes"}})), QStringLiteral("20:00"));
    EXPECT_EQ(heardTime(talk({{'a', u"Shall I book 8pm?"}})), std::nullopt);
}

TEST(DatesSaid, RelativeDaysAgainstAnInjectedToday) {
    const QDate friday(2026, 12, 25);
    // A weekday name yields both dates it could mean, counting today: on Friday the 25th, "next
    // friday" is the 25th or the 1st.
    EXPECT_EQ(datesSaid(QStringLiteral("next friday"), friday),
              (QStringList{QStringLiteral("2026-12-25"), QStringLiteral("2027-01-01")}));
    // Two different weekdays, or a numbered day of the month, give an empty list, so the caller's
    // words settle nothing.
    EXPECT_TRUE(datesSaid(QStringLiteral("friday or saturday"), friday).isEmpty());
    EXPECT_TRUE(datesSaid(QStringLiteral("the 14th"), friday).isEmpty());
    EXPECT_TRUE(datesSaid(QStringLiteral("on 5 may please"), friday).isEmpty());
    // Here "may" is a verb and must not be taken for the month, so "tonight" still resolves to
    // today.
    EXPECT_EQ(datesSaid(QStringLiteral("may I come tonight"), friday),
              QStringList{QStringLiteral("2026-12-25")});
    EXPECT_EQ(datesSaid(QStringLiteral("tomorrow"), QDate(2026, 12, 31)),
              QStringList{QStringLiteral("2027-01-01")});
    // The longer phrase is matched as a whole; the "tomorrow" inside it must not add the 29th.
    EXPECT_EQ(datesSaid(QStringLiteral("the day after tomorrow"), QDate(2026, 3, 28)),
              QStringList{QStringLiteral("2026-03-30")});
    EXPECT_EQ(datesSaid(QStringLiteral("MONDAYS are fine"), friday),
              (QStringList{QStringLiteral("2026-12-28"), QStringLiteral("2027-01-04")}));
}

TEST(DateFromWords, TheCallersDayWins) {
    const QDate today(2026, 3, 3); // a Tuesday
    const Conversation call =
        talk({{'u', u"a table for tomorrow please"}, {'a', u"What time?"}, {'u', u"7pm"}});
    // Only the day part is replaced, from the 6th to the 4th; the 19:00 and the other fields
    // survive.
    EXPECT_EQ(dateFromWords(Json{{"date", "2026-03-06 19:00"}, {"people", 2}}, call, std::nullopt, today),
              (Json{{"date", "2026-03-04 19:00"}, {"people", 2}}));
    // A day the model already has, or one named in a later reply, stays.
    EXPECT_EQ(dateFromWords(Json{{"date", "2026-03-04"}}, call, std::nullopt, today),
              (Json{{"date", "2026-03-04"}}));
    const Conversation friday =
        talk({{'u', u"friday please"}, {'a', u"Friday the 6th? Sure"}, {'u', u"yes"}});
    // From Tuesday the 3rd, "friday" allows the 6th and the 13th, so the 13th is left alone.
    EXPECT_EQ(dateFromWords(Json{{"date", "2026-03-13"}}, friday, std::nullopt, today),
              (Json{{"date", "2026-03-13"}}));
    // The looked-up day wins when the caller's words allow it.
    EXPECT_EQ(dateFromWords(Json{{"date", "2026-03-06"}}, talk({{'u', u"friday"}}),
                            QStringLiteral("2026-03-13"), today),
              (Json{{"date", "2026-03-13"}}));
    // No date key is added when the arguments have none, although this caller did say "tomorrow".
    EXPECT_EQ(dateFromWords(Json{{"name", "Sam"}}, call, std::nullopt, today), (Json{{"name", "Sam"}}));
}

TEST(DateFromWords, KeepsTheStayAndUndoesGuestsFromNights) {
    const QDate today(2026, 3, 3);
    const Conversation stay = talk({{'u', u"a room from saturday for two nights, just me"}});
    // Saturday is the 7th, so check_in moves one day and check_out moves with it, keeping two
    // nights. The guests value of 2 matches the nights, and "just me" turns it into 1.
    EXPECT_EQ(dateFromWords(Json{{"check_in", "2026-03-06"}, {"check_out", "2026-03-08"}, {"guests", 2}},
                            stay, std::nullopt, today),
              (Json{{"check_in", "2026-03-07"}, {"check_out", "2026-03-09"}, {"guests", 1}}));
    const Conversation people = talk({{'u', u"saturday, three nights, three people"}});
    // The same number for nights and guests is fine when the caller also said it of people.
    EXPECT_EQ(dateFromWords(Json{{"check_in", "2026-03-07"}, {"check_out", "2026-03-10"}, {"guests", 3}},
                            people, std::nullopt, today),
              (Json{{"check_in", "2026-03-07"}, {"check_out", "2026-03-10"}, {"guests", 3}}));
    const Conversation nobody = talk({{'u', u"saturday for three nights"}});
    // With no head count in the caller's words, a guests value equal to the nights is removed,
    // even when it arrives as a string.
    EXPECT_EQ(dateFromWords(Json{{"check_in", "2026-03-07"}, {"guests", "3"}}, nobody, std::nullopt, today),
              (Json{{"check_in", "2026-03-07"}}));
}

TEST(DatesNote, ListsTwoWeeksAcrossMonthEnds) {
    // Starting on the last day of January makes tomorrow cross into February. The list runs on to
    // the 14th, with "the week after" starting eight days from today.
    const QString note = datesNote(QDate(2027, 1, 31));
    EXPECT_TRUE(
        note.startsWith(QStringLiteral(" Dates: today is Sunday 2027-01-31; tomorrow is Monday 2027-02-01; "
                                       "then Tuesday 2027-02-02, ")))
        << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("; the week after: Monday 2027-02-08, ")));
    EXPECT_TRUE(
        note.contains(QStringLiteral("Sunday 2027-02-14. Use these, never work dates out yourself.")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("never a date number like \"the 10th\".")));
}

} // namespace
} // namespace harlune
