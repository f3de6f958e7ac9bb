/*
 * Words delivery times as a relative day or a formatted date, in English or Persian. The overloads
 * feed one another: a text is parsed into a time, the time is reduced to its local date, and the
 * date is compared with the local day of now. The date formats are shared by the calls and live
 * until the program ends.
 */
#include "brenvik_app/src/cloud/deliveries/day_labels.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/views/wordmark.h"

#include <memory>

namespace brenvik {

namespace {

constexpr qint64 kDayMicroseconds = 86'400'000'000LL;

// Made once: a date format per language.
const LocalDateFormat& dayFormat(const QString& wording) {
    static const std::unique_ptr<LocalDateFormat> english =
        LocalDateFormat::forPattern(QStringLiteral("EEE d MMM"), QStringLiteral("en"));
    static const std::unique_ptr<LocalDateFormat> persian =
        LocalDateFormat::forPattern(QStringLiteral("EEE d MMM"), QStringLiteral("fa"));
    return persianWording(wording) ? *persian : *english;
}

} // namespace

QString dayLabel(const QDate& date, const QString& wording, const QDateTime& now) {
    // Both ends are local midnights, so the hour in now plays no part: 00:05 and 23:55 give the
    // same label.
    const QDateTime midnight(date, QTime(0, 0), Qt::LocalTime);
    const QDateTime today(now.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
    // Milliseconds are the clock's resolution here; the count is the same in microseconds.
    const qint64 days = midnight.msecsTo(today) * 1000 / kDayMicroseconds;
    if (days == 0)
        return inWording(wording, QStringLiteral("امروز"), QStringLiteral("Today"));
    if (days == 1)
        return inWording(wording, QStringLiteral("دیروز"), QStringLiteral("Yesterday"));
    // The Solar Hijri format writes Persian digits itself.
    return dayFormat(wording).format(midnight);
}

QString dayLabel(const QDateTime& time, const QString& wording, const QDateTime& now) {
    return dayLabel(time.toLocalTime().date(), wording, now);
}

QString dayAndTimeText(const QString& text, const QString& wording, const QDateTime& now) {
    // Trimming is for parsing only; text that is not a date-time goes back with its spaces.
    const QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        return text;
    return dayLabel(time, wording, now) + QStringLiteral(" ") + localDigits(wording, timeOfDay(text));
}

} // namespace brenvik
