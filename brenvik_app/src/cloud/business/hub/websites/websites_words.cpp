/*
 * Supplies the fixed texts of the websites screen from one table of English and Persian pairs, and
 * builds the lines that depend on data. word and words look up the table for a wording; the other
 * functions choose a form from the overview, the limit or a count. Sentences with a number are
 * written out in code, since the English ones need a singular and a plural while the Persian ones
 * use one template.
 */
#include "brenvik_app/src/cloud/business/hub/websites/websites_words.h"

#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QUrl>

namespace brenvik::websites_words {

namespace {

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// Each entry is a name, then the English and the Persian text in that order. Callers look names up
// as plain strings, so a renamed entry must be renamed there too, for instance "notNow" and
// "turnOnBody" in the website switch.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("title"), {u"Websites", u"وب\u200Cسایت\u200Cها"}},
        {QStringLiteral("freeHeading"), {u"Your website is free", u"وب\u200Cسایت شما رایگان است"}},
        {QStringLiteral("feeNote"),
         {u"Every level, your own domain, no badge. Brenvik only takes its fee when you sell, the same as in "
          u"Brenvik Food.",
          u"در همهٔ سطح\u200Cها: دامنهٔ اختصاصی و بدون نشان برنویک. برنویک فقط وقتی می\u200Cفروشید کارمزد "
          u"می\u200Cگیرد، درست مثل برنویک فود."}},
        {QStringLiteral("customersHeading"), {u"Keep your customers", u"مشتریانتان را نگه دارید"}},
        {QStringLiteral("customersNote"),
         {u"Customers who come through your QR codes, your links or this website become yours: your "
          u"restaurant is starred as their default in Brenvik Food (also when they install the app from your "
          u"QR code), and their collection orders pay your lower own-customer fee. Put your QR code on the "
          u"counter and tables.",
          u"مشتریانی که از کدهای QR، لینک\u200Cها یا همین وب\u200Cسایت می\u200Cآیند مشتری خود شما "
          u"می\u200Cشوند: رستوران شما در برنویک فود به\u200Cعنوان رستوران پیش\u200Cفرض آن\u200Cها "
          u"ستاره\u200Cدار می\u200Cشود (حتی وقتی اپ را از کد QR شما نصب می\u200Cکنند) و سفارش\u200Cهای تحویل "
          u"حضوری\u200Cشان با کارمزد کمترِ مشتریان خودتان حساب می\u200Cشود. کد QR را روی پیشخوان و میزها "
          u"بگذارید."}},
        {QStringLiteral("managementNote"),
         {u"No public website on Management: your address opens your place in Brenvik. Orders, bookings and "
          u"your screens work as ever.",
          u"طرح مدیریت وب\u200Cسایت عمومی ندارد: نشانی شما صفحهٔ کسب\u200Cوکارتان را در برنویک باز "
          u"می\u200Cکند. سفارش\u200Cها، رزروها و نمایشگرهایتان مثل همیشه کار می\u200Cکنند."}},
        {QStringLiteral("yourWebsite"), {u"Your website", u"وب\u200Cسایت شما"}},
        {QStringLiteral("on"), {u"On", u"فعال"}},
        {QStringLiteral("off"),
         {u"Off: you’re on the Brenvik Food app only", u"خاموش: فقط در اپ برنویک فود هستید"}},
        {QStringLiteral("design"), {u"Design", u"طراحی"}},
        {QStringLiteral("designText"),
         {u"100 free designs. Preview your menu and photos.",
          u"۱۰۰ طرح رایگان. منو و عکس\u200Cهایتان را پیش\u200Cنمایش کنید."}},
        {QStringLiteral("texts"), {u"Texts and layout", u"متن\u200Cها و چیدمان"}},
        {QStringLiteral("textsText"),
         {u"Edit your pages, headings and website details.",
          u"صفحه\u200Cها، سرتیترها و جزئیات وب\u200Cسایتتان را ویرایش کنید."}},
        {QStringLiteral("social"), {u"Social links", u"شبکه\u200Cهای اجتماعی"}},
        {QStringLiteral("socialText"),
         {u"Instagram, Facebook, TikTok and more, shown on your website.",
          u"اینستاگرام، فیسبوک، تیکتاک و بیشتر، نمایش\u200Cداده\u200Cشده در وب\u200Cسایت شما."}},
        {QStringLiteral("visibility"), {u"Google & AI visibility", u"دیده\u200Cشدن در گوگل و هوش مصنوعی"}},
        {QStringLiteral("visibilityText"),
         {u"Check your menu, Google links and assistant discovery.",
          u"منو، لینک\u200Cهای گوگل و پیدا شدن توسط دستیارها را بررسی کنید."}},
        {QStringLiteral("visibilityTitle"), {u"Website visibility", u"دیده\u200Cشدن وب\u200Cسایت"}},
        {QStringLiteral("domains"), {u"Your own domains", u"دامنه\u200Cهای اختصاصی شما"}},
        {QStringLiteral("dangerZone"), {u"Advanced / Danger zone", u"پیشرفته / منطقهٔ خطر"}},
        {QStringLiteral("address"), {u"Change website address", u"تغییر نشانی وب\u200Cسایت"}},
        {QStringLiteral("addressText"),
         {u"Affects links, QR codes, printed menus, Google and bookmarks.",
          u"روی لینک\u200Cها، کدهای QR، منوهای چاپی، گوگل و نشانک\u200Cها اثر می\u200Cگذارد."}},
        {QStringLiteral("turnOnTitle"), {u"Turn your website on?", u"وب\u200Cسایتتان روشن شود؟"}},
        {QStringLiteral("turnOnBody"),
         {u"It shows the same menu, photos and hours as here, and takes the same orders. You can turn it off "
          u"any time.",
          u"همان منو، عکس\u200Cها و ساعت\u200Cهای کاری اینجا را نشان می\u200Cدهد و همین سفارش\u200Cها را "
          u"می\u200Cگیرد. هر وقت بخواهید می\u200Cتوانید خاموشش کنید."}},
        {QStringLiteral("turnOnYes"), {u"Turn it on", u"روشن کن"}},
        {QStringLiteral("notNow"), {u"Not now", u"فعلاً نه"}},
        {QStringLiteral("googleTitle"), {u"Show on Google Maps", u"نمایش در نقشه\u200Cهای گوگل"}},
    };
    return words;
}

// Exact match: any wording other than "en" takes the Persian branch in the sentences below.
bool english(const QString& wording) {
    return wording == u"en";
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

// The flag is tested first, so a website that is off gives the "off" sentence even when the
// overview still carries a link.
QString websiteLine(const QString& wording, const BusinessOverview& overview) {
    if (!overview.website)
        return word(wording, QStringLiteral("off"));
    // On but without a link: the line is left empty, so "On" stands only for a link that can't be
    // read.
    if (!overview.websiteUrl || overview.websiteUrl->isEmpty())
        return {};
    // Strict mode makes a malformed link invalid; the default mode would try to repair it.
    const QUrl link(*overview.websiteUrl, QUrl::StrictMode);
    // A bare host name without a scheme parses as a relative path with no host, so the scheme is
    // tested too and such a link gives "On".
    if (!link.isValid() || link.scheme().isEmpty())
        return isolatedNumber(wording, word(wording, QStringLiteral("on")));
    // A link can be valid and have a scheme yet no host, as a mailto link does; that gives an
    // empty line. Otherwise only the host is shown, without scheme, port or path.
    return link.host().isEmpty() ? QString() : isolatedNumber(wording, link.host());
}

// None and a number are different cases: none gives the sentence without a limit, while 0 would
// read "up to 0 websites".
QString limitSentence(const QString& wording, std::optional<int> maxApps) {
    if (!maxApps)
        return inWording(
            wording,
            QStringLiteral("هر تعداد وب\u200Cسایت که بخواهید می\u200Cتوانید داشته باشید، همه رایگان."),
            QStringLiteral("You can have as many websites as you like, all free."));
    // 1 gives "You can have up to 1 website, free." and 3 gives "You can have up to 3 websites,
    // free."
    if (english(wording))
        return QStringLiteral("You can have up to ") +
               (*maxApps == 1 ? QStringLiteral("1 website")
                              : QString::number(*maxApps) + QStringLiteral(" websites")) +
               QStringLiteral(", free.");
    // The English text is left empty because "en" has already returned above; removing that branch
    // would leave English with a blank line.
    return inWording(
        wording, QStringLiteral("می\u200Cتوانید تا %1 وب\u200Cسایت رایگان داشته باشید.").arg(*maxApps), {});
}

// Zero and negative counts give an empty string, so the page can show the result as it is.
QString overSentence(const QString& wording, int over) {
    if (over <= 0)
        return {};
    if (english(wording)) {
        // One and several differ in more than the noun: "is" and "it" become "are" and "them", so
        // each has a whole sentence.
        if (over == 1)
            return QStringLiteral(
                "1 website is switched off, with everything in it kept. Delete one to switch it on again.");
        return QString::number(over) + QStringLiteral(" websites are switched off, with everything in them "
                                                      "kept. Delete one to switch one on again.");
    }
    // One template serves every count, with the number put in place of %1; the English text is
    // empty for the same reason as in limitSentence.
    return inWording(
        wording,
        QStringLiteral(
            "%1 وب\u200Cسایت خاموش است و همهچیزش نگه داشته شده. برای روشن کردن دوباره، یکی را حذف کنید.")
            .arg(over),
        {});
}

} // namespace brenvik::websites_words
