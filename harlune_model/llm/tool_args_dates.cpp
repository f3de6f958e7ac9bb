/*
 * Turns date phrases and ISO 8601 texts into a date and time, measured from now's calendar day.
 * relativeDate tries the fixed phrases first, then counts such as "3 weeks ago", and hands
 * anything else to parseIso. Phrases and ISO texts without a zone keep now's time zone through
 * midnightOf; ISO texts with a zone come back in UTC. Text that fits no form, or leads to an
 * invalid date, gives none.
 */
#include "harlune_model/llm/tool_args.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace harlune {
namespace {

// Counts beyond these give no date rather than a calendar far outside any booking or report.
constexpr qint64 kMaxDaysAgo = 10'000'000;
// 330'000 months are 27'500 years, which keeps the year in monthsBefore well within int.
constexpr qint64 kMaxMonthsAgo = 330'000;

// Copying now keeps its time zone. A daylight-saving change that skips midnight can leave a
// shifted clock time, so midnight is set again after the move to the new date.
QDateTime midnightOf(const QDateTime& now, const QDate& date) {
    QDateTime result = now;
    result.setTime(QTime(0, 0));
    result.setDate(date);
    result.setTime(QTime(0, 0));
    return result;
}

// Calendar arithmetic with day numbers beyond the month carried forward (31 March - 1 month = 3 March).
QDate monthsBefore(const QDate& today, qint64 months) {
    const qint64 index = qint64(today.year()) * 12 + (today.month() - 1) - months;
    // Months are counted from January of year 0, and the division must round down: index -1 gives
    // year -1 and month 12, where plain division would give year 0 and month 0.
    const qint64 year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = int(index - year * 12) + 1;
    return QDate(int(year), month, 1).addDays(today.day() - 1);
}

// ISO 8601 dates and date-times, extended or basic form, with an optional time part and zone; components
// out of range carry into the next larger one.
std::optional<QDateTime> parseIso(const QString& text, const QDateTime& now) {
    static const QRegularExpression iso(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?\\z"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    // Starting at 1 January lets month 13 become January of the next year, and day 32 of January
    // become 1 February.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!date.isValid())
        return std::nullopt;
    qint64 ms = qint64(m.captured(4).toInt()) * 3'600'000 + qint64(m.captured(5).toInt()) * 60'000 +
                qint64(m.captured(6).toInt()) * 1000;
    const QString fraction = m.captured(7);
    // Padded and cut to three digits: "5" is 500 ms, "1234" is 123 ms.
    if (!fraction.isEmpty())
        ms += (fraction + QStringLiteral("00")).left(3).toInt();
    if (m.capturedLength(8) > 0) {
        qint64 offsetMinutes = 0;
        if (m.capturedLength(9) > 0) {
            offsetMinutes = qint64(m.captured(10).toInt()) * 60 + m.captured(11).toInt();
            if (m.captured(9) == QStringLiteral("-"))
                offsetMinutes = -offsetMinutes;
        }
        const QDateTime utc(date, QTime(0, 0), QTimeZone::utc());
        // 10:00+02:00 is 600 - 120 = 480 minutes, so 08:00 UTC. Z has no sign group and leaves the
        // offset at 0.
        return utc.addMSecs(ms - offsetMinutes * 60'000);
    }
    return midnightOf(now, date).addMSecs(ms);
}

} // namespace

std::optional<QDateTime> ToolArgs::relativeDate(const QString& text, const QDateTime& now) {
    static const QRegularExpression ago(QStringLiteral("^(\\d+)%1*(day|week|month)s?%1*ago\\z")
                                            .arg(QLatin1String(platform::ecma::kSpaceClass)));
    // The lowercase copy serves the phrases only. parseIso needs the original, since its pattern
    // takes the separator T in upper case.
    const QString untouched = platform::ecma::trim(text);
    const QString t = untouched.toLower();
    const QDate today = now.date();
    const int weekday = today.dayOfWeek();
    auto at = [&now](const QDate& date) -> std::optional<QDateTime> {
        if (!date.isValid())
            return std::nullopt;
        return midnightOf(now, date);
    };
    if (t == u"today" || t == u"now")
        return at(today);
    if (t == u"yesterday")
        return at(today.addDays(-1));
    if (t == u"tomorrow")
        return at(today.addDays(1));
    // Qt counts Monday as 1: on Wednesday the 15th, weekday is 3, so this week starts 2 days back
    // on the 13th and last week 9 days back on the 6th.
    if (t == u"this week")
        return at(today.addDays(-(weekday - 1)));
    if (t == u"last week")
        return at(today.addDays(-(weekday + 6)));
    if (t == u"this month")
        return at(QDate(today.year(), today.month(), 1));
    if (t == u"last month")
        return at(QDate(today.year(), today.month(), 1).addMonths(-1));
    if (t == u"this year")
        return at(QDate(today.year(), 1, 1));
    if (t == u"last year")
        return at(QDate(today.year() - 1, 1, 1));
    const QRegularExpressionMatch m = ago.match(t);
    if (m.hasMatch()) {
        bool ok = false;
        const qint64 count = m.captured(1).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        const QString unit = m.captured(2);
        if (unit == u"month")
            return count > kMaxMonthsAgo ? std::nullopt : at(monthsBefore(today, count));
        const qint64 days = unit == u"week" ? count * 7 : count;
        if (count > kMaxDaysAgo || days > kMaxDaysAgo)
            return std::nullopt;
        return at(today.addDays(-days));
    }
    return parseIso(untouched, now);
}

} // namespace harlune
