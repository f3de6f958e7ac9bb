#include "brenvik_app/src/cloud/business/setup/setup_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

namespace brenvik {

namespace {

const QHash<QString, QString>& setupPersianTexts() {
    static const QHash<QString, QString> texts{
        // The steps.
        {QStringLiteral("What kind of business?"), QStringLiteral("چه نوع کسب‌وکاری؟")},
        {QStringLiteral("So your menu and your page on Brenvik start right."),
         QStringLiteral("تا منو و صفحهٔ شما در برنویک درست شروع شود.")},
        {QStringLiteral("Its name"), QStringLiteral("نام آن")},
        {QStringLiteral("As customers know it. You can change it later."),
         QStringLiteral("همان نامی که مشتریان می‌شناسند. بعداً می‌توانید تغییرش "
                        "دهید.")},
        {QStringLiteral("How customers reach you"), QStringLiteral("مشتریان چطور با شما تماس بگیرند")},
        {QStringLiteral("Your phone number, a line about you and your social media. All optional."),
         QStringLiteral("شمارهٔ تلفن، یک جمله دربارهٔ شما و شبکه‌های اجتماعی‌تان. همه "
                        "اختیاری.")},
        {QStringLiteral("Where you are"), QStringLiteral("کجا هستید")},
        {QStringLiteral("Type your postcode and pick your address. Customers nearby find you on the map."),
         QStringLiteral("کد پستی را بنویسید و نشانی‌تان را انتخاب کنید. مشتریان نزدیک شما را روی نقشه "
                        "پیدا "
                        "می‌کنند.")},
        {QStringLiteral("When you’re open"), QStringLiteral("چه ساعت‌هایی باز هستید")},
        {QStringLiteral("Customers can order while you’re open. Days off can be added later."),
         QStringLiteral("مشتریان در ساعت‌های کاری شما می‌توانند سفارش دهند. روزهای تعطیل را بعداً "
                        "می‌توانید "
                        "اضافه کنید.")},
        {QStringLiteral("Logo and cover photo"), QStringLiteral("لوگو و عکس کاور")},
        {QStringLiteral("They make your page stand out. You can add them later."),
         QStringLiteral("صفحهٔ شما را چشمگیر می‌کنند. بعداً هم می‌توانید اضافه‌شان "
                        "کنید.")},
        {QStringLiteral("Your menu"), QStringLiteral("منوی شما")},
        {QStringLiteral("A photo of your menu, a PDF or the text: the AI reads every dish and price, and you "
                        "check them."),
         QStringLiteral("عکس منو، فایل PDF یا متن آن: هوش مصنوعی همهٔ غذاها و قیمت‌ها را می‌خواند و "
                        "شما "
                        "بررسی‌شان می‌کنید.")},
        {QStringLiteral("Collection and delivery"), QStringLiteral("تحویل حضوری و ارسال")},
        {QStringLiteral("How customers get their food."),
         QStringLiteral("مشتریان غذایشان را چطور دریافت کنند.")},
        {QStringLiteral("Your tables"), QStringLiteral("میزهای شما")},
        {QStringLiteral("Set up the tables customers can book."),
         QStringLiteral("میزهایی را که مشتریان می‌توانند رزرو کنند تنظیم "
                        "کنید.")},
        {QStringLiteral("Get paid by card"), QStringLiteral("دریافت پول با کارت")},
        {QStringLiteral("Card payments go straight to your bank, through Stripe. You can do this later."),
         QStringLiteral("پرداخت‌های کارتی از طریق Stripe مستقیم به حساب بانکی شما می‌رود. بعداً هم "
                        "می‌توانید "
                        "این کار را انجام دهید.")},
        {QStringLiteral("Your free website"), QStringLiteral("وب‌سایت رایگان شما")},
        {QStringLiteral("Choose online ordering or online ordering with table bookings. Change it any time."),
         QStringLiteral("سفارش آنلاین یا سفارش آنلاین همراه با رزرو میز را انتخاب کنید. هر وقت بخواهید "
                        "تغییرش دهید.")},
        {QStringLiteral("You’re ready"), QStringLiteral("آماده‌اید")},
        {QStringLiteral("Your business is in the Brenvik Food app. Here’s where things are."),
         QStringLiteral("کسب‌وکار شما در اپ برنویک فود است. ببینید هر چیز "
                        "کجاست.")},
        // The flow's frame.
        {QStringLiteral("Step %1 of %2"), QStringLiteral("مرحلهٔ %1 از %2")},
        {QStringLiteral("Next: %1"), QStringLiteral("بعدی: %1")},
        {QStringLiteral("Back"), QStringLiteral("قبلی")},
        {QStringLiteral("Skip"), QStringLiteral("رد کردن")},
        {QStringLiteral("Next"), QStringLiteral("بعدی")},
        {QStringLiteral("Saving…"), QStringLiteral("در حال ذخیره…")},
        {QStringLiteral("Opening your business…"),
         QStringLiteral("در حال باز کردن کسب‌وکار شما…")},
        {QStringLiteral("Making %1…"), QStringLiteral("در حال ساختن %1…")},
        {QStringLiteral("Try again"), QStringLiteral("تلاش دوباره")},
        {QStringLiteral("Loading"), QStringLiteral("در حال بارگذاری")},
        // The type and name steps.
        {QStringLiteral("Coming soon"), QStringLiteral("به‌زودی")},
        {QStringLiteral("%1 is coming soon"), QStringLiteral("%1 به‌زودی می‌آید")},
        {QStringLiteral("Brenvik is for food businesses for now. We’ll email you once when yours is ready."),
         QStringLiteral("برنویک فعلاً برای کسب‌وکارهای غذایی است. وقتی نوع کسب‌وکار شما آماده شد، یک بار "
                        "به "
                        "شما ایمیل می‌زنیم.")},
        {QStringLiteral("Thanks, we’ll tell you."),
         QStringLiteral("ممنون، به شما خبر می‌دهیم.")},
        {QStringLiteral("Tell me when it’s ready"), QStringLiteral("وقتی آماده شد خبرم کن")},
        {QStringLiteral("Which is closest?"), QStringLiteral("کدام نزدیک‌تر است؟")},
        {QStringLiteral("What do you offer?"),
         QStringLiteral("چه خدماتی ارائه می‌دهید؟")},
        {QStringLiteral("You can add or remove these later in Settings → Features."),
         QStringLiteral("بعداً می‌توانید این‌ها را در تنظیمات ← امکانات اضافه یا حذف "
                        "کنید.")},
        {QStringLiteral("Choose what kind of business it is."),
         QStringLiteral("نوع کسب‌وکار را انتخاب کنید.")},
        {QStringLiteral(
             "%1 businesses are coming soon. Tap “Tell me when it’s ready” and we’ll let you know."),
         QStringLiteral("کسب‌وکارهای %1 به‌زودی اضافه می‌شوند. روی «وقتی آماده شد خبرم کن» بزنید تا به "
                        "شما "
                        "اطلاع دهیم.")},
        {QStringLiteral("Choose the one closest to your business."),
         QStringLiteral(
             "نزدیک‌ترین گزینه به کسب‌وکارتان را انتخاب کنید.")},
        {QStringLiteral("Choose collection, delivery or both."),
         QStringLiteral("تحویل حضوری، ارسال یا هر دو را انتخاب کنید.")},
        {QStringLiteral("Country"), QStringLiteral("کشور")},
        {QStringLiteral("Company name"), QStringLiteral("نام شرکت")},
        {QStringLiteral("Company name, number, postcode or address"),
         QStringLiteral("نام شرکت، شماره، کد پستی یا نشانی")},
        {QStringLiteral("Brand name"), QStringLiteral("نام تجاری")},
        {QStringLiteral("The name customers see; used for your website address."),
         QStringLiteral("نامی که مشتریان می‌بینند؛ در نشانی وب‌سایت شما هم به کار "
                        "می‌رود.")},
        {QStringLiteral("Connect your AI now"),
         QStringLiteral("همین حالا هوش مصنوعی‌تان را وصل کنید")},
        {QStringLiteral("Your account keeps ordering food too, with the same sign-in."),
         QStringLiteral("با همین ورود، حسابتان همچنان می‌تواند غذا هم سفارش "
                        "دهد.")},
        {QStringLiteral("Type the company name."), QStringLiteral("نام شرکت را بنویسید.")},
        // The feature switches of the type step.
        {QStringLiteral("Orders to collect"), QStringLiteral("سفارش برای تحویل حضوری")},
        {QStringLiteral("Customers order and pick it up."),
         QStringLiteral(
             "مشتریان سفارش می‌دهند و خودشان تحویل می‌گیرند.")},
        {QStringLiteral("Delivery"), QStringLiteral("ارسال")},
        {QStringLiteral("You bring orders to customers."),
         QStringLiteral("سفارش‌ها را به مشتریان می‌رسانید.")},
        {QStringLiteral("Table bookings"), QStringLiteral("رزرو میز")},
        {QStringLiteral("Customers book a table."),
         QStringLiteral("مشتریان میز رزرو می‌کنند.")}};
    return texts;
}

} // namespace

bool setupPersian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

QString setupWordWith(const QString& wording, const QString& english, const QStringList& values) {
    QString text = english;
    if (setupPersian(wording)) {
        const auto found = setupPersianTexts().constFind(english);
        if (found != setupPersianTexts().constEnd())
            text = *found;
    }
    for (const QString& value : values)
        text = text.arg(value);
    return wording == u"faDigits" ? persianDigits(text) : text;
}

QString setupWord(const QString& wording, const QString& english) {
    return setupWordWith(wording, english, {});
}

} // namespace brenvik
