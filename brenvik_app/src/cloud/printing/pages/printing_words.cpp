/*
 * Texts are picked by their English form and shown in the wording a PrintingWords holds. say()
 * either fills the English text directly or looks up its Persian form in a hash built once from
 * the table, then puts the given values in place of the marks; Persian-digit wording adds a digit
 * conversion as the last step. The English string is therefore both key and visible text, and
 * callers must pass it exactly as the table spells it. A text the table lacks is still shown, in
 * English, with a warning in the log.
 */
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
    // Also the lookup key: rewording it here without rewording the callers makes say() miss the
    // row and show English to Persian users.
    const char16_t* english;
    // Has to carry the same marks as the English form. A mark left out here drops its value from
    // the sentence, and one spelled differently stays visible as it is.
    const char16_t* persian;
};

// English | Persian.
const PrintingText printingTexts[] = {
    {u"Find printers", u"پیدا کردن چاپگر"},
    {u"Look again", u"جست\u200Cوجوی دوباره"},
    {u"Looking on this Wi-Fi network and over Bluetooth… Make sure the printer is on, and near this device "
     u"for Bluetooth.",
     u"در حال جست\u200Cوجو در این شبکهٔ وای\u200Cفای و از راه بلوتوث… مطمئن شوید چاپگر روشن است و برای بلوتوث "
     u"نزدیک این دستگاه است."},
    {u"Done looking. Not there? Check it’s on and on the same Wi-Fi, then look again, or add it by its "
     u"address.",
     u"جست\u200Cوجو تمام شد. پیدا نشد؟ ببینید روشن و به همان وای\u200Cفای وصل باشد، بعد دوباره بگردید یا با "
     u"نشانیاش اضافه کنید."},
    {u"No printers found.", u"چاپگری پیدا نشد."},
    {u"Deliveroo / Uber Eats / Just Eat type", u"از نوع Deliveroo / Uber Eats / Just Eat"},
    {u"This device", u"این دستگاه"},
    {u"Kitchen", u"آشپزخانه"},
    {u"Counter", u"صندوق"},
    {u"This looks like the kind of printer Deliveroo, Uber Eats and Just Eat tablets use: Brenvik can print "
     u"on it too.",
     u"این شبیه چاپگرهایی است که تبلت\u200Cهای Deliveroo، Uber Eats و Just Eat استفاده می\u200Cکنند: برنویک "
     u"هم می\u200Cتواند روی آن چاپ کند."},
    {u"A Bluetooth printer prints from this device: keep Brenvik open on it.",
     u"چاپگر بلوتوثی از این دستگاه چاپ می\u200Cکند: برنویک را روی آن باز نگه دارید."},
    {u"Other Bluetooth devices (<n>)", u"دیگر دستگاه\u200Cهای بلوتوثی (<n>)"},
    {u"Print", u"چاپ"},
    {u"Print order #<n>", u"چاپ سفارش #<n>"},
    {u"Print on <name>", u"چاپ با <name>"},
    {u"Full receipt", u"رسید کامل"},
    {u"Kitchen ticket", u"فیش آشپزخانه"},
    {u"The preview; each printer prints as it is set up.",
     u"پیش\u200Cنمایش؛ هر چاپگر مطابق تنظیمات خودش چاپ می\u200Cکند."},
    {u"No receipt printer is set up yet. Add one in My business → Printers.",
     u"هنوز چاپگر رسیدی ثبت نشده. از «کسب\u200Cوکار من ← چاپگرها» اضافه کنید."},
    {u"Order #<n> sent to <name>.", u"سفارش #<n> برای <name> فرستاده شد."},
    {u"Printers", u"چاپگرها"},
    {u"Orders print on these once they’re accepted: in the app, on the website, from a notification or by "
     u"themselves. The website uses the same printers.",
     u"سفارش\u200Cها پس از پذیرفته شدن با این چاپگرها چاپ می\u200Cشوند: در برنامه، در وب\u200Cسایت، از اعلان "
     u"یا خودکار. وب\u200Cسایت هم از همین چاپگرها استفاده می\u200Cکند."},
    {u"Print orders by themselves when they’re accepted", u"سفارش\u200Cها پس از پذیرفته شدن خودکار چاپ شوند"},
    {u"This device prints them (keep Brenvik open on it)",
     u"این دستگاه چاپ می\u200Cکند؛ برنویک را روی آن باز نگه دارید"},
    {u"No printer here can be reached from this device yet.",
     u"هنوز هیچ چاپگری از این دستگاه در دسترس نیست."},
    {u"This device prints on <names>.", u"این دستگاه روی <names> چاپ می\u200Cکند."},
    {u"Off: another device in the shop (a tablet, the counter’s phone) prints them.",
     u"خاموش: دستگاه دیگری در فروشگاه (یک تبلت، گوشی پیشخوان) چاپ می\u200Cکند."},
    {u"Printers (<n>)", u"چاپگرها (<n>)"},
    {u"Add by address", u"افزودن با نشانی"},
    {u"No printers yet. Ask the owner or a manager to add one.",
     u"هنوز چاپگری ندارید. از مالک یا یک مدیر بخواهید یکی اضافه کند."},
    {u"No printers yet. Turn the printer on, then Find printers: this device looks on the Wi-Fi and over "
     u"Bluetooth.",
     u"هنوز چاپگری ندارید. چاپگر را روشن کنید، بعد «پیدا کردن چاپگر» را بزنید: این دستگاه در وای\u200Cفای و "
     u"از راه بلوتوث می\u200Cگردد."},
    {u"No printers yet. A network printer can be added by its address here; to find printers, or use a "
     u"Bluetooth one, open Brenvik on a phone, tablet or computer in the shop.",
     u"هنوز چاپگری ندارید. چاپگر شبکه\u200Cای را می\u200Cتوان اینجا با نشانیاش اضافه کرد؛ برای پیدا کردن "
     u"چاپگر یا استفاده از چاپگر بلوتوثی، برنویک را روی گوشی، تبلت یا رایانه\u200Cای در فروشگاه باز کنید."},
    {u"Wi-Fi / network · <address>", u"وای\u200Cفای / شبکه ، <address>"},
    {u"Bluetooth · prints from <who>", u"بلوتوث ، چاپ از <who>"},
    {u"this device", u"این دستگاه"},
    {u"the device that added it", u"دستگاهی که آن را اضافه کرد"},
    {u"Bluetooth printer", u"چاپگر بلوتوثی"},
    {u"<n> mm", u"<n> میلی\u200Cمتر"},
    {u"Kitchen tickets", u"فیش آشپزخانه"},
    {u"Full receipts", u"رسید کامل"},
    {u"prints orders once accepted", u"سفارش\u200Cها را پس از پذیرش چاپ می\u200Cکند"},
    {u"only when asked", u"فقط وقتی خواسته شود"},
    {u"<n> copies", u"<n> نسخه"},
    {u"Keep Brenvik open on that device for it to print.",
     u"برای چاپ، برنویک را روی آن دستگاه باز نگه دارید."},
    {u"Test print", u"چاپ آزمایشی"},
    {u"Settings", u"تنظیمات"},
    {u"Remove", u"حذف"},
    {u"Latest tickets", u"آخرین فیش\u200Cها"},
    {u"Printed", u"چاپ شد"},
    {u"Didn’t print", u"چاپ نشد"},
    {u"Printing", u"در حال چاپ"},
    {u"Waiting", u"در انتظار"},
    {u"Waiting: no device printing", u"در انتظار: هیچ دستگاهی چاپ نمی\u200Cکند"},
    {u"Test page", u"صفحهٔ آزمایشی"},
    {u"Order #<n>", u"سفارش #<n>"},
    {u"by itself", u"خودکار"},
    {u"Remove <name>?", u"<name> حذف شود؟"},
    {u"Orders won’t print on it any more, from the app or the website.",
     u"دیگر سفارش\u200Cها روی آن چاپ نمی\u200Cشوند، نه از برنامه و نه از وب\u200Cسایت."},
    {u"Test page sent to <name>.", u"صفحهٔ آزمایشی برای <name> فرستاده شد."},
    {u"The printer’s address", u"نشانی چاپگر"},
    {u"e.g. 192.168.1.50 (printed on its settings page: hold the feed button while turning it on)",
     u"مثلاً 192.168.1.50 (روی صفحهٔ تنظیماتش چاپ می\u200Cشود: هنگام روشن کردن، دکمهٔ Feed را نگه دارید)"},
    {u"Next", u"بعدی"},
    {u"That isn’t an address like 192.168.1.50 or 192.168.1.50:9100.",
     u"این نشانی شبیه 192.168.1.50 یا 192.168.1.50:9100 نیست."},
    {u"<name> is connected", u"<name> وصل شد"},
    {u"Print a test page to check it?", u"برای بررسی، یک صفحهٔ آزمایشی چاپ شود؟"},
    {u"Print a test", u"چاپ آزمایشی"},
    {u"Not now", u"فعلاً نه"},
    {u"That’s the most printers a business can have: remove one first.",
     u"این بیشترین تعداد چاپگر برای یک کسب\u200Cوکار است: اول یکی را حذف کنید."},
    {u"Connect to <printer>?", u"به <printer> وصل شود؟"},
    {u"Name", u"نام"},
    {u"Kitchen, Counter…", u"آشپزخانه، صندوق…"},
    {u"Paper width", u"عرض کاغذ"},
    {u"58 mm: small Bluetooth printers. 80 mm: most counter printers (the delivery platforms’). Measure the "
     u"roll if unsure.",
     u"۵۸ میلی\u200Cمتر: چاپگرهای کوچک بلوتوثی. ۸۰ میلی\u200Cمتر: بیشتر چاپگرهای پیشخوان (مثل "
     u"پلتفرم\u200Cهای ارسال). اگر مطمئن نیستید، رول را اندازه بگیرید."},
    {u"Other", u"سایر"},
    {u"mm", u"میلی\u200Cمتر"},
    {u"What it prints", u"چه چیزی چاپ می\u200Cکند"},
    {u"Everything: the customer, the items with prices, the total and payment.",
     u"همه\u200Cچیز: مشتری، اقلام با قیمت، جمع و پرداخت."},
    {u"What to make: no prices, phone or address.", u"آنچه باید آماده شود: بدون قیمت، تلفن یا نشانی."},
    {u"Print each order once it’s accepted", u"هر سفارش پس از پذیرش چاپ شود"},
    {u"Copies of each", u"تعداد نسخه از هر کدام"},
    {u"Cancel", u"انصراف"},
    {u"Connect", u"اتصال"},
    {u"Save", u"ذخیره"},
    {u"Give it a name, like “Kitchen” or “Counter”.", u"یک نام بگذارید، مثلاً «آشپزخانه» یا «صندوق»."},
    {u"The paper is 40 to 120 mm wide.", u"عرض کاغذ 40 تا 120 میلی\u200Cمتر است."},
};

// The table is built on the first call and then shared, so later lookups cost one hash access.
// Keys match exactly, case included: "This device" and "this device" are two separate rows.
// Returning a reference matters to say(), which compares iterators taken from two calls and needs
// both to belong to the same hash.
const QHash<QString, QString>& persianOfPrinting() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        // If an English form stands in two rows, the later row replaces the earlier one, so a text
        // has one Persian form wherever it is used.
        for (const PrintingText& text : printingTexts)
            out.insert(QString::fromUtf16(text.english), QString::fromUtf16(text.persian));
        return out;
    }();
    return table;
}

// Works on its own copy of `text`, replacing all occurrences of a mark; a value whose mark is not
// in the text changes nothing. With n = 12 and name = Kitchen, "Order #<n> sent to <name>."
// becomes "Order #12 sent to Kitchen." `protect` is true only when the digits are converted
// afterwards.
QString filledPrintingText(QString text, std::initializer_list<PrintingWords::Value> values, bool protect) {
    for (const PrintingWords::Value& value : values) {
        // Callers name the mark without its brackets: "n" stands for "<n>".
        const QString mark = u'<' + value.mark + u'>';
        // latinSpan() keeps a Latin value's digits out of the later conversion, so it is applied
        // only when that conversion follows; the other wordings get the plain text.
        text.replace(mark, protect && value.latin ? latinSpan(value.text) : value.text);
    }
    return text;
}

} // namespace

// Goes through the null case below, so a default-made object holds a real English wording and not
// a null pointer.
PrintingWords::PrintingWords()
    : PrintingWords(nullptr) {}

// _digits is read from _wording, which works because the header declares _wording first and
// members are initialised in that order. The null check makes _wording usable without further
// checks in the other methods. Persian digits are recognised by the wording's type, not by a
// locale name.
PrintingWords::PrintingWords(std::shared_ptr<const AppLocalizations> wording)
    : _wording(wording ? std::move(wording) : AppLocalizationsEnFallback::value())
    , _digits(dynamic_cast<const AppLocalizationsFaDigits*>(_wording.get()) != nullptr) {}

PrintingWords PrintingWords::forLocale(const QString& locale) {
    return PrintingWords(appWordsFor(locale));
}

// Covers both Persian wordings; the choice between their digits is left to _digits.
bool PrintingWords::persian() const {
    return _wording->isPersian();
}

// Asks the table alone, whatever wording is in use, and wants the unfilled form: "Order #<n>" is
// known, "Order #12" is not.
bool PrintingWords::known(const QString& english) {
    return persianOfPrinting().contains(english);
}

// With no values given, marks in the text stay in the result as they stand.
QString PrintingWords::say(const QString& english) const {
    return say(english, {});
}

// For "Printers (<n>)" with n = 3, English gives "Printers (3)", plain Persian gives the Persian
// sentence with 3, and the Persian-digit wording gives it with ۳.
QString PrintingWords::say(const QString& english, std::initializer_list<Value> values) const {
    // English never consults the table, so a text without a row goes unnoticed until a Persian
    // wording asks for it.
    if (!persian())
        return filledPrintingText(english, values, false);
    const auto found = persianOfPrinting().constFind(english);
    if (found == persianOfPrinting().constEnd()) {
        // Logs the form with its marks still in place, so inserted names and addresses stay out of
        // this message.
        qCWarning(lcPrintingWords) << "no Persian for" << english;
        // The fallback is an English sentence, so its digits are left alone even under the
        // Persian-digit wording.
        return filledPrintingText(english, values, false);
    }
    if (!_digits)
        return filledPrintingText(found.value(), values, false);
    // Filling comes before converting so that inserted numbers change together with those written
    // in the table: a paper width of 80 reads ۸۰, while a value flagged `latin` keeps its digits.
    return brenvik::persianDigits(filledPrintingText(found.value(), values, true));
}

// The parts are joined as given, so they must already be in this wording. Rows such as "Bluetooth
// · prints from <who>" write the same separators inside their text; a change of separator here has
// to be repeated there.
QString PrintingWords::joined(const QStringList& parts) const {
    return parts.join(persian() ? QStringLiteral(" \u060C ") : QStringLiteral(" \u00B7 "));
}

// Takes a different route from say(): the wording object is handed to PrinterWords and the table
// above is not consulted.
QString PrintingWords::problem(const QString& text) const {
    return PrinterWords::printerProblem(*_wording, text);
}

} // namespace brenvik
