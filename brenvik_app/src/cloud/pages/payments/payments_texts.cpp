/*
 * Produces the page's wording in English or Persian from the records, together with the colour
 * names of its status labels. A `wording` key chooses the language and is passed to each function
 * that words something for the reader. Fixed texts go through `pick`, while sentences built around
 * percentages or money go through `composed` or `amount`, which also handle Persian digits. The
 * functions keep no state, so the same records and wording give the same text. Some labels are
 * quoted inside other sentences and must be changed together.
 */
#include "brenvik_app/src/cloud/pages/payments/payments_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/business/payment_copy/payment_copy.h"
#include "brenvik_app/src/cloud/money.h"

#include <QLocale>

#include <cmath>
#include <map>

namespace brenvik::payments_texts {

namespace {
// Named apart: the files of this library share translation units.
namespace payments_wording {

// Two keys stand for Persian; any other value, the empty text included, falls through to English.
bool persian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// Money of a row or a question: Persian digits and separator in Persian.
QString amount(const QString& wording, const QString& text) {
    return orderLineWords(wording, text);
}

// A text the page puts together around figures: the English as it is, the Persian with its percentages and
// money isolated and Persian digits.
QString composed(const QString& wording, const QString& english, const QString& persianText) {
    // Persian sentences are written with Latin figures such as "1%" and converted here in one go,
    // after the parts are joined. Converting the parts earlier would leave this step with figures
    // already changed.
    return persian(wording) ? orderLineWords(wording, persianText) : english;
}

// Whether a count takes the singular: English only for 1; Persian also for 0, as its plural rule says.
bool countsAsOne(const QString& wording, qint64 count) {
    // The two languages differ at 0: English says "0 new customers count", while Persian uses the
    // singular verb for 0 as for 1.
    return persian(wording) ? count == 0 || count == 1 : count == 1;
}

} // namespace payments_wording
} // namespace

using namespace payments_wording;

// "faDigits" turns the digits of the finished text into Persian ones, while "fa" returns the text
// exactly as written. Both arguments are built before the choice is made, so building either one
// must be valid whatever the language.
QString pick(const QString& wording, const QString& english, const QString& persianText) {
    if (wording == u"faDigits")
        return persianDigits(persianText);
    if (wording == u"fa")
        return persianText;
    return english;
}

// The labels that do not depend on loaded data. Three of them are repeated elsewhere and have to
// match: "dashboard" is quoted in "olderNote", "onWebsite" is quoted in the hint of `statusRow`,
// and "opening" has the same words as the busy label in `connectLabel`. Change both languages of
// each pair together, or the page will point to a button or section by a name it no longer has.
QVariantMap words(const QString& wording) {
    // The literals hold UTF-8 bytes, both for the Persian and for English signs such as ’ and …,
    // so they are decoded explicitly before one is picked.
    const auto w = [&wording](const char* english, const char* persianText) {
        return pick(wording, QString::fromUtf8(english), QString::fromUtf8(persianText));
    };
    return {
        {QStringLiteral("title"), w("Get paid online", "دریافت آنلاین پول")},
        {QStringLiteral("subtitle"),
         w("Customers pay for orders by card on your website. The money goes to "
           "your bank account every week.",
           "مشتری‌ها در وب‌سایت شما با کارت پول سفارش را "
           "می‌پردازند. "
           "پول "
           "هر هفته به حساب بانکی شما می‌رود.")},
        {QStringLiteral("refresh"), w("Refresh", "تازه‌سازی")},
        {QStringLiteral("loadFailed"),
         w("Couldn’t load your payments", "پرداخت‌های شما بار نشد")},
        {QStringLiteral("tryAgain"), w("Try again", "دوباره امتحان کنید")},
        {QStringLiteral("cardPayments"), w("Card payments", "پرداخت با کارت")},
        {QStringLiteral("payouts"), w("Payouts", "واریزها")},
        {QStringLiteral("notInCountry"),
         w("Card payments aren’t available in your business’s country yet. Customers can still pay in "
           "person.",
           "پرداخت با کارت هنوز در کشور کسب‌وکار شما در دسترس "
           "نیست. "
           "مشتری‌ها "
           "همچنان "
           "می‌توانند "
           "حضوری "
           "بپردازند.")},
        {QStringLiteral("notAvailable"),
         w("Online payments aren’t available yet. Please contact support.",
           "پرداخت آنلاین هنوز در دسترس نیست. لطفاً با پشتیبانی تماس بگیرید.")},
        {QStringLiteral("cannotManage"),
         w("Only the owner or an admin can set up payments.",
           "فقط مالک یا مدیر می‌تواند پرداخت‌ها را "
           "راه‌اندازی کند.")},
        {QStringLiteral("chooseMode"),
         w("Choose how customers pay", "انتخاب روش پرداخت مشتری‌ها")},
        {QStringLiteral("dashboard"), w("Payouts and bank details", "واریزها و اطلاعات بانکی")},
        {QStringLiteral("opening"), w("Opening…", "در حال باز کردن…")},
        {QStringLiteral("onWebsite"), w("On your website", "در وب‌سایت شما")},
        {QStringLiteral("modeOff"), w("Off", "خاموش")},
        {QStringLiteral("modeOffNote"),
         w("Customers pay when they collect, or on delivery",
           "مشتری‌ها هنگام تحویل گرفتن یا هنگام ارسال "
           "می‌پردازند")},
        {QStringLiteral("modeYes"), w("Card or pay on collection", "کارت یا پرداخت هنگام تحویل")},
        {QStringLiteral("modeYesNote"),
         w("Customers choose", "مشتری‌ها انتخاب می‌کنند")},
        {QStringLiteral("modeOnly"), w("Card only", "فقط کارت")},
        {QStringLiteral("modeOnlyNote"),
         w("Every website order is paid before it reaches the kitchen",
           "هر سفارش وب‌سایت پیش از رسیدن به آشپزخانه پرداخت "
           "می‌شود")},
        {QStringLiteral("recent"), w("Recent payments", "پرداخت‌های اخیر")},
        {QStringLiteral("noPayments"),
         w("No card payments yet.", "هنوز پرداخت کارتی‌ای نیست.")},
        {QStringLiteral("refund"), w("Refund", "بازپرداخت")},
        {QStringLiteral("refunding"), w("Refunding…", "در حال بازپرداخت…")},
        {QStringLiteral("olderNote"),
         w("Payouts, fees and older payments are in Stripe (Payouts and bank details).",
           "واریزها، کارمزدها و پرداخت‌های قدیمی‌تر در Stripe "
           "هستند "
           "(واریزها "
           "و "
           "اطلاعات "
           "بانکی).")},
        {QStringLiteral("feesTitle"),
         w("What Brenvik charges you", "آنچه برنویک از شما می‌گیرد")},
        {QStringLiteral("demo"),
         w("A demo: only card costs until it’s yours.", "نسخهٔ نمایشی: تا وقتی مال شما شود فقط هزینهٔ کارت.")},
        {QStringLiteral("aiNote"),
         w("The AI your customers use at your place is on your AI bill as you use "
           "it, up to the monthly limit you "
           "set.",
           "هوش مصنوعی‌ای که مشتری‌ها در کسب‌وکار شما به کار "
           "می‌برند، "
           "به "
           "اندازهٔ مصرف و تا سقف ماهانه‌ای که "
           "تعیین کرده‌اید، در صورت‌حساب هوش مصنوعی شما "
           "می‌آید.")},
        {QStringLiteral("bringTitle"), w("Bring your customers to Brenvik",
                                         "مشتری‌هایتان را به برنویک بیاورید")},
        {QStringLiteral("bringShare"),
         w("Share your link or QR code so your customers find you on Brenvik.",
           "پیوند یا کد QR خود را به اشتراک بگذارید تا مشتری‌ها "
           "شما "
           "را "
           "در "
           "برنویک پیدا کنند.")},
        {QStringLiteral("feeDetails"),
         w("How fees work", "کارمزدها چگونه حساب می‌شوند")},
        {QStringLiteral("copyLink"), w("Copy link", "کپی پیوند")},
        {QStringLiteral("linkCopied"), w("Link copied", "پیوند کپی شد")},
        {QStringLiteral("websiteNote"),
         w("Your website shows “Open in the Brenvik Food app” too, and your table QR codes count the same.",
           "وب‌سایت شما هم «باز کردن در برنامهٔ برنویک فود» را "
           "نشان "
           "می‌دهد "
           "و "
           "کدهای "
           "QR "
           "میزها "
           "هم "
           "همین‌طور "
           "حساب می‌شوند.")},
    };
}

// The first matching case decides, so the order matters: the special case of a ready account comes
// before the general one. The three values of a row are the short label, the colour name and the
// explaining sentence. `available`, `inCountry` and `canManage` play no part here.
StatusRow statusRow(const QString& wording, const WebsitePayments& account,
                    const std::optional<QString>& mode) {
    const auto w = [&wording](const char* english, const char* persianText) {
        return pick(wording, QString::fromUtf8(english), QString::fromUtf8(persianText));
    };
    // An unset mode means it is not known, an empty one that cards are off. With a ready account,
    // no mode gives the green "Ready" below and "" gives this amber row, so the page does not
    // claim that cards are off before it knows.
    if (account.ready() && mode && mode->isEmpty())
        return {
            w("Ready · off on your website", "آماده · در وب‌سایت خاموش"),
            QStringLiteral("amber"),
            w("Stripe is set up, but your website doesn’t take cards yet. Choose how customers pay under On "
              "your website.",
              "Stripe راه‌اندازی شده، اما وب‌سایت شما هنوز کارت "
              "نمی‌پذیرد. "
              "روش "
              "پرداخت "
              "مشتری‌ها "
              "را "
              "در "
              "«در "
              "وب‌سایت شما» انتخاب کنید.")};
    if (account.ready()) {
        QString schedule = payoutScheduleText(wording, account.payoutSchedule);
        // The schedule is written to stand alone, so in the middle of the English sentence its
        // first letter is lowered: "Every Monday" becomes "every Monday", and the day's name keeps
        // its capital. The empty check protects the access to the first character.
        if (!persian(wording) && !schedule.isEmpty())
            schedule[0] = schedule[0].toLower();
        return {
            w("Ready", "آماده"), QStringLiteral("green"),
            pick(
                wording,
                QStringLiteral("Customers can pay by card. Stripe pays what you take into your account ") +
                    schedule + u'.',
                QStringLiteral("مشتری‌ها می‌توانند با کارت بپردازند. Stripe "
                               "دریافتی "
                               "شما "
                               "را ") +
                    schedule + QStringLiteral(" به حسابتان واریز می‌کند."))};
    }
    // From here on the account is not ready, so the website mode no longer matters and the state
    // alone decides.
    if (account.state == u"pending")
        return {
            w("Waiting for Stripe", "در انتظار Stripe"), QStringLiteral("amber"),
            w("Stripe needs a few more details, or is checking them. This usually takes minutes, sometimes a "
              "day or two.",
              "Stripe به چند جزئیات دیگر نیاز دارد یا در حال بررسی "
              "آن‌هاست. "
              "معمولاً "
              "چند "
              "دقیقه "
              "و "
              "گاهی "
              "یکی "
              "دو "
              "روز طول می‌کشد.")};
    // The only red row: here the provider has stopped payments, while a pending account only has
    // to wait or give more details.
    if (account.state == u"restricted")
        return {
            w("Stopped by Stripe", "متوقف‌شده توسط Stripe"), QStringLiteral("red"),
            w("Stripe has stopped card payments for this business. Open Stripe to see why.",
              "Stripe پرداخت با کارت را برای این کسب‌وکار متوقف کرده "
              "است. "
              "برای "
              "دیدن "
              "دلیل، "
              "Stripe "
              "را "
              "باز کنید.")};
    // Reached by "none" and by any state not handled above, so a state added by the cloud later
    // reads as not set up until it gets a case of its own.
    return {
        w("Not set up", "راه‌اندازی نشده"), QStringLiteral("neutral"),
        w("Add your bank account or debit card and a few details about you on Stripe’s secure pages. It "
          "takes "
          "about 5 minutes. We never see your bank details.",
          "حساب بانکی یا کارت نقدی خود و چند جزئیات دربارهٔ خودتان را در "
          "صفحه‌های "
          "امن "
          "Stripe "
          "وارد "
          "کنید. "
          "حدود ۵ دقیقه طول می‌کشد. ما هرگز اطلاعات بانکی شما را "
          "نمی‌بینیم.")};
}

// An unset schedule equals neither text, so it ends as "Every Monday" just as an unknown one does.
// The result is therefore not empty in any case, and both the status sentence and the payout line
// can build on it.
QString payoutScheduleText(const QString& wording, const std::optional<QString>& schedule) {
    if (schedule == u"daily")
        return pick(wording, QStringLiteral("Every day"), QStringLiteral("هر روز"));
    if (schedule == u"monthly")
        return pick(wording, QStringLiteral("Every month"), QStringLiteral("هر ماه"));
    return pick(wording, QStringLiteral("Every Monday"), QStringLiteral("هر دوشنبه"));
}

// Puts the schedule and the destination in one line: a daily schedule, kind "card" and last digits
// "4242" give "Every day to card ••••4242" in English.
QString payoutLine(const QString& wording, const WebsitePayments& account) {
    const QString schedule = payoutScheduleText(wording, account.payoutSchedule);
    // Without the last digits there is nothing to tell one account from another, so the
    // destination is left out even when its kind is known.
    if (!account.payoutLast4)
        return schedule;
    // An unset kind compares unequal to "card", so it is worded as an account.
    const bool card = account.payoutKind == u"card";
    const QString to = card ? pick(wording, QStringLiteral("card"), QStringLiteral("کارت"))
                            : pick(wording, QStringLiteral("account"), QStringLiteral("حساب"));
    return schedule + pick(wording, QStringLiteral(" to "), QStringLiteral(" به ")) + to +
           QStringLiteral(" ••••") + localDigits(wording, *account.payoutLast4);
}

// The order sets the priority. While the link is being opened, that is all the button says. The
// need for a live connection comes next and overrides the state, so an account in state "none"
// with that flag asks to connect for real payments and not to set up from the start.
QString connectLabel(const QString& wording, const WebsitePayments& account, bool opening) {
    if (opening)
        return pick(wording, QStringLiteral("Opening…"), QStringLiteral("در حال باز کردن…"));
    if (account.requiresLiveConnection)
        return pick(
            wording, QStringLiteral("Connect Stripe to take real card payments"),
            QStringLiteral(
                "برای پرداخت‌های واقعی با کارت، Stripe را وصل کنید"));
    if (account.state == u"none")
        return pick(wording, QStringLiteral("Set up payments"),
                    QStringLiteral("راه‌اندازی پرداخت"));
    return pick(wording, QStringLiteral("Continue on Stripe"), QStringLiteral("ادامه در Stripe"));
}

// Also used by the record readers for their fallback texts. The result has Latin digits and a dot
// in either language, and the callers here convert it as part of the whole sentence.
QString percentText(double percent) {
    // Whole percentages are printed as integers, so 1.0 gives "1%", while 2.5 takes the line below
    // and gives "2.5%". The limit of 1e15 keeps the cast to qint64 in range and exact, and the
    // finite check keeps infinity and NaN away from it.
    if (std::isfinite(percent) && percent == std::trunc(percent) && std::fabs(percent) < 1e15)
        return QString::number(qint64(percent)) + u'%';
    return QString::number(percent, 'g', QLocale::FloatingPointShortest) + u'%';
}

// Tells apart several payments of the same order. The result runs parallel to `payments`, one text
// for each, so a caller can pair them by index. Payments of orders 7, 9 and 7 give " · payment 2
// of 2", an empty text and " · payment 1 of 2".
std::vector<QString> orderPositions(const QString& wording, const std::vector<SitePayment>& payments) {
    // The totals need a pass of their own, because the first payment of an order already has to
    // show how many there are.
    std::map<qint64, int> counts;
    for (const SitePayment& payment : payments)
        ++counts[payment.order];
    std::map<qint64, int> seen;
    std::vector<QString> positions;
    positions.reserve(payments.size());
    for (const SitePayment& payment : payments) {
        const int n = counts[payment.order];
        // A new key starts at 0, so the first payment met for an order has index 0 and the next
        // has 1.
        const int index = seen[payment.order]++;
        // A lone payment still adds an empty text; skipping it would shift the positions of all
        // later payments.
        if (n < 2)
            positions.emplace_back();
        else
            positions.push_back(
                pick(wording, QStringLiteral(" · payment %1 of %2"), QStringLiteral(" · پرداخت %1 از %2"))
                    .arg(n - index)
                    .arg(n));
    }
    return positions;
}

// `position` is an entry from `orderPositions` and brings its own leading separator, so an empty
// one leaves no gap: order 12 gives "Order #12 · " and the money. The line is joined first and
// converted as a whole, so the order number, the position and the money get the same treatment.
QString paymentTitle(const QString& wording, const SitePayment& payment, const QString& position) {
    const QString line = pick(wording, QStringLiteral("Order #"), QStringLiteral("سفارش #")) +
                         QString::number(payment.order) + position + QStringLiteral(" · ") +
                         moneyExact(payment.amount, payment.currency);
    return amount(wording, line);
}

// The second line of a payment: when it was paid and how much of it went back. Either part can be
// missing, and with neither the text is empty.
QString paymentDetail(const QString& wording, const SitePayment& payment) {
    QStringList parts;
    if (payment.paidAt && payment.paidAt->isValid()) {
        const QDateTime local = payment.paidAt->toLocalTime();
        if (persian(wording))
            parts << LocalDateFormat::forPattern(QStringLiteral("d MMM، HH:mm"), QStringLiteral("fa"))
                         ->format(local);
        else
            parts << QStringLiteral("%1/%2 %3")
                         .arg(local.date().day())
                         .arg(local.date().month())
                         .arg(local.time().toString(QStringLiteral("HH:mm")));
    }
    // Depends on the amount and not on the status, so a full refund and a part refund both show
    // what was given back.
    if (payment.refunded > 0)
        parts << amount(wording, moneyExact(payment.refunded, payment.currency)) +
                     pick(wording, QStringLiteral(" refunded"), QStringLiteral(" بازپرداخت شد"));
    // The separator is added by the join, so it appears only when both parts are there. Digits are
    // converted last, which covers the date and the money together.
    return localDigits(wording, parts.join(u' ' + listSeparatorOf(wording) + u' '));
}

// The third value of the row stays empty, as a payment has no explaining sentence of its own.
StatusRow paymentPill(const QString& wording, const QString& status) {
    if (status == u"paid")
        return {
            pick(wording, QStringLiteral("Paid"), QStringLiteral("پرداخت شده")), QStringLiteral("green"), {}};
    if (status == u"refunded")
        return {pick(wording, QStringLiteral("Refunded"), QStringLiteral("بازپرداخت شده")),
                QStringLiteral("red"),
                {}};
    if (status == u"part_refunded")
        return {pick(wording, QStringLiteral("Part refunded"), QStringLiteral("بخشی بازپرداخت شده")),
                QStringLiteral("amber"),
                {}};
    // Any other status, the empty one included, ends here. `SitePayment::refundable` is false for
    // the same statuses, so the label and the refund rule agree and have to be changed together.
    return {pick(wording, QStringLiteral("Being checked"), QStringLiteral("در حال بررسی")),
            QStringLiteral("amber"),
            {}};
}

// Asks about what is still left, not the original amount: with 2000 paid and 500 already refunded,
// the question names 1500, formatted in the payment's currency. The amount is worded before it
// enters the sentence, because Persian puts it at the start and English at the end.
QString refundTitle(const QString& wording, const SitePayment& payment) {
    const QString rest = amount(wording, money(payment.rest(), payment.currency));
    return pick(wording, QStringLiteral("Refund ") + rest + u'?', rest + QStringLiteral(" بازپرداخت شود؟"));
}

// The order number is written without digit grouping, as in the payment's title, so the reader can
// match the question to the row.
QString refundBody(const QString& wording, const SitePayment& payment) {
    const QString order = QString::number(payment.order);
    return pick(
        wording,
        QStringLiteral("It goes back to the customer’s card for order #") + order +
            QStringLiteral(", and comes out of your Stripe balance. This can’t be undone."),
        QStringLiteral("به کارت مشتریِ سفارش #") + order +
            QStringLiteral(
                " برمی‌گردد و از موجودی Stripe شما کم می‌شود. این کار "
                "برگشت‌پذیر "
                "نیست."));
}

// %1 is the business's own customers and %2 those the market found, in both languages. A
// translation may move the markers within the sentence, but must keep their numbers, because the
// values are filled in by number.
QString customerCounts(const QString& wording, const MarketLinks& links) {
    return pick(wording,
                QStringLiteral("Customers you brought: %1 · found by Brenvik: %2")
                    .arg(links.ownCustomers)
                    .arg(links.marketCustomers),
                QStringLiteral(
                    "مشتری‌هایی که آوردید: %1 · پیداشده توسط برنویک: %2")
                    .arg(links.ownCustomers)
                    .arg(links.marketCustomers));
}

// Joins the cloud's fee texts into one paragraph. Without `stepsText` there is no paragraph at
// all, even when the own-collection text is known, so an empty result means there is nothing to
// show.
QString feePitch(const QString& wording, const MarketFees& fees) {
    if (fees.stepsText.isEmpty())
        return {};
    // Both texts come ready-made from the cloud and are adapted to the wording before they are
    // placed in the sentences; `composed` then treats the finished Persian sentence as a whole.
    const QString steps = PaymentCopy::persian(wording, fees.stepsText);
    const QString own = PaymentCopy::persian(wording, fees.ownCollectionText);
    // Only the presence of this label matters; its text is not used, so a label sent as null also
    // selects this version. In it the own text describes orders in the restaurant, while the 1%
    // for new customers is fixed in the sentence and does not follow the loaded terms.
    if (fees.label(QStringLiteral("acquired_collection")))
        return composed(
            wording,
            QStringLiteral("Customers we find for you: ") + steps +
                QStringLiteral(". Orders in your restaurant: ") + own +
                QStringLiteral(" commission (you choose in Settings). New customers who join through your QR "
                               "code, link or website and keep you as their starred restaurant: 1% when they "
                               "collect. Delivery uses the normal commission. AI and delivery are charged "
                               "separately."),
            QStringLiteral("مشتری‌هایی که برایتان پیدا می‌کنیم: ") + steps +
                QStringLiteral(". سفارش‌های داخل رستوران شما: کارمزد ") + own +
                QStringLiteral(" (در تنظیمات انتخاب می‌کنید). مشتری‌های "
                               "تازه‌ای "
                               "که "
                               "با "
                               "کد "
                               "QR، "
                               "پیوند "
                               "یا "
                               "وب‌سایت شما می‌پیوندند و شما را رستوران "
                               "نشان‌دار "
                               "خود "
                               "نگه "
                               "می‌دارند: "
                               "1% هنگام "
                               "تحویل حضوری. ارسال با کارمزد معمول است. هوش مصنوعی و ارسال جداگانه حساب "
                               "می‌شوند."));
    // Without the label, the own text covers customers brought through codes, links or the
    // website, and the separate 1% rule is not mentioned.
    return composed(
        wording,
        QStringLiteral("Customers we find for you: ") + steps +
            QStringLiteral(". Customers brought through your QR codes, links or website: ") + own +
            QStringLiteral(" commission when they collect (you choose in Settings). Delivery uses the normal "
                           "commission. AI and delivery are charged separately."),
        QStringLiteral("مشتری‌هایی که برایتان پیدا می‌کنیم: ") + steps +
            QStringLiteral(
                ". مشتری‌هایی که از کدهای QR، پیوندها یا وب‌سایت "
                "شما "
                "آمده‌اند: "
                "کارمزد ") +
            own +
            QStringLiteral(
                " هنگام تحویل حضوری (در تنظیمات انتخاب می‌کنید). "
                "ارسال "
                "با "
                "کارمزد "
                "معمول "
                "است. "
                "هوش "
                "مصنوعی و ارسال جداگانه حساب می‌شوند."));
}

// These rates are written into the text and do not come from `MarketFees`, so a change of terms
// has to be made here by hand, in both languages. The Persian keeps Latin figures in the source
// because `composed` converts them.
QString cardCostNote(const QString& wording) {
    return composed(
        wording,
        QString::fromUtf8(
            "Card payments: UK cards 2.9% + 20p, European cards 3.5% + 20p, other cards 4.25% + "
            "20p, plus 1% for Brenvik’s payment services (on tips and service charges too). Card "
            "readers cost the same. If the card company charges less or more than this, your "
            "next statement is adjusted."),
        QStringLiteral(
            "پرداخت با کارت: کارت‌های بریتانیا 2.9% + 20 پنس، "
            "کارت‌های "
            "اروپایی "
            "3.5% "
            "+ "
            "20 "
            "پنس، "
            "کارت‌های دیگر 4.25% + 20 پنس، به‌علاوهٔ 1% برای خدمات "
            "پرداخت "
            "برنویک "
            "(روی "
            "انعام "
            "و "
            "هزینهٔ خدمات هم). کارت‌خوان‌ها هم همین هزینه را "
            "دارند. "
            "اگر "
            "شرکت "
            "کارت "
            "کمتر "
            "یا "
            "بیشتر از "
            "این بگیرد، صورت‌حساب بعدی شما اصلاح می‌شود."));
}

// Gives three lines split by line breaks in both languages: how a customer becomes the business's
// own, what their collection orders cost, and what the rest costs.
QString ownCustomersNote(const QString& wording, const MarketLinks& links) {
    const QString own = PaymentCopy::persian(wording, links.collectionOwnText);
    // The own text arrives worded, while this figure is a number and still needs its sign: 2.5
    // gives "2.5%". A market percentage that was not sent is 0 in the record and reads "0%".
    const QString market = percentText(links.marketPercent);
    return composed(
        wording,
        QStringLiteral("When someone opens your link or scans your QR code, they become your customer in "
                       "Brenvik Food.\nTheir collection orders: ") +
            own +
            QStringLiteral(" commission, every time.\nDeliveries, and customers Brenvik finds for you: ") +
            market + u'.',
        QStringLiteral(
            "وقتی کسی پیوند شما را باز می‌کند یا کد QR شما را اسکن "
            "می‌کند، "
            "در "
            "برنویک "
            "فود "
            "مشتری "
            "شما می‌شود.\nسفارش‌های تحویل حضوری آن‌ها: کارمزد ") +
            own +
            QStringLiteral("، هر بار.\nارسال‌ها و مشتری‌هایی که برنویک "
                           "برایتان "
                           "پیدا "
                           "می‌کند: ") +
            market + u'.');
}

// Builds both languages side by side and picks one at the end. A count of 1 gives "1 new customer
// counts for your 1% now"; the 1% is part of the fixed text and is not taken from the fee terms.
QString newCustomersCount(const QString& wording, const NewCustomers& counts) {
    const QString count = QString::number(counts.counting);
    const bool one = countsAsOne(wording, counts.counting);
    // In English both the noun and the verb change with the count, in Persian only the verb, so
    // each language picks its own whole phrase.
    QString english =
        one ? count + QStringLiteral(" new customer counts") : count + QStringLiteral(" new customers count");
    english += QStringLiteral(" for your 1% now");
    QString persianText =
        count +
        (one ? QStringLiteral(" مشتری جدید اکنون برای 1% شما حساب می‌شود")
             : QStringLiteral(" مشتری جدید اکنون برای 1% شما حساب می‌شوند"));
    // The check also protects `front()`, which needs at least one entry. The first entry is taken
    // as the latest, so the list must come with the newest first. Three ended customers add " · 3
    // stopped counting, latest on " and the day, which is shown as the text the cloud sent and not
    // reformatted.
    if (!counts.ended.empty()) {
        const QString ended = QString::number(counts.ended.size());
        const QString day = counts.ended.front().day;
        english += QStringLiteral(" · ") + ended + QStringLiteral(" stopped counting, latest on ") + day;
        persianText += QStringLiteral(" · ") + ended +
                       QStringLiteral(" نفر دیگر حساب نمی‌شوند، آخرین در ") + day;
    }
    return composed(wording, english, persianText);
}

} // namespace brenvik::payments_texts
