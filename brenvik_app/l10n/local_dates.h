#pragma once

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <memory>

namespace brenvik {

class AppLocalizations;

// A Solar Hijri (Jalali) date; month 1 to 12, day 1 to 31.
struct JalaliDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const JalaliDate&) const = default;
    // "1403/5/9": no leading zeros.
    QString toString() const;
};
size_t qHash(const JalaliDate& date, size_t seed = 0);

// The start of a Jalali year: the Gregorian year it begins in, years since the last leap year (0: the
// year itself is leap) and the day of March of 1 Farvardin.
struct JalaliYearInfo {
    qint64 gy = 0;
    int leap = 0;
    int march = 0;
};

// Julian day number of a Gregorian date; the year is astronomical (0 is 1 BC).
qint64 gregorianDayNumber(qint64 year, int month, int day);
JalaliYearInfo jalaliCalendarYear(qint64 jalaliYear);

// The Jalali date of a Gregorian date, read from its own fields (no time-zone change).
JalaliDate toJalali(const QDate& date);
JalaliDate toJalali(const QDateTime& date);
// The Gregorian date of a Jalali date; invalid when month or day are out of range.
QDate fromJalali(const JalaliDate& date);

// Formats a date either in the Solar Hijri calendar (Persian wording) or in the English calendar forms.
class LocalDateFormat {
public:
    virtual ~LocalDateFormat() = default;
    // An invalid date gives the dash "—" rather than an empty text.
    virtual QString format(const QDateTime& date) const = 0;

    // "fa": the Solar Hijri pattern; any other locale: the English pattern of the same letters.
    static std::unique_ptr<LocalDateFormat> forPattern(const QString& pattern, const QString& localeName);
    static std::unique_ptr<LocalDateFormat> yMMMd(const QString& localeName);
    static std::unique_ptr<LocalDateFormat> yMMMM(const QString& localeName);
    static std::unique_ptr<LocalDateFormat> dateTime(const QString& localeName);
};

// "Mon 3 Feb 2025" in English, the Solar Hijri "EEE d MMM y" in Persian.
QString weekdayDate(const QDateTime& date, const AppLocalizations& l10n);
// "3 Feb 2025" (or "3 Feb") from the date's own fields in English; Solar Hijri "d MMM y" (or "d MMM") of
// the local time in Persian.
QString dayMonthDate(const AppLocalizations& l10n, const QDateTime& date, bool year = true);
// For lists in Persian: the time on the same day, else the weekday date (with the year when the Jalali
// year differs from now's).
QString dayOrTime(const QDateTime& date, const QDateTime& now);
// "HH:mm" in Persian digits.
QString timeOfDay(const QDateTime& date);
// Same year, month and day fields (no time-zone change).
bool sameDay(const QDateTime& a, const QDateTime& b);

} // namespace brenvik
