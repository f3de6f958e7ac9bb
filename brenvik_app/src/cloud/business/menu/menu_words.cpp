/*
 * Supplies the menu's texts in English or Persian, chosen on each call by a wording string.
 * English texts serve as the lookup keys, so callers pass plain English and get it back when no
 * Persian entry exists. Screen texts and field labels have separate tables, while allergens and
 * diets are found by their stored keys through twinOf. menuWordingIsPersian picks the language,
 * and menuWording then decides whether digits inside a Persian text are changed too. The tables
 * are read-only after they are built, and no wording is remembered between calls.
 */
#include "brenvik_app/src/cloud/business/menu/menu_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

const QHash<QString, QString>& persianWords() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and menuWord can compare iterators from two separate calls.
    static const QHash<QString, QString> words{
        // The menu screen.
        {QStringLiteral("Menu"), QStringLiteral("منو")},
        {QStringLiteral("AI picture gallery"), QStringLiteral("گالری عکس\u200Cهای هوشمند")},
        {QStringLiteral("Sold out?"), QStringLiteral("تمام شده؟")},
        {QStringLiteral("Sold out?"), QStringLiteral("تمام شده؟")},
        {QStringLiteral("Add a dish"), QStringLiteral("افزودن غذا")},
        {QStringLiteral("Add dishes from photos of your menu"), QStringLiteral("افزودن غذا از عکس منو")},
        {QStringLiteral("Your menu photos could not be loaded: "),
         QStringLiteral("عکس\u200Cهای منو بارگیری نشد: ")},
        {QStringLiteral("Retry"), QStringLiteral("تلاش دوباره")},
        {QStringLiteral("1 dish needs your confirmation"), QStringLiteral("1 غذا نیاز به تأیید شما دارد")},
        {QStringLiteral("%1 dishes need your confirmation"), QStringLiteral("%1 غذا نیاز به تأیید شما دارد")},
        {QStringLiteral("Check and confirm the suggested allergy and diet information for each dish."),
         QStringLiteral("اطلاعات پیشنهادی حساسیت غذایی و رژیم هر غذا را بررسی و تأیید کنید.")},
        {QStringLiteral("No dishes yet"), QStringLiteral("هنوز غذایی ثبت نشده")},
        {QStringLiteral("Add your first dish, or read your whole menu from photos (the button above)."),
         QStringLiteral("اولین غذا را اضافه کنید یا با دکمه بالا، منو را از روی عکس بخوانید.")},
        {QStringLiteral("Find a dish"), QStringLiteral("جست\u200Cوجوی غذا")},
        {QStringLiteral("Other"), QStringLiteral("سایر")},
        {QStringLiteral("Check allergy info in this category"),
         QStringLiteral("بررسی حساسیت غذایی این دسته")},
        {QStringLiteral("Your menu can be read from photos once your business has its menu (My business)."),
         QStringLiteral("برای خواندن منو از روی عکس، ابتدا منوی کسب\u200Cوکار را در «کسب\u200Cوکار من» "
                        "راه\u200Cاندازی کنید.")},
        // Dishes to fix.
        {QStringLiteral("Needs fixing"), QStringLiteral("نیاز به بررسی")},
        {QStringLiteral("Nothing to fix"), QStringLiteral("همه\u200Cچیز کامل است")},
        {QStringLiteral("Every dish has its allergy info, diets and a picture."),
         QStringLiteral("اطلاعات حساسیت غذایی، رژیم و عکس همه غذاها ثبت شده است.")},
        {QStringLiteral("Allergy info to confirm"),
         QStringLiteral("اطلاعات حساسیت غذایی نیاز به تأیید دارد")},
        {QStringLiteral("No allergy info"), QStringLiteral("بدون اطلاعات حساسیت غذایی")},
        {QStringLiteral("No diet info"), QStringLiteral("بدون اطلاعات رژیم غذایی")},
        {QStringLiteral("No picture"), QStringLiteral("بدون عکس")},
        {QStringLiteral("need allergy info"), QStringLiteral("نیازمند اطلاعات حساسیت غذایی")},
        {QStringLiteral("need fixing"), QStringLiteral("نیازمند بررسی")},
        {QStringLiteral("without diet info"), QStringLiteral("بدون اطلاعات رژیم غذایی")},
        {QStringLiteral("without a picture"), QStringLiteral("بدون عکس")},
        {QStringLiteral("Fix them"), QStringLiteral("بررسی غذاها")},
        // The dish editor.
        {QStringLiteral("Change the dish"), QStringLiteral("ویرایش غذا")},
        {QStringLiteral("Check dish %1"), QStringLiteral("بررسی غذای %1")},
        {QStringLiteral(" of "), QStringLiteral(" از ")},
        {QStringLiteral("Take it off the menu"), QStringLiteral("حذف از منو")},
        {QStringLiteral("Add a photo"), QStringLiteral("افزودن عکس")},
        {QStringLiteral(" (optional)"), QStringLiteral(" (اختیاری)")},
        {QStringLiteral("New"), QStringLiteral("جدید")},
        {QStringLiteral("New %1"), QStringLiteral("%1 جدید")},
        {QStringLiteral("Cancel"), QStringLiteral("انصراف")},
        {QStringLiteral("Add"), QStringLiteral("افزودن")},
        {QStringLiteral("Saving…"), QStringLiteral("در حال ذخیره…")},
        {QStringLiteral("Confirm"), QStringLiteral("تأیید")},
        {QStringLiteral("Confirm & next"), QStringLiteral("تأیید و بعدی")},
        {QStringLiteral("Save"), QStringLiteral("ذخیره")},
        {QStringLiteral("Save & next"), QStringLiteral("ذخیره و بعدی")},
        {QStringLiteral("%1 is needed."), QStringLiteral("لطفاً %1 را وارد کنید.")},
        {QStringLiteral("%1: type a number, e.g. 8.50"), QStringLiteral("%1: یک عدد وارد کنید، مثلاً 8.50")},
        {QStringLiteral("Check option names, minimum/maximum choices and price changes."),
         QStringLiteral("نام گزینه\u200Cها، حداقل و حداکثر انتخاب\u200Cها و تغییر قیمت را بررسی کنید.")},
        {QStringLiteral("Take this dish off the menu?"), QStringLiteral("این غذا از منو حذف شود؟")},
        {QStringLiteral("Customers won’t see it any more. Orders that had it keep it."),
         QStringLiteral(
             "دیگر به مشتریان نمایش داده نمی\u200Cشود. سفارش\u200Cهای قبلی تغییری نمی\u200Cکنند.")},
        {QStringLiteral("Take it off"), QStringLiteral("حذف کردن")},
        {QStringLiteral("Keep it"), QStringLiteral("نگه داشتن")},
        {QStringLiteral("Dish photo"), QStringLiteral("عکس غذا")},
        {QStringLiteral("Not spicy"), QStringLiteral("بدون تندی")},
        {QStringLiteral("Mild"), QStringLiteral("کمی تند")},
        {QStringLiteral("Medium"), QStringLiteral("متوسط")},
        {QStringLiteral("Hot"), QStringLiteral("خیلی تند")},
        {QStringLiteral("Tick the allergens it contains, or “None of these 14”: not both."),
         QStringLiteral("مواد حساسیتزا یا «هیچ\u200Cکدام» را انتخاب کنید؛ هر دو با هم ممکن نیست.")},
        {QStringLiteral("Allergy info: tick the allergens this dish contains, or “None of these 14”."),
         QStringLiteral("مواد حساسیت\u200Cزای موجود در غذا یا «هیچ\u200Cکدام» را انتخاب کنید.")},
        {QStringLiteral("Choose the diets it suits, or “None of these”: not both."),
         QStringLiteral("رژیم\u200Cهای مناسب یا «هیچ\u200Cکدام» را انتخاب کنید؛ هر دو با هم ممکن نیست.")},
        {QStringLiteral("Diets: choose those it suits, or “None of these”."),
         QStringLiteral("رژیم\u200Cهای مناسب این غذا یا «هیچ\u200Cکدام» را انتخاب کنید.")},
        // The allergen and diet section.
        {QStringLiteral("Allergens"), QStringLiteral("مواد حساسیتزا")},
        {QStringLiteral(
             "You're responsible for this allergy information. Check it's correct and keep it up to date."),
         QStringLiteral(
             "مسئولیت اطلاعات حساسیتزا با شماست. درستی آن را بررسی کنید و به\u200Cروز نگه دارید.")},
        {QStringLiteral("Partner terms: allergen information"),
         QStringLiteral("شرایط همکاری: اطلاعات حساسیتزا")},
        {QStringLiteral("Tick each of the 14 allergens this dish contains, or “None of these 14”. Customers "
                        "see exactly this."),
         QStringLiteral("از میان ۱۴ مادهٔ حساسیتزا، موارد موجود در غذا را انتخاب کنید یا «هیچ\u200Cکدام» را "
                        "بزنید. مشتری همین اطلاعات را می\u200Cبیند.")},
        {QStringLiteral("Read from what you wrote before: check the ticks, then tap Confirm."),
         QStringLiteral(
             "این موارد از اطلاعات قبلی خوانده شده\u200Cاند. آن\u200Cها را بررسی کنید و «تأیید» را بزنید.")},
        {QStringLiteral("None of these 14"), QStringLiteral("هیچ\u200Cکدام از این ۱۴ مورد")},
        {QStringLiteral("Other allergens (optional)"), QStringLiteral("سایر مواد حساسیتزا (اختیاری)")},
        {QStringLiteral("e.g. kiwi"), QStringLiteral("مثلاً کیوی")},
        {QStringLiteral("Diets it suits"), QStringLiteral("رژیم\u200Cهای مناسب")},
        {QStringLiteral("None of these"), QStringLiteral("هیچ\u200Cکدام")},
        // The options and removals section.
        {QStringLiteral("Dish options"), QStringLiteral("گزینه\u200Cهای غذا")},
        {QStringLiteral("Group name"), QStringLiteral("نام گروه گزینه\u200Cها")},
        {QStringLiteral("Minimum choices (0 = optional)"), QStringLiteral("حداقل انتخاب (۰ یعنی اختیاری)")},
        {QStringLiteral("Maximum choices"), QStringLiteral("حداکثر انتخاب")},
        {QStringLiteral("Choice name"), QStringLiteral("نام گزینه")},
        {QStringLiteral("Price change (£)"), QStringLiteral("تغییر قیمت (£)")},
        {QStringLiteral("Remove choice"), QStringLiteral("حذف گزینه")},
        {QStringLiteral("Add choice"), QStringLiteral("افزودن گزینه")},
        {QStringLiteral("Remove group"), QStringLiteral("حذف گروه")},
        {QStringLiteral("Up to 20 option groups per dish."),
         QStringLiteral("هر غذا حداکثر ۲۰ گروه گزینه دارد.")},
        {QStringLiteral("Add option group"), QStringLiteral("افزودن گروه گزینه\u200Cها")},
        {QStringLiteral("Ingredients customers can leave out"),
         QStringLiteral("موادی که مشتری می\u200Cتواند حذف کند")},
        {QStringLiteral(
             "Customers tap “No onion” when they order. It’s free and shows on the kitchen ticket."),
         QStringLiteral("مشتری هنگام سفارش «بدون پیاز» را انتخاب می\u200Cکند. رایگان است و روی برگهٔ آشپزخانه "
                        "چاپ می\u200Cشود.")},
        {QStringLiteral("Ingredient, e.g. Onion"), QStringLiteral("ماده، مثلاً پیاز")},
        {QStringLiteral("Leave out"), QStringLiteral("حذف از غذا")},
    };
    return words;
}

// Labels of menu table fields, kept apart from the screen texts so that a label is looked up only
// among labels. Several English labels may share one translation: "Dish", "Name" and "Dish name"
// all give the same Persian text. Matching is exact, so "price" in lower case is not found.
const QHash<QString, QString>& persianLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("Dish"), QStringLiteral("نام غذا")},
        {QStringLiteral("Name"), QStringLiteral("نام غذا")},
        {QStringLiteral("Dish name"), QStringLiteral("نام غذا")},
        {QStringLiteral("Item"), QStringLiteral("نام آیتم")},
        {QStringLiteral("Large price"), QStringLiteral("قیمت سایز بزرگ")},
        {QStringLiteral("Available today"), QStringLiteral("امروز موجود است")},
        {QStringLiteral("Category"), QStringLiteral("دسته\u200Cبندی")},
        {QStringLiteral("Price"), QStringLiteral("قیمت")},
        {QStringLiteral("Description"), QStringLiteral("توضیحات")},
        {QStringLiteral("Photo"), QStringLiteral("عکس")},
        {QStringLiteral("How spicy"), QStringLiteral("میزان تندی")},
        {QStringLiteral("Spice level"), QStringLiteral("میزان تندی")},
        {QStringLiteral("Spicy"), QStringLiteral("تند")},
        {QStringLiteral("Popular"), QStringLiteral("پرطرفدار")},
        {QStringLiteral("Recommended"), QStringLiteral("پیشنهاد ویژه")},
        {QStringLiteral("New"), QStringLiteral("جدید")},
    };
    return labels;
}

// One stored key with its text in both languages. The pointers refer to string literals, so
// nothing is owned or freed and the arrays need no set-up at run time. Keys must stay plain ASCII
// because twinOf compares them as Latin-1; the texts are read as UTF-8.
struct MenuTwin {
    const char* key;
    const char* english;
    const char* persian;
};

// The 14 rows match the number named in the allergen texts above, such as "None of these 14", so
// adding or removing a row means changing those texts too. The key may differ from what is shown:
// "nuts" reads "Tree nuts". Lookup does not depend on the row order.
const MenuTwin allergenTwins[] = {
    {"celery", "Celery", "کرفس"},
    {"gluten", "Cereals containing gluten", "غلات دارای گلوتن"},
    {"crustaceans", "Crustaceans", "سختپوستان (مثل میگو)"},
    {"eggs", "Eggs", "تخممرغ"},
    {"fish", "Fish", "ماهی"},
    {"lupin", "Lupin", "لوپین (باقلای گرگی)"},
    {"milk", "Milk", "شیر"},
    {"molluscs", "Molluscs", "نرمتنان (مثل صدف)"},
    {"mustard", "Mustard", "خردل"},
    {"nuts", "Tree nuts", "مغزها (مثل گردو و بادام)"},
    {"peanuts", "Peanuts", "بادامزمینی"},
    {"sesame", "Sesame", "کنجد"},
    {"soya", "Soya", "سویا"},
    {"sulphites", "Sulphites (sulphur dioxide)", "سولفیت\u200Cها (دیاکسید گوگرد)"},
};

// "vegetarian", "vegan" and "gluten_free" are also the field ids that MenuRoles::of keeps out of
// the yes/no flags, so a rename here has to be matched there.
const MenuTwin dietTwins[] = {
    {"vegetarian", "Vegetarian", "گیاهخواری"},
    {"vegan", "Vegan", "وگان"},
    {"pescatarian", "Pescatarian", "گیاهخواری با ماهی"},
    {"gluten_free", "Gluten-free", "بدون گلوتن"},
    {"dairy_free", "Dairy-free", "بدون لبنیات"},
    {"halal", "Halal", "حلال"},
    {"kosher", "Kosher", "کوشر"},
};

// Taking the array by reference lets the compiler deduce N, so one function serves both tables
// whatever their length and the range-for loop knows where to stop. The search is linear, which is
// enough for tables this small.
template <std::size_t N>
QString twinOf(const MenuTwin (&twins)[N], const QString& wording, const QString& key) {
    for (const MenuTwin& twin : twins) {
        // The key must match exactly, with case and underscores: "gluten_free" is found,
        // "Gluten-free" is not.
        if (key == QLatin1String(twin.key))
            return menuWordingIsPersian(wording) ? QString::fromUtf8(twin.persian)
                                                 : QString::fromUtf8(twin.english);
    }
    // An unknown key is shown as it is rather than as an empty text, so a value outside the table
    // stays visible to the reader.
    return key;
}

// Expects a text already chosen for a Persian wording. Only the exact wording "faDigits" changes
// the digits; plain "fa" leaves them as written.
QString menuWording(const QString& wording, const QString& persian) {
    return wording == QStringLiteral("faDigits") ? persianDigits(persian) : persian;
}

} // namespace

// Tests the prefix, so both "fa" and "faDigits" count as Persian. Whatever does not start with
// lower-case "fa", an empty wording included, is treated as English.
bool menuWordingIsPersian(const QString& wording) {
    return wording.startsWith(QStringLiteral("fa"));
}

// The steps run in a fixed order: translate, insert the argument, then adapt the digits. For "%1
// dishes need your confirmation" with "3", the wording "en" gives "3 dishes need your
// confirmation", "fa" gives the Persian sentence with 3, and "faDigits" the same sentence with ۳.
QString menuWord(const QString& wording, const QString& english, const std::optional<QString>& arg) {
    QString text = english;
    if (menuWordingIsPersian(wording)) {
        const auto found = persianWords().constFind(english);
        // If there is no entry, `text` keeps the English and still passes through the later steps.
        if (found != persianWords().constEnd())
            text = *found;
    }
    // Inserted before the digit step so that digits in the argument are converted with the rest.
    // Without an argument a %1 stays in the text.
    if (arg)
        text = text.arg(*arg);
    return menuWordingIsPersian(wording) ? menuWording(wording, text) : text;
}

// The spaces are part of the separator, so gapsDetail can join its parts without adding any.
QString menuSeparator(const QString& wording) {
    return menuWordingIsPersian(wording) ? QStringLiteral(" ، ") : QStringLiteral(" · ");
}

// `suffix` must already be in the same wording, as the gap texts do by passing it through menuWord
// first. English has a singular for exactly 1, so 0 gives "0 dishes" and 3 with "need fixing"
// gives "3 dishes need fixing". Persian keeps one noun form after any number, hence no such case
// there.
QString dishCount(const QString& wording, qint64 n, const QString& suffix) {
    if (menuWordingIsPersian(wording))
        return menuWording(wording, QString::number(n) + QStringLiteral(" غذا ") + suffix);
    return (n == 1 ? QStringLiteral("1 dish") : QString::number(n) + QStringLiteral(" dishes")) +
           QLatin1Char(' ') + suffix;
}

// A label without a translation, for instance one the owner made up, comes back unchanged. Digits
// in a label are left alone, even with "faDigits".
QString fieldLabel(const QString& wording, const QString& label) {
    if (!menuWordingIsPersian(wording))
        return label;
    return persianLabels().value(label, label);
}

// Level 2 in English gives two chillies and "Medium"; level 0 gives "Not spicy" with no chilli.
QString spiceLabel(const QString& wording, qint64 level) {
    static const char* const names[] = {"Not spicy", "Mild", "Medium", "Hot"};
    // Keeps the index inside the four names whatever the stored level is: 7 becomes 3, "Hot", and
    // -1 becomes 0, "Not spicy". A new name needs a higher upper bound here and an entry in
    // persianWords.
    const qint64 clamped = std::clamp<qint64>(level, 0, 3);
    const QString name = menuWord(wording, QString::fromLatin1(names[clamped]));
    if (clamped == 0)
        return name;
    QString chillies;
    // The chilli takes two UTF-16 units, so it is appended as a string; a QString filled with a
    // repeated single QChar could not hold it.
    for (qint64 i = 0; i < clamped; ++i)
        chillies += QStringLiteral("🌶");
    return chillies + QLatin1Char(' ') + name;
}

// Always writes two decimals, so 8.5 becomes "£8.50" and 12 becomes "£12.00". Infinity and NaN
// give an empty text, so no "nan" or "inf" reaches the screen.
QString menuPrice(const QString& wording, double pounds) {
    if (!std::isfinite(pounds))
        return {};
    const QString text = QStringLiteral("£") + QString::number(pounds, 'f', 2);
    // Prices are shown in Persian digits in both Persian wordings.
    return menuWordingIsPersian(wording) ? persianDigits(text) : text;
}

// Takes the stored key, such as "milk", and not the English name.
QString allergenWord(const QString& wording, const QString& key) {
    return twinOf(allergenTwins, wording, key);
}

// Works like allergenWord but on the diet table, so an allergen key passed here would come back
// untranslated.
QString dietWord(const QString& wording, const QString& key) {
    return twinOf(dietTwins, wording, key);
}

} // namespace brenvik
