/*
 * Turns pence, counts, moments and the open flag into the texts and maps that TodayFigures hands
 * to the view. The functions hold no state and work from their arguments. Money stays in whole
 * pence until signedMoney() writes it, and averages are rounded in pence first. "fa" and
 * "faDigits" select Persian and any other wording gives English. todayLocalDigits() changes digits
 * for both Persian wordings, while fixed lines and dates are converted only for "faDigits".
 */
#include "brenvik_app/src/cloud/business/today/today_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"
#include "harlune_model/apps/uk_time.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace brenvik {

namespace today_words {

bool persian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// A fixed text with its value: Persian keeps the value left to right between isolate marks, and the
// digits wording turns the whole line into Persian digits.
QString line(const QString& wording, const QString& english, const QString& farsi, const QString& value) {
    if (!persian(wording))
        return english + value;
    // The first mark opens the isolate and the second closes it; both are needed, or the direction
    // would run on into text that follows.
    const QString text = farsi + QChar(0x2066) + value + QChar(0x2069);
    return wording == u"faDigits" ? persianDigits(text) : text;
}

} // namespace today_words

QString signedMoney(qint64 pence, const QString& currency) {
    // The sign is split off first, since -50 / 100 is 0 and would lose it: -50 gives "-£0.50" and
    // -305 gives "-£3.05".
    const qint64 magnitude = pence < 0 ? -pence : pence;
    return (pence < 0 ? QStringLiteral("-") : QString()) + currency + QString::number(magnitude / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString todayLocalDigits(const QString& wording, const QString& text) {
    return today_words::persian(wording) ? persianDigits(text) : text;
}

qint64 averageOrderPence(qint64 takings, qint64 count) {
    // Keeps the division below from meeting a zero count; a day without orders has an average of
    // 0.
    if (count <= 0)
        return 0;
    const qint64 magnitude = takings < 0 ? -takings : takings;
    // Adding half the count rounds to the nearest penny: 12345 over 7 orders is 12348 / 7 = 1764,
    // or £17.64. Working on the magnitude sends halves away from zero, so 100 over 8 gives 13 and
    // -100 gives -13.
    const qint64 rounded = (magnitude + count / 2) / count;
    return takings < 0 ? -rounded : rounded;
}

TodayKeyNumbers todayKeyNumbers(const QString& wording, qint64 takings, qint64 count,
                                const QString& currency) {
    // The texts are matched to the fields by position, so their order here must follow that of
    // TodayKeyNumbers.
    return {today_words::line(wording, QStringLiteral("Today’s sales: "), QStringLiteral("فروش امروز: "),
                              signedMoney(takings, currency)),
            today_words::line(wording, QStringLiteral("Orders: "), QStringLiteral("سفارش‌ها: "),
                              QString::number(count)),
            today_words::line(wording, QStringLiteral("Average order: "), QStringLiteral("میانگین سفارش: "),
                              signedMoney(averageOrderPence(takings, count), currency))};
}

QVariantList todaySourceChips(const QString& wording,
                              const std::vector<std::pair<QString, qint64>>& sources) {
    std::vector<std::pair<QString, qint64>> sorted = sources;
    // The stable sort keeps sources with equal counts in the order of the answer, so chips don't
    // swap places between loads that bring the same order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& left, const auto& right) { return left.second > right.second; });
    QVariantList chips;
    for (const auto& [key, count] : sorted) {
        // The kind supplies only icon and label; key and objectName carry the source's own key
        // unchanged, which is how a tap can name it.
        const OrderSourceKind& kind = OrderSourceKind::fromKey(key);
        chips.append(
            QVariantMap{{QStringLiteral("key"), key},
                        {QStringLiteral("objectName"), QStringLiteral("today-source-") + key},
                        {QStringLiteral("icon"), QString::fromUtf16(kind.icon)},
                        {QStringLiteral("text"), kind.label(wording) + QLatin1Char(' ') +
                                                     todayLocalDigits(wording, QString::number(count))}});
    }
    return chips;
}

QString todayDateText(const QString& wording, qint64 utcMs) {
    // The UK wall clock's fields, whatever the machine's own time zone.
    const QDateTime uk = harlune::UkTime::toUkTime(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC));
    // The locale is named outright, so the machine's language can't change the month and day
    // names.
    if (!today_words::persian(wording))
        return QLocale(QLocale::English, QLocale::UnitedKingdom)
            .toString(uk.date(), QStringLiteral("dddd, d MMMM yyyy"));
    // Only the date is passed on, set at noon UTC, so a formatter working in a zone a few hours
    // away still lands on the same day.
    const QString text = LocalDateFormat::forPattern(QStringLiteral("EEEE d MMMM y"), QStringLiteral("fa"))
                             ->format(QDateTime(uk.date(), QTime(12, 0), Qt::UTC));
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// Gives 0 to 23 on the UK clock; in summer 11:00 UTC is hour 12.
int ukHourOf(qint64 utcMs) {
    return harlune::UkTime::toUkTime(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC)).time().hour();
}

QVariantMap todayOpenState(const QString& wording, const std::optional<bool>& openNow) {
    const bool fa = today_words::persian(wording);
    // Handled first because the flag may only be read when it is there; unknown gets a neutral
    // tone and no lamp, so it can't pass for closed.
    if (!openNow)
        return {
            {QStringLiteral("text"), fa ? QStringLiteral("وضعیت نامشخص") : QStringLiteral("Status unknown")},
            {QStringLiteral("tone"), QStringLiteral("neutral")},
            {QStringLiteral("lamp"), QString()}};
    if (*openNow)
        return {{QStringLiteral("text"), fa ? QStringLiteral("باز") : QStringLiteral("Open")},
                {QStringLiteral("tone"), QStringLiteral("green")},
                {QStringLiteral("lamp"), QStringLiteral("on")}};
    return {{QStringLiteral("text"), fa ? QStringLiteral("بسته") : QStringLiteral("Closed")},
            {QStringLiteral("tone"), QStringLiteral("red")},
            {QStringLiteral("lamp"), QStringLiteral("off")}};
}

} // namespace brenvik
