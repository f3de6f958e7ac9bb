/*
 * Turns the English texts of the set-up flow into the wording a screen asks for, with the English
 * sentence itself as the lookup key. Each request runs through one function: it starts from the
 * English, swaps in the Persian when the wording is Persian and the table has an entry, fills the
 * numbered markers, and converts digits last. The wording arrives with each call, so the only
 * thing kept between calls is a constant table.
 */
#include "brenvik_app/src/cloud/business/setup/setup_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

namespace brenvik {

namespace {

// Keys match as whole strings, character for character, including the curly apostrophe in "You’re
// ready" and the single-character ellipsis in "Saving…". "Next" and "Next: %1" are therefore
// separate entries. Rewording an English text at its place of use without changing its key here
// raises no error: the lookup misses and Persian users see English. A translation has to carry the
// same numbered markers as its key, though it may place them in a different order.
const QHash<QString, QString>& setupPersianTexts() {
    static const QHash<QString, QString> texts{
        // The steps.
        {QStringLiteral("What kind of business?"), QStringLiteral("چه نوع کسب\u200Cوکاری؟")},
        {QStringLiteral("So your menu and your page on Brenvik start right."),
         QStringLiteral("تا منو و صفحهٔ شما در برنویک درست شروع شود.")},
        {QStringLiteral("Its name"), QStringLiteral("نام آن")},
        {QStringLiteral("As customers know it. You can change it later."),
         QStringLiteral("همان نامی که مشتریان می\u200Cشناسند. بعداً می\u200Cتوانید تغییرش دهید.")},
        {QStringLiteral("How customers reach you"), QStringLiteral("مشتریان چطور با شما تماس بگیرند")},
        {QStringLiteral("Your phone number, a line about you and your social media. All optional."),
         QStringLiteral("شمارهٔ تلفن، یک جمله دربارهٔ شما و شبکه\u200Cهای اجتماعی\u200Cتان. همه اختیاری.")},
        {QStringLiteral("Where you are"), QStringLiteral("کجا هستید")},
        {QStringLiteral("Type your postcode and pick your address. Customers nearby find you on the map."),
         QStringLiteral("کد پستی را بنویسید و نشانی\u200Cتان را انتخاب کنید. مشتریان نزدیک شما را روی نقشه "
                        "پیدا می\u200Cکنند.")},
        {QStringLiteral("When you’re open"), QStringLiteral("چه ساعت\u200Cهایی باز هستید")},
        {QStringLiteral("Customers can order while you’re open. Days off can be added later."),
         QStringLiteral("مشتریان در ساعت\u200Cهای کاری شما می\u200Cتوانند سفارش دهند. روزهای تعطیل را بعداً "
                        "می\u200Cتوانید اضافه کنید.")},
        {QStringLiteral("Logo and cover photo"), QStringLiteral("لوگو و عکس کاور")},
        {QStringLiteral("They make your page stand out. You can add them later."),
         QStringLiteral("صفحهٔ شما را چشمگیر می\u200Cکنند. بعداً هم می\u200Cتوانید اضافه\u200Cشان کنید.")},
        {QStringLiteral("Your menu"), QStringLiteral("منوی شما")},
        {QStringLiteral("A photo of your menu, a PDF or the text: the AI reads every dish and price, and you "
                        "check them."),
         QStringLiteral("عکس منو، فایل PDF یا متن آن: هوش مصنوعی همهٔ غذاها و قیمت\u200Cها را می\u200Cخواند و "
                        "شما بررسی\u200Cشان می\u200Cکنید.")},
        {QStringLiteral("Collection and delivery"), QStringLiteral("تحویل حضوری و ارسال")},
        {QStringLiteral("How customers get their food."),
         QStringLiteral("مشتریان غذایشان را چطور دریافت کنند.")},
        {QStringLiteral("Your tables"), QStringLiteral("میزهای شما")},
        {QStringLiteral("Set up the tables customers can book."),
         QStringLiteral("میزهایی را که مشتریان می\u200Cتوانند رزرو کنند تنظیم کنید.")},
        {QStringLiteral("Get paid by card"), QStringLiteral("دریافت پول با کارت")},
        {QStringLiteral("Card payments go straight to your bank, through Stripe. You can do this later."),
         QStringLiteral("پرداخت\u200Cهای کارتی از طریق Stripe مستقیم به حساب بانکی شما می\u200Cرود. بعداً هم "
                        "می\u200Cتوانید این کار را انجام دهید.")},
        {QStringLiteral("Your free website"), QStringLiteral("وب\u200Cسایت رایگان شما")},
        {QStringLiteral("Choose online ordering or online ordering with table bookings. Change it any time."),
         QStringLiteral(
             "سفارش آنلاین یا سفارش آنلاین همراه با رزرو میز را انتخاب کنید. هر وقت بخواهید تغییرش دهید.")},
        {QStringLiteral("You’re ready"), QStringLiteral("آماده\u200Cاید")},
        {QStringLiteral("Your business is in the Brenvik Food app. Here’s where things are."),
         QStringLiteral("کسب\u200Cوکار شما در اپ برنویک فود است. ببینید هر چیز کجاست.")},
        // The flow's frame.
        {QStringLiteral("Step %1 of %2"), QStringLiteral("مرحلهٔ %1 از %2")},
        {QStringLiteral("Next: %1"), QStringLiteral("بعدی: %1")},
        {QStringLiteral("Back"), QStringLiteral("قبلی")},
        {QStringLiteral("Skip"), QStringLiteral("رد کردن")},
        {QStringLiteral("Next"), QStringLiteral("بعدی")},
        {QStringLiteral("Saving…"), QStringLiteral("در حال ذخیره…")},
        {QStringLiteral("Opening your business…"), QStringLiteral("در حال باز کردن کسب\u200Cوکار شما…")},
        {QStringLiteral("Making %1…"), QStringLiteral("در حال ساختن %1…")},
        {QStringLiteral("Try again"), QStringLiteral("تلاش دوباره")},
        {QStringLiteral("Loading"), QStringLiteral("در حال بارگذاری")},
        // The type and name steps.
        {QStringLiteral("Coming soon"), QStringLiteral("به\u200Cزودی")},
        {QStringLiteral("%1 is coming soon"), QStringLiteral("%1 به\u200Cزودی می\u200Cآید")},
        {QStringLiteral("Brenvik is for food businesses for now. We’ll email you once when yours is ready."),
         QStringLiteral("برنویک فعلاً برای کسب\u200Cوکارهای غذایی است. وقتی نوع کسب\u200Cوکار شما آماده شد، "
                        "یک بار به شما ایمیل می\u200Cزنیم.")},
        {QStringLiteral("Thanks, we’ll tell you."), QStringLiteral("ممنون، به شما خبر می\u200Cدهیم.")},
        {QStringLiteral("Tell me when it’s ready"), QStringLiteral("وقتی آماده شد خبرم کن")},
        {QStringLiteral("Which is closest?"), QStringLiteral("کدام نزدیک\u200Cتر است؟")},
        {QStringLiteral("What do you offer?"), QStringLiteral("چه خدماتی ارائه می\u200Cدهید؟")},
        {QStringLiteral("You can add or remove these later in Settings → Features."),
         QStringLiteral("بعداً می\u200Cتوانید این\u200Cها را در تنظیمات ← امکانات اضافه یا حذف کنید.")},
        {QStringLiteral("Choose what kind of business it is."),
         QStringLiteral("نوع کسب\u200Cوکار را انتخاب کنید.")},
        {QStringLiteral(
             "%1 businesses are coming soon. Tap “Tell me when it’s ready” and we’ll let you know."),
         QStringLiteral("کسب\u200Cوکارهای %1 به\u200Cزودی اضافه می\u200Cشوند. روی «وقتی آماده شد خبرم کن» "
                        "بزنید تا به شما اطلاع دهیم.")},
        {QStringLiteral("Choose the one closest to your business."),
         QStringLiteral("نزدیک\u200Cترین گزینه به کسب\u200Cوکارتان را انتخاب کنید.")},
        {QStringLiteral("Choose collection, delivery or both."),
         QStringLiteral("تحویل حضوری، ارسال یا هر دو را انتخاب کنید.")},
        {QStringLiteral("Country"), QStringLiteral("کشور")},
        {QStringLiteral("Company name"), QStringLiteral("نام شرکت")},
        {QStringLiteral("Company name, number, postcode or address"),
         QStringLiteral("نام شرکت، شماره، کد پستی یا نشانی")},
        {QStringLiteral("Brand name"), QStringLiteral("نام تجاری")},
        {QStringLiteral("The name customers see; used for your website address."),
         QStringLiteral("نامی که مشتریان می\u200Cبینند؛ در نشانی وب\u200Cسایت شما هم به کار می\u200Cرود.")},
        {QStringLiteral("Connect your AI now"), QStringLiteral("همین حالا هوش مصنوعی\u200Cتان را وصل کنید")},
        {QStringLiteral("Your account keeps ordering food too, with the same sign-in."),
         QStringLiteral("با همین ورود، حسابتان همچنان می\u200Cتواند غذا هم سفارش دهد.")},
        {QStringLiteral("Type the company name."), QStringLiteral("نام شرکت را بنویسید.")},
        // The feature switches of the type step.
        {QStringLiteral("Orders to collect"), QStringLiteral("سفارش برای تحویل حضوری")},
        {QStringLiteral("Customers order and pick it up."),
         QStringLiteral("مشتریان سفارش می\u200Cدهند و خودشان تحویل می\u200Cگیرند.")},
        {QStringLiteral("Delivery"), QStringLiteral("ارسال")},
        {QStringLiteral("You bring orders to customers."),
         QStringLiteral("سفارش\u200Cها را به مشتریان می\u200Cرسانید.")},
        {QStringLiteral("Table bookings"), QStringLiteral("رزرو میز")},
        {QStringLiteral("Customers book a table."), QStringLiteral("مشتریان میز رزرو می\u200Cکنند.")}};
    // The reference stays valid after the call because the table is static, so callers can hold
    // iterators into it.
    return texts;
}

} // namespace

// The comparison is exact and case-sensitive. Every other value, an empty string included, counts
// as not Persian and so leads to the English text rather than to an error.
bool setupPersian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// Pass the English with its markers still in place: "Step %1 of %2" is a key, while "Step 3 of 11"
// is not and would stay English. The values are inserted as given and are not looked up, so a step
// title meant for "Next: %1" has to be translated by the caller first.
QString setupWordWith(const QString& wording, const QString& english, const QStringList& values) {
    // English is the starting point, so a missing translation still leaves a readable text whose
    // markers are filled below.
    QString text = english;
    if (setupPersian(wording)) {
        const auto found = setupPersianTexts().constFind(english);
        if (found != setupPersianTexts().constEnd())
            text = *found;
    }
    // Each pass replaces the lowest-numbered marker left, so the order of the values matters. With
    // "3" and "11", "Step %1 of %2" becomes "Step 3 of %2" and then "Step 3 of 11". With fewer
    // values than markers, the remaining markers stay visible in the result.
    for (const QString& value : values)
        text = text.arg(value);
    // The conversion covers the finished text, so digits that came in with a value are converted
    // too, as are those in a text that had no translation. With "fa" the digits stay as they were
    // passed.
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// For texts without markers: the empty list skips the filling loop, so a marker would reach the
// screen, while lookup, fallback and digit conversion work as they do with values.
QString setupWord(const QString& wording, const QString& english) {
    return setupWordWith(wording, english, {});
}

} // namespace brenvik
