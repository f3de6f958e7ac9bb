/*
 * Builds the texts of the older deliveries page in English or Persian. Fixed words come from one
 * table through word() and words(). The title and finished lines join their two halves with
 * separated(), and finishedLine() takes its first half from finishedWhen(), which chooses between
 * a time and a status.
 */
#include "brenvik_app/src/cloud/deliveries/older_deliveries_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace brenvik::older_deliveries_words {

namespace {

const WordTable& table() {
    // Built on the first call and kept; each entry holds the English text, then the Persian one.
    static const WordTable words{
        {QStringLiteral("title"), {u"Older deliveries", u"تحویل‌های قدیمی‌تر"}},
        {QStringLiteral("loadMore"), {u"Load more", u"نمایش بیشتر"}},
        {QStringLiteral("retry"), {u"Retry", u"تلاش دوباره"}},
        {QStringLiteral("withoutDriver"), {u"Without a driver", u"بدون پیک"}},
        {QStringLiteral("cancelled"), {u"Cancelled", u"لغوشده"}},
        {QStringLiteral("empty"),
         {u"No finished deliveries.", u"هیچ تحویل پایان‌یافته‌ای نیست."}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
    };
    return words;
}

QString separated(const QString& wording) {
    return QStringLiteral(" ") + listSeparatorOf(wording) + QStringLiteral(" ");
}

} // namespace

QString word(const QString& name, const QString& wording) {
    return twinText(table(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

QString titleLine(const Delivery& delivery, const QString& wording) {
    return QStringLiteral("#") + localDigits(wording, deliveryIdText(delivery)) + separated(wording) +
           isolatedName(delivery.name);
}

// With the address "1 High St" and an empty postcode the line is "1 High St", without a trailing
// comma; with both empty it is empty.
QString placeLine(const Delivery& delivery) {
    QStringList parts;
    for (const QString& part : {delivery.address, delivery.postcode}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

// In Persian a readable delivered time wins even over a cancellation. One that is missing or does
// not parse falls through to the cancelled word, then to the status word, so the raw timestamp is
// not shown there.
QString finishedWhen(const Delivery& delivery, const QString& wording) {
    if (!persianWording(wording))
        return delivery.deliveredAt ? *delivery.deliveredAt : delivery.status;
    if (delivery.deliveredAt) {
        // A time sent with "Z" or an offset is moved to the local zone below; one without either
        // is already read as local time. Surrounding spaces would make the parse fail, hence the
        // trim.
        const QDateTime time = QDateTime::fromString(delivery.deliveredAt->trimmed(), Qt::ISODateWithMs);
        if (time.isValid()) {
            // Made once and reused, which works because its language is fixed: both Persian
            // wordings share it.
            static const std::unique_ptr<LocalDateFormat> solar =
                LocalDateFormat::dateTime(QStringLiteral("fa"));
            return solar->format(time.toLocalTime());
        }
    }
    if (deliveryCancelled(delivery))
        return word(QStringLiteral("cancelled"), wording);
    return deliveryStatusWord(delivery, wording);
}

QString finishedLine(const Delivery& delivery, const QString& wording) {
    const QString driver = delivery.driver ? isolatedName(delivery.driver->name)
                                           : word(QStringLiteral("withoutDriver"), wording);
    return finishedWhen(delivery, wording) + separated(wording) + driver;
}

} // namespace brenvik::older_deliveries_words
