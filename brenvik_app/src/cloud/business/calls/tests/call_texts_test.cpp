/*
 * Pins down the texts a call is shown with, from outcome, time and duration to title, missed
 * reason and explanation, and how an engine row is read into a CallRow. The text functions that
 * depend on language take a wording key, and the time text also takes an explicit now, so no
 * result hangs on the clock. Most tests are tables of input and expected text in which a failure
 * names its case.
 */
#include "brenvik_app/src/cloud/business/calls/call_texts.h"
#include "brenvik_app/src/cloud/business/calls/calls_list_model.h"

#include "brenvik_app/src/cloud/business/engine/calls_api.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brenvik {
namespace {

// No zone is given, so Qt takes the machine's local time and the expected hours are simply the
// ones passed in.
QDateTime callLocalAt(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

TEST(CallOutcomeLook, EachOutcomeByExactMatchAndAnythingElseIsAnswered) {
    // Matching is case sensitive: "Order" with a capital gets the same neutral "Answered" as an
    // unknown or empty outcome.
    const struct {
        const char* outcome;
        const char* tone;
        const char* label;
    } cases[] = {
        {"order", "green", "Order"},           {"booking", "blue", "Booking"},
        {"message", "amber", "Message"},       {"missed", "red", "Missed"},
        {"outgoing", "neutral", "Made by AI"}, {"voicemail", "neutral", "Answered"},
        {"Order", "neutral", "Answered"},      {"", "neutral", "Answered"},
    };
    for (const auto& each : cases) {
        const OutcomeLook look = outcomeLook(QString::fromLatin1(each.outcome), QStringLiteral("en"));
        EXPECT_EQ(look.tone, QLatin1String(each.tone)) << each.outcome;
        EXPECT_EQ(look.label, QLatin1String(each.label)) << each.outcome;
    }
    // The table covers tone and label only; the icon of an unknown outcome must be the answered
    // one too.
    EXPECT_EQ(outcomeLook(QStringLiteral("voicemail"), QStringLiteral("en")).icon,
              outcomeLook(QStringLiteral("answered"), QStringLiteral("en")).icon);
    EXPECT_EQ(outcomeLook(QStringLiteral("missed"), QStringLiteral("fa")).label,
              QStringLiteral("ازدست\u200cرفته"));
}

TEST(CallWhenText, TodayTheWeekdayOrTheDayAcrossMidnight) {
    // Five past midnight on Friday 1 January 2027.
    const QDateTime now = callLocalAt(2027, 1, 1, 0, 5);
    // Calendar days decide the form, not elapsed time. 31 December 23:59 is six minutes before now
    // but already reads "Thu". 25 December 23:59 is only six days and six minutes back, yet seven
    // dates away, so it shows its date: a weekday would read "Fri", the same as today.
    const struct {
        const char* name;
        QDateTime at;
        const char* english;
    } cases[] = {
        {"today just after midnight", callLocalAt(2027, 1, 1, 0, 1), "00:01"},
        {"later today", callLocalAt(2027, 1, 1, 23, 30), "23:30"},
        {"tomorrow counts as today", callLocalAt(2027, 1, 2, 9, 0), "09:00"},
        {"a minute before midnight", callLocalAt(2026, 12, 31, 23, 59), "Thu 23:59"},
        {"six days back", callLocalAt(2026, 12, 26, 8, 7), "Sat 08:07"},
        {"seven days back", callLocalAt(2026, 12, 25, 23, 59), "25 Dec"},
        {"eight days back", callLocalAt(2026, 12, 24, 12, 0), "24 Dec"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(callWhenText(each.at, now, QStringLiteral("en")), QLatin1String(each.english)) << each.name;
    // An invalid time gives no text at all, not a made-up date.
    EXPECT_TRUE(callWhenText(QDateTime(), now, QStringLiteral("en")).isEmpty());
}

TEST(CallWhenText, PersianUsesPersianDigitsAndTheSolarHijriDate) {
    const QDateTime now = callLocalAt(2027, 1, 1, 0, 5);
    EXPECT_EQ(callWhenText(callLocalAt(2027, 1, 1, 0, 1), now, QStringLiteral("fa")),
              QStringLiteral("۰۰:۰۱"));
    const QString yesterday = callWhenText(callLocalAt(2026, 12, 31, 23, 59), now, QStringLiteral("fa"));
    // The end and the weekday are checked apart, which leaves open what stands between them.
    EXPECT_TRUE(yesterday.endsWith(QStringLiteral("۲۳:۵۹"))) << yesterday.toStdString();
    EXPECT_TRUE(yesterday.contains(QStringLiteral("پنج\u200cشنبه")) ||
                yesterday.contains(QStringLiteral("پنج\u200cشنبه")))
        << yesterday.toStdString();
    // 25 December 2026 is 4 Dey 1405.
    EXPECT_EQ(callWhenText(callLocalAt(2026, 12, 25, 12, 0), now, QStringLiteral("faDigits")),
              QStringLiteral("۴ دی"));
}

TEST(CallDuration, MinutesAndTwoDigitSeconds) {
    // Minutes are never folded into hours, so 3600 seconds is 60:00. 125 seconds is two minutes
    // and five seconds, padded to 2:05, and a negative length counts as zero.
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{125, "2:05"}, {0, "0:00"}, {59, "0:59"}, {3600, "60:00"}, {-4, "0:00"}};
    for (const auto& each : cases)
        EXPECT_EQ(callDuration(each.seconds), QLatin1String(each.text)) << each.seconds;
}

// Sets just the fields that the title and the missed reason are tested on; the others keep the
// defaults of CallRow.
CallRow missedRowOf(const char* number, const QString& line, const char* who = "") {
    CallRow row;
    row.number = QString::fromUtf8(number);
    row.line = line;
    row.who = QString::fromUtf8(who);
    return row;
}

TEST(MissedReason, OnlyForAnUnkeptNumberWithTheMissedCallLine) {
    // The prefix holds a long dash with a space on both sides. The "other line" case below has a
    // plain hyphen instead and so yields no reason.
    const QString prefix = QStringLiteral("Missed call — ");
    // The reason is what follows the prefix, with a capital first letter and a closing stop. "line
    // busy" gains its stop, while "odd.." keeps two, as one is taken off and one put back. If
    // nothing or only a stop follows the prefix there is no reason, and a known number rules one
    // out whatever the line says.
    const struct {
        const char* name;
        CallRow row;
        std::optional<QString> reason;
    } cases[] = {
        {"lower-case sentence", missedRowOf("", prefix + QStringLiteral("you didn’t have enough credit.")),
         QStringLiteral("You didn’t have enough credit.")},
        {"no final stop", missedRowOf("", prefix + QStringLiteral("line busy")),
         QStringLiteral("Line busy.")},
        {"only one stop removed", missedRowOf("", prefix + QStringLiteral("odd..")), QStringLiteral("Odd..")},
        {"number present", missedRowOf("+4420", prefix + QStringLiteral("line busy.")), std::nullopt},
        {"only the prefix", missedRowOf("", prefix), std::nullopt},
        {"only a stop", missedRowOf("", prefix + QStringLiteral(".")), std::nullopt},
        {"other line", missedRowOf("", QStringLiteral("Missed call - busy.")), std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(missedReason(each.row), each.reason) << each.name;
}

TEST(MissedReason, TheTitleAndTheShownReason) {
    const QString prefix = QStringLiteral("Missed call — ");
    // The row has neither name nor number, but a reason can be read from its line, and that makes
    // the title "Missed call" instead of "Caller".
    EXPECT_EQ(callTitle(missedRowOf("", prefix + QStringLiteral("the monthly AI allowance was used up.")),
                        QStringLiteral("en")),
              QStringLiteral("Missed call"));
    // The reason isn't shown as received: after the prefix is cut off it also goes through the
    // known wordings, which turn the used-up monthly allowance into this sentence.
    EXPECT_EQ(
        callLineSubtitle(missedRowOf("", prefix + QStringLiteral("the monthly AI allowance was used up.")),
                         QStringLiteral("en")),
        QStringLiteral("You had no AI allowance left."));
    // A bare prefix holds no reason, so the title falls back to the name and, without one, to the
    // word for a caller in the chosen language.
    EXPECT_EQ(callTitle(missedRowOf("", prefix, "Ana"), QStringLiteral("en")), QStringLiteral("Ana"));
    EXPECT_EQ(callTitle(missedRowOf("", prefix), QStringLiteral("en")), QStringLiteral("Caller"));
    EXPECT_EQ(callTitle(missedRowOf("", prefix), QStringLiteral("fa")), QStringLiteral("تماس\u200cگیرنده"));
    // With a number present the line is passed on as it is.
    EXPECT_EQ(callLineSubtitle(missedRowOf("+44", QStringLiteral("Booked a table")), QStringLiteral("en")),
              QStringLiteral("Booked a table"));
}

TEST(UnansweredReason, KnownReasonsAreWordedAndOthersKept) {
    // Straight and curly apostrophes are both recognised and come out curly. The monthly allowance
    // sentence is reworded, but the similar demo sentence isn't a known one and stays.
    const struct {
        const char* received;
        const char* shown;
    } cases[] = {
        {"You didn’t have enough credit.", "You didn’t have enough credit."},
        {"You didn't have enough credit.", "You didn’t have enough credit."},
        {"You had no AI allowance left.", "You had no AI allowance left."},
        {"The monthly AI allowance was used up.", "You had no AI allowance left."},
        {"The demo AI allowance was used up.", "The demo AI allowance was used up."},
        {"The line was down.", "The line was down."},
    };
    for (const auto& each : cases)
        EXPECT_EQ(unansweredReasonText(QString::fromUtf8(each.received), QStringLiteral("en")),
                  QString::fromUtf8(each.shown))
            << each.received;
    // An unknown reason has no translation to pick, so it stays in the language it came in.
    EXPECT_EQ(unansweredReasonText(QStringLiteral("The line was down."), QStringLiteral("fa")),
              QStringLiteral("The line was down."));
    // The expected ending starts with a space because the explanation is the reason followed by
    // this sentence.
    EXPECT_TRUE(unansweredExplanation(QStringLiteral("You had no AI allowance left."), QStringLiteral("en"))
                    .endsWith(QStringLiteral(" Your phone line couldn’t answer, so the caller heard a short "
                                             "message asking them to try again later.")));
}

TEST(CallRowReading, MillisecondsAndBadValuesFallBackOrFail) {
    // Wrong types are tolerated outside the id: the duration given as the text "65" isn't parsed
    // but becomes 0, and a null outcome becomes "answered". A fractional id is cut, 7.9 to 7.
    const CallRow row = CallRow::fromJson(Json{{"id", 7.9},
                                               {"at", 1767225600123.0},
                                               {"duration_s", "65"},
                                               {"who", "<b>Sam</b>"},
                                               {"outcome", Json()}});
    EXPECT_EQ(row.id, 7);
    // The time arrives as a double; a millisecond count of this size is far below 2^53, so it
    // survives to the last digit.
    EXPECT_EQ(row.at.toMSecsSinceEpoch(), 1767225600123);
    EXPECT_EQ(row.durationSeconds, 0);
    // Markup in a name is kept character for character when the row is read.
    EXPECT_EQ(row.who, QStringLiteral("<b>Sam</b>"));
    EXPECT_EQ(row.outcome, QStringLiteral("answered"));
    // Text instead of a number, or no time at all, falls back to the epoch so that the rest of the
    // row can still be used.
    EXPECT_EQ(CallRow::fromJson(Json{{"id", 1}, {"at", "yesterday"}}).at.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(CallRow::fromJson(Json{{"id", 1}}).at.toMSecsSinceEpoch(), 0);
    // The id gets no fallback, because rows are paged, opened and deleted by it. NaN needs
    // catching before any conversion, as turning it into an integer is undefined in C++.
    EXPECT_THROW(CallRow::fromJson(Json{{"id", std::numeric_limits<double>::quiet_NaN()}}),
                 EngineAnswerUnreadable);
    EXPECT_THROW(CallRow::fromJson(Json{{"id", "7"}}), EngineAnswerUnreadable);
}

} // namespace
} // namespace brenvik
