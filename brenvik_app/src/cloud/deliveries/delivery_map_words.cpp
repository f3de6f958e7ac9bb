/*
 * Holds the map's texts in English and Persian and builds the longer phrases from them. word()
 * looks up one entry by name; paymentWord() and placingText() join entries with amounts, labels or
 * addresses, and the order of the parts can differ between the languages.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_words.h"

#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QStringList>

#include <cstdlib>

namespace brenvik::delivery_map_words {

namespace {

// Built once, on first use. Spaces at the ends of entries matter, because callers join them
// without adding any: " to collect" follows the amount in English, while its Persian twin stands
// before it and ends in a space.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("showAll"), {u"Show all", u"نمایش همه"}},
        {QStringLiteral("zoomIn"), {u"Zoom in", u"بزرگ‌نمایی"}},
        {QStringLiteral("zoomOut"), {u"Zoom out", u"کوچک‌نمایی"}},
        {QStringLiteral("customerPin"), {u"Customer pin", u"نشانگر مشتری"}},
        {QStringLiteral("addressCentre"), {u"Address / postcode centre", u"مرکز نشانی / کد پستی"}},
        {QStringLiteral("lastDelivered"), {u"Last delivered here", u"آخرین تحویل همین‌جا"}},
        {QStringLiteral("aWhileAgo"), {u" (a while ago)", u" (چندی پیش)"}},
        {QStringLiteral("cancel"), {u"Cancel", u"لغو"}},
        {QStringLiteral("placeBefore"), {u"Tap the map where ", u"روی نقشه جایی را بزنید که "}},
        {QStringLiteral("placeAfter"), {u" is.", u" آنجاست."}},
        {QStringLiteral("thisDelivery"), {u"this delivery", u"این تحویل"}},
        {QStringLiteral("paid"), {u"PAID", u"پرداخت‌شده"}},
        {QStringLiteral("paidOn"), {u"", u"پرداخت‌شده در "}},
        {QStringLiteral("toCollect"), {u" to collect", u"دریافت "}},
        {QStringLiteral("cardHeld"), {u"CARD HELD", u"مبلغ روی کارت مسدود شده"}},
        {QStringLiteral("refunded"), {u"REFUNDED", u"بازپرداخت‌شده"}},
        {QStringLiteral("partRefunded"), {u"PART REFUNDED", u"بازپرداخت جزئی"}},
        {QStringLiteral("disputed"), {u"DISPUTED", u"مورد اعتراض"}},
        {QStringLiteral("check"), {u"Check payment", u"پرداخت را بررسی کنید"}},
    };
    return words;
}

} // namespace

QString word(const QString& name, const QString& wording) {
    return twinText(table(), name, wording);
}

// 1250 in "gbp" gives "£12.50"; a currency without a sign here puts its code in front, as in "CHF
// 12.50".
QString collectAmount(qint64 pence, const QString& currency) {
    const QString code = currency.toLower();
    QString sign;
    if (code == u"gbp")
        sign = QStringLiteral("£");
    else if (code == u"eur")
        sign = QStringLiteral("€");
    else if (code == u"usd")
        sign = QStringLiteral("$");
    else
        sign = currency.toUpper() + u' ';
    // The minus is written separately because whole pounds can lose it: -5 / 100 is 0, yet the
    // result has to be "-£0.05".
    const qint64 whole = std::llabs(pence / 100);
    const qint64 rest = std::llabs(pence % 100);
    return (pence < 0 ? QStringLiteral("-") : QString()) + sign + QString::number(whole) + u'.' +
           QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

bool paymentSettledWord(const OrderPayment& payment) {
    return payment.state == u"paid" || payment.state == u"platform_paid";
}

// The order of the tests decides the word. An amount still owed comes before the held-card label,
// and a state that matches nothing, or an unpaid one with nothing left to pay, ends at "Check
// payment".
QString paymentWord(const OrderPayment& payment, const QString& wording) {
    const bool persian = persianWording(wording);
    const QString& state = payment.state;
    if (state == u"paid")
        return word(QStringLiteral("paid"), wording);
    if (state == u"platform_paid") {
        // The English label is already the full phrase, which is why the English "paidOn" entry is
        // empty. For Persian the 8 characters of "Paid on " are cut off and the Persian words put
        // before the rest.
        if (!persian)
            return payment.label;
        QString place = payment.label;
        if (place.startsWith(u"Paid on "))
            place = place.mid(8);
        return word(QStringLiteral("paidOn"), wording) + place;
    }
    if (payment.leftPence > 0 &&
        (state == u"not_paid" || state == u"part_paid" || state == u"payment_failed")) {
        const QString amount = collectAmount(payment.leftPence, payment.currency);
        if (!persian)
            return amount + word(QStringLiteral("toCollect"), wording);
        // U+2066 and U+2069 isolate the amount as left-to-right text, so its sign and digits keep
        // their order inside a right-to-left sentence.
        return word(QStringLiteral("toCollect"), wording) +
               inWording(wording, QChar(0x2066) + amount + QChar(0x2069), amount);
    }
    if (payment.label.startsWith(u"CARD HELD:"))
        return word(QStringLiteral("cardHeld"), wording);
    if (state == u"refunded")
        return word(QStringLiteral("refunded"), wording);
    if (state == u"part_refunded")
        return word(QStringLiteral("partRefunded"), wording);
    if (state == u"disputed")
        return word(QStringLiteral("disputed"), wording);
    return word(QStringLiteral("check"), wording);
}

// Names the place by address and postcode, with a comma only when both are there, then by the
// customer's name, and last as "this delivery". With just the name Sam the English reads "Tap the
// map where Sam is."
QString placingText(const Delivery& delivery, const QString& wording) {
    QStringList parts;
    for (const QString& part : {delivery.address.trimmed(), delivery.postcode.trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    QString who = parts.join(QStringLiteral(", "));
    if (who.isEmpty())
        who =
            delivery.name.trimmed().isEmpty() ? word(QStringLiteral("thisDelivery"), wording) : delivery.name;
    return word(QStringLiteral("placeBefore"), wording) + who + word(QStringLiteral("placeAfter"), wording);
}

} // namespace brenvik::delivery_map_words
