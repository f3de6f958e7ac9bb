/*
 * Keeps the English and Persian texts of the driver pages in one table, from which text() picks a
 * single entry and all() hands over the whole set, so a new entry is reachable both ways.
 */
#include "brenvik_app/src/cloud/drivers/pages/drivers_page_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::drivers_page_words {

namespace {

const WordTable& driversPageTable() {
    // Built on the first call and shared by later ones. In each entry English comes first and
    // Persian second. The space that ends "phone" matters, since the number follows it directly:
    // "Phone " and "555" make "Phone 555".
    static const WordTable words{
        {QStringLiteral("title"), {u"Drivers", u"رانندگان"}},
        {QStringLiteral("pay"), {u"Driver pay", u"دستمزد رانندگان"}},
        {QStringLiteral("refresh"), {u"Refresh", u"تازه‌سازی"}},
        {QStringLiteral("empty"),
         {u"No drivers on duty right now. Drivers show here while they’re on duty in Brenvik Delivery.",
          u"اکنون هیچ راننده‌ای سر کار نیست. "
          u"رانندگان تا وقتی در «برنویک دلیوری» "
          u"سر کار هستند اینجا دیده می‌شوند."}},
        {QStringLiteral("driver"), {u"Driver", u"راننده"}},
        {QStringLiteral("gone"), {u"This driver isn’t on duty any more.", u"این راننده دیگر سر کار نیست."}},
        {QStringLiteral("callApp"), {u"Call in the app", u"تماس در برنامه"}},
        {QStringLiteral("video"), {u"Video call", u"تماس تصویری"}},
        {QStringLiteral("message"), {u"Message", u"پیام"}},
        {QStringLiteral("deliveries"), {u"Deliveries", u"تحویل‌ها"}},
        {QStringLiteral("now"), {u"Now", u"اکنون"}},
        {QStringLiteral("phone"), {u"Phone ", u"تلفن "}},
        {QStringLiteral("at"), {u"at ", u"ساعت "}},
    };
    return words;
}

} // namespace

QString text(const QString& name, const QString& wording) {
    return twinText(driversPageTable(), name, wording);
}

QVariantMap all(const QString& wording) {
    return twinWords(driversPageTable(), wording);
}

} // namespace brenvik::drivers_page_words
