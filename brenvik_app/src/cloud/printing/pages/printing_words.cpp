#include "brenvik_app/src/cloud/printing/pages/printing_words.h"

#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/printing/printer_words.h"

#include <QHash>
#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcPrintingWords, "brenvik.printing.words")

struct PrintingText {
    const char16_t* english;
    const char16_t* persian;
};

// English | Persian.
const PrintingText printingTexts[] = {
    {u"Find printers", u"پیدا کردن چاپگر"},
    {u"Look again", u"جست‌وجوی دوباره"},
    {u"Looking on this Wi-Fi network and over Bluetooth… Make sure the printer is on, and near this device "
     u"for Bluetooth.",
     u"در حال جست‌وجو در این شبکهٔ وای‌فای و از راه بلوتوث… مطمئن شوید چاپگر روشن است و برای بلوتوث نزدیک "
     u"این "
     u"دستگاه است."},
    {u"Done looking. Not there? Check it’s on and on the same Wi-Fi, then look again, or add it by its "
     u"address.",
     u"جست‌وجو تمام شد. پیدا نشد؟ ببینید روشن و به همان وای‌فای وصل باشد، بعد دوباره بگردید یا با "
     u"نشانیاش "
     u"اضافه کنید."},
    {u"No printers found.", u"چاپگری پیدا نشد."},
    {u"Deliveroo / Uber Eats / Just Eat type", u"از نوع Deliveroo / Uber Eats / Just Eat"},
    {u"This device", u"این دستگاه"},
    {u"Kitchen", u"آشپزخانه"},
    {u"Counter", u"صندوق"},
    {u"This looks like the kind of printer Deliveroo, Uber Eats and Just Eat tablets use: Brenvik can print "
     u"on it too.",
     u"این شبیه چاپگرهایی است که تبلت‌های Deliveroo، Uber Eats و Just Eat استفاده می‌کنند: برنویک هم "
     u"می‌تواند "
     u"روی آن چاپ کند."},
    {u"A Bluetooth printer prints from this device: keep Brenvik open on it.",
     u"چاپگر بلوتوثی از این دستگاه چاپ می‌کند: برنویک را روی آن باز نگه "
     u"دارید."},
    {u"Other Bluetooth devices (<n>)", u"دیگر دستگاه‌های بلوتوثی (<n>)"},
    {u"Print", u"چاپ"},
    {u"Print order #<n>", u"چاپ سفارش #<n>"},
    {u"Print on <name>", u"چاپ با <name>"},
    {u"Full receipt", u"رسید کامل"},
    {u"Kitchen ticket", u"فیش آشپزخانه"},
    {u"The preview; each printer prints as it is set up.",
     u"پیش‌نمایش؛ هر چاپگر مطابق تنظیمات خودش چاپ می‌کند."},
    {u"No receipt printer is set up yet. Add one in My business → Printers.",
     u"هنوز چاپگر رسیدی ثبت نشده. از «کسب‌وکار من ← چاپگرها» اضافه "
     u"کنید."},
    {u"Order #<n> sent to <name>.", u"سفارش #<n> برای <name> فرستاده شد."},
    {u"Printers", u"چاپگرها"},
    {u"Orders print on these once they’re accepted: in the app, on the website, from a notification or by "
     u"themselves. The website uses the same printers.",
     u"سفارش‌ها پس از پذیرفته شدن با این چاپگرها چاپ می‌شوند: در برنامه، در وب‌سایت، از اعلان یا "
     u"خودکار. وب‌سایت "
     u"هم از همین چاپگرها استفاده می‌کند."},
    {u"Print orders by themselves when they’re accepted",
     u"سفارش‌ها پس از پذیرفته شدن خودکار چاپ شوند"},
    {u"This device prints them (keep Brenvik open on it)",
     u"این دستگاه چاپ می‌کند؛ برنویک را روی آن باز نگه دارید"},
    {u"No printer here can be reached from this device yet.",
     u"هنوز هیچ چاپگری از این دستگاه در دسترس نیست."},
    {u"This device prints on <names>.", u"این دستگاه روی <names> چاپ می‌کند."},
    {u"Off: another device in the shop (a tablet, the counter’s phone) prints them.",
     u"خاموش: دستگاه دیگری در فروشگاه (یک تبلت، گوشی پیشخوان) چاپ "
     u"می‌کند."},
    {u"Printers (<n>)", u"چاپگرها (<n>)"},
    {u"Add by address", u"افزودن با نشانی"},
    {u"No printers yet. Ask the owner or a manager to add one.",
     u"هنوز چاپگری ندارید. از مالک یا یک مدیر بخواهید یکی اضافه کند."},
    {u"No printers yet. Turn the printer on, then Find printers: this device looks on the Wi-Fi and over "
     u"Bluetooth.",
     u"هنوز چاپگری ندارید. چاپگر را روشن کنید، بعد «پیدا کردن چاپگر» را بزنید: این دستگاه در وای‌فای و از "
     u"راه "
     u"بلوتوث می‌گردد."},
    {u"No printers yet. A network printer can be added by its address here; to find printers, or use a "
     u"Bluetooth one, open Brenvik on a phone, tablet or computer in the shop.",
     u"هنوز چاپگری ندارید. چاپگر شبکه‌ای را می‌توان اینجا با نشانیاش اضافه کرد؛ برای پیدا کردن چاپگر "
     u"یا "
     u"استفاده از چاپگر بلوتوثی، برنویک را روی گوشی، تبلت یا رایانه‌ای در فروشگاه باز "
     u"کنید."},
    {u"Wi-Fi / network · <address>", u"وای‌فای / شبکه ، <address>"},
    {u"Bluetooth · prints from <who>", u"بلوتوث ، چاپ از <who>"},
    {u"this device", u"این دستگاه"},
    {u"the device that added it", u"دستگاهی که آن را اضافه کرد"},
    {u"Bluetooth printer", u"چاپگر بلوتوثی"},
    {u"<n> mm", u"<n> میلی‌متر"},
    {u"Kitchen tickets", u"فیش آشپزخانه"},
    {u"Full receipts", u"رسید کامل"},
    {u"prints orders once accepted", u"سفارش‌ها را پس از پذیرش چاپ می‌کند"},
    {u"only when asked", u"فقط وقتی خواسته شود"},
    {u"<n> copies", u"<n> نسخه"},
    {u"Keep Brenvik open on that device for it to print.",
     u"برای چاپ، برنویک را روی آن دستگاه باز نگه دارید."},
    {u"Test print", u"چاپ آزمایشی"},
    {u"Settings", u"تنظیمات"},
    {u"Remove", u"حذف"},
    {u"Latest tickets", u"آخرین فیش‌ها"},
    {u"Printed", u"چاپ شد"},
    {u"Didn’t print", u"چاپ نشد"},
    {u"Printing", u"در حال چاپ"},
    {u"Waiting", u"در انتظار"},
    {u"Waiting: no device printing", u"در انتظار: هیچ دستگاهی چاپ نمی‌کند"},
    {u"Test page", u"صفحهٔ آزمایشی"},
    {u"Order #<n>", u"سفارش #<n>"},
    {u"by itself", u"خودکار"},
    {u"Remove <name>?", u"<name> حذف شود؟"},
    {u"Orders won’t print on it any more, from the app or the website.",
     u"دیگر سفارش‌ها روی آن چاپ نمی‌شوند، نه از برنامه و نه از "
     u"وب‌سایت."},
    {u"Test page sent to <name>.", u"صفحهٔ آزمایشی برای <name> فرستاده شد."},
    {u"The printer’s address", u"نشانی چاپگر"},
    {u"e.g. 192.168.1.50 (printed on its settings page: hold the feed button while turning it on)",
     u"مثلاً 192.168.1.50 (روی صفحهٔ تنظیماتش چاپ می‌شود: هنگام روشن کردن، دکمهٔ Feed را نگه "
     u"دارید)"},
    {u"Next", u"بعدی"},
    {u"That isn’t an address like 192.168.1.50 or 192.168.1.50:9100.",
     u"این نشانی شبیه 192.168.1.50 یا 192.168.1.50:9100 نیست."},
    {u"<name> is connected", u"<name> وصل شد"},
    {u"Print a test page to check it?", u"برای بررسی، یک صفحهٔ آزمایشی چاپ شود؟"},
    {u"Print a test", u"چاپ آزمایشی"},
    {u"Not now", u"فعلاً نه"},
    {u"That’s the most printers a business can have: remove one first.",
     u"این بیشترین تعداد چاپگر برای یک کسب‌وکار است: اول یکی را حذف "
     u"کنید."},
    {u"Connect to <printer>?", u"به <printer> وصل شود؟"},
    {u"Name", u"نام"},
    {u"Kitchen, Counter…", u"آشپزخانه، صندوق…"},
    {u"Paper width", u"عرض کاغذ"},
    {u"58 mm: small Bluetooth printers. 80 mm: most counter printers (the delivery platforms’). Measure the "
     u"roll if unsure.",
     u"۵۸ میلی‌متر: چاپگرهای کوچک بلوتوثی. ۸۰ میلی‌متر: بیشتر چاپگرهای پیشخوان (مثل پلتفرم‌های ارسال). "
     u"اگر "
     u"مطمئن نیستید، رول را اندازه بگیرید."},
    {u"Other", u"سایر"},
    {u"mm", u"میلی‌متر"},
    {u"What it prints", u"چه چیزی چاپ می‌کند"},
    {u"Everything: the customer, the items with prices, the total and payment.",
     u"همه‌چیز: مشتری، اقلام با قیمت، جمع و پرداخت."},
    {u"What to make: no prices, phone or address.", u"آنچه باید آماده شود: بدون قیمت، تلفن یا نشانی."},
    {u"Print each order once it’s accepted", u"هر سفارش پس از پذیرش چاپ شود"},
    {u"Copies of each", u"تعداد نسخه از هر کدام"},
    {u"Cancel", u"انصراف"},
    {u"Connect", u"اتصال"},
    {u"Save", u"ذخیره"},
    {u"Give it a name, like “Kitchen” or “Counter”.", u"یک نام بگذارید، مثلاً «آشپزخانه» یا «صندوق»."},
    {u"The paper is 40 to 120 mm wide.", u"عرض کاغذ 40 تا 120 میلی‌متر است."},
};

const QHash<QString, QString>& persianOfPrinting() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        for (const PrintingText& text : printingTexts)
            out.insert(QString::fromUtf16(text.english), QString::fromUtf16(text.persian));
        return out;
    }();
    return table;
}

QString filledPrintingText(QString text, std::initializer_list<PrintingWords::Value> values, bool protect) {
    for (const PrintingWords::Value& value : values) {
        const QString mark = u'<' + value.mark + u'>';
        text.replace(mark, protect && value.latin ? latinSpan(value.text) : value.text);
    }
    return text;
}

} // namespace

PrintingWords::PrintingWords()
    : PrintingWords(nullptr) {}

PrintingWords::PrintingWords(std::shared_ptr<const AppLocalizations> wording)
    : _wording(wording ? std::move(wording) : AppLocalizationsEnFallback::value())
    , _digits(dynamic_cast<const AppLocalizationsFaDigits*>(_wording.get()) != nullptr) {}

PrintingWords PrintingWords::forLocale(const QString& locale) {
    return PrintingWords(appWordsFor(locale));
}

bool PrintingWords::persian() const {
    return _wording->isPersian();
}

bool PrintingWords::known(const QString& english) {
    return persianOfPrinting().contains(english);
}

QString PrintingWords::say(const QString& english) const {
    return say(english, {});
}

QString PrintingWords::say(const QString& english, std::initializer_list<Value> values) const {
    if (!persian())
        return filledPrintingText(english, values, false);
    const auto found = persianOfPrinting().constFind(english);
    if (found == persianOfPrinting().constEnd()) {
        qCWarning(lcPrintingWords) << "no Persian for" << english;
        return filledPrintingText(english, values, false);
    }
    if (!_digits)
        return filledPrintingText(found.value(), values, false);
    return brenvik::persianDigits(filledPrintingText(found.value(), values, true));
}

QString PrintingWords::joined(const QStringList& parts) const {
    return parts.join(persian() ? QStringLiteral(" \u060C ") : QStringLiteral(" \u00B7 "));
}

QString PrintingWords::problem(const QString& text) const {
    return PrinterWords::printerProblem(*_wording, text);
}

} // namespace brenvik
