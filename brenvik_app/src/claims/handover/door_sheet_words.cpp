/*
 * Holds the fixed English and Persian texts of the door sheet in one table and answers lookups
 * from it. Both public functions hand that table and the caller's wording to the shared twin
 * helpers, so a single text and the whole map for the views come from the same entries.
 */
#include "brenvik_app/src/claims/handover/door_sheet_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {

namespace {

// clang-format off
const WordTable& doorSheetTable() {
    // Each pair is the English text, which is also the key, then its Persian twin. The keys use
    // typographic characters, such as ’ in "Couldn’t" and the single … in "Saving…", so a caller
    // has to pass the same characters. Changing an English text here means changing it in its
    // callers too.
    static const WordTable table = englishKeyedTable({
        {u"Problem at the door?", u"مشکلی دم در دارید؟"},
        {u"Saving…", u"در حال ذخیره…"},
        {u"Note (optional)", u"یادداشت (اختیاری)"},
        {u"No answer; left it with the neighbour at no. 3", u"کسی جواب نداد؛ به همسایهٔ پلاک ۳ دادم"},
        {u"Couldn’t reach the customer", u"با مشتری تماس برقرار نشد"},
        {u"Choose how you tried to reach the customer.", u"انتخاب کنید چطور سعی کردید با مشتری تماس بگیرید."},
        {u"Called", u"تماس گرفتم"},
        {u"Texted", u"پیامک دادم"},
        {u"Rang the bell", u"زنگ در را زدم"},
        {u"In the app", u"در برنامه"},
        {u"Keep this contact attempt", u"ثبت این تلاش برای تماس"},
        {u"Add a photo", u"افزودن عکس"},
        {u"The customer chose contactless", u"مشتری تحویل بدون تماس را انتخاب کرده است"},
        {u"Leave it as they asked and take a photo. Photos and GPS are evidence, never proof by themselves.",
         u"سفارش را همان‌طور که خواسته‌اند بگذارید و عکس بگیرید. عکس و موقعیت مکانی مدرک‌اند، نه به‌تنهایی اثبات."},
        {u"Finish contactless", u"پایان تحویل بدون تماس"},
        {u"Say you’ve arrived first.", u"اول اعلام کنید که رسیده‌اید."},
        {u"Contact attempt kept.", u"تلاش برای تماس ثبت شد."},
        {u"Photo kept.", u"عکس نگه داشته شد."},
        {u"Could not read this photo. Take another photo or choose a JPEG or PNG.",
         u"این عکس خوانده نشد. عکس دیگری بگیرید یا یک JPEG یا PNG انتخاب کنید."},
        {u"Delivered — no code", u"تحویل شد — بدون کد"},
        {u"You can still hand it over, on the business’s responsibility: Brenvik’s delivery-dispute cover won’t apply to this order.",
         u"همچنان می‌توانید آن را تحویل دهید، با مسئولیت کسب‌وکار: پوشش اختلاف تحویل برنویک شامل این سفارش نمی‌شود."},
        {u"I deliver without the customer’s code and accept responsibility for this hand-over.",
         u"بدون کد مشتری تحویل می‌دهم و مسئولیت این تحویل را می‌پذیرم."},
        {u"Add a photo (optional)", u"افزودن عکس (اختیاری)"},
        {u"Photo added", u"عکس افزوده شد"},
        {u"Delivered without code", u"تحویل بدون کد"},
        {u"Photo could not be kept. Please retry adding it. You can still finish.",
         u"عکس نگه داشته نشد. لطفاً دوباره آن را اضافه کنید. همچنان می‌توانید کار را تمام کنید."},
    });
    return table;
}
// clang-format on

} // namespace

// The table is built on the first call and kept, so later lookups only read it.
QString doorSheetText(const QString& english, const QString& wording) {
    return twinText(doorSheetTable(), english, wording);
}

// A pair added to the table shows up here without further work, since the map is made from the
// table itself.
QVariantMap doorSheetWords(const QString& wording) {
    return twinWords(doorSheetTable(), wording);
}

} // namespace brenvik
