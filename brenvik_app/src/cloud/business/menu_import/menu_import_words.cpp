/*
 * Supplies the texts of the menu import in English, Persian, or Persian with Persian digits. The
 * English sentence is itself the lookup key: importWord finds the translation, then fills its
 * named places with the caller's values. importLine builds on importWord and also converts digits
 * inside the values, while importNumber and dishCountWords prepare numbers and counts that can be
 * passed in as values. The functions keep no state between calls beyond a table and a pattern,
 * both built on first use and only read afterwards.
 */
#include "brenvik_app/src/cloud/business/menu_import/menu_import_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>
#include <QRegularExpression>

namespace brenvik {

namespace {

// Keys must equal the caller's English text to the character, including curly apostrophes, the
// one-character ellipsis and line breaks. Rewording a sentence in only one of the two spots makes
// the Persian wordings show it in English, with no error. A translation has to use the same place
// names as its key, because a name the key lacks is printed as it stands. Digits are written here
// as 0 to 9 and converted on output, so one table serves both Persian wordings.
const QHash<QString, QString>& menuImportPersianTexts() {
    static const QHash<QString, QString> texts{
        // Photo list.
        {QStringLiteral("Your menu photos"), QStringLiteral("عکس\u200Cهای منوی شما")},
        {QStringLiteral("Reading the menu…"), QStringLiteral("در حال خواندن منو…")},
        {QStringLiteral("Menu photo"), QStringLiteral("عکس منو")},
        {QStringLiteral("Read again"), QStringLiteral("خواندن دوباره")},
        {QStringLiteral("Delete menu photo"), QStringLiteral("حذف عکس منو")},
        {QStringLiteral("Not read yet"), QStringLiteral("هنوز خوانده نشده")},
        {QStringLiteral("Read"), QStringLiteral("خوانده شده")},
        {QStringLiteral("Couldn’t read — try again"), QStringLiteral("خوانده نشد؛ دوباره تلاش کنید")},
        {QStringLiteral("Saved"), QStringLiteral("ذخیره شده")},
        // Draft.
        {QStringLiteral("Reading pages {first}–{last} of {total}…"),
         QStringLiteral("در حال خواندن صفحه\u200Cهای {first} تا {last} از {total}…")},
        {QStringLiteral("Reading the text of your menu…"), QStringLiteral("در حال خواندن متن منو…")},
        {QStringLiteral("Photos cannot be read here. Paste your menu as text instead."),
         QStringLiteral("خواندن عکس در اینجا ممکن نیست. متن منو را وارد کنید.")},
        {QStringLiteral("No dishes were found. Take a closer, straight-on photo or paste the menu text."),
         QStringLiteral("غذایی پیدا نشد. از روبهرو و نزدیک\u200Cتر عکس بگیرید یا متن منو را وارد کنید.")},
        {QStringLiteral("Tick at least one dish."), QStringLiteral("حداقل یک غذا را انتخاب کنید.")},
        {QStringLiteral("Selected dishes without a name: {n}. Enter names or untick them."),
         QStringLiteral("{n} غذای انتخاب\u200Cشده نام ندارند. نام را بنویسید یا انتخابشان را بردارید.")},
        {QStringLiteral("Selected dishes without a price: {n}. Enter prices or untick them."),
         QStringLiteral("{n} غذای انتخاب\u200Cشده قیمت ندارند. قیمت را بنویسید یا انتخابشان را بردارید.")},
        // Saved import page.
        {QStringLiteral("Add your menu"), QStringLiteral("افزودن منو")},
        {QStringLiteral("Retry"), QStringLiteral("تلاش دوباره")},
        {QStringLiteral("Saving…"), QStringLiteral("در حال ذخیره…")},
        {QStringLiteral("Approve and save {n}"), QStringLiteral("تأیید و ذخیرهٔ {n} غذا")},
        {QStringLiteral("Your menu has dishes already"), QStringLiteral("منوی شما از قبل غذا دارد")},
        {QStringLiteral(
             "Current dishes: {current}. Dishes to import: {n}. Add them or replace the current menu?"),
         QStringLiteral("منو {current} غذا دارد. این {n} غذا به آن اضافه شود یا جایگزین منوی فعلی شود؟")},
        {QStringLiteral("Cancel"), QStringLiteral("انصراف")},
        {QStringLiteral("Replace the menu"), QStringLiteral("جایگزینی منو")},
        {QStringLiteral("Add to the menu"), QStringLiteral("افزودن به منو")},
        {QStringLiteral("Your menu now has {count}."), QStringLiteral("منوی شما اکنون {count} دارد.")},
        {QStringLiteral("Added {count} to your menu."), QStringLiteral("{count} به منو اضافه شد.")},
        {QStringLiteral("Could not save the menu: {error}"), QStringLiteral("منو ذخیره نشد: {error}")},
        {QStringLiteral("Your menu photos could not be saved: {error}"),
         QStringLiteral("عکس\u200Cهای منو ذخیره نشد: {error}")},
        {QStringLiteral("Retry saving photos"), QStringLiteral("تلاش دوباره برای ذخیرهٔ عکس\u200Cها")},
        // Import screen.
        {QStringLiteral("So far: {summary}. Add more pages or return to your dishes."),
         QStringLiteral("تا اینجا: {summary}. صفحهٔ دیگری اضافه کنید یا به غذاها برگردید.")},
        {QStringLiteral("Back to my dishes"), QStringLiteral("بازگشت به غذاها")},
        {QStringLiteral("Take or choose photos"), QStringLiteral("گرفتن یا انتخاب عکس")},
        {QStringLiteral("A PDF menu"), QStringLiteral("فایل پیدیاف منو")},
        {QStringLiteral("Up to 12 pages: one photo per page, straight on, with the whole page visible."),
         QStringLiteral("تا 12 صفحه: از هر صفحه یک عکس از روبهرو بگیرید؛ تمام صفحه در عکس باشد.")},
        {QStringLiteral("Remove this page"), QStringLiteral("حذف این صفحه")},
        {QStringLiteral("Or paste your menu here"), QStringLiteral("یا متن منو را اینجا وارد کنید")},
        {QStringLiteral("e.g.\nSTARTERS\nGarlic bread – £4.50\nPIZZAS\nMargherita – £9.00"),
         QStringLiteral("مثلاً\nپیش\u200Cغذا\nنان سیر – £4.50\nپیتزا\nمارگاریتا – £9.00")},
        {QStringLiteral("Read my menu"), QStringLiteral("خواندن منو")},
        {QStringLiteral("Each dish, description and price is copied for you to check. Only dishes you "
                        "approve are added to your menu."),
         QStringLiteral("نام، توضیحات و قیمت غذاها برای بررسی شما خوانده می\u200Cشود. فقط غذاهایی که تأیید "
                        "کنید به منو اضافه می\u200Cشوند.")},
        {QStringLiteral("Each page takes about half a minute. You can stop and return later."),
         QStringLiteral(
             "خواندن هر صفحه حدود نیم دقیقه طول می\u200Cکشد. می\u200Cتوانید متوقف کنید و بعداً برگردید.")},
        {QStringLiteral("Stop reading"), QStringLiteral("توقف خواندن")},
        {QStringLiteral(
             "Check every dish. Correct mistakes and untick dishes you do not want on your website."),
         QStringLiteral("همهٔ غذاها را بررسی کنید. اشتباه\u200Cها را اصلاح کنید و انتخاب غذاهایی را که در "
                        "سایت نمی\u200Cخواهید بردارید.")},
        {QStringLiteral("Approved."), QStringLiteral("تأیید شد.")},
        {QStringLiteral("Read more pages"), QStringLiteral("خواندن صفحه\u200Cهای بیشتر")},
        {QStringLiteral("Dish"), QStringLiteral("نام غذا")},
        {QStringLiteral("Price"), QStringLiteral("قیمت")},
        {QStringLiteral("Large"), QStringLiteral("بزرگ")},
        {QStringLiteral("No price"), QStringLiteral("بدون قیمت")},
        {QStringLiteral("No category"), QStringLiteral("بدون دسته")},
        {QStringLiteral("Add a category"), QStringLiteral("افزودن دسته")},
        {QStringLiteral("Description"), QStringLiteral("توضیحات")},
        {QStringLiteral("Allergens"), QStringLiteral("مواد حساسیتزا")},
        {QStringLiteral("Diet"), QStringLiteral("رژیم غذایی")},
        {QStringLiteral("Photo"), QStringLiteral("عکس")},
        {QStringLiteral("Add a photo"), QStringLiteral("افزودن عکس")},
        {QStringLiteral("Remove"), QStringLiteral("حذف")},
        {QStringLiteral("Sizes as printed: {sizes}"), QStringLiteral("اندازه\u200Cها طبق منو: {sizes}")},
        {QStringLiteral("Without a price ({n})"), QStringLiteral("بدون قیمت ({n})")},
        {QStringLiteral("Add a dish"), QStringLiteral("افزودن غذا")},
        {QStringLiteral("More"), QStringLiteral("بیشتر")},
        {QStringLiteral("Move to {category}"), QStringLiteral("انتقال به {category}")},
        {QStringLiteral("Delete this dish"), QStringLiteral("حذف این غذا")},
        {QStringLiteral("Vegetarian"), QStringLiteral("گیاهخواری")},
        {QStringLiteral("Vegan"), QStringLiteral("وگان")},
        {QStringLiteral("Gluten-free"), QStringLiteral("بدون گلوتن")},
        {QStringLiteral("Spicy"), QStringLiteral("تند")},
        {QStringLiteral("A new category"), QStringLiteral("دستهٔ جدید")},
        {QStringLiteral("e.g. Desserts"), QStringLiteral("مثلاً دسرها")},
        {QStringLiteral("Add"), QStringLiteral("افزودن")},
        {QStringLiteral("Up to 12 pages. Read these before adding more."),
         QStringLiteral("حداکثر 12 صفحه. ابتدا این صفحه\u200Cها را بخوانید.")},
        {QStringLiteral("Nothing could be found in that PDF."),
         QStringLiteral("این فایل پیدیاف محتوای قابل خواندن ندارد.")},
        {QStringLiteral("That PDF could not be opened. Take photos of the menu or paste its text."),
         QStringLiteral("فایل پیدیاف باز نشد. از منو عکس بگیرید یا متن آن را وارد کنید.")},
    };
    return texts;
}

// Matches braces around one or more lower-case letters, so {n} and {first} are places, while {},
// {N} and {page1} remain ordinary text. A new place name has to keep to those letters.
const QRegularExpression& placePattern() {
    static const QRegularExpression pattern(QStringLiteral("\\{[a-z]+\\}"));
    return pattern;
}

} // namespace

bool importWordingIsPersian(const QString& wording) {
    // The comparison is exact, so an empty or unknown wording, or "FA", gets English.
    return wording == QStringLiteral("fa") || wording == QStringLiteral("faDigits");
}

QString importWord(const QString& wording, const QString& english, const QStringList& args) {
    QString text = english;
    // An English text missing from the table is used as its own translation, so its places are
    // still filled and its digits still follow the wording.
    if (importWordingIsPersian(wording))
        text = menuImportPersianTexts().value(english, english);
    const bool digits = wording == QStringLiteral("faDigits");
    // Places are filled in the order they appear in the English text, so each wording may order them freely.
    QStringList names;
    // The names come from the English text even when Persian is shown, since args follow the
    // English order. For "Reading pages {first}–{last} of {total}…" with 4, 6 and 7, {first} is 0,
    // {last} is 1 and {total} is 2, which gives "Reading pages 4–6 of 7…" wherever a translation
    // puts them.
    for (auto match = placePattern().globalMatch(english); match.hasNext();)
        names.append(match.next().captured());
    QString out;
    qsizetype last = 0;
    // The result is built in one pass over the template, and inserted values aren't searched
    // again. An error message or dish name that happens to contain {n} therefore appears
    // unchanged, which repeated replacing in the same string would not ensure.
    for (auto match = placePattern().globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch place = match.next();
        const QString around = text.mid(last, place.capturedStart() - last);
        // Only the template's own digits are converted here. Values go in untouched, so a caller
        // who wants Persian digits in a count passes it through importNumber first.
        out += digits ? persianDigits(around) : around;
        // The braces are part of both the stored name and the captured one, so they compare
        // directly. A place used twice in the translation gets the same value both times. With too
        // few args, or a name the English text lacks, the place itself stays visible instead of
        // reading past the list.
        const qsizetype index = names.indexOf(place.captured());
        out += index >= 0 && index < args.size() ? args[index] : place.captured();
        last = place.capturedEnd();
    }
    // Holds what follows the last place, or the whole text when there are no places, as with
    // "Saved".
    const QString rest = text.mid(last);
    out += digits ? persianDigits(rest) : rest;
    return out;
}

QString importLine(const QString& wording, const QString& english, const QStringList& args) {
    // Converting after the filling is what reaches the values: for "Sizes as printed: {sizes}"
    // with "10 / 12", faDigits shows Persian digits for both numbers, where importWord alone would
    // leave 10 and 12. In the other wordings the two functions give the same line.
    const QString line = importWord(wording, english, args);
    return wording == QStringLiteral("faDigits") ? persianDigits(line) : line;
}

QString importNumber(const QString& wording, qint64 value) {
    // The number is written without grouping, so 1200 is "1200" before its digits are converted.
    // The "fa" wording keeps 0 to 9.
    const QString number = QString::number(value);
    return wording == QStringLiteral("faDigits") ? persianDigits(number) : number;
}

QString dishCountWords(const QString& wording, qint64 count) {
    // Persian uses one noun form for any count, so only English needs the singular: 0 gives "0
    // dishes", 1 gives "1 dish" and 2 gives "2 dishes".
    if (importWordingIsPersian(wording))
        return importNumber(wording, count) + QStringLiteral(" غذا");
    return count == 1 ? QStringLiteral("1 dish") : QStringLiteral("%1 dishes").arg(count);
}

} // namespace brenvik
