/*
 * Makes the grow page's texts in English or Persian, and the full set of rows for the results
 * section. Fixed texts come from one table by name; sentences with values in them are built in
 * both languages, and growSentence picks the one for the wording. resultsView reads the metrics
 * leniently through metricsObject and formats each figure with countText, rateText or moneyText,
 * so a missing or odd value yields a zero or a dash instead of a failure. Nothing here keeps state
 * besides constant tables, so a new wording only needs the texts to be made again.
 */
#include "brenvik_app/src/cloud/business/hub/grow/grow_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QVariantList>

#include <cmath>

namespace brenvik::grow_words {

namespace {

const WordTable& growWordTable() {
    static const WordTable words{
        {QStringLiteral("heading"),
         {u"Bring more orders to your restaurant", u"سفارش\u200Cهای بیشتری برای رستورانتان بیاورید"}},
        {QStringLiteral("intro"),
         {u"Share your order link or QR code on menus, bags and social media. Track the orders you bring in, "
          u"reward regulars and manage what you spend.",
          u"لینک سفارش یا کد QR خود را روی منوها، کیسه\u200Cها و شبکه\u200Cهای اجتماعی بگذارید. "
          u"سفارش\u200Cهایی را که جذب می\u200Cکنید دنبال کنید، به مشتریان همیشگی پاداش بدهید و "
          u"هزینه\u200Cهایتان را مدیریت کنید."}},
        {QStringLiteral("appTitle"), {u"Your free restaurant app", u"اپ رایگان رستوران شما"}},
        {QStringLiteral("resultsTitle"), {u"Results (last 30 days)", u"نتایج (۳۰ روز گذشته)"}},
        {QStringLiteral("noPlaces"),
         {u"Once your place is on Brenvik, its code and links show here.",
          u"وقتی کسب\u200Cوکارتان در برنویک قرار گرفت، کد و لینک\u200Cهایش اینجا نشان داده می\u200Cشود."}},
        {QStringLiteral("appIntro"),
         {u"This is the main QR code to print for your tables, counter and bags. Customers scan it once and "
          u"Brenvik Food opens straight on your restaurant, in your website's colours. Nothing to build or "
          u"pay for. The codes below are optional, to track where a campaign's orders come from.",
          u"این کد QR اصلی برای چاپ روی میزها، پیشخوان و کیسه\u200Cهاست. مشتری\u200Cها یک بار اسکن "
          u"می\u200Cکنند و برنویک فود مستقیم با رستوران شما و با رنگ\u200Cهای وب\u200Cسایتتان باز "
          u"می\u200Cشود. چیزی برای ساختن یا پرداخت نیست. کدهای پایین اختیاری\u200Cاند، برای اینکه ببینید "
          u"سفارش\u200Cهای هر کمپین از کجا می\u200Cآیند."}},
        {QStringLiteral("addedNone"),
         {u"No customers have added you yet", u"هنوز مشتری\u200Cای شما را اضافه نکرده است"}},
        {QStringLiteral("addedOne"),
         {u"1 customer has you in My restaurants", u"۱ مشتری شما را در رستوران\u200Cهای من دارد"}},
        {QStringLiteral("copyLink"), {u"Copy link", u"کپی لینک"}},
        {QStringLiteral("share"), {u"Share", u"اشتراک\u200Cگذاری"}},
        {QStringLiteral("appLinkCopied"), {u"Link copied", u"لینک کپی شد"}},
        {QStringLiteral("kitLinkCopied"), {u"Link copied.", u"لینک کپی شد."}},
        {QStringLiteral("resultsIntro"),
         {u"Only customers and orders from your links, QR codes and invite codes count here.",
          u"اینجا فقط مشتریان و سفارش\u200Cهایی حساب می\u200Cشوند که از لینک\u200Cها، کدهای QR و کدهای دعوت "
          u"شما آمده\u200Cاند."}},
        {QStringLiteral("brought"), {u"Customers you brought", u"مشتریانی که جذب کردید"}},
        {QStringLiteral("qrScans"), {u"QR scans", u"اسکن‌های QR"}},
        {QStringLiteral("visitors"), {u"People who visited", u"بازدیدکنندگان"}},
        {QStringLiteral("installs"), {u"App installs (Android)", u"نصب اپ (اندروید)"}},
        {QStringLiteral("signUps"), {u"Sign-ups", u"ثبت\u200Cنام\u200Cها"}},
        {QStringLiteral("firstOrders"), {u"First orders", u"اولین سفارش\u200Cها"}},
        {QStringLiteral("repeatOrders"), {u"Repeat orders", u"سفارش\u200Cهای تکراری"}},
        {QStringLiteral("signUpRate"), {u"Sign-up rate", u"نرخ ثبت\u200Cنام"}},
        {QStringLiteral("orderedAgain"), {u"Ordered again", u"دوباره سفارش دادند"}},
        {QStringLiteral("loyalty"), {u"Loyalty", u"وفاداری"}},
        {QStringLiteral("ordersCounted"), {u"Orders counted", u"سفارش\u200Cهای شمرده\u200Cشده"}},
        {QStringLiteral("rewardsGiven"), {u"Rewards given", u"پاداش\u200Cهای داده\u200Cشده"}},
        {QStringLiteral("rewardsUsed"), {u"Rewards used", u"پاداش\u200Cهای استفاده\u200Cشده"}},
        {QStringLiteral("costSoFar"), {u"Cost so far", u"هزینه تا امروز"}},
        {QStringLiteral("moneyConfirmed"), {u"Money (confirmed)", u"پول (تأییدشده)"}},
        {QStringLiteral("orders"), {u"Orders", u"سفارش\u200Cها"}},
        {QStringLiteral("sales"), {u"Sales", u"فروش"}},
        {QStringLiteral("fees"), {u"Brenvik’s fees", u"کارمزد برنویک"}},
        {QStringLiteral("discounts"), {u"Discounts you paid", u"تخفیف\u200Cهایی که پرداختید"}},
        {QStringLiteral("liabilities"),
         {u"Rewards still to be used", u"پاداش\u200Cهای هنوز استفاده\u200Cنشده"}},
        {QStringLiteral("net"), {u"Your net revenue", u"درآمد خالص شما"}},
        {QStringLiteral("estimates"), {u"Estimates", u"برآوردها"}},
        {QStringLiteral("costPerCustomer"), {u"Your cost per new customer", u"هزینهٔ شما برای هر مشتری جدید"}},
        {QStringLiteral("kitTitle"), {u"Your links and QR codes", u"لینک\u200Cها و کدهای QR شما"}},
        {QStringLiteral("kitIntro"),
         {u"Customers can scan your QR code or open your link to order from you. Choose where you will share "
          u"it to track the results.",
          u"مشتریان می\u200Cتوانند کد QR شما را اسکن کنند یا لینکتان را باز کنند و از شما سفارش بدهند. "
          u"انتخاب کنید کجا آن را به اشتراک می\u200Cگذارید تا نتیجهاش را ببینید."}},
        {QStringLiteral("print"), {u"Print your QR codes", u"چاپ کدهای QR"}},
        {QStringLiteral("typeIt"),
         {u"Customers type it in the app, or scan the code",
          u"مشتریان آن را در اپلیکیشن وارد می\u200Cکنند یا کد را اسکن می\u200Cکنند"}},
        {QStringLiteral("whereShare"), {u"Where you’ll share it", u"کجا به اشتراک می\u200Cگذارید"}},
        {QStringLiteral("addedMany"),
         {u" customers have you in My restaurants", u" مشتری شما را در رستوران\u200Cهای من دارند"}},
        {QStringLiteral("estimate"), {u" (estimate)", u" (برآورد)"}},
        {QStringLiteral("codePrefix"), {u"Code ", u"کد "}},
        {QStringLiteral("qrLabelPrefix"), {u"Order from ", u"سفارش از "}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("pageTitle"), {u"Grow", u"رشد کسب\u200Cوکار"}},
        {QStringLiteral("signedOut"),
         {u"Sign in again to see this.", u"برای دیدن این بخش دوباره وارد شوید."}},
    };
    return words;
}

// Stands for a rate or an amount that is not known, so that it cannot be mistaken for a real zero.
const QString kNoFigure = QStringLiteral("—");

// A value put into a Persian sentence with Persian digits keeps its own digits.
QString keptInPersian(const QString& wording, const QString& value) {
    // Only "faDigits" needs the mark, as only there the sentence's digits become Persian. Names,
    // links and codes go through here before they are joined in; a place code has to read exactly
    // as customers must type it.
    return wording == u"faDigits" ? latinSpan(value) : value;
}

// A Persian sentence in the wording's digits.
QString growSentence(const QString& wording, const QString& persian, const QString& english) {
    return inWording(wording, persian, english);
}

const Json& metricsObject(const Json& metrics, const char* key) {
    // Being static, the empty object outlives the call, so a reference to it can be returned. A
    // missing group, or one that is no object, then reads like a group without members: its counts
    // show 0 and its amounts a dash. Otherwise the reference leads into `metrics`, which must
    // outlive it.
    static const Json empty = Json::object();
    const Json& found = platform::fields::member(metrics, key);
    return found.is_object() ? found : empty;
}

QVariantMap figureRow(const QString& label, const QString& value, const QString& key = {}) {
    QVariantMap made{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    // A row without a key has no "key" entry at all, rather than an empty one.
    if (!key.isEmpty())
        made.insert(QStringLiteral("key"), key);
    return made;
}

QString feeEndDate(const QString& wording, const QString& iso, const QDateTime& now) {
    // Tries the form with milliseconds first, then the plain ISO form. A text that neither reads
    // leaves `when` invalid, and the day of `now` is shown in its place.
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    if (persianWording(wording)) {
        const auto solar = LocalDateFormat::forPattern(QStringLiteral("d MMMM y"), QStringLiteral("fa"));
        // The end is moved to local time before its day is taken: an end at 23:30 UTC falls on the
        // next day where clocks are an hour ahead.
        return solar->format(when.isValid() ? when.toLocalTime() : now);
    }
    const QDateTime shown = when.isValid() ? when.toLocalTime() : now;
    // The locale is named outright so that the month stays English whatever language the system
    // uses.
    return QLocale(QLocale::English).toString(shown.date(), QStringLiteral("d MMMM yyyy"));
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(growWordTable(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(growWordTable(), wording);
}

// None and one have whole sentences of their own; any other count is put before the plural text,
// so 5 gives "5 customers have you in My restaurants".
QString addedLine(const QString& wording, qint64 count) {
    if (count == 0)
        return word(wording, QStringLiteral("addedNone"));
    if (count == 1)
        return word(wording, QStringLiteral("addedOne"));
    // The plural text is fetched as plain "fa" and "en", not in the wording, because growSentence
    // settles the digits once for the joined sentence, the count included.
    return growSentence(wording,
                        QString::number(count) + word(QStringLiteral("fa"), QStringLiteral("addedMany")),
                        QString::number(count) + word(QStringLiteral("en"), QStringLiteral("addedMany")));
}

QString appLinkText(const QString& wording, const QString& link) {
    return isolatedNumber(wording, shortLink(link));
}

// Both sentences are built on each call and one is dropped. Name and link are marked only in the
// Persian one, since the English one goes through no change of digits.
QString appShareText(const QString& wording, const QString& name, const QString& link) {
    return growSentence(
        wording,
        QStringLiteral("از ") + keptInPersian(wording, name) +
            QStringLiteral(" در اپ خودش در برنویک فود سفارش دهید: ") + keptInPersian(wording, link),
        QStringLiteral("Order from ") + name + QStringLiteral(" in its app on Brenvik Food: ") + link);
}

QString kitShareText(const QString& wording, const KitPlace& place, const QString& channel) {
    // The service's ready-made message is passed on as it came, in whatever language it was
    // written, and the wording has no say in it. Only "direct" has such a message; when it is
    // empty, "direct" gets the composed sentence like the other channels.
    if (channel == u"direct" && !place.shareText.isEmpty())
        return place.shareText;
    // This is the same lookup the kit card uses for its link, so the shared text and the card name
    // the same address, and orders from it count for the chosen channel.
    const QString link = kitLinkFor(place, channel);
    return growSentence(wording,
                        QStringLiteral("از ") + keptInPersian(wording, place.name) +
                            QStringLiteral(" در برنویک سفارش دهید: ") + keptInPersian(wording, link) +
                            QStringLiteral(" (یا کد ") + keptInPersian(wording, place.code) +
                            QStringLiteral(" را در اپ وارد کنید)."),
                        QStringLiteral("Order from ") + place.name + QStringLiteral(" on Brenvik: ") + link +
                            QStringLiteral(" (or use code ") + place.code + QStringLiteral(" in the app)."));
}

QString kitQrLabel(const QString& wording, const QString& name) {
    return growSentence(
        wording, word(QStringLiteral("fa"), QStringLiteral("qrLabelPrefix")) + keptInPersian(wording, name),
        word(QStringLiteral("en"), QStringLiteral("qrLabelPrefix")) + name);
}

// The prefix follows the wording while the code is handled apart, so the two are joined only after
// each has its final form.
QString kitCodeLine(const QString& wording, const QString& code) {
    return word(wording, QStringLiteral("codePrefix")) + isolatedNumber(wording, code);
}

QString countText(const QString& wording, const Json& value) {
    // A missing count shows as 0, unlike rates and amounts, which show a dash. A fraction is cut,
    // so 3.9 gives 3.
    const qint64 count = value.is_number() ? platform::fields::truncatedInteger(value) : 0;
    return growSentence(wording, QString::number(count), QString::number(count));
}

QString rateText(const QString& wording, const Json& value) {
    if (!value.is_number())
        return kNoFigure;
    // The service sends a share of one, so 0.256 becomes 25.6 and shows as 26%. Halves round away
    // from zero: 0.125 becomes 12.5 and shows as 13%.
    const double percent = std::round(value.get<double>() * 100);
    // The multiplication can run over to infinity for a huge number, and infinity has no integer
    // value to convert to below.
    if (!std::isfinite(percent))
        return kNoFigure;
    const QString text = QString::number(qint64(percent)) + QLatin1Char('%');
    return growSentence(wording, text, text);
}

// Amounts are whole pence, and a fraction of a penny is cut. Text that looks like a number is not
// read as one and shows the dash.
QString moneyText(const QString& wording, const Json& pence) {
    if (!pence.is_number())
        return kNoFigure;
    return isolatedNumber(wording,
                          moneyExact(platform::fields::truncatedInteger(pence), QStringLiteral("gbp")));
}

// `reduction` should be an object, which resultsView checks before the call. The points are shown
// in the text form of whatever value came, without a check that it is a number. Points of 2 read
// "2 points off your fee until", followed by the date and the cap; a missing cap puts the dash in
// the brackets.
QString feeReductionLine(const QString& wording, const Json& reduction, const QDateTime& now) {
    const QString points = platform::fields::textForm(platform::fields::member(reduction, "points"));
    const QString date =
        feeEndDate(wording, platform::fields::textForm(platform::fields::member(reduction, "ends_at")), now);
    // The cap is already in its final form for the wording here, which is why the Persian sentence
    // wraps the points but joins the cap as it is.
    const QString cap = moneyText(wording, platform::fields::member(reduction, "cap_pence"));
    return growSentence(wording,
                        QStringLiteral("قدردانی برنویک: ") + isolatedNumber(wording, points) +
                            QStringLiteral(" امتیاز تخفیف از کارمزد شما تا ") + date +
                            QStringLiteral(" (تا سقف ") + cap + QStringLiteral(")."),
                        QStringLiteral("Brenvik’s thank-you: ") + points +
                            QStringLiteral(" points off your fee until ") + date +
                            QStringLiteral(" (up to ") + cap + QStringLiteral(")."));
}

// The lambdas hold `wording` by reference and the groups are references into `metrics`. That holds
// because everything is used up before the return: the map given back contains finished texts and
// lists only, so it may outlive both arguments.
QVariantMap resultsView(const QString& wording, const Json& metrics, const QDateTime& now) {
    const auto say = [&wording](const char* name) { return word(wording, QString::fromLatin1(name)); };
    const Json& funnel = metricsObject(metrics, "funnel");
    const Json& rates = metricsObject(metrics, "rates");
    const Json& confirmed = metricsObject(metrics, "confirmed");
    const Json& estimates = metricsObject(metrics, "estimates");
    const Json& loyalty = metricsObject(metrics, "loyalty");
    const auto countIn = [&wording](const Json& in, const char* key) {
        return countText(wording, platform::fields::member(in, key));
    };
    const auto moneyIn = [&wording](const Json& in, const char* key) {
        return moneyText(wording, platform::fields::member(in, key));
    };

    // These rows are there even when the service sent no funnel or rates, with zeros and dashes as
    // values. The two rates are taken as sent and not worked out from the counts above them, so
    // they need not agree with a division of the rounded figures.
    const QVariantList left{
        figureRow(say("qrScans"), countIn(funnel, "qr_scans")),
        figureRow(say("visitors"), countIn(funnel, "unique_visitors")),
        figureRow(say("installs"), countIn(funnel, "installs_verified")),
        figureRow(say("signUps"), countIn(funnel, "registrations")),
        figureRow(say("firstOrders"), countIn(funnel, "first_orders")),
        figureRow(say("repeatOrders"), countIn(funnel, "repeat_orders")),
        figureRow(say("signUpRate"), rateText(wording, platform::fields::member(rates, "registration_rate"))),
        figureRow(say("orderedAgain"), rateText(wording, platform::fields::member(rates, "repeat_rate")),
                  QStringLiteral("grow-repeat-rate")),
    };
    // Without a loyalty group, or with an empty one, the list stays empty. One member is enough to
    // bring all four rows, the absent ones showing 0 or a dash.
    QVariantList loyaltyRows;
    if (!loyalty.empty())
        loyaltyRows = {figureRow(say("ordersCounted"), countIn(loyalty, "stamps")),
                       figureRow(say("rewardsGiven"), countIn(loyalty, "vouchers")),
                       figureRow(say("rewardsUsed"), countIn(loyalty, "used")),
                       figureRow(say("costSoFar"), moneyIn(loyalty, "cost_pence"))};
    // The net revenue is the service's own figure, not a sum of the rows before it; a change to
    // one row's source does not carry over to it.
    const QVariantList moneyRows{
        figureRow(say("orders"), countIn(confirmed, "orders"), QStringLiteral("grow-orders")),
        figureRow(say("sales"), moneyIn(confirmed, "gmv_pence")),
        figureRow(say("fees"), moneyIn(confirmed, "fees_pence")),
        figureRow(say("discounts"), moneyIn(confirmed, "discounts_restaurant_pence"),
                  QStringLiteral("grow-discounts")),
        figureRow(say("liabilities"), moneyIn(confirmed, "liabilities_restaurant_pence")),
        figureRow(say("net"), moneyIn(confirmed, "net_revenue_restaurant_pence"), QStringLiteral("grow-net")),
    };
    QVariantList estimateRows;
    // An estimate the service did not give has no row at all, where a missing confirmed amount
    // keeps its row with a dash. The suffix goes on after the amount is formatted, so the value
    // itself says that it is an estimate.
    if (platform::fields::has(estimates, "cac_restaurant_pence"))
        estimateRows = {
            figureRow(say("costPerCustomer"), moneyIn(estimates, "cac_restaurant_pence") + say("estimate"))};

    QStringList feeLines;
    const Json& reductions = platform::fields::member(metrics, "fee_reductions");
    if (reductions.is_array()) {
        for (const Json& reduction : reductions) {
            // Other elements are skipped, since a line made from them would have neither points
            // nor cap to show.
            if (reduction.is_object())
                feeLines << feeReductionLine(wording, reduction, now);
        }
    }
    QStringList notes;
    // Notes are shown in the service's order and words, whatever the wording; an element that is
    // no text is shown in its text form.
    const Json& noted = platform::fields::member(metrics, "notes");
    if (noted.is_array()) {
        for (const Json& note : noted)
            notes << platform::fields::textForm(note);
    }
    // The same keys are present whatever came, with empty lists for what is missing, so a reader
    // can tell an absent block by its empty list rather than by a missing key.
    return QVariantMap{
        {QStringLiteral("intro"), say("resultsIntro")},
        {QStringLiteral("broughtHeading"), say("brought")},
        {QStringLiteral("loyaltyHeading"), say("loyalty")},
        {QStringLiteral("moneyHeading"), say("moneyConfirmed")},
        {QStringLiteral("estimatesHeading"), say("estimates")},
        {QStringLiteral("left"), left},
        {QStringLiteral("loyalty"), loyaltyRows},
        {QStringLiteral("money"), moneyRows},
        {QStringLiteral("estimates"), estimateRows},
        {QStringLiteral("feeLines"), feeLines},
        {QStringLiteral("notes"), notes},
    };
}

} // namespace brenvik::grow_words
