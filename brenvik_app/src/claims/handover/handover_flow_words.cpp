/*
 * Supplies the hand-over texts in the wording asked for. Fixed texts are looked up by their
 * English form in a table of English and Persian pairs, while the photo count is put together in
 * code because its form depends on the number. The digit step comes last and works on finished
 * text.
 */
#include "brenvik_app/src/claims/handover/handover_flow_words.h"

#include "brenvik_app/l10n/message_format.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

namespace {

// clang-format off
const WordTable& handoverFlowTable() {
    static const WordTable table = englishKeyedTable({
        {u"Hand over", u"تحویل"},
        {u"No address", u"بدون نشانی"},
        {u"Saving…", u"در حال ذخیره…"},
        {u"Take payment", u"دریافت پرداخت"},
        {u"Say you’ve arrived, then ask for the customer’s code.",
         u"بگویید رسیده‌اید، سپس کد مشتری را بپرسید."},
        {u"I’ve arrived", u"رسیدم"},
        {u"Customer’s code", u"کد مشتری"},
        {u"From another seller, or your own: no code needed and Brenvik order disputes don’t apply. A doorstep photo is optional; keep people and other personal details out of it.",
         u"از فروشنده‌ای دیگر یا از خودتان: کدی لازم نیست و رسیدگی به اختلاف سفارش برنویک شامل آن نمی‌شود. عکس دم در اختیاری است؛ افراد و دیگر اطلاعات شخصی را در آن نیاورید."},
        {u"This order has no handover code. Check it’s the right person. A doorstep photo is optional; keep people and other personal details out of it.",
         u"این سفارش کد تحویل ندارد. مطمئن شوید شخص درست است. عکس دم در اختیاری است؛ افراد و دیگر اطلاعات شخصی را در آن نیاورید."},
        {u"Photo saved.", u"عکس ذخیره شد."},
        {u"Add a doorstep photo (optional)", u"افزودن عکس دم در (اختیاری)"},
        {u"Photo kept · add another", u"عکس نگه داشته شد ، افزودن عکس دیگر"},
        {u"Finish delivery", u"پایان تحویل"},
        {u"Delivered", u"تحویل شد"},
        {u"Problem at the door?", u"مشکلی دم در هست؟"},
        {u"That code didn’t match. Ask the customer to read it again.",
         u"کد درست نبود. از مشتری بخواهید دوباره آن را بخواند."},
        {u"The photo couldn’t be kept. You can still finish without it.",
         u"عکس نگه داشته نشد. باز هم می‌توانید بدون آن تحویل را تمام کنید."},
        {u"Not confirmed yet: it will be sent again when the connection is back.",
         u"هنوز تأیید نشده است: وقتی اتصال برگردد دوباره فرستاده می‌شود."},
        {u"Delete", u"حذف"},
        {u"A code is exactly 4 digits, 0 to 9.", u"کد دقیقاً 4 رقم است، از 0 تا 9."},
    });
    return table;
}
// clang-format on

} // namespace

QString handoverFlowText(const QString& english, const QString& wording) {
    return twinText(handoverFlowTable(), english, wording);
}

QString handoverPhotosKeptText(int count, const QString& wording) {
    // A negative count is treated like 0 and gives no text.
    if (count <= 0)
        return {};
    const bool persian = persianWording(wording);
    // Only the English branch reads the category: 1 gives "1 photo kept" and 2 gives "2 photos
    // kept". The Persian text has the same noun form after every number.
    const PluralCategory category =
        pluralCategory(persian ? PluralRules::Persian : PluralRules::English, count);
    QString text;
    if (persian)
        text = QString::number(count) + QStringLiteral(" عکس نگه داشته شد");
    else if (category == PluralCategory::One)
        text = QStringLiteral("1 photo kept");
    else
        text = QString::number(count) + QStringLiteral(" photos kept");
    // QString::number() writes ASCII digits, so a count of 3 becomes ۳ only here, and only under
    // "faDigits"; "fa" keeps the 3.
    return handoverFlowDigits(text, wording);
}

QString handoverFlowDigits(const QString& text, const QString& wording) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

} // namespace brenvik
