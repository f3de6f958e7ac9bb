/*
 * Checks the conversion between Gregorian and Solar Hijri dates and the date texts built on it.
 * ICU's Persian calendar serves as an independent reference for two centuries; over the longer
 * range the conversion is checked against itself, by going there and back and by requiring
 * consecutive days. Known dates, impossible dates and far years follow, then patterns, ready-made
 * formats and the functions that choose between a time and a day.
 */
#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/local_dates.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <unicode/ucal.h>

namespace brenvik {
namespace {

QDateTime at(int y, int m, int d, int hour = 0, int minute = 0) {
    return QDateTime(QDate(y, m, d), QTime(hour, minute), Qt::UTC);
}

// ICU's Persian calendar as the reference.
class IcuPersian {
public:
    IcuPersian() {
        UErrorCode status = U_ZERO_ERROR;
        // The calendar keyword in the locale selects the Persian calendar. The UTC zone keeps a
        // day number from shifting across midnight.
        _calendar = ucal_open(u"UTC", -1, "fa_IR@calendar=persian", UCAL_DEFAULT, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }
    ~IcuPersian() { ucal_close(_calendar); }

    JalaliDate fromJulianDay(qint64 julianDay) {
        UErrorCode status = U_ZERO_ERROR;
        // ICU counts milliseconds from 1 January 1970, which is Julian day 2440588. Day 2440589
        // therefore gives 86400000, the start of 2 January.
        ucal_setMillis(_calendar, double(julianDay - 2440588) * 86400000.0, &status);
        const JalaliDate date{ucal_get(_calendar, UCAL_YEAR, &status),
                              ucal_get(_calendar, UCAL_MONTH, &status) + 1,
                              ucal_get(_calendar, UCAL_DATE, &status)};
        EXPECT_TRUE(U_SUCCESS(status));
        return date;
    }

    int esfandLength(int year) {
        UErrorCode status = U_ZERO_ERROR;
        // Clearing removes the fields left from an earlier call, so only the date set next has an
        // effect. Month 11 is Esfand, the twelfth month, and its actual maximum is 29 or 30 days.
        ucal_clear(_calendar);
        ucal_setDate(_calendar, year, 11, 1, &status);
        return ucal_getLimit(_calendar, UCAL_DATE, UCAL_ACTUAL_MAXIMUM, &status);
    }

private:
    UCalendar* _calendar = nullptr;
};

TEST(SolarHijri, AgreesWithIcuForEveryDayFrom1900To2100) {
    IcuPersian icu;
    int mismatches = 0;
    for (qint64 day = QDate(1900, 1, 1).toJulianDay(); day <= QDate(2100, 12, 31).toJulianDay(); ++day) {
        const QDate gregorian = QDate::fromJulianDay(day);
        const JalaliDate expected = icu.fromJulianDay(day);
        const JalaliDate converted = toJalali(gregorian);
        // The way back starts from ICU's date, not from our own result, so two errors that cancel
        // each other cannot hide.
        const QDate back = fromJalali(expected);
        // The counter goes up only for a wrong day, because && evaluates its right side only then.
        // The first five are described in full; the final check still sees the total.
        if ((converted != expected || back != gregorian) && ++mismatches <= 5) {
            ADD_FAILURE() << gregorian.toString(Qt::ISODate).toStdString() << ": ICU " << expected.year << '-'
                          << expected.month << '-' << expected.day << ", ours " << converted.year << '-'
                          << converted.month << '-' << converted.day << ", back "
                          << back.toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SolarHijri, LeapYearsAgreeWithIcu) {
    IcuPersian icu;
    for (int year = 1278; year <= 1480; ++year) {
        const bool leap = icu.esfandLength(year) == 30;
        // Day 30 of month 12 exists only in a leap year, so its validity has to follow ICU's month
        // length. In the result of jalaliCalendarYear a leap value of 0 marks the leap year
        // itself.
        EXPECT_EQ(fromJalali({year, 12, 30}).isValid(), leap) << year;
        EXPECT_EQ(jalaliCalendarYear(year).leap == 0, leap) << year;
    }
}

TEST(SolarHijri, RoundTripsAcrossTheWholeBreaksTable) {
    // Jalali years -61 to 3177 begin in the Gregorian years 560 to 3798
    int mismatches = 0;
    // Starting from the day before the range gives the first turn of the loop a predecessor to
    // compare with.
    JalaliDate previous = toJalali(QDate(600, 1, 1).addDays(-1));
    for (qint64 day = QDate(600, 1, 1).toJulianDay(); day <= QDate(3700, 12, 31).toJulianDay(); ++day) {
        const QDate gregorian = QDate::fromJulianDay(day);
        const JalaliDate jalali = toJalali(gregorian);
        // A day must follow the previous one: the next day of the same month, the first of the
        // next month, or the first day of the next year. This shows a skipped date, which the
        // round trip alone would not.
        const bool next =
            (jalali.year == previous.year && jalali.month == previous.month &&
             jalali.day == previous.day + 1) ||
            (jalali.day == 1 && ((jalali.year == previous.year && jalali.month == previous.month + 1) ||
                                 (jalali.year == previous.year + 1 && jalali.month == 1)));
        if ((!next || fromJalali(jalali) != gregorian) && ++mismatches <= 5)
            ADD_FAILURE() << gregorian.toString(Qt::ISODate).toStdString();
        previous = jalali;
    }
    EXPECT_EQ(mismatches, 0);
}

// Dates before 1582 are included because QDate extends the Gregorian rules backwards, and
// gregorianDayNumber has to do the same.
TEST(SolarHijri, DayNumberIsTheJulianDay) {
    for (const QDate date :
         {QDate(1, 1, 1), QDate(1582, 10, 15), QDate(1970, 1, 1), QDate(2025, 3, 21), QDate(2400, 2, 29)})
        EXPECT_EQ(gregorianDayNumber(date.year(), date.month(), date.day()), date.toJulianDay())
            << date.toString().toStdString();
}

struct JalaliCase {
    QDate gregorian;
    JalaliDate jalali;
};

// The pairs sit on month and year ends. 1403 is a leap year and ends with 30 Esfand on 20 March
// 2025; 1402 ends with day 29 on 19 March 2024. Shahrivar has 31 days, so 22 September 2025 is
// still month 6.
TEST(SolarHijri, KnownDates) {
    const JalaliCase cases[] = {
        {QDate(2025, 3, 20), {1403, 12, 30}}, {QDate(2025, 3, 21), {1404, 1, 1}},
        {QDate(2024, 3, 19), {1402, 12, 29}}, {QDate(2024, 3, 20), {1403, 1, 1}},
        {QDate(2025, 9, 22), {1404, 6, 31}},  {QDate(2025, 9, 23), {1404, 7, 1}},
        {QDate(2000, 1, 1), {1378, 10, 11}},  {QDate(2025, 12, 16), {1404, 9, 25}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toJalali(c.gregorian), c.jalali) << c.gregorian.toString().toStdString();
        EXPECT_EQ(fromJalali(c.jalali), c.gregorian);
    }
}

TEST(SolarHijri, RejectsImpossibleDatesAndSurvivesFarYears) {
    EXPECT_FALSE(fromJalali({1404, 13, 1}).isValid());
    // Months 7 to 11 have 30 days.
    EXPECT_FALSE(fromJalali({1404, 7, 31}).isValid());
    EXPECT_FALSE(fromJalali({1404, 12, 30}).isValid()); // 1404 is not leap
    EXPECT_FALSE(fromJalali({1404, 1, 0}).isValid());
    EXPECT_EQ(toJalali(QDate()), JalaliDate{});
    // no range check: far years give what the arithmetic gives, without failing
    for (const QDate far : {QDate(-4000, 1, 1), QDate(9999, 12, 31), QDate(200000, 6, 1)}) {
        // Only a text that is not empty is required here; the dates themselves are not compared.
        const QString text =
            LocalDateFormat::forPattern(u"d MMMM y"_qs, u"fa"_qs)->format(QDateTime(far, QTime(0, 0)));
        EXPECT_FALSE(text.isEmpty());
    }
}

struct PatternCase {
    const char* pattern;
    QDateTime date;
    QString expected;
};

// Length matters only for two letters: "HH", "dd" and "MM" pad with a zero, while "HHH ddd M"
// gives ۹ ۵ ۷ without padding. "yy" still gives all four digits of the year, and each length of
// "E" gives the full weekday name. Quoted text is copied without its quotes, so the empty pair in
// "''d" leaves nothing, and an unknown letter such as "x" stands for itself.
TEST(SolarHijriFormat, PatternsGiveTheirTexts) {
    const PatternCase cases[] = {
        {"d MMM y، HH:mm", at(2025, 3, 21, 14, 5), u"۱ فروردین ۱۴۰۴، ۱۴:۰۵"_qs},
        {"EEE d MMM", at(2025, 2, 3), u"دوشنبه ۱۵ بهمن"_qs},
        {"MMMM y", at(2025, 1, 1), u"دی ۱۴۰۳"_qs},
        {"dd/MM", at(2025, 9, 27), u"۰۵/۰۷"_qs},
        {"H:mm", at(2025, 9, 27, 9, 5), u"۹:۰۵"_qs},
        {"HH:m", at(2025, 9, 27, 9, 5), u"۰۹:۰۵"_qs},
        {"HHH ddd M", at(2025, 9, 27, 9, 5), u"۹ ۵ ۷"_qs},
        {"'day' d 'of' MMMM", at(2025, 9, 27), u"day ۵ of مهر"_qs},
        {"''d", at(2025, 9, 27), u"۵"_qs},
        {"yy/yyyy x", at(2025, 9, 27), u"۱۴۰۴/۱۴۰۴ x"_qs},
        {"E", at(2025, 12, 16), u"سه‌شنبه"_qs},
        {"EEEE", at(2025, 12, 18), u"پنج‌شنبه"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalDateFormat::forPattern(QString::fromUtf8(c.pattern), u"fa"_qs)->format(c.date),
                  c.expected)
            << c.pattern;
}

TEST(LocalDateFormat, FactoriesFollowTheLocaleName) {
    const QDateTime date = at(2025, 2, 3, 14, 5);
    EXPECT_EQ(LocalDateFormat::yMMMd(u"fa"_qs)->format(date), u"۱۵ بهمن ۱۴۰۳"_qs);
    EXPECT_EQ(LocalDateFormat::yMMMM(u"fa"_qs)->format(date), u"بهمن ۱۴۰۳"_qs);
    EXPECT_EQ(LocalDateFormat::dateTime(u"fa"_qs)->format(date), u"۱۵ بهمن ۱۴۰۳، ۱۴:۰۵"_qs);
    EXPECT_EQ(LocalDateFormat::yMMMd(u"en"_qs)->format(date), u"Feb 3, 2025"_qs);
    EXPECT_EQ(LocalDateFormat::yMMMM(u"en"_qs)->format(date), u"February 2025"_qs);
    EXPECT_EQ(LocalDateFormat::dateTime(u"en"_qs)->format(date), u"Feb 3, 2025 14:05"_qs);
    // only exactly "fa" takes the Solar Hijri side
    EXPECT_EQ(LocalDateFormat::yMMMd(u"fa_IR"_qs)->format(date), u"Feb 3, 2025"_qs);
    // Under "en" a free pattern keeps the English rules: "h" counts twelve hours, so 14:05 becomes
    // 2:05 PM.
    EXPECT_EQ(LocalDateFormat::forPattern(u"EEEE, d MMMM y 'at' h:mm a"_qs, u"en"_qs)->format(date),
              u"Monday, 3 February 2025 at 2:05 PM"_qs);
    // An invalid date gives a dash in both languages.
    EXPECT_EQ(LocalDateFormat::yMMMd(u"en"_qs)->format(QDateTime()), u"—"_qs);
    EXPECT_EQ(LocalDateFormat::yMMMd(u"fa"_qs)->format(QDateTime()), u"—"_qs);
}

// Both Persian classes give the same text, because the date already arrives with Persian digits.
TEST(LocalDates, WeekdayDate) {
    const QDateTime date = at(2025, 2, 3);
    EXPECT_EQ(weekdayDate(date, AppLocalizationsEn()), u"Mon 3 Feb 2025"_qs);
    EXPECT_EQ(weekdayDate(date, AppLocalizationsFa()), u"دوشنبه ۱۵ بهمن ۱۴۰۳"_qs);
    EXPECT_EQ(weekdayDate(date, AppLocalizationsFaDigits()), u"دوشنبه ۱۵ بهمن ۱۴۰۳"_qs);
}

TEST(LocalDates, DayMonthDate) {
    const QDateTime date = at(2025, 2, 3, 12, 0);
    EXPECT_EQ(dayMonthDate(AppLocalizationsEn(), date), u"3 Feb 2025"_qs);
    // The last argument set to false leaves out the year.
    EXPECT_EQ(dayMonthDate(AppLocalizationsEn(), date, false), u"3 Feb"_qs);
    // noon UTC stays on the same day in any local zone within twelve hours
    EXPECT_EQ(dayMonthDate(AppLocalizationsFaDigits(), date), u"۱۵ بهمن ۱۴۰۳"_qs);
    EXPECT_EQ(dayMonthDate(AppLocalizationsFa(), date, false), u"۱۵ بهمن"_qs);
    EXPECT_EQ(dayMonthDate(AppLocalizationsEn(), QDateTime()), u"—"_qs);
}

// The reference day is 5 Farvardin 1404. The same day gives only the time; 23 March falls in the
// same Persian year and gets weekday, day and month; 19 March is still 1403 and gets the year too.
TEST(LocalDates, DayOrTime) {
    const QDateTime now = at(2025, 3, 25, 18, 0);
    EXPECT_EQ(dayOrTime(at(2025, 3, 25, 9, 5), now), u"۰۹:۰۵"_qs);
    EXPECT_EQ(dayOrTime(at(2025, 3, 23, 9, 5), now), u"یکشنبه ۳ فروردین"_qs);
    // late March of the same Gregorian year belongs to the previous Jalali year
    EXPECT_EQ(dayOrTime(at(2025, 3, 19, 9, 5), now), u"چهارشنبه ۲۹ اسفند ۱۴۰۳"_qs);
    EXPECT_EQ(timeOfDay(at(2025, 3, 25, 0, 0)), u"۰۰:۰۰"_qs);
    EXPECT_TRUE(sameDay(at(2025, 3, 25, 0, 0), at(2025, 3, 25, 23, 59)));
    // Equal day and month are not enough; the year counts as well.
    EXPECT_FALSE(sameDay(at(2025, 3, 25), at(2024, 3, 25)));
}

} // namespace
} // namespace brenvik
