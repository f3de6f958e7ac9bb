/*
 * Turns billing data into the English and Persian sentences, prices and status pill for a
 * workspace's package, website plan and phone numbers. One table holds a pair of texts under a
 * name: word() gives a text as it stands, words() collects those without places for the views, and
 * fill() puts values into the places. Sentence functions such as cancelLines() pick a name,
 * prepare the values with endsText() or amountText(), and hand both to fill(). Nothing is kept
 * between calls apart from the constant table, so calls may come in any order.
 */
#include "brenvik_app/src/cloud/pages/billing/billing_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pages/money_texts.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/cloud/settings/backups/backup_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <limits>

namespace brenvik::billing_texts {

namespace {

// Names are matched as plain strings at run time: after a key is renamed here, a caller with the
// old name still compiles and shows the name itself. Both texts of a pair need the same place
// numbers, because fill() puts one list of values into the English and the Persian alike.
const WordTable& billingTable() {
    // Built at the first call and shared from then on. Being local to the function, it is ready
    // whenever a caller reads it, whatever the order in which other static objects are set up, and
    // the language runs this set-up once even when threads meet here.
    static const WordTable words{
        // The page head and its load.
        {QStringLiteral("title"), {u"Plan & billing", u"طرح و صورت‌حساب"}},
        {QStringLiteral("subtitle"),
         {u"Your package, billing period and usage.",
          u"بسته، دورهٔ صورت‌حساب و مصرف شما."}},
        {QStringLiteral("purchaseHistory"), {u"Purchase history", u"سابقهٔ خریدها"}},
        {QStringLiteral("refresh"), {u"Refresh", u"تازه‌سازی"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگیری"}},
        {QStringLiteral("loadFailed"), {u"Couldn’t load your package", u"بستهٔ شما بارگیری نشد"}},
        {QStringLiteral("tryAgain"), {u"Try again", u"دوباره امتحان کنید"}},
        // The status pill.
        {QStringLiteral("pastDue"), {u"Payment failed", u"پرداخت ناموفق بود"}},
        {QStringLiteral("paused"), {u"Free plan: payment late", u"طرح رایگان: پرداخت دیر شده"}},
        {QStringLiteral("archived"),
         {u"Archived: payment late", u"بایگانی‌شده: پرداخت دیر شده"}},
        {QStringLiteral("suspended"), {u"Suspended", u"معلق"}},
        {QStringLiteral("awaiting"), {u"Awaiting payment", u"در انتظار پرداخت"}},
        {QStringLiteral("gift"), {u"Gift from Brenvik", u"هدیه از Brenvik"}},
        {QStringLiteral("active"), {u"Active", u"فعال"}},
        // The current package.
        {QStringLiteral("currentPackage"), {u"Current package", u"بستهٔ کنونی"}},
        {QStringLiteral("none"), {u"None", u"هیچ"}},
        {QStringLiteral("noMonthlyFee"), {u"No monthly fee", u"بدون هزینهٔ ماهانه"}},
        {QStringLiteral("freeForYou"), {u"Free for you (usually %1)", u"برای شما رایگان (معمولاً %1)"}},
        {QStringLiteral("afterGift"),
         {u"After the gift: %1, only if you choose it.", u"پس از هدیه: %1، فقط اگر خودتان انتخاب کنید."}},
        {QStringLiteral("giftUntil"), {u"Gift until", u"هدیه تا"}},
        {QStringLiteral("noEndDate"), {u"No end date", u"بدون تاریخ پایان"}},
        {QStringLiteral("endsOn"), {u"Ends on", u"پایان در"}},
        {QStringLiteral("renewsOn"), {u"Renews on", u"تمدید در"}},
        {QStringLiteral("included"), {u"Included", u"شامل"}},
        {QStringLiteral("includedMinutes"), {u"%1 call minutes a month", u"%1 دقیقه تماس در ماه"}},
        {QStringLiteral("phoneNumbers"), {u"Phone numbers", u"شماره‌های تلفن"}},
        {QStringLiteral("ownNumber"), {u"Add your own number (paid)", u"شمارهٔ خودتان را اضافه کنید (پولی)"}},
        {QStringLiteral("packageEnding"),
         {u"Cancelled: it ends on %1, then your workspace moves to the free package.",
          u"لغو شد: در %1 پایان می‌یابد و سپس فضای کاری "
          u"شما به بستهٔ رایگان می‌رود."}},
        {QStringLiteral("cancelPackage"), {u"Cancel package", u"لغو بسته"}},
        {QStringLiteral("cancelling"), {u"Cancelling…", u"در حال لغو…"}},
        // The plan chooser.
        {QStringLiteral("businessPlans"), {u"Business plans", u"طرح‌های کسب‌وکار"}},
        {QStringLiteral("plansOwner"),
         {u"Choose a plan to continue on the website, already signed in.",
          u"طرحی را انتخاب کنید تا در وب‌سایت، با ورود "
          u"انجام‌شده، ادامه دهید."}},
        {QStringLiteral("plansOthers"),
         {u"Only the workspace owner can change the package.",
          u"فقط مالک فضای کاری می‌تواند بسته را تغییر دهد."}},
        {QStringLiteral("yourPackage"), {u"Your package", u"بستهٔ شما"}},
        {QStringLiteral("upgradeTo"), {u"Upgrade to %1", u"ارتقا به %1"}},
        {QStringLiteral("switchTo"), {u"Switch to %1", u"رفتن به %1"}},
        // Minute packs.
        {QStringLiteral("buyMinutes"), {u"Buy minutes", u"خرید دقیقه"}},
        {QStringLiteral("packsOwner"),
         {u"Minutes you buy are used after your package’s minutes, until the end of the month you buy them. "
          u"Paying opens Stripe Checkout in your browser.",
          u"دقیقه‌هایی که می‌خرید پس از دقیقه‌های بستهٔ "
          u"شما و تا پایان ماه خرید مصرف می‌شوند. "
          u"پرداخت، Stripe Checkout را در مرورگر شما باز "
          u"می‌کند."}},
        {QStringLiteral("packsOthers"),
         {u"Minutes you buy are used after your package’s minutes, until the end of the month you buy them. "
          u"Only the workspace owner can buy them.",
          u"دقیقه‌هایی که می‌خرید پس از دقیقه‌های بستهٔ "
          u"شما و تا پایان ماه خرید مصرف می‌شوند. فقط "
          u"مالک فضای کاری می‌تواند آن‌ها را بخرد."}},
        {QStringLiteral("packMinutes"), {u"%1 minutes", u"%1 دقیقه"}},
        {QStringLiteral("packRate"),
         {u"One payment, about %1 a minute.", u"یک پرداخت، حدود %1 برای هر دقیقه."}},
        {QStringLiteral("buyPack"), {u"Buy %1 minutes", u"خرید %1 دقیقه"}},
        {QStringLiteral("opening"), {u"Opening…", u"در حال باز کردن…"}},
        // The website and the numbers.
        {QStringLiteral("website"), {u"Website", u"وب‌سایت"}},
        {QStringLiteral("websiteFree"),
         {u"Your website is free: every level, your own domain, no badge. Orders on it pay the same Brenvik "
          u"fee "
          u"as in Brenvik Food; the fee on a cash order comes from your next card payout.",
          u"وب‌سایت شما رایگان است: همهٔ سطح‌ها، دامنهٔ "
          u"خودتان، بدون نشان. سفارش‌های آن همان کارمزد "
          u"Brenvik را دارند که در Brenvik Food؛ کارمزد "
          u"سفارش نقدی از واریز کارتی بعدی شما کم "
          u"می‌شود."}},
        {QStringLiteral("yourWebsite"),
         {u"Your website subscription", u"اشتراک وب‌سایت شما"}},
        {QStringLiteral("numbersTitle"),
         {u"Phone numbers paid monthly", u"شماره‌های تلفن با پرداخت ماهانه"}},
        {QStringLiteral("numbersOwner"),
         {u"Each number is its own monthly payment. Cancelling one keeps it until the end of its month, then "
          u"the number is released.",
          u"هر شماره پرداخت ماهانهٔ خودش را دارد. با "
          u"لغو، شماره تا پایان ماهش می‌ماند و سپس آزاد "
          u"می‌شود."}},
        {QStringLiteral("numbersOthers"),
         {u"Only the workspace owner can cancel a number.",
          u"فقط مالک فضای کاری می‌تواند شماره‌ای را لغو کند."}},
        {QStringLiteral("perMonth"), {u"%1 a month", u"%1 در ماه"}},
        {QStringLiteral("it"), {u"It", u"این شماره"}},
        {QStringLiteral("endsOnLine"), {u"%1 ends on %2", u"%1 در %2 پایان می‌یابد"}},
        {QStringLiteral("renewsOnLine"), {u"%1 renews on %2", u"%1 در %2 تمدید می‌شود"}},
        {QStringLiteral("cancel"), {u"Cancel", u"لغو"}},
        // The cancel dialog.
        {QStringLiteral("askPackage"),
         {u"Cancel your package?", u"بسته‌تان را لغو می‌کنید؟"}},
        {QStringLiteral("askWebsite"),
         {u"Cancel your website subscription?",
          u"اشتراک وب‌سایت را لغو می‌کنید؟"}},
        {QStringLiteral("askNumber"),
         {u"Cancel this number?", u"این شماره را لغو می‌کنید؟"}},
        {QStringLiteral("packageStays"),
         {u"Your %1 package stays until %2, then your workspace moves to the free package. You can change "
          u"your "
          u"mind until then.",
          u"بستهٔ %1 شما تا %2 می‌ماند و سپس فضای کاری "
          u"شما به بستهٔ رایگان می‌رود. تا آن زمان "
          u"می‌توانید نظرتان را تغییر دهید."}},
        {QStringLiteral("paid"), {u"paid", u"پولی"}},
        {QStringLiteral("websiteStays"),
         {u"Your %1 plan stays until %2, then your website stays free. You can change your mind until then.",
          u"طرح %1 شما تا %2 می‌ماند و سپس وب‌سایت شما "
          u"رایگان می‌ماند. تا آن زمان می‌توانید نظرتان "
          u"را تغییر دهید."}},
        {QStringLiteral("websiteWord"), {u"website", u"وب‌سایت"}},
        {QStringLiteral("numberStays"),
         {u"Your number %1 stays until %2, then it’s released: calls to it stop, and the number may be given "
          u"to someone else. You can change your mind until then.",
          u"شمارهٔ %1 شما تا %2 می‌ماند و سپس آزاد "
          u"می‌شود: تماس‌ها با آن قطع می‌شود و ممکن است "
          u"شماره به کس دیگری داده شود. تا آن زمان "
          u"می‌توانید نظرتان را تغییر دهید."}},
        {QStringLiteral("noRefund"),
         {u"Nothing is refunded: you keep what you’ve paid for until then.",
          u"چیزی بازپرداخت نمی‌شود: آنچه را پرداخته‌اید "
          u"تا آن زمان نگه می‌دارید."}},
        {QStringLiteral("stillOwed"),
         {u"Invoices that are already unpaid are still owed.",
          u"صورت‌حساب‌هایی که پرداخت نشده‌اند همچنان "
          u"بدهی‌اند."}},
        {QStringLiteral("keepIt"), {u"Keep it", u"نگهش دار"}},
        {QStringLiteral("yesCancel"), {u"Yes, cancel", u"بله، لغو شود"}},
        {QStringLiteral("cancelled"),
         {u"Cancelled. It ends on %1; you can keep it until then.",
          u"لغو شد. در %1 پایان می‌یابد؛ تا آن زمان "
          u"می‌توانید نگهش دارید."}},
        {QStringLiteral("minutesAdded"),
         {u"%1 minutes added. Bought minutes: %2.",
          u"%1 دقیقه اضافه شد. دقیقه‌های خریداری‌شده: %2."}},
        // The usage panel.
        {QStringLiteral("usedMinutes"), {u"%1 call minutes", u"%1 دقیقه تماس"}},
        {QStringLiteral("usedOf"), {u"%1 of %2 call minutes", u"%1 از %2 دقیقه تماس"}},
        {QStringLiteral("boughtLine"),
         {u"+ %1 bought minutes", u"+ %1 دقیقهٔ خریداری‌شده"}},
        {QStringLiteral("addingMinutes"),
         {u"Adding your minutes…", u"در حال افزودن دقیقه‌های شما…"}},
        {QStringLiteral("noAllowance"),
         {u"No call minutes on your plan. Upgrade or top up to add minutes.",
          u"طرح شما دقیقهٔ تماس ندارد. برای افزودن دقیقه، ارتقا دهید یا شارژ کنید."}},
        {QStringLiteral("callsAsAi"),
         {u"Your calls are paid as AI usage: what the AI used on each call (listening, thinking and "
          u"speaking) "
          u"and its phone line, with your other AI, in your free AI and monthly limit below. Choose a call "
          u"package to pay by the minute instead.",
          u"هزینهٔ تماس‌های شما به‌عنوان مصرف هوش مصنوعی "
          u"حساب می‌شود: آنچه هوش مصنوعی در هر تماس "
          u"(شنیدن، فکر کردن و صحبت کردن) و خط تلفنش "
          u"مصرف کرد، همراه با دیگر مصرف هوش مصنوعی شما، "
          u"در سهم رایگان و سقف ماهانهٔ زیر. برای پرداخت "
          u"دقیقه‌ای، یک بستهٔ تماس انتخاب کنید."}},
        {QStringLiteral("minutesLeft"), {u"Minutes left", u"دقیقه‌های باقی‌مانده"}},
        {QStringLiteral("boughtMinutes"),
         {u"Bought minutes", u"دقیقه‌های خریداری‌شده"}},
        {QStringLiteral("boughtValue"),
         {u"%1 (used after the package’s, until the month ends)",
          u"%1 (پس از دقیقه‌های بسته، تا پایان ماه)"}},
        {QStringLiteral("calls"), {u"Calls", u"تماس‌ها"}},
        {QStringLiteral("personMinutes"), {u"Person minutes", u"دقیقه‌های با همکار"}},
        {QStringLiteral("personValue"),
         {u"%1 min with your team, charged as %2 call minutes",
          u"%1 دقیقه با تیم شما، به‌عنوان %2 دقیقه تماس حساب‌شده"}},
        {QStringLiteral("aiRequests"), {u"AI requests", u"درخواست‌های هوش مصنوعی"}},
        {QStringLiteral("aiAllowance"), {u"AI allowance", u"سهم هوش مصنوعی"}},
        {QStringLiteral("aiUsed"), {u"%1 used", u"%1 مصرف‌شده"}},
        // Plan prices.
        {QStringLiteral("free"), {u"Free", u"رایگان"}},
        {QStringLiteral("perMonthPrice"), {u"%1 / month", u"%1 در ماه"}},
        {QStringLiteral("perYearPrice"), {u"%1 / year", u"%1 در سال"}},
        // The banners.
        {QStringLiteral("lateTitle"), {u"Your payment didn’t go through", u"پرداخت شما انجام نشد"}},
        {QStringLiteral("lateTitleAmount"),
         {u"Your payment of %1 didn’t go through", u"پرداخت %1 شما انجام نشد"}},
        {QStringLiteral("pausedTitle"),
         {u"You’re on the free plan until your payment is made",
          u"تا پرداخت شما انجام شود، روی طرح رایگان هستید"}},
        {QStringLiteral("pausedTitleAmount"),
         {u"You’re on the free plan until your payment of %1 is made",
          u"تا پرداخت %1 شما انجام شود، روی طرح رایگان هستید"}},
        {QStringLiteral("freeSoon"),
         {u"If it’s still unpaid soon, you move to the free plan.",
          u"اگر به‌زودی پرداخت نشود، به طرح رایگان می‌روید."}},
        {QStringLiteral("freeOn"),
         {u"If it’s still unpaid on %1, you move to the free plan.",
          u"اگر تا %1 پرداخت نشود، به طرح رایگان می‌روید."}},
        {QStringLiteral("keepsWorking"),
         {u"Your app, website and orders keep working.",
          u"برنامه، وب‌سایت و سفارش‌های شما کار می‌کنند."}},
        {QStringLiteral("callsOff"),
         {u"Calls aren’t answered by the assistant and paid features are off until it’s paid.",
          u"تا پرداخت انجام نشود، دستیار به تماس‌ها پاسخ "
          u"نمی‌دهد و امکانات پولی خاموش‌اند."}},
        {QStringLiteral("ownerPays"),
         {u"Only the workspace owner can pay.",
          u"فقط مالک فضای کاری می‌تواند پرداخت کند."}},
        {QStringLiteral("backOnce"),
         {u"It switches back on once it’s paid.",
          u"پس از پرداخت دوباره روشن می‌شود."}},
        {QStringLiteral("payNow"), {u"Pay now", u"همین حالا پرداخت کنید"}},
        {QStringLiteral("payAmount"), {u"Pay %1", u"پرداخت %1"}},
        {QStringLiteral("updateCard"),
         {u"Update card or Direct Debit",
          u"به‌روزرسانی کارت یا برداشت مستقیم"}},
        {QStringLiteral("unpaidTitle"), {u"%1 isn’t active", u"%1 فعال نیست"}},
        {QStringLiteral("unpaidText"),
         {u"Everything in the free plan keeps working. %1’s extras switch on once it’s active.",
          u"همه‌چیز در طرح رایگان کار می‌کند. امکانات "
          u"اضافهٔ %1 پس از فعال شدن روشن می‌شوند."}},
        {QStringLiteral("unpaidPayText"),
         {u"Everything in the free plan keeps working. Pay for %1 (%2) to switch its extras on.",
          u"همه‌چیز در طرح رایگان کار می‌کند. برای روشن "
          u"شدن امکانات اضافه، هزینهٔ %1 (%2) را "
          u"بپردازید."}},
        {QStringLiteral("payFor"), {u"Pay for %1", u"پرداخت هزینهٔ %1"}},
        {QStringLiteral("termsTitle"),
         {u"Our terms for businesses change on %1",
          u"شرایط ما برای کسب‌وکارها در %1 تغییر می‌کند"}},
        {QStringLiteral("readTerms"), {u"Read the new terms", u"شرایط تازه را بخوانید"}},
    };
    return words;
}

// Looks at the English text alone and takes any percent sign as a place, so a fixed text with a
// real "%" in it would drop out of words() too. A place in the Persian alone would go unnoticed
// and show as a raw "%1".
bool billingHasPlaceholder(const WordTwin& twin) {
    return QString::fromUtf16(twin.english).contains(u'%');
}

} // namespace

// Places are left untouched: "upgradeTo" comes back in English as "Upgrade to %1". A name whose
// text has places goes through fill() instead.
QString word(const QString& name, const QString& wording) {
    return twinText(billingTable(), name, wording);
}

// Walks the table anew at each call and keeps its keys, so a view reads a text by the name used
// above. The map holds one wording; a change of wording needs a new map.
QVariantMap words(const QString& wording) {
    QVariantMap shown;
    for (auto entry = billingTable().cbegin(); entry != billingTable().cend(); ++entry) {
        // A view has no values to offer here, so texts with places are left out: "loading" is in
        // the map, "packMinutes" with its "%1 minutes" isn't, and looking that one up gives an
        // invalid QVariant.
        if (!billingHasPlaceholder(entry.value()))
            shown.insert(entry.key(), twinText(billingTable(), entry.key(), wording));
    }
    return shown;
}

// Values are matched by position, the first to %1 and the second to %2, and are expected in the
// right wording already, since nothing here translates them.
QString fill(const QString& name, const QString& wording, const QStringList& values) {
    const auto found = billingTable().constFind(name);
    // An unknown name is returned and its values are dropped. The check has to stay before the
    // code below, which dereferences the iterator.
    if (found == billingTable().cend())
        return name;
    // Copies the text character by character and swaps in a value where a percent sign is followed
    // by a digit. With the values "A%2" and "3 May", "%1 ends on %2" becomes "A%2 ends on 3 May";
    // chained QString::arg() calls would have put the date inside the first value too.
    const auto put = [&values](QString text) {
        // One-digit places, filled in one pass: a value holding "%2" is never filled again.
        QString out;
        out.reserve(text.size());
        for (qsizetype at = 0; at < text.size(); ++at) {
            // The length check keeps a percent sign at the very end from reading past the text; it
            // is copied as it is. One digit is read, so "%12" means the first value followed by
            // "2", and a text can use nine places at most.
            if (text.at(at) == u'%' && at + 1 < text.size() && text.at(at + 1).isDigit()) {
                // From place number to list index: "%1" gives 0, "%2" gives 1, and "%0" gives -1,
                // which the next check turns down.
                const int index = text.at(at + 1).digitValue() - 1;
                // A place without a value stays visible: "%1 of %2" with the single value "40"
                // gives "40 of %2".
                if (index >= 0 && index < values.size()) {
                    out += values.at(index);
                    // Moves onto the digit, and the loop's own step then moves past it. Without
                    // this the digit would be printed after the value, "40" for "%1" coming out as
                    // "401".
                    ++at;
                    continue;
                }
            }
            out += text.at(at);
        }
        return out;
    };
    // Both languages are filled before one is chosen, so the values are already in place when the
    // digits are converted: a price or a minute count gets the same digits as the sentence around
    // it.
    return inWording(wording, put(QString::fromUtf16(found->persian)),
                     put(QString::fromUtf16(found->english)));
}

// Shares its date wording with the backup texts, so a change there changes the billing sentences
// as well. The result lands in the middle of sentences, after words such as "until" or "ends on",
// and has to read well there with or without a date.
QString endsText(const QString& wording, const std::optional<QDateTime>& moment) {
    return backup_texts::paidUntilText(wording, moment);
}

// The amount is isolated here, before it becomes part of a sentence, because a currency sign
// beside digits can otherwise change places when the text around it runs right to left.
QString amountText(const QString& wording, qint64 cents, const QString& currency, bool exact) {
    const QString amount = exact ? moneyExact(cents, currency) : money(cents, currency);
    return isolateLtr(wording, amount);
}

// Stays in English whatever the reader's language, as "en" is passed below; planPriceText() comes
// here after it has dealt with Persian.
QString planPriceShort(const Plan& plan) {
    if (plan.priceCents == 0)
        return QStringLiteral("Free");
    // An interval other than "year" is written as monthly, an empty or unexpected one included.
    return fill(plan.interval == u"year" ? QStringLiteral("perYearPrice") : QStringLiteral("perMonthPrice"),
                QStringLiteral("en"), {money(plan.priceCents, plan.currency)});
}

// Has three ways out: Persian, the exact English price and the short English price. Persian comes
// first since its amount has to be isolated and its interval translated, which planPriceShort()
// doesn't do.
QString planPriceText(const QString& wording, const Plan& plan, bool exact) {
    if (persianWording(wording)) {
        if (plan.priceCents == 0)
            return word(QStringLiteral("free"), wording);
        return fill(plan.interval == u"year" ? QStringLiteral("perYearPrice")
                                             : QStringLiteral("perMonthPrice"),
                    wording, {amountText(wording, plan.priceCents, plan.currency, exact)});
    }
    // The interval goes in as it was received, so an unusual one shows under its own name here,
    // while the other two ways would call it a month. A free plan skips this even when `exact` is
    // set and reads "Free".
    if (exact && plan.priceCents != 0)
        return moneyExact(plan.priceCents, plan.currency) + QStringLiteral(" / ") + plan.interval;
    return planPriceShort(plan);
}

// Works out the price of one minute in tenths of the small unit. For 1000 in gbp and 300 minutes,
// 10000 / 300 rounds to 33 tenths, written "3.3p"; for 1500 and 100 minutes it is 150 tenths,
// written "15p".
QString packMinuteRateText(const QString& wording, const MinutePack& pack) {
    // Keeps the divisions below from dividing by zero; a pack with no minutes, or a negative
    // count, shows its whole price instead of a rate.
    if (pack.minutes <= 0)
        return amountText(wording, pack.priceCents, pack.currency);
    // Lower case first, so that "GBP" and "gbp" get the same unit.
    const QString currency = pack.currency.toLower();
    QString unit;
    if (currency == u"gbp")
        unit = QStringLiteral("p");
    else if (currency == u"usd")
        unit = QStringLiteral("¢");
    else if (currency == u"eur")
        unit = QStringLiteral("c");
    // Without a sign for the small unit the rate is rounded to a whole number of it and written as
    // money: 1000 for 300 minutes becomes the amount for 3.
    if (unit.isEmpty())
        return amountText(wording, roundedDivision(pack.priceCents, pack.minutes), pack.currency);
    // Tenths of the small unit; a price too large to scale is written in whole units.
    constexpr qint64 most = std::numeric_limits<qint64>::max() / 10;
    QString number;
    // The bound is the largest qint64 divided by ten, so the multiplication in the other branch
    // can't overflow for either sign. Beyond it the decimal is given up and the price is divided
    // as it is.
    if (pack.priceCents > most || pack.priceCents < -most) {
        number = QString::number(roundedDivision(pack.priceCents, pack.minutes));
    } else {
        // Multiplying before dividing is what keeps the decimal: 1000 / 300 alone would round to 3
        // and lose the ".3".
        const qint64 tenths = roundedDivision(pack.priceCents * 10, pack.minutes);
        number = QString::number(tenths / 10);
        if (tenths % 10 != 0) {
            // Integer division loses the sign when the whole part is zero: -5 tenths gives 0 and a
            // remainder of -5, which would read "0.5". Writing "-0" first makes it "-0.5". With
            // -15 tenths the whole part is -1 and has its own sign, so the decimal is added
            // without one.
            if (tenths < 0 && tenths / 10 == 0)
                number = QStringLiteral("-0");
            number += u'.' + QString::number(std::abs(tenths % 10));
        }
    }
    // Persian writes pence as a word after the number, which reads right to left.
    if (persianWording(wording) && unit == u"p")
        return u'\u2067' + persianDigits(number + unit) + u'\u2069';
    // Reached for English, and for the Persian "¢" and "c", whose sign stays with its digits from
    // left to right. The Persian pence above use a right-to-left isolate instead, opened by U+2067
    // and closed by U+2069; the two marks have to stay paired.
    return isolateLtr(wording, number + unit);
}

// The first matching test wins, so the order is part of the result: a past-due workspace that also
// has a gift shows the red "Payment failed", not the gift. A status that isn't named here, with
// neither a block nor a gift, ends as the green "Active".
StatusPill statusPill(const QString& wording, const Billing& billing) {
    const auto pill = [&wording](const char* name, const char* tone) {
        return StatusPill{word(QString::fromLatin1(name), wording), QString::fromLatin1(tone)};
    };
    if (billing.status == u"past_due")
        return pill("pastDue", "red");
    if (billing.status == u"paused")
        return pill("paused", "amber");
    if (billing.status == u"archived")
        return pill("archived", "red");
    if (billing.status == u"suspended")
        return pill("suspended", "red");
    // A blocked workspace with an unpaid plan falls through to the gift or active pill; the unpaid
    // plan has a banner of its own, UnpaidPlanBannerState.
    if (billing.isBlocked() && !billing.unpaidPlan)
        return pill("awaiting", "amber");
    if (billing.hasGift)
        return pill("gift", "green");
    return pill("active", "green");
}

// A kind other than "package" and "website" is taken as a number, and cancelLines() branches the
// same way. Keep the two in step when a kind is added, or the title and the lines will speak of
// different things.
QString cancelQuestion(const QString& wording, const QString& kind) {
    if (kind == u"package")
        return word(QStringLiteral("askPackage"), wording);
    if (kind == u"website")
        return word(QStringLiteral("askWebsite"), wording);
    return word(QStringLiteral("askNumber"), wording);
}

// The lines are in reading order: what ends and when, the refund, then the debt if it applies.
// `number` is read for the number kind alone; the other two take their plan and date from the
// billing.
QStringList cancelLines(const QString& wording, const QString& kind, const Billing& billing,
                        const std::optional<MonthlyNumber>& number) {
    QStringList lines;
    if (kind == u"package") {
        // Without a plan the sentence still has to read well: "paid" makes it "Your paid package
        // stays until …". The website branch does the same with "website", giving "Your website
        // plan stays until …".
        const QString name = billing.plan ? billing.plan->name : word(QStringLiteral("paid"), wording);
        lines << fill(QStringLiteral("packageStays"), wording,
                      {name, endsText(wording, billing.subscriptionPeriodEnd)});
    } else if (kind == u"website") {
        const QString name =
            billing.websitePlan ? billing.websitePlan->name : word(QStringLiteral("websiteWord"), wording);
        lines << fill(QStringLiteral("websiteStays"), wording,
                      {name, endsText(wording, billing.websitePeriodEnd)});
    } else {
        // Isolated because the digits and signs of a phone number could be reordered inside
        // Persian text. When no number is given, its place is filled with an empty text and
        // endsText() words the missing date.
        const QString shown = number ? isolateLtr(wording, number->number) : QString();
        lines << fill(QStringLiteral("numberStays"), wording,
                      {shown, endsText(wording, number ? number->currentPeriodEnd : std::nullopt)});
    }
    lines << word(QStringLiteral("noRefund"), wording);
    // An archived workspace gets this line even when its billing carries no payment problem, so
    // neither half of the test covers the other.
    if (billing.status == u"archived" || billing.paymentProblem)
        lines << word(QStringLiteral("stillOwed"), wording);
    return lines;
}

// The flag picks the sentence and nothing else, so both texts must keep %1 for the subject and %2
// for the date. A subject with a percent sign in it does no harm, as fill() doesn't look inside
// values.
QString renewalText(const QString& wording, const QString& subject, const std::optional<QDateTime>& end,
                    bool endsAtPeriodEnd) {
    return fill(endsAtPeriodEnd ? QStringLiteral("endsOnLine") : QStringLiteral("renewsOnLine"), wording,
                {subject, endsText(wording, end)});
}

QString cancelledText(const QString& wording, const std::optional<QDateTime>& end) {
    return fill(QStringLiteral("cancelled"), wording, {endsText(wording, end)});
}

// The order of the values matters: what has just arrived goes to %1 and the bought minutes to %2;
// swapped, they would still compile and read plausibly. minutesText() gets no wording, so Persian
// digits are left to fill().
QString minutesAddedText(const QString& wording, double added, double bought) {
    return fill(QStringLiteral("minutesAdded"), wording, {minutesText(added), minutesText(bought)});
}

} // namespace brenvik::billing_texts
