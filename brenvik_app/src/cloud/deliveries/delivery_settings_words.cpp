/*
 * Looks up sheet texts in one bilingual table and fills the board's notes from them. A lookup goes
 * from a name and a wording to the shared twin functions, which pick the text out of the table.
 * The note builder takes a template by the same route, then swaps its brace names for values from
 * the board's JSON, so templates and builder must agree on those names. The table is shared by
 * every call and never altered: each note is worked out on its own copy of the text.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_settings_words.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/json/json_fields.h"

namespace brenvik::delivery_settings_words {

namespace {

namespace fields = platform::fields;

const WordTable& table() {
    // Built once, on first use. Each entry has the English text first and the Persian second. The
    // names are keys that views ask for, so renaming one here means renaming it there too. Brace
    // names such as {name} must be spelled alike in both languages, since replacement looks for
    // the exact text and would leave a misspelled one on the screen. Spaces at the ends of texts
    // count: "Give ", "this delivery" and " to" join into "Give this delivery to". The same goes
    // for long texts split into pieces, which are joined with nothing between them.
    static const WordTable words{
        // The assign-driver sheet.
        {QStringLiteral("give"), {u"Give ", u"سپردن "}},
        {QStringLiteral("giveTo"), {u" to", u" به"}},
        {QStringLiteral("thisDelivery"), {u"this delivery", u"این تحویل"}},
        {QStringLiteral("atShop"), {u"{name}: At shop – ready", u"{name}: در رستوران – آماده"}},
        {QStringLiteral("backIn"),
         {u"{name}: back in about {back_minutes} min", u"{name}: حدود {back_minutes} "
                                                       u"دقیقهٔ دیگر برمی‌گردد"}},
        {QStringLiteral("prepPrompt"), {u"Order {order}: {label}", u"سفارش {order}: {label}"}},
        {QStringLiteral("suggestNote"),
         {u"Suggested batches: confirm a driver below, or change with "
          u"Give to a driver.",
          u"دسته‌های پیشنهادی: پیک را در "
          u"پایین تأیید کنید، یا با "
          u"«سپردن به پیک» عوضش کنید."}},
        {QStringLiteral("noDriverOnDuty"),
         {u"No driver on duty. You can mark this delivery done without "
          u"one.",
          u"هیچ پیکی سر کار نیست. "
          u"می‌توانید این تحویل را بدون "
          u"پیک انجام‌شده بزنید."}},
        {QStringLiteral("dutyUnknownNote"),
         {u"Duty status unavailable. Refresh to check availability.",
          u"وضعیت کاری پیک‌ها در دسترس "
          u"نیست. برای بررسی، تازه‌سازی "
          u"کنید."}},
        {QStringLiteral("onDuty"), {u"On duty · available", u"سر کار، در دسترس"}},
        {QStringLiteral("offDuty"), {u"Off duty", u"خارج از کار"}},
        {QStringLiteral("dutyUnknown"), {u"Duty status unavailable", u"وضعیت کاری نامعلوم"}},
        {QStringLiteral("takeBack"), {u"Take it back (nobody)", u"پس گرفتن (هیچ‌کس)"}},
        // The on-device AI entry.
        {QStringLiteral("aiTitle"), {u"AI on this device", u"هوش مصنوعی روی همین دستگاه"}},
        {QStringLiteral("aiLine"),
         {u"An AI model kept on this phone: reads receipts without the "
          u"internet, and saves the cost of the online one.",
          u"یک مدل هوش مصنوعی که روی "
          u"همین گوشی می‌ماند: رسیدها را "
          u"بدون اینترنت می‌خواند و "
          u"هزینهٔ نسخهٔ آنلاین را "
          u"نمی‌گیرد."}},
        // The delivery settings sheet.
        {QStringLiteral("settingsTitle"), {u"Delivery settings", u"تنظیمات تحویل"}},
        {QStringLiteral("assignment"),
         {u"Driver assignment", u"سپردن تحویل‌ها به پیک‌ها"}},
        {QStringLiteral("assignmentLine"),
         {u"Suggest proposes batches for you to confirm or change.",
          u"«پیشنهادی» دسته‌هایی پیشنهاد "
          u"می‌کند که شما تأیید یا عوض "
          u"می‌کنید."}},
        {QStringLiteral("manual"), {u"Manual", u"دستی"}},
        {QStringLiteral("suggest"), {u"Suggest", u"پیشنهادی"}},
        {QStringLiteral("auto"), {u"Automatic", u"خودکار"}},
        {QStringLiteral("capacity"),
         {u"Deliveries one driver carries", u"تعداد تحویل‌هایی که هر پیک "
                                            u"می‌برد"}},
        {QStringLiteral("prepMinutes"),
         {u"Preparation time (minutes)", u"زمان آماده‌سازی (دقیقه)"}},
        {QStringLiteral("driversTake"),
         {u"Drivers take deliveries themselves", u"پیک‌ها خودشان تحویل‌ها را "
                                                 u"برمی‌دارند"}},
        {QStringLiteral("driversTakeLine"),
         {u"A delivery you haven’t given anyone shows to drivers on "
          u"duty; the first to take it has it.",
          u"تحویلی که به کسی نداده‌اید "
          u"به پیک‌های سر کار نشان داده "
          u"می‌شود؛ هر که زودتر بردارد، "
          u"مال اوست."}},
        {QStringLiteral("share"),
         {u"Customers see the driver’s location", u"مشتری‌ها جای پیک را می‌بینند"}},
        {QStringLiteral("shareLine"),
         {u"In the Brenvik Food app, once their delivery is picked up "
          u"and it’s their turn: only the way to their own door.",
          u"در اپ برنویک فود، وقتی "
          u"سفارششان برداشته شد و "
          u"نوبتشان رسید: فقط راهِ رسیدن "
          u"به درِ خانهٔ خودشان."}},
        // The platform report.
        {QStringLiteral("reportTitle"),
         {u"Deliveries by platform · last 30 days", u"تحویل‌ها به تفکیک پلتفرم، ۳۰ "
                                                    u"روز گذشته"}},
        {QStringLiteral("reportNote"),
         {u"Completed value is the receipt/order total, before fees or "
          u"refunds. Unknown totals are counted separately.",
          u"ارزش تکمیل‌شده، جمع رسید یا "
          u"سفارش است، پیش از کارمزدها و "
          u"بازپرداخت‌ها. تحویل‌های "
          u"بی‌مبلغ جداگانه شمرده "
          u"می‌شوند."}},
        {QStringLiteral("reportLine"),
         {u"{deliveries} deliveries · {completed} completed · "
          u"{cancelled} cancelled · {unknown_totals} unknown totals",
          u"{deliveries} تحویل، "
          u"{completed} تکمیل‌شده، "
          u"{cancelled} لغوشده، "
          u"{unknown_totals} بی‌مبلغ"}},
        {QStringLiteral("reportEmpty"),
         {u"No deliveries in this period.", u"در این بازه تحویلی نبوده "
                                            u"است."}},
        // The platform badge.
        {QStringLiteral("website"), {u"Website", u"سایت"}},
    };
    return words;
}

// A value of a note: a text as it is, a number as written, with the wording's digits.
QString noteValue(const Json& value, const QString& wording) {
    // Digits are changed after the value has become text, so a number and a text holding digits
    // are treated alike.
    return localDigits(wording, fields::textForm(value));
}

} // namespace

QString word(const QString& name, const QString& wording) {
    // A misspelled name raises no error; it appears on the screen in place of the text.
    return twinText(table(), name, wording);
}

QVariantMap words(const QStringList& names, const QString& wording) {
    return twinWords(table(), names, wording);
}

// Every entry yields exactly one line, so two returning drivers and one prompt give three lines,
// drivers first.
QStringList boardNoteLines(const DeliveryBoard& board, const QString& wording) {
    QStringList lines;
    for (const Json& item : board.returning) {
        // The name is isolated because it may run in the other direction from the sentence round
        // it; a Persian name could otherwise pull the colon and the minutes out of place.
        const QString name = isolatedName(fields::textForm(fields::member(item, "name")));
        // Only a JSON true counts as being at the shop. The text "true" or the number 1 falls to
        // the line with the minutes.
        if (fields::member(item, "at_shop") == Json(true)) {
            lines << word(QStringLiteral("atShop"), wording).replace(QStringLiteral("{name}"), name);
        } else {
            // With 12 minutes and the name Ann, this gives "Ann: back in about 12 min". The name
            // goes in last because each replacement searches the whole line: put in earlier, a
            // name that itself held "{back_minutes}" would be filled as well.
            lines << word(QStringLiteral("backIn"), wording)
                         .replace(QStringLiteral("{back_minutes}"),
                                  noteValue(fields::member(item, "back_minutes"), wording))
                         .replace(QStringLiteral("{name}"), name);
        }
    }
    for (const Json& item : board.prepPrompts) {
        // Order 7 with the label "Start now" gives "Order 7: Start now". Only the order takes the
        // wording's digits; the label is shown as it was sent. It also goes in last, so brace
        // names inside a label are left alone.
        lines << word(QStringLiteral("prepPrompt"), wording)
                     .replace(QStringLiteral("{order}"), noteValue(fields::member(item, "order"), wording))
                     .replace(QStringLiteral("{label}"), fields::textForm(fields::member(item, "label")));
    }
    return lines;
}

} // namespace brenvik::delivery_settings_words
