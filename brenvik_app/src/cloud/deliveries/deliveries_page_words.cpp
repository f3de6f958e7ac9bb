/*
 * Holds the deliveries page's English and Persian texts in one table and turns a name and a
 * wording into the text to show. Fixed labels go out together as a map, while texts with
 * {placeholders} are fetched one at a time and filled from the caller's values. The two counting
 * helpers choose between a singular and a plural entry and localise the number before it is filled
 * in. The table is the only shared state and stays unchanged once built.
 */
#include "brenvik_app/src/cloud/deliveries/deliveries_page_words.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::deliveries_page_words {

namespace {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Each entry gives the English text, then the Persian; both must use the same placeholder names,
// since one set of values fills either. Names are plain strings, so the compiler won't notice a
// misspelt one. "unassigned" and "withoutDriver" share a Persian text but differ in English, so
// they can't be merged.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("title"), {u"Deliveries", u"تحویل‌ها"}},
        {QStringLiteral("more"), {u"More", u"بیشتر"}},
        {QStringLiteral("refresh"), {u"Refresh", u"تازه‌سازی"}},
        {QStringLiteral("byPlatformLong"),
         {u"Deliveries by platform", u"تحویل‌ها بر اساس سکو"}},
        {QStringLiteral("byPlatform"), {u"By platform", u"بر اساس سکو"}},
        {QStringLiteral("settingsLong"), {u"Delivery settings", u"تنظیمات تحویل"}},
        {QStringLiteral("settings"), {u"Settings", u"تنظیمات"}},
        {QStringLiteral("addFromReceipt"), {u"Add from receipt", u"افزودن از رسید"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگیری"}},
        {QStringLiteral("notConnected"),
         {u"The business isn’t connected.", u"کسب‌وکار وصل نیست."}},
        {QStringLiteral("unassigned"), {u"Unassigned", u"بدون پیک"}},
        {QStringLiteral("withoutDriver"), {u"Without a driver", u"بدون پیک"}},
        {QStringLiteral("driver"), {u"driver", u"پیک"}},
        {QStringLiteral("tab"), {u"{name} ({count})", u"{name} ({count})"}},
        {QStringLiteral("suggestNote"),
         {u"Suggested batches: confirm a driver below, or change with Give to a driver.",
          u"دسته‌های پیشنهادی: پیک را در پایین تأیید کنید، "
          u"یا با «سپردن به پیک» عوضش کنید."}},
        {QStringLiteral("offDuty"),
         {u"{name} has {count} but is off duty", u"{name} {count} دارد اما سر کار نیست"}},
        {QStringLiteral("oneDelivery"), {u"1 delivery", u"۱ تحویل"}},
        {QStringLiteral("deliveries"), {u"{n} deliveries", u"{n} تحویل"}},
        {QStringLiteral("reassign"), {u"Reassign", u"سپردن دوباره"}},
        {QStringLiteral("noDriverOnDuty"),
         {u"No driver on duty. You can mark deliveries done without one.",
          u"هیچ پیکی سر کار نیست. "
          u"می‌توانید تحویل‌ها را بدون پیک انجام‌شده بزنید."}},
        {QStringLiteral("autoNote"),
         {u"Given out automatically to the nearest free driver on duty. Change any of them here.",
          u"خودکار به نزدیک‌ترین پیک آزادِ سر کار سپرده می‌شود. "
          u"هر کدام را همین‌جا می‌توانید عوض کنید."}},
        {QStringLiteral("dragNote"),
         {u"Drag to change the order. “Best order” works it out from the map.",
          u"برای تغییر ترتیب بکشید. "
          u"«بهترین ترتیب» آن را از روی نقشه پیدا می‌کند."}},
        {QStringLiteral("bestOrder"), {u"Best order", u"بهترین ترتیب"}},
        {QStringLiteral("emptyRun"),
         {u"No deliveries for this driver. Give them one from Unassigned.",
          u"این پیک تحویلی ندارد. از «بدون پیک» یکی به او بسپارید."}},
        {QStringLiteral("emptyUnassigned"),
         {u"Every delivery has a driver.", u"همهٔ تحویل‌ها پیک دارند."}},
        {QStringLiteral("receiptPhoto"), {u"Receipt photo", u"عکس رسید"}},
        {QStringLiteral("receiptPhotos"), {u"{n} receipt photos", u"{n} عکس رسید"}},
        {QStringLiteral("noAddress"), {u"No address", u"بدون نشانی"}},
        {QStringLiteral("ready"), {u"ready {time}", u"آماده {time}"}},
        {QStringLiteral("thereAbout"), {u"there about {time}", u"رسیدن حدود {time}"}},
        {QStringLiteral("noLocation"), {u"No location yet", u"هنوز مکانی ندارد"}},
        {QStringLiteral("pickedUp"), {u"picked up", u"برداشته شد"}},
        {QStringLiteral("doneWithoutDriver"), {u"Done without a driver", u"انجام بدون پیک"}},
        {QStringLiteral("fixLocation"), {u"Fix location", u"اصلاح مکان"}},
        {QStringLiteral("confirm"), {u"Confirm {name}", u"تأیید {name}"}},
        {QStringLiteral("giveToDriver"), {u"Give to a driver", u"سپردن به پیک"}},
        {QStringLiteral("driverChange"), {u"Driver: {name} · Change", u"پیک: {name} · تغییر"}},
        {QStringLiteral("finished"), {u"Finished ({n})", u"تمام‌شده ({n})"}},
        {QStringLiteral("olderDeliveries"), {u"Older deliveries", u"تحویل‌های قدیمی‌تر"}},
        {QStringLiteral("chooseToReassign"),
         {u"Choose a delivery to reassign", u"تحویلی را برای سپردن دوباره انتخاب کنید"}},
    };
    return words;
}

} // namespace

// A placeholder that gets no value stays visible in its braces, and a value whose key isn't in the
// text changes nothing.
QString text(const QString& name, const QString& wording,
             std::initializer_list<std::pair<const char*, QString>> values) {
    QString shown = twinText(table(), name, wording);
    // Each pass replaces every occurrence of its key in the text as filled so far: with name "Sam"
    // and count "2", "{name} ({count})" becomes "Sam ({count})", then "Sam (2)".
    for (const auto& [key, value] : values)
        shown.replace(QLatin1Char('{') + QLatin1String(key) + QLatin1Char('}'), value);
    return shown;
}

// Only the names listed here reach the map, so a new fixed label needs both a table entry and its
// name in this list. Nothing is filled in on this path, so a text with a placeholder belongs in
// text() instead.
QVariantMap labels(const QString& wording) {
    return twinWords(table(),
                     {QStringLiteral("title"), QStringLiteral("more"), QStringLiteral("refresh"),
                      QStringLiteral("byPlatformLong"), QStringLiteral("byPlatform"),
                      QStringLiteral("settingsLong"), QStringLiteral("settings"),
                      QStringLiteral("addFromReceipt"), QStringLiteral("loading"), QStringLiteral("reassign"),
                      QStringLiteral("bestOrder"), QStringLiteral("dragNote"),
                      QStringLiteral("olderDeliveries"), QStringLiteral("fixLocation"),
                      QStringLiteral("doneWithoutDriver"), QStringLiteral("chooseToReassign")},
                     wording);
}

// Only exactly 1 has its own entry, with the digit already written in both languages, so it needs
// no value. Zero takes the plural pattern.
QString deliveryCount(qint64 n, const QString& wording) {
    if (n == 1)
        return text(QStringLiteral("oneDelivery"), wording);
    return text(QStringLiteral("deliveries"), wording, {{"n", localDigits(wording, QString::number(n))}});
}

// The singular text carries no number at all: 1 shows "Receipt photo", while 3 fills {n} in the
// plural pattern.
QString receiptPhotos(qint64 n, const QString& wording) {
    if (n == 1)
        return text(QStringLiteral("receiptPhoto"), wording);
    return text(QStringLiteral("receiptPhotos"), wording, {{"n", localDigits(wording, QString::number(n))}});
}

} // namespace brenvik::deliveries_page_words
