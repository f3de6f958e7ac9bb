/*
 * Holds the English and Persian texts of the till: the rewards page, the scanner set-up and the
 * camera view. All of them sit in one table, and the two public functions read it either by single
 * name or as a whole map. The scanner set-up takes its page texts from the map and its error
 * sentences by name. Nothing is filled in here, so texts with placeholders leave with their braces
 * still in them.
 */
#include "brenvik_app/src/rewards/rewards_till_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {

namespace {

// Names in braces, {n} in "buy" and {s} and {r} in "stamps", are filled outside this table; both
// languages must carry the same ones, or a number would vanish in one of them. With 10 for {n},
// "buy" reads "Buy 10, get one free · ". Its closing separator, like the one that opens "free", is
// part of the text because the piece is joined to another. U+2066 and U+2069 hold Latin words such
// as QR and USB left to right within Persian. Broken-up literals are joined as they stand, so
// their trailing spaces must stay.
const WordTable& tillWordTable() {
    // The Persian texts are long and mixed in direction: their line breaks are kept as written.
    // clang-format off
    static const WordTable table{
        {QStringLiteral("title"), {u"Scan & stamp cards", u"اسکن و مهر کارت‌ها"}},
        {QStringLiteral("setupTooltip"), {u"Scanner setup", u"تنظیم اسکنر"}},
        {QStringLiteral("retry"), {u"Try again", u"دوباره امتحان کنید"}},
        {QStringLiteral("notAvailable"),
         {u"Rewards scanning is not available yet.",
          u"اسکن جایزه‌ها هنوز در دسترس نیست."}},
        {QStringLiteral("yourCards"), {u"Your stamp cards", u"کارت‌های مهر شما"}},
        {QStringLiteral("noCards"),
         {u"No stamp cards yet. Reward your regulars with a free item and bring them back.",
          u"هنوز کارت مهری ندارید. به مشتریان همیشگی یک قلم رایگان جایزه دهید تا برگردند."}},
        {QStringLiteral("newCard"), {u"New stamp card", u"کارت مهر تازه"}},
        {QStringLiteral("createCard"), {u"Create a stamp card", u"ساختن کارت مهر"}},
        {QStringLiteral("buy"), {u"Buy {n}, get one free · ", u"{n} بخرید، یکی رایگان · "}},
        {QStringLiteral("active"), {u"Active", u"فعال"}},
        {QStringLiteral("paused"), {u"Paused", u"متوقف"}},
        {QStringLiteral("setupTitle"), {u"Set up a scanner", u"تنظیم اسکنر"}},
        {QStringLiteral("setupSubtitle"),
         {u"To scan customers’ QR codes at the till", u"برای اسکن کدهای \u2066QR\u2069 مشتریان در صندوق"}},
        {QStringLiteral("scanLabel"), {u"Scan customer QR", u"اسکن \u2066QR\u2069 مشتری"}},
        {QStringLiteral("useCamera"), {u"Use device camera", u"استفاده از دوربین دستگاه"}},
        {QStringLiteral("stamps"), {u"{s} stamps · {r} free to claim", u"{s} مهر · {r} رایگان برای دریافت"}},
        {QStringLiteral("restaurant"), {u"Restaurant", u"رستوران"}},
        {QStringLiteral("explain"),
         {u"Record paid purchase quantities. Free reward items do not earn stamps. Brenvik orders earn "
          u"automatically; do not enter them again.",
          u"تعداد خریدهای پرداخت‌شده را ثبت کنید. اقلام رایگان "
          u"جایزه "
          u"مهر "
          u"نمی‌گیرند. "
          u"سفارش‌های "
          u"برنویک "
          u"خودکار "
          u"مهر می‌گیرند؛ دوباره واردشان نکنید."}},
        {QStringLiteral("purchased"), {u"Purchased dishes", u"غذاهای خریده‌شده"}},
        {QStringLiteral("redeem"), {u"Free item to redeem", u"قلم رایگان برای دریافت"}},
        {QStringLiteral("noRedeem"), {u"No redemption", u"بدون دریافت"}},
        {QStringLiteral("reference"),
         {u"Unique till receipt reference (8+ characters)", u"شمارهٔ یکتای رسید صندوق (۸ نویسه یا بیشتر)"}},
        {QStringLiteral("total"),
         {u"Sale total in pence (after free item)", u"جمع فروش به پنی (پس از قلم رایگان)"}},
        {QStringLiteral("paid"), {u"Sale paid", u"فروش پرداخت شد"}},
        {QStringLiteral("paidSubtitle"),
         {u"Recording this does not take a payment.", u"ثبت این، پرداختی نمی‌گیرد."}},
        {QStringLiteral("confirm"), {u"Confirm sale & rewards", u"تأیید فروش و جایزه‌ها"}},
        {QStringLiteral("receipt"), {u"Receipt · ", u"رسید · "}},
        {QStringLiteral("receiptPaid"), {u"Paid", u"پرداخت‌شده"}},
        {QStringLiteral("receiptUnpaid"), {u"Unpaid", u"پرداخت‌نشده"}},
        {QStringLiteral("removedDish"), {u"Removed dish", u"غذای حذف‌شده"}},
        {QStringLiteral("free"), {u" · Free", u" ، رایگان"}},
        {QStringLiteral("confirmed"),
         {u"Rewards confirmed. Keep this with the till receipt.",
          u"جایزه‌ها تأیید شد. این را کنار رسید صندوق نگه دارید."}},
        {QStringLiteral("customers"), {u"Restaurant customers", u"مشتریان رستوران"}},
        {QStringLiteral("cameraFailed"),
         {u"Couldn’t read the QR. Allow camera access and try again, or use a keyboard scanner.",
          u"\u2066QR\u2069 خوانده نشد. دسترسی دوربین را بدهید و دوباره امتحان کنید، یا از اسکنر "
          u"صفحه‌کلید "
          u"استفاده کنید."}},
        {QStringLiteral("badCode"),
         {u"That is not a rewards QR code: it is too long or holds control characters. Scan the customer’s "
          u"QR again.",
          u"این کد \u2066QR\u2069 جایزه نیست: بیش از اندازه بلند است یا نویسهٔ کنترلی دارد. \u2066QR\u2069 "
          u"مشتری را "
          u"دوباره اسکن کنید."}},
        {QStringLiteral("setupIntro"),
         {u"Connect a USB or Bluetooth scanner in keyboard mode, then select the box and scan this test QR. "
          u"No "
          u"scanner? Use your device camera.",
          u"یک اسکنر \u2066USB\u2069 یا بلوتوث را در حالت صفحه‌کلید وصل کنید، سپس "
          u"کادر "
          u"را "
          u"انتخاب "
          u"کنید "
          u"و "
          u"این "
          u"\u2066QR\u2069 آزمایشی را اسکن کنید. اسکنر ندارید؟ از دوربین دستگاه استفاده کنید."}},
        {QStringLiteral("testScan"), {u"Test scan", u"اسکن آزمایشی"}},
        {QStringLiteral("testCamera"), {u"Test device camera", u"آزمایش دوربین دستگاه"}},
        {QStringLiteral("setupWrong"),
         {u"Scan the test QR above (or type its code and press Enter).",
          u"\u2066QR\u2069 آزمایشی بالا را اسکن کنید (یا کدش را بنویسید و \u2066Enter\u2069 را بزنید)."}},
        {QStringLiteral("setupCameraFailed"),
         {u"Allow camera access, then scan the test QR. You can also use a keyboard scanner.",
          u"دسترسی دوربین را بدهید، سپس \u2066QR\u2069 آزمایشی را اسکن کنید. "
          u"می‌توانید "
          u"از "
          u"اسکنر "
          u"صفحه‌کلید هم "
          u"استفاده کنید."}},
        {QStringLiteral("cameraTitle"), {u"Scan rewards QR", u"اسکن \u2066QR\u2069 جایزه"}},
        {QStringLiteral("cameraDenied"),
         {u"Allow camera access in your device or browser settings, then try again. You can also use a USB "
          u"or "
          u"Bluetooth keyboard scanner.",
          u"در تنظیمات دستگاه یا مرورگر دسترسی دوربین را بدهید و دوباره امتحان کنید. "
          u"می‌توانید "
          u"از "
          u"اسکنر "
          u"صفحه‌کلید \u2066USB\u2069 یا بلوتوث هم استفاده کنید."}},
        {QStringLiteral("backToScanner"), {u"Back to scanner", u"بازگشت به اسکنر"}},
    };
    // clang-format on
    return table;
}

} // namespace

// The name comes first and the wording second, the reverse of the word functions for the
// customers, editor and referral texts. Both are strings, so the compiler accepts them the wrong
// way round. An example is tillWord("paused", "en"), which gives "Paused". Callers such as the
// scanner set-up name their rows as plain literals, so renaming a row means changing those
// literals too.
QString tillWord(const QString& name, const QString& wording) {
    return twinText(tillWordTable(), name, wording);
}

// Serves as the value of a property in the scanner set-up, where each read calls this function
// again with the current wording. A change of wording therefore needs only the property's change
// signal to bring in the other language. The keys are the same for every wording, which lets a
// page keep one set of names and swap just the texts.
QVariantMap tillWords(const QString& wording) {
    return twinWords(tillWordTable(), wording);
}

} // namespace brenvik
