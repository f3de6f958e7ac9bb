/*
 * Turns an English screen text or a weekday number into the text to show, using two fixed tables
 * built on first use. detailsWord finds the Persian text by its English key and weekdayWord finds
 * its pair by position; both then leave the choice between English, Persian and Persian with
 * converted digits to detailsWording. The English text is key and fallback at once, so a text
 * missing from the table shows in English under every wording.
 */
#include "brenvik_app/src/cloud/business/details/details_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace brenvik {

namespace {

const QHash<QString, QString>& detailsPersianTexts() {
    // Built on the first call and shared by all later ones, so a lookup does not rebuild the
    // table.
    static const QHash<QString, QString> texts{
        {QStringLiteral("Details and hours"), QStringLiteral("مشخصات و ساعت کاری")},
        {QStringLiteral("Your business"), QStringLiteral("کسب\u200Cوکار شما")},
        {QStringLiteral("Name"), QStringLiteral("نام")},
        {QStringLiteral("Phone"), QStringLiteral("تلفن")},
        {QStringLiteral("Email (optional)"), QStringLiteral("ایمیل (اختیاری)")},
        {QStringLiteral("A line about you"), QStringLiteral("یک جمله دربارهٔ شما")},
        {QStringLiteral("Website language"), QStringLiteral("زبان وب\u200Cسایت")},
        {QStringLiteral("Its buttons and messages. Your own texts and menu stay as you wrote them."),
         QStringLiteral("دکمه\u200Cها و پیام\u200Cهای آن. متن\u200Cها و منوی خودتان همان\u200Cطور که "
                        "نوشته\u200Cاید می\u200Cماند.")},
        {QStringLiteral("Automatic (from your texts)"), QStringLiteral("خودکار (بر اساس متن\u200Cهای شما)")},
        {QStringLiteral("Company name"), QStringLiteral("نام شرکت")},
        {QStringLiteral("Saved legal company name"), QStringLiteral("نام قانونی ذخیره\u200Cشدهٔ شرکت")},
        {QStringLiteral("Cuisine"), QStringLiteral("نوع غذا")},
        {QStringLiteral("Cuisine or speciality"), QStringLiteral("نوع غذا یا تخصص")},
        {QStringLiteral("Where you are"), QStringLiteral("کجا هستید")},
        {QStringLiteral("When you’re open"), QStringLiteral("چه ساعت\u200Cهایی باز هستید")},
        {QStringLiteral("Logo and cover"), QStringLiteral("لوگو و کاور")},
        {QStringLiteral("Logo"), QStringLiteral("لوگو")},
        {QStringLiteral("Cover photo"), QStringLiteral("عکس کاور")},
        {QStringLiteral("Save"), QStringLiteral("ذخیره")},
        {QStringLiteral("Saving…"), QStringLiteral("در حال ذخیره…")},
        {QStringLiteral("Saved."), QStringLiteral("ذخیره شد.")},
        {QStringLiteral("Loading"), QStringLiteral("در حال بارگذاری")},
        {QStringLiteral("Collection and delivery"), QStringLiteral("تحویل حضوری و ارسال")},
        {QStringLiteral("Collection"), QStringLiteral("تحویل حضوری")},
        {QStringLiteral("Customers order and pick it up."),
         QStringLiteral("مشتریان سفارش می\u200Cدهند و خودشان تحویل می\u200Cگیرند.")},
        {QStringLiteral("Ready in"), QStringLiteral("زمان آماده\u200Cسازی")},
        {QStringLiteral("e.g. 15–20"), QStringLiteral("مثلاً 15–20")},
        {QStringLiteral("min"), QStringLiteral("دقیقه")},
        {QStringLiteral("Delivery"), QStringLiteral("ارسال")},
        {QStringLiteral("Your own drivers bring it. You set the fee and how far you go."),
         QStringLiteral(
             "پیک\u200Cهای خودتان می\u200Cبرند. هزینه و محدودهٔ ارسال را خودتان تعیین می\u200Cکنید.")},
        {QStringLiteral("Delivery fee"), QStringLiteral("هزینه ارسال")},
        {QStringLiteral("e.g. 2.50"), QStringLiteral("مثلاً 2.50")},
        {QStringLiteral("Minimum order"), QStringLiteral("حداقل سفارش")},
        {QStringLiteral("e.g. 12"), QStringLiteral("مثلاً 12")},
        {QStringLiteral("Delivered in"), QStringLiteral("زمان ارسال")},
        {QStringLiteral("e.g. 30–45"), QStringLiteral("مثلاً 30–45")},
        {QStringLiteral("How far you deliver"), QStringLiteral("حداکثر فاصلهٔ ارسال")},
        {QStringLiteral("e.g. 5 (about 3 miles)"), QStringLiteral("مثلاً ۵")},
        {QStringLiteral("km"), QStringLiteral("کیلومتر")},
        {QStringLiteral("Areas (optional)"), QStringLiteral("مناطق (اختیاری)")},
        {QStringLiteral("e.g. LS1–LS6"), QStringLiteral("مثلاً منطقهٔ ۱ تا ۶")},
        {QStringLiteral("Open 24 hours"), QStringLiteral("شبانه\u200Cروزی")},
        {QStringLiteral("Opens"), QStringLiteral("باز می\u200Cشود")},
        {QStringLiteral("Closes"), QStringLiteral("بسته می\u200Cشود")},
        {QStringLiteral("Choose"), QStringLiteral("انتخاب")},
        {QStringLiteral("Sending…"), QStringLiteral("در حال ارسال…")},
        {QStringLiteral("Tap to add a photo"), QStringLiteral("برای افزودن عکس بزنید")},
        {QStringLiteral("Tap to change"), QStringLiteral("برای تغییر بزنید")},
    };
    return texts;
}

// Order carries the meaning: index 0 is Monday and index 6 is Sunday. Moving an entry would rename
// days without any error.
const QList<QPair<QString, QString>>& weekdays() {
    static const QList<QPair<QString, QString>> days{
        {QStringLiteral("Mon"), QStringLiteral("دوشنبه")},
        {QStringLiteral("Tue"), QStringLiteral("سه\u200Cشنبه")},
        {QStringLiteral("Wed"), QStringLiteral("چهارشنبه")},
        {QStringLiteral("Thu"), QStringLiteral("پنج\u200Cشنبه")},
        {QStringLiteral("Fri"), QStringLiteral("جمعه")},
        {QStringLiteral("Sat"), QStringLiteral("شنبه")},
        {QStringLiteral("Sun"), QStringLiteral("یکشنبه")},
    };
    return days;
}

// The wording is compared whole, so "en", an empty text or a longer code such as "fa-IR" gives
// English. For "e.g. 12", "fa" returns the Persian text with its 12 as written, while "faDigits"
// passes that text through persianDigits first.
QString detailsWording(const QString& wording, const QString& english, const QString& persian) {
    if (wording == u"faDigits")
        return persianDigits(persian);
    return wording == u"fa" ? persian : english;
}

} // namespace

QString detailsWord(const QString& wording, const QString& english) {
    // The iterator may only be compared with the end of the same hash; both calls return a
    // reference to one static table, which keeps this valid.
    const auto found = detailsPersianTexts().constFind(english);
    // An unknown text bypasses detailsWording, so its digits stay as given even under "faDigits".
    return found == detailsPersianTexts().constEnd() ? english : detailsWording(wording, english, *found);
}

QString weekdayWord(const QString& wording, int day) {
    // Keeps the index below within the list, as at() requires: day 0 or 8 gives an empty name
    // instead of reaching for index -1 or 7.
    if (day < 1 || day > 7)
        return {};
    const auto& [english, persian] = weekdays().at(day - 1);
    return detailsWording(wording, english, persian);
}

} // namespace brenvik
