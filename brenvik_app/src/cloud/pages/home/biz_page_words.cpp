#include "brenvik_app/src/cloud/pages/home/biz_page_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace brenvik {

namespace {

// The year and month a year-month text starts with; month 0 when it starts otherwise. Digits are ASCII
// only, and a third month digit makes no month ("2026-123" is no December).
struct YearMonth {
    int year = 0;
    int month = 0;
};

YearMonth yearMonthOf(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{1,2})(?![0-9])"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return YearMonth{match.captured(1).toInt(), match.captured(2).toInt()};
}

bool namesMonth(const YearMonth& at) {
    return at.month >= 1 && at.month <= 12;
}

QString englishMonthYear(int year, int month) {
    return QLocale(QLocale::English).standaloneMonthName(month) + u' ' + QString::number(year);
}

} // namespace

QString BizPageWords::monthText(const QString& wording, const QString& month) {
    const YearMonth at = yearMonthOf(month);
    if (persianWording(wording) && namesMonth(at))
        return monthRangeText(wording, QDate(at.year, at.month, 1));
    return englishMonthText(month);
}

QString BizPageWords::englishMonthText(const QString& month) {
    const YearMonth at = yearMonthOf(month);
    if (!namesMonth(at))
        return month;
    return englishMonthYear(at.year, at.month);
}

QString BizPageWords::monthRangeText(const QString& wording, const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("—");
    if (!persianWording(wording))
        return englishMonthYear(date.year(), date.month());
    const QDate last = date.addDays(date.daysInMonth() - date.day());
    // Midday of both days: no change of the device's time zone moves either to another date.
    const QString first = LocalDateFormat::forPattern(QStringLiteral("d MMM"), QStringLiteral("fa"))
                              ->format(QDateTime(date, QTime(12, 0)));
    const QString span = first + QStringLiteral(" – ") +
                         AccountDates::format(QDateTime(last, QTime(12, 0)), QStringLiteral("fa"));
    return inWording(wording, span, span);
}

} // namespace brenvik
