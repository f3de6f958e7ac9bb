/*
 * Supplies the texts of the receipt pages in Persian when the wording asks for it and in English
 * otherwise. A name is looked up in one constant table, the placeholders of its sentence are
 * filled, and a Persian sentence passes through inWording together with its English twin. Money,
 * counts and distances have no table entry and are put together from their parts. The table's
 * names are also used outside this code, by the form rules and the photos state, so a renamed
 * entry must be renamed there too.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_words.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_form_rules.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

namespace {

// Built on the first call and then shared. Each call returns the same object, which receiptWord
// relies on when it compares an iterator from one call with the end from another.
const WordTable& table() {
    // Each entry is a name with its English and then its Persian text. Both must use the same
    // placeholders, because the same arguments are filled into both. Neighbouring literals are
    // joined into one text, so a piece that ends between two words needs its trailing space. Some
    // names are values from elsewhere: "noItems", "noAddress" and "badDue" are what saveProblem
    // returns, and "Delivery" is spelt like the draft type it tests for. Names are matched with
    // their case, so "Delivery" and "delivery" are not the same.
    static const WordTable words{
        // The draft form.
        {QStringLiteral("formHint"),
         {u"Check everything against the receipt, then save. Nothing is saved until you do.",
          u"همه‌چیز را با رسید مقایسه کنید و بعد "
          u"ذخیره کنید. تا ذخیره نکنید چیزی ثبت "
          u"نمی‌شود."}},
        {QStringLiteral("checkThese"), {u"Check these", u"این‌ها را بررسی کنید"}},
        {QStringLiteral("from"), {u"From", u"از کجا"}},
        {QStringLiteral("ref"), {u"Their order number", u"شماره سفارش آن‌ها"}},
        {QStringLiteral("Delivery"), {u"Delivery", u"ارسال"}},
        {QStringLiteral("Collection"), {u"Collection", u"تحویل حضوری"}},
        {QStringLiteral("customer"), {u"Customer", u"مشتری"}},
        {QStringLiteral("phone"), {u"Phone", u"تلفن"}},
        {QStringLiteral("address"), {u"Address", u"نشانی"}},
        {QStringLiteral("postcode"), {u"Postcode", u"کد پستی"}},
        {QStringLiteral("due"), {u"Due (time)", u"زمان تحویل"}},
        {QStringLiteral("notes"), {u"Notes", u"یادداشت‌ها"}},
        {QStringLiteral("notesHint"),
         {u"Allergies, door code, “ring twice”…", u"حساسیت غذایی، رمز در، «دو بار زنگ بزنید»…"}},
        {QStringLiteral("ordered"), {u"What was ordered", u"چه سفارش داده شد"}},
        {QStringLiteral("qty"), {u"Qty", u"تعداد"}},
        {QStringLiteral("item"), {u"Item", u"قلم"}},
        {QStringLiteral("each"), {u"each", u"هر عدد"}},
        {QStringLiteral("removeLine"), {u"Remove this line", u"حذف این ردیف"}},
        {QStringLiteral("addLine"), {u"Add a line", u"افزودن ردیف"}},
        {QStringLiteral("deliveryFee"), {u"Delivery fee", u"هزینه ارسال"}},
        {QStringLiteral("serviceFee"), {u"Service fee", u"هزینه خدمات"}},
        {QStringLiteral("discount"), {u"Discount", u"تخفیف"}},
        {QStringLiteral("total"), {u"Total on the receipt", u"جمع روی رسید"}},
        {QStringLiteral("linesAddUp"), {u"Lines add up to %1", u"جمع ردیف‌ها %1"}},
        {QStringLiteral("withFeesAddUp"),
         {u"Lines with fees add up to %1", u"جمع ردیف‌ها با هزینه‌ها %1"}},
        {QStringLiteral("mismatch"),
         {u"The total (%1) isn’t what the lines and fees add up to (%2). Check the prices, quantities, fees "
          u"and any discount.",
          u"جمع (%1) با جمع ردیف‌ها و هزینه‌ها (%2) "
          u"یکی نیست. قیمت‌ها، تعدادها، هزینه‌ها و "
          u"تخفیف را بررسی کنید."}},
        {QStringLiteral("noItems"),
         {u"Add what was ordered (at least one line).",
          u"آنچه سفارش داده شد را وارد کنید (دست‌کم یک ردیف)."}},
        {QStringLiteral("noAddress"), {u"A delivery needs its address.", u"سفارش ارسالی نشانی لازم دارد."}},
        {QStringLiteral("badDue"), {u"Write the time due like 18:30.", u"زمان تحویل را مثل 18:30 بنویسید."}},
        {QStringLiteral("save"), {u"Save the order", u"ذخیره سفارش"}},
        {QStringLiteral("saving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("choose"), {u"Choose…", u"انتخاب کنید…"}},
        // The capture page.
        {QStringLiteral("titlePhotos"), {u"Add from receipt", u"افزودن از رسید"}},
        {QStringLiteral("titleForm"), {u"Check the order", u"بررسی سفارش"}},
        {QStringLiteral("photos"), {u"Photos", u"عکس‌ها"}},
        {QStringLiteral("intro"),
         {u"Take photos of one receipt from Deliveroo, Just Eat, Uber Eats or any other. A long receipt: "
          u"take "
          u"it in parts, top to bottom (up to 6).",
          u"از یک رسید دلیورو، جاست ایت، اوبر ایتس یا هر جای دیگر عکس بگیرید. رسید بلند را "
          u"تکه‌تکه "
          u"از "
          u"بالا "
          u"به "
          u"پایین بگیرید (تا 6 عکس)."}},
        {QStringLiteral("readWith"),
         {u"Read online with Brenvik.",
          u"به‌صورت آنلاین با برنویک خوانده می‌شود."}},
        {QStringLiteral("orderHint"),
         {u"Use the arrows to put them in order: the top of the receipt first.",
          u"با فلش‌ها ترتیب را درست کنید: اول بالای رسید."}},
        {QStringLiteral("takePhotos"), {u"Take or choose photos", u"گرفتن یا انتخاب عکس"}},
        {QStringLiteral("addMore"), {u"Add more", u"افزودن عکس"}},
        {QStringLiteral("read"), {u"Read the receipt", u"خواندن رسید"}},
        {QStringLiteral("reading"), {u"Reading…", u"در حال خواندن…"}},
        {QStringLiteral("byHand"), {u"Fill in by hand", u"وارد کردن دستی"}},
        {QStringLiteral("remove"), {u"Remove", u"حذف"}},
        {QStringLiteral("earlier"), {u"Move earlier", u"جابه‌جایی به قبل"}},
        {QStringLiteral("later"), {u"Move later", u"جابه‌جایی به بعد"}},
        {QStringLiteral("pickFailed"),
         {u"The photos couldn’t be opened. Try again.",
          u"عکس‌ها باز نشدند. دوباره تلاش کنید."}},
        {QStringLiteral("readFailed"),
         {u"The receipt couldn’t be read: %1. Try clearer photos, or fill the order in by hand.",
          u"رسید خوانده نشد: %1. عکس‌های واضح‌تری بگیرید یا سفارش "
          u"را "
          u"دستی "
          u"وارد "
          u"کنید."}},
        {QStringLiteral("readNote"), {u"Read online.", u"آنلاین خوانده شد."}},
        {QStringLiteral("noConfirm"),
         {u"The server did not confirm a saved order. Try again.",
          u"سرور ذخیره شدن سفارش را تأیید نکرد. دوباره تلاش کنید."}},
        {QStringLiteral("notSaved"),
         {u"Order not saved: %1. Try again.", u"سفارش ذخیره نشد: %1. دوباره تلاش کنید."}},
        {QStringLiteral("savedDelivery"),
         {u"Order saved: it’s in Deliveries, ready to give to a driver.",
          u"سفارش ذخیره شد: در بخش ارسال‌ها آماده سپردن به "
          u"راننده "
          u"است."}},
        {QStringLiteral("saved"), {u"Order saved.", u"سفارش ذخیره شد."}},
        {QStringLiteral("addFromReceipt"), {u"Add an order from a receipt", u"افزودن سفارش از رسید"}},
        // The photos viewer.
        {QStringLiteral("receipt"), {u"Receipt", u"رسید"}},
        {QStringLiteral("receiptPhotos"), {u"Receipt (%1 photos)", u"رسید (%1 عکس)"}},
        {QStringLiteral("photoOf"), {u"Photo %1 of %2", u"عکس %1 از %2"}},
        {QStringLiteral("photoFailed"), {u"This photo couldn’t be opened: %1", u"این عکس باز نشد: %1"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
    };
    return words;
}

// Each pass replaces the lowest-numbered placeholder left, so the order of the arguments matters:
// "Photo %1 of %2" with 2 and 3 becomes "Photo 2 of %2" and then "Photo 2 of 3". With fewer
// arguments than placeholders the rest stay visible in the text, and an empty list returns it as
// it is.
QString filled(QString text, const QStringList& args) {
    for (const QString& arg : args)
        text = text.arg(arg);
    return text;
}

} // namespace

// The arguments go into the sentence in the order given, for both languages alike.
QString receiptWord(const QString& name, const QString& wording, const QStringList& args) {
    const auto found = table().constFind(name);
    // An unknown name comes back as itself, so a missing entry shows up as a bare name on the page
    // instead of an empty label or a crash.
    if (found == table().constEnd())
        return name;
    // The English text is built even for a Persian wording, because inWording takes it as its
    // third argument. fromUtf16 is given no length and reads up to the terminating zero, which the
    // table's literals have.
    const QString english = filled(QString::fromUtf16(found->english), args);
    if (!persianWording(wording))
        return english;
    return inWording(wording, filled(QString::fromUtf16(found->persian), args), english);
}

// Gathers many texts in one map, keyed by the names asked for. No arguments are passed, so a
// sentence such as "Lines add up to %1" keeps its placeholder and whoever shows it must fill it
// in. An unknown name is still present, with itself as its text, and a name given twice yields one
// entry.
QVariantMap receiptWords(const QStringList& names, const QString& wording) {
    QVariantMap words;
    for (const QString& name : names)
        words.insert(name, receiptWord(name, wording));
    return words;
}

// An absent amount is shown as "£0.00", unlike in penceText, where it gives an empty text for a
// form field. 1250 becomes "£12.50" before orderLineWords adapts it to the wording.
QString receiptMoney(const QString& wording, std::optional<qint64> pence) {
    return orderLineWords(wording, QStringLiteral("£") + receipt_form::penceText(pence.value_or(0)));
}

// "2" and "5" give "2 of 5". Both parts are texts and go in as they come, without a check that
// they are numbers.
QString countOutOf(const QString& wording, const QString& count, const QString& total) {
    if (!persianWording(wording))
        return count + QStringLiteral(" of ") + total;
    // There is no English twin to hand over here, so the third argument is empty, unlike in
    // receiptWord.
    return inWording(wording, count + QStringLiteral(" از ") + total, {});
}

QString kilometresText(const QString& wording, const QString& kilometres) {
    if (!persianWording(wording))
        return kilometres + QStringLiteral(" km");
    // U+00A0 is the no-break space, which keeps the number and its unit on the same line when the
    // text wraps. The English form uses an ordinary space and can break there.
    return inWording(wording, kilometres + QChar(0x00A0) + QStringLiteral("کیلومتر"), {});
}

} // namespace brenvik
