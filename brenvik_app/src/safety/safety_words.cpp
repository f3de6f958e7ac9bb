/*
 * Keeps the English and Persian texts of the deletion, report and block screens in one table and
 * hands out a single text per call. A lookup goes from a name to a pair of UTF-16 literals, and
 * the wording then decides which of the two is returned. The SafetyTexts methods that QML calls go
 * through the same safetyWord as C++ code, so both sides show identical texts. The table is built
 * on first use and only read afterwards; it is the only state kept between calls.
 */
#include "brenvik_app/src/safety/safety_words.h"

#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {
namespace {

// Builds the table inside the function, so it exists by the time of the first lookup, whatever
// order the program's other static objects start in. The language also makes that first
// construction happen once, even when several threads arrive together.
const WordTable& words() {
    static const WordTable table{
        // Account deletion.
        {QStringLiteral("deleteTitle"), {u"Delete my account", u"حذف حساب من"}},
        {QStringLiteral("deleteTileOwner"),
         {u"Close your account and the business you own, and delete their data.",
          u"حساب شما و کسب\u200Cوکارتان بسته می\u200Cشوند و اطلاعات آن\u200Cها حذف می\u200Cشود."}},
        {QStringLiteral("deleteTilePerson"),
         {u"Close your account and delete your details.", u"حساب شما بسته و مشخصاتتان حذف می\u200Cشود."}},
        {QStringLiteral("deleteOpen"), {u"Delete", u"حذف"}},
        {QStringLiteral("dialogTitle"),
         {u"Delete your Brenvik account?", u"حساب برنویک را حذف می\u200Cکنید؟"}},
        {QStringLiteral("ownerParagraph"),
         {u"Your account is closed now. A business you own on your own is closed with it: its website, phone "
          u"answering and AI stop at once, and its data is removed from our servers within a day. Cancel any "
          u"paid plan or package in Plan & billing first. Others in your team keep their own accounts.",
          u"حساب شما بسته می\u200Cشود. کسب\u200Cوکاری که تنها مالک آن هستید هم بسته می\u200Cشود: "
          u"وب\u200Cسایت، پاسخ\u200Cگویی تلفنی و دستیار هوشمند آن فوراً متوقف می\u200Cشوند و اطلاعات آن تا یک "
          u"روز از سرورهای ما حذف می\u200Cشود. ابتدا هر طرح یا بسته پولی را از بخش «طرح و صورت\u200Cحساب» "
          u"لغو کنید. حساب سایر اعضای تیم باقی می\u200Cماند."}},
        {QStringLiteral("personParagraph"),
         {u"Your account is closed now, and your details, addresses, saved conversations, favourites and "
          u"reviews are deleted.",
          u"حساب شما بسته می\u200Cشود و مشخصات، نشانی\u200Cها، گفتگوهای ذخیره\u200Cشده، "
          u"علاقه\u200Cمندی\u200Cها و نظرهایتان حذف می\u200Cشوند."}},
        {QStringLiteral("recordsKept"),
         {u"Records of orders and payments are kept as the law requires. This can’t be undone.",
          u"سوابق سفارش\u200Cها و پرداخت\u200Cها طبق قانون نگه داشته می\u200Cشوند. حذف حساب قابل بازگشت "
          u"نیست."}},
        {QStringLiteral("numbersFailed"),
         {u"Your phone numbers could not be loaded. Retry before deleting your account.",
          u"شماره\u200Cهای تلفن دریافت نشدند. پیش از حذف حساب، دوباره تلاش کنید."}},
        {QStringLiteral("tryAgain"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("oneNumber"), {u"Your phone number", u"شماره تلفن شما"}},
        {QStringLiteral("manyNumbers"), {u"Your phone numbers", u"شماره\u200Cهای تلفن شما"}},
        {QStringLiteral("paidMonthly"), {u"paid monthly", u"پرداخت ماهانه"}},
        {QStringLiteral("paidUntil"), {u"paid until ", u"پرداخت\u200Cشده تا "}},
        {QStringLiteral("periodUnknown"), {u"payment period unavailable", u"مدت پرداخت مشخص نیست"}},
        {QStringLiteral("numbersDelete"), {u"Delete my numbers too", u"شماره\u200Cهایم هم حذف شوند"}},
        {QStringLiteral("numbersDeleteNote"),
         {u"They go back to the phone company and can’t be recovered.",
          u"شماره\u200Cها به شرکت تلفن برمی\u200Cگردند و قابل بازیابی نیستند."}},
        {QStringLiteral("numbersKeep"), {u"Keep my numbers", u"شماره\u200Cهایم نگه داشته شوند"}},
        {QStringLiteral("numbersKeepNote"),
         {u"Kept a year, or until paid if longer. They don’t answer calls and nothing is charged; add them "
          u"to a new business from Phone numbers. We email before they go.",
          u"شماره\u200Cها یک سال، یا تا پایان مدت پرداخت\u200Cشده اگر طولانی\u200Cتر باشد، نگه داشته "
          u"می\u200Cشوند. تماسی پاسخ داده نمی\u200Cشود و هزینه\u200Cای هم دریافت نمی\u200Cشود. از بخش "
          u"«شماره\u200Cهای تلفن» می\u200Cتوانید آن\u200Cها را به کسب\u200Cوکار جدید اضافه کنید. پیش از "
          u"واگذاری شماره\u200Cها به شما ایمیل می\u200Cزنیم."}},
        {QStringLiteral("howDeletionWorks"), {u"How deletion works", u"حذف حساب چگونه انجام می\u200Cشود؟"}},
        {QStringLiteral("keepAccount"), {u"Keep my account", u"حسابم بماند"}},
        {QStringLiteral("deleting"), {u"Deleting…", u"در حال حذف…"}},
        {QStringLiteral("didNotWork"),
         {u"That didn’t work. Please try again.", u"انجام نشد. لطفاً دوباره تلاش کنید."}},
        // Content reports and blocking.
        {QStringLiteral("moreActions"), {u"More actions", u"گزینه\u200Cهای بیشتر"}},
        {QStringLiteral("reportOrBlock"), {u"Report or block", u"گزارش یا مسدود کردن"}},
        {QStringLiteral("reportReview"), {u"Report review", u"گزارش نظر"}},
        {QStringLiteral("reportReply"), {u"Report reply", u"گزارش پاسخ"}},
        {QStringLiteral("reportMessage"), {u"Report message", u"گزارش پیام"}},
        {QStringLiteral("blockPerson"), {u"Block this person", u"مسدود کردن این شخص"}},
        {QStringLiteral("blockTitle"), {u"Block this person?", u"این شخص مسدود شود؟"}},
        {QStringLiteral("blockBody"),
         {u"Their content will be hidden on all your devices. You can unblock them in Account → Blocked "
          u"people.",
          u"محتوای این شخص در همهٔ دستگاه\u200Cهای شما پنهان می\u200Cشود. برای رفع مسدودی، به «حساب کاربری»، "
          u"بخش «افراد مسدودشده» بروید."}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("block"), {u"Block", u"مسدود کردن"}},
        {QStringLiteral("reportTitle"), {u"Report content", u"گزارش محتوا"}},
        {QStringLiteral("reportDetail"), {u"More information (optional)", u"توضیح بیشتر (اختیاری)"}},
        {QStringLiteral("sendReport"), {u"Send report", u"ارسال گزارش"}},
        {QStringLiteral("reason.offensive"), {u"Offensive", u"توهین\u200Cآمیز"}},
        {QStringLiteral("reason.spam"), {u"Spam", u"هرزنامه"}},
        {QStringLiteral("reason.not_a_real_order"), {u"Not a real order", u"سفارش غیرواقعی"}},
        {QStringLiteral("reason.other"), {u"Other", u"سایر"}},
        {QStringLiteral("blocked"), {u"Person blocked.", u"این شخص مسدود شد."}},
        {QStringLiteral("reported"),
         {u"Reported to Brenvik. Hidden from you now; staff review reports within 24 hours.",
          u"گزارش برای برنویک فرستاده شد و این محتوا برای شما پنهان شد. همکاران ما تا ۲۴ ساعت آینده گزارش را "
          u"بررسی می\u200Cکنند."}},
        {QStringLiteral("couldNotSave"),
         {u"Could not save. Please try again.", u"ذخیره نشد. دوباره تلاش کنید."}},
        {QStringLiteral("blockedPeople"), {u"Blocked people", u"افراد مسدودشده"}},
        // The skeleton's label is the same in both wordings.
        {QStringLiteral("loading"), {u"Loading", u"Loading"}},
        {QStringLiteral("loadFailed"), {u"Could not load. Retry", u"بارگذاری نشد؛ تلاش دوباره"}},
        {QStringLiteral("nobodyBlocked"), {u"No blocked people.", u"کسی را مسدود نکرده\u200Cاید."}},
        {QStringLiteral("unblock"), {u"Unblock", u"رفع مسدودی"}},
        {QStringLiteral("couldNotUnblock"),
         {u"Could not unblock. Please try again.", u"مسدودی برداشته نشد. دوباره تلاش کنید."}},
    };
    // The static lives until the program ends, so callers may hold the reference and the literals
    // it points to.
    return table;
}

} // namespace

// Looks the name up exactly as written, capitals included. With "cancel" and "en" the result is
// "Cancel"; with "Cancel" as the name nothing is found and "Cancel" comes back only because it is
// the name itself. A misspelt name therefore appears on screen as raw text instead of failing or
// leaving a gap.
QString safetyWord(const QString& name, const QString& wording) {
    // Both calls to words() return the same object, which is what makes this iterator comparable
    // with the cend() below.
    const auto found = words().constFind(name);
    // The end iterator points at no entry, so this return has to come before the iterator is
    // dereferenced.
    if (found == words().cend())
        return name;
    // The Persian text goes in before the English one, the reverse of the order in the table. Both
    // arguments are QStrings, so swapping them would still compile and show the wrong language.
    // Both literals are converted on each call, before the choice is made.
    return inWording(wording, QString::fromUtf16(found->fa), QString::fromUtf16(found->en));
}

// Takes the wording as an argument rather than storing it, so a QML binding that passes a wording
// property is evaluated again when that property changes.
QString SafetyTexts::text(const QString& name, const QString& wording) {
    return safetyWord(name, wording);
}

// Turns the ownership flag into one of two table names, which keeps that choice out of the views.
// Both names have to stay in the table, or the row would show the name itself as its subtitle.
QString SafetyTexts::deleteTileSubtitle(bool ownsBusiness, const QString& wording) {
    return safetyWord(ownsBusiness ? QStringLiteral("deleteTileOwner") : QStringLiteral("deleteTilePerson"),
                      wording);
}

} // namespace brenvik

#include "moc_safety_words.cpp"
