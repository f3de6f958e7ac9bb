/*
 * Supplies the words of the phone numbers page in English and Persian and shapes numbers, dates,
 * states and moves into text. One table holds both languages under a shared name; word() reads an
 * entry and fill() also puts a value in place of %1. The other functions choose entry names from
 * the data and build on these two. Callers pass the wording each time and nothing is remembered
 * between calls, so a change of language needs no reset here, just a rebuilt view.
 */
#include "brenvik_app/src/cloud/pages/phone/numbers_texts.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QRegularExpression>

namespace brenvik::numbers_texts {

namespace {

// 30 days: a renewal this close reads "(renew soon)".
constexpr qint64 kSoonMs = 30LL * 24 * 3600 * 1000;

// The formatter measures Persian text wrongly and would cut these strings into a word a line.
// clang-format off
const WordTable& texts() {
    // Built once, on the first call. Each entry has English first and Persian second, and an entry
    // read through fill() needs %1 in both, or the value is missing in one language. Names are
    // plain strings that the compiler can't check against their uses here and in the page state,
    // so a rename has to be made in all of those places. The names starting with "answer." are
    // also put together at run time in answerModes.
    static const WordTable table{
        {"head", {u"Phone numbers", u"شماره‌های تلفن"}},
        {"subtitle",
         {u"The numbers callers dial to reach your assistant.",
          u"شماره‌هایی که تماس‌گیرندگان برای رسیدن به دستیارتان می‌گیرند."}},
        {"onlyManagers",
         {u"Only workspace owners and admins can get, release or connect numbers.",
          u"فقط مالکان و مدیران فضای کار می‌توانند شماره بگیرند، رها کنند یا وصل کنند."}},
        {"loading", {u"Loading", u"در حال بارگیری"}},
        {"refresh", {u"Refresh", u"تازه‌سازی"}},
        {"yourNumbers", {u"Your numbers", u"شماره‌های شما"}},
        {"yourBrenvikNumbers", {u"Your Brenvik numbers", u"شماره‌های برنویک شما"}},
        {"loadFailed", {u"Couldn’t load your numbers", u"شماره‌هایتان بارگیری نشد"}},
        {"tryAgain", {u"Try again", u"تلاش دوباره"}},
        {"soonTitle", {u"Numbers are coming soon", u"شماره‌ها به‌زودی می‌آیند"}},
        {"soonText",
         {u"For now, keep taking calls on your existing business number. When Brenvik numbers become "
          u"available, you can get one here and forward calls to it.",
          u"فعلاً تماس‌ها را با همان شمارهٔ کسب‌وکارتان جواب دهید. وقتی شماره‌های برنویک در دسترس شد، "
          u"می‌توانید اینجا یکی بگیرید و تماس‌ها را به آن بفرستید."}},
        {"noneTitle", {u"No numbers yet", u"هنوز شماره‌ای ندارید"}},
        {"noneCompact",
         {u"Get a number for your assistant to answer.",
          u"یک شماره بگیرید تا دستیارتان جواب دهد."}},
        {"noneText",
         {u"Pick one of the numbers for sale below, or connect one from your own Twilio account.",
          u"یکی از شماره‌های فروشی پایین را انتخاب کنید، یا شماره‌ای از حساب Twilio خودتان وصل کنید."}},
        {"unavailable",
         {u"New phone numbers aren't available yet. You can keep using numbers you already own.",
          u"شماره‌های تلفن تازه هنوز در دسترس نیست. می‌توانید از شماره‌هایی که دارید استفاده کنید."}},
        {"purchaseHistory", {u"Purchase history", u"سابقهٔ خرید"}},
        {"pill.active", {u"Active", u"فعال"}},
        {"pill.problem", {u"Problem", u"مشکل"}},
        {"pill.settingUp", {u"Setting up", u"در حال راه‌اندازی"}},
        {"pill.payment", {u"Waiting for payment", u"در انتظار پرداخت"}},
        {"pill.moving", {u"Moving away", u"در حال انتقال"}},
        {"ownLine", {u"From your own Twilio account", u"از حساب Twilio خودتان"}},
        {"paymentLine",
         {u"Held for you while you pay. Refresh once it’s paid.",
          u"تا پرداخت کنید برایتان نگه داشته می‌شود. پس از پرداخت تازه‌سازی کنید."}},
        {"brenvikNumber", {u"Brenvik number", u"شمارهٔ برنویک"}},
        {"perMonth", {u"%1 / month", u"ماهی %1"}},
        {"renewsMonthly", {u"renews monthly", u"ماهانه تمدید می‌شود"}},
        {"renewSoon", {u"(renew soon)", u"(به‌زودی تمدید کنید)"}},
        {"ranOut", {u"Ran out on %1: renew it to keep it", u"در %1 تمام شد: برای نگه داشتنش تمدیدش کنید"}},
        {"paidUntil", {u"Paid until %1", u"پرداخت‌شده تا %1"}},
        {"overdue",
         {u"Renewal overdue since %1: check your payment",
          u"تمدید از %1 عقب افتاده: پرداختتان را بررسی کنید"}},
        {"renewsOn", {u"Renews on %1", u"در %1 تمدید می‌شود"}},
        {"whoAnswers", {u"Who answers", u"چه کسی جواب می‌دهد"}},
        {"answer.ai", {u"AI answers", u"هوش مصنوعی جواب می‌دهد"}},
        {"answer.ring", {u"Team answers", u"تیم جواب می‌دهد"}},
        {"answer.ring_then_ai", {u"Ring team, then AI", u"اول تیم، بعد هوش مصنوعی"}},
        {"answer.off", {u"Answering off", u"پاسخ‌گویی خاموش"}},
        {"usage", {u"Usage, credit and messages", u"مصرف، اعتبار و پیامک‌ها"}},
        {"movingPort", {u"Moving to another provider", u"در حال انتقال به ارائه‌دهندهٔ دیگر"}},
        {"movingTwilio", {u"Moving to your own Twilio account", u"در حال انتقال به حساب Twilio خودتان"}},
        {"stopped",
         {u"Your last request to move it was stopped: %1",
          u"آخرین درخواست انتقال آن متوقف شد: %1"}},
        {"withdraw", {u"Withdraw", u"پس گرفتن"}},
        {"takeElsewhere", {u"Take elsewhere", u"بردن به جای دیگر"}},
        {"asking", {u"Asking…", u"در حال درخواست…"}},
        {"release", {u"Release", u"رها کردن"}},
        {"releasing", {u"Releasing…", u"در حال رها کردن…"}},
        {"keptTitle", {u"You kept %1", u"%1 را نگه داشتید"}},
        {"keptText",
         {u"It’s yours from a business you deleted, kept until %1. Add it to this business and calls to it "
          u"reach your assistant again. Nothing more to pay until then.",
          u"از کسب‌وکاری که حذف کردید برایتان مانده و تا %1 نگه داشته می‌شود. آن را به این کسب‌وکار اضافه "
          u"کنید تا تماس‌هایش دوباره به دستیارتان برسد. تا آن موقع پرداخت دیگری لازم نیست."}},
        {"keptClaim", {u"Add to this business", u"افزودن به این کسب‌وکار"}},
        {"claimTitle", {u"Add %1 to this business?", u"%1 به این کسب‌وکار اضافه شود؟"}},
        {"claimBody",
         {u"Calls to it will reach this business’s assistant. It stays paid until %1; then it renews like "
          u"your other numbers.",
          u"تماس‌هایش به دستیار این کسب‌وکار می‌رسد. تا %1 پرداخت‌شده می‌ماند؛ بعد مثل شماره‌های دیگرتان "
          u"تمدید می‌شود."}},
        {"claimYes", {u"Add it", u"اضافه شود"}},
        {"claimed", {u"%1 is in this business now.", u"%1 اکنون در این کسب‌وکار است."}},
        {"releaseTitle", {u"Release %1?", u"%1 رها شود؟"}},
        {"releaseOwnBody",
         {u"Callers won’t reach your assistant on this number any more. It stays in your own Twilio account.",
          u"تماس‌گیرندگان دیگر با این شماره به دستیارتان نمی‌رسند. شماره در حساب Twilio خودتان می‌ماند."}},
        {"releaseBody",
         {u"Callers won’t reach you on this number any more. You’ll lose %1; it may not be possible to get "
          u"it back.",
          u"تماس‌گیرندگان دیگر با این شماره به شما نمی‌رسند. %1 را از دست می‌دهید؛ شاید نتوان آن را پس "
          u"گرفت."}},
        {"releaseYes", {u"Release", u"رها شود"}},
        {"released", {u"%1 was released.", u"%1 رها شد."}},
        {"paid",
         {u"%1 is yours. Calls to it now reach your assistant.",
          u"%1 مال شماست. تماس‌هایش اکنون به دستیارتان می‌رسد."}},
        {"cancel", {u"Cancel", u"انصراف"}},
        // The own Twilio account.
        {"twilioTitle", {u"Your own Twilio account", u"حساب Twilio خودتان"}},
        {"twilioOpen",
         {u"Already have numbers at Twilio? Connect them",
          u"در Twilio شماره دارید؟ وصلشان کنید"}},
        {"twilioNote",
         {u"Connect the account and Brenvik answers its numbers. The auth token is stored encrypted.",
          u"حساب را وصل کنید تا برنویک به شماره‌هایش جواب دهد. توکن احراز هویت رمزگذاری‌شده نگه داشته "
          u"می‌شود."}},
        {"sidLabel", {u"Account SID", u"Account SID"}},
        {"tokenLabel", {u"Auth token", u"توکن احراز هویت"}},
        {"connect", {u"Connect", u"وصل کردن"}},
        {"connecting", {u"Connecting…", u"در حال وصل کردن…"}},
        {"ownNumberLabel", {u"Number from that account", u"شماره‌ای از همان حساب"}},
        {"addNumber", {u"Add number", u"افزودن شماره"}},
        {"disconnect", {u"Disconnect Twilio", u"قطع اتصال Twilio"}},
        {"needCredentials",
         {u"Enter your Twilio account SID and auth token.",
          u"شناسهٔ Account SID و توکن حساب Twilio را وارد کنید."}},
        {"connected",
         {u"Your Twilio account is connected. Add one of its numbers below.",
          u"حساب Twilio شما وصل شد. یکی از شماره‌هایش را پایین اضافه کنید."}},
        {"needNumber",
         {u"Enter the number from your Twilio account, like +14155550123.",
          u"شماره را از حساب Twilio خودتان وارد کنید، مثل \u200E+14155550123\u200E."}},
        {"ownConnected", {u"%1 is connected.", u"%1 وصل شد."}},
        {"disconnectTitle", {u"Disconnect your Twilio account?", u"اتصال حساب Twilio قطع شود؟"}},
        {"disconnectBody",
         {u"Numbers from it stop reaching your assistant.",
          u"شماره‌هایش دیگر به دستیارتان نمی‌رسند."}},
        {"disconnectYes", {u"Disconnect", u"قطع اتصال"}},
        {"disconnected", {u"Your Twilio account is disconnected.", u"اتصال حساب Twilio شما قطع شد."}},
        // Moving a number away.
        {"moveTitle", {u"Take this number elsewhere", u"بردن این شماره به جای دیگر"}},
        {"moveLead",
         {u"%1 is yours to take. Where should it go?",
          u"%1 مال شماست و می‌توانید ببریدش. کجا برود؟"}},
        {"how.port", {u"Another phone provider (port it)", u"ارائه‌دهندهٔ تلفن دیگر (انتقال شماره)"}},
        {"how.portSub",
         {u"Your new provider asks for it. We show you the details to give them.",
          u"ارائه‌دهندهٔ تازه درخواستش را می‌دهد. جزئیاتی را که باید به آن‌ها بدهید نشانتان می‌دهیم."}},
        {"how.twilio", {u"My own Twilio account", u"حساب Twilio خودم"}},
        {"how.twilioSub",
         {u"We ask Twilio to move it to your account. This usually takes a few working days.",
          u"از Twilio می‌خواهیم آن را به حسابتان ببرد. معمولاً چند روز کاری طول می‌کشد."}},
        {"moveSid", {u"Your Twilio Account SID", u"شناسهٔ Account SID حساب Twilio شما"}},
        {"moveSidHint", {u"AC…", u"AC…"}},
        {"moveNote",
         {u"Calls keep coming to Brenvik until it has moved. Then Brenvik stops charging for it. Anything "
          u"owed is paid first.",
          u"تا انتقال تمام نشده تماس‌ها به برنویک می‌آید. بعد برنویک دیگر هزینه‌ای برایش نمی‌گیرد. هر "
          u"بدهی اول پرداخت می‌شود."}},
        {"continue", {u"Continue", u"ادامه"}},
        {"sidError",
         {u"Write your Twilio Account SID: it starts with AC and has 34 characters (Twilio Console → Account "
          u"info).",
          u"شناسهٔ Account SID حساب Twilio را بنویسید: با AC شروع می‌شود و ۳۴ نویسه دارد (Twilio Console "
          u"← Account info)."}},
        {"askedTwilio",
         {u"Asked. We’ll ask Twilio to move %1 to your account; this usually takes a few working days.",
          u"درخواست شد. از Twilio می‌خواهیم %1 را به حسابتان ببرد؛ معمولاً چند روز کاری طول می‌کشد."}},
        {"portTitle", {u"Moving %1", u"انتقال %1"}},
        {"done", {u"Done", u"تمام"}},
        {"portAsk",
         {u"Ask your new provider to port it, and give them these details.",
          u"از ارائه‌دهندهٔ تازه بخواهید شماره را منتقل کند و این جزئیات را به او بدهید."}},
        {"askedOn", {u"Asked on %1.", u"درخواست در %1."}},
        {"kv.number", {u"Number", u"شماره"}},
        {"kv.carrier", {u"Current provider", u"ارائه‌دهندهٔ فعلی"}},
        {"kv.account", {u"Account number", u"شمارهٔ حساب"}},
        {"kv.digits", {u"If they only take digits", u"اگر فقط رقم می‌پذیرند"}},
        {"kv.name", {u"Name", u"نام"}},
        {"kv.pin", {u"PIN", u"PIN"}},
        {"pinNeeded", {u"Needed: ask us for it", u"لازم است: از ما بخواهید"}},
        {"pinNotNeeded", {u"Not needed", u"لازم نیست"}},
        {"businessName", {u"Your business name", u"نام کسب‌وکارتان"}},
        {"portNote",
         {u"Calls keep coming to Brenvik until the move is done. Then Brenvik stops charging for the number.",
          u"تا انتقال تمام نشده تماس‌ها به برنویک می‌آید. بعد برنویک دیگر برای شماره هزینه‌ای نمی‌گیرد."}},
        {"twilio.ready",
         {u"Twilio is moving it to your own Twilio account. This usually takes a few working days.",
          u"اکنون Twilio دارد آن را به حساب Twilio خودتان می‌برد. معمولاً چند روز کاری طول می‌کشد."}},
        {"twilio.asking",
         {u"We’re asking Twilio to move it to your own Twilio account. This usually takes a few working "
          u"days.",
          u"داریم از Twilio می‌خواهیم آن را به حساب Twilio خودتان ببرد. معمولاً چند روز کاری طول می‌کشد."}},
        {"twilio.readyTo",
         {u"Twilio is moving it to your own Twilio account (%1). This usually takes a few working days.",
          u"اکنون Twilio دارد آن را به حساب Twilio خودتان (%1) می‌برد. معمولاً چند روز کاری طول می‌کشد."}},
        {"twilio.askingTo",
         {u"We’re asking Twilio to move it to your own Twilio account (%1). This usually takes a few working "
          u"days.",
          u"داریم از Twilio می‌خواهیم آن را به حساب Twilio خودتان (%1) ببرد. معمولاً چند روز کاری طول "
          u"می‌کشد."}},
        {"twilioMoveNote",
         {u"Calls keep coming to Brenvik until it has moved. Then Brenvik stops charging for it. Once it "
          u"arrives, set it up in your Twilio account: its settings don’t move with it.",
          u"تا انتقال تمام نشده تماس‌ها به برنویک می‌آید. بعد برنویک دیگر هزینه‌ای برایش نمی‌گیرد. وقتی "
          u"رسید، آن را در حساب Twilio خودتان تنظیم کنید: تنظیماتش با آن منتقل نمی‌شود."}},
        {"withdrawStays",
         {u"It stays with Brenvik and keeps answering as before.",
          u"نزد برنویک می‌ماند و مثل قبل جواب می‌دهد."}},
    };
    return table;
}
// clang-format on

const AppLocalizations& datesIn(const QString& wording) {
    // Both are made once and kept, since the returned reference has to stay valid after the call.
    static const AppLocalizationsEn english(QStringLiteral("en"));
    static const AppLocalizationsFa persian(QStringLiteral("fa"));
    // The cast gives the two branches a common type; the English and Persian classes are siblings,
    // and the conditional wouldn't compile without it.
    return persianWording(wording) ? static_cast<const AppLocalizations&>(persian) : english;
}

} // namespace

// For entries without a value; those with %1 go through fill().
QString word(const QString& wording, const QString& name) {
    return twinText(texts(), name, wording);
}

// Puts one value into an entry. With "released" and "+44 20 7946 0018" the English result is "+44
// 20 7946 0018 was released." The value is inserted as it comes, so the caller formats numbers,
// dates and prices beforehand.
QString fill(const QString& wording, const QString& name, const QString& value) {
    const auto found = texts().constFind(name);
    // An unknown name comes back as the text itself, which makes a mistyped name visible on the
    // page instead of leaving a gap.
    if (found == texts().cend())
        return name;
    // English needs no digit conversion, so the value is simply put in.
    if (!persianWording(wording))
        return QString::fromUtf16(found->english).replace(QStringLiteral("%1"), value);
    // Not const, because replace() changes the string in place and returns it.
    QString persian = QString::fromUtf16(found->persian);
    // Other Persian wordings keep the sentence's digits as they are written in the table;
    // "faDigits" goes on to convert them.
    if (wording != u"faDigits")
        return persian.replace(QStringLiteral("%1"), value);
    // The value goes in as a protected span, so that the digit conversion of the sentence leaves it as given.
    return persianDigits(persian.replace(QStringLiteral("%1"), spanOpen + value + spanClose));
}

// Spaces out London numbers and returns others unchanged. The pattern is +4420 and exactly eight
// digits, so a shorter or longer number, or one that already has spaces, doesn't match.
QString prettyNumber(const QString& number) {
    static const QRegularExpression london(QStringLiteral("^\\+4420\\d{8}$"));
    if (!london.match(number).hasMatch())
        return number;
    // The match guarantees 13 characters, which keeps both cuts in range. For +442079460018 the
    // four from position 5 are 7946 and the four from position 9 are 0018, giving "+44 20 7946
    // 0018".
    return QStringLiteral("+44 20 ") + number.mid(5, 4) + u' ' + number.mid(9, 4);
}

// The form for use inside sentences and titles. The spacing is done first, because prettyNumber
// wouldn't recognise a number with anything added around it.
QString displayNumber(const QString& wording, const QString& number) {
    return persianIsolate(wording, prettyNumber(number));
}

// Converts its own digits for Persian, because fill() protects the value it is given and leaves
// its digits alone.
QString numberDate(const QString& wording, const QDateTime& date) {
    const QString text = dayMonthDate(datesIn(wording), date, true);
    return persianWording(wording) ? persianDigits(text) : text;
}

// Turns a number's status into a label, a colour name and a mark name. Statuses that mean the same
// to the user share a chip: "failed" and "error" read as a problem, "pending" and "provisioning"
// as setting up.
StatusChip statusChip(const QString& wording, const QString& status) {
    if (status == u"active")
        return {word(wording, QStringLiteral("pill.active")), QStringLiteral("green"), QStringLiteral("on")};
    if (status == u"failed" || status == u"error")
        return {word(wording, QStringLiteral("pill.problem")), QStringLiteral("red"), QStringLiteral("err")};
    if (status == u"pending" || status == u"provisioning")
        return {word(wording, QStringLiteral("pill.settingUp")), QStringLiteral("amber"),
                QStringLiteral("ring")};
    // Looks like setting up, with the same colour and mark, but has its own label because here the
    // user has to act.
    if (status == u"payment")
        return {word(wording, QStringLiteral("pill.payment")), QStringLiteral("amber"),
                QStringLiteral("ring")};
    // A status not listed above is shown as it came, in a neutral colour and without a mark, so
    // that it stays visible.
    return {status, QStringLiteral("neutral"), QString()};
}

// Picks the renewal line by what is known, in this order: a paid-until date, the period end of a
// monthly renewal, and otherwise a general line without a date. The first that fits wins, so a
// number with both dates shows the paid-until one. The time is passed in, which lets the page's
// replaceable clock decide what counts as past or soon.
QString renewalText(const QString& wording, const PhoneNumber& number, const QDateTime& now) {
    // The line of a dated end: `past` once it went by, else `ahead` with the soon mark in its last 30 days.
    const auto dated = [&](const QDateTime& end, const QString& past, const QString& ahead) {
        // Positive while the end lies ahead. With 19 days to go this is 1,641,600,000, below the
        // 2,592,000,000 of kSoonMs, so the soon mark is added; with 31 days it is 2,678,400,000
        // and the mark is left out.
        const qint64 left = now.msecsTo(end);
        const QString date = numberDate(wording, end);
        // The very moment of the end already counts as past.
        if (left <= 0)
            return fill(wording, past, date);
        // Exactly 30 days left still gets the mark, which brings its own leading space so that the
        // line has no trailing one without it.
        return fill(wording, ahead, date) +
               (left <= kSoonMs ? u' ' + word(wording, QStringLiteral("renewSoon")) : QString());
    };
    // This date is an end the user has to act on, so the past text says the number ran out and
    // asks to renew it, where a monthly renewal says overdue.
    if (number.paidUntil)
        return dated(*number.paidUntil, QStringLiteral("ranOut"), QStringLiteral("paidUntil"));
    // Both are needed: a period end alone doesn't say that the number renews, and a monthly
    // renewal without a date falls through to the general line.
    if (number.renewsMonthly && number.periodEnd)
        return dated(*number.periodEnd, QStringLiteral("overdue"), QStringLiteral("renewsOn"));
    // The general line is collected in parts, so that one that is missing leaves no stray
    // separator behind.
    QStringList parts{word(wording, QStringLiteral("brenvikNumber"))};
    // An amount without its currency would mislead, so the price appears when both are there. It
    // is isolated before it goes into the sentence, as displayNumber does for phone numbers.
    if (number.priceCents && number.currency)
        parts << fill(wording, QStringLiteral("perMonth"),
                      persianIsolate(wording, money(*number.priceCents, *number.currency)));
    // Reached for a monthly number whose period end isn't known; the line then still says that it
    // renews.
    if (number.renewsMonthly)
        parts << word(wording, QStringLiteral("renewsMonthly"));
    return parts.join(u' ' + listSeparator(wording) + u' ');
}

// The choices for who answers, in the order of the list below. Each has the raw mode as its value
// and the translated text as its label.
QVariantList answerModes(const QString& wording) {
    QVariantList modes;
    for (const char* mode : {"ai", "ring", "ring_then_ai", "off"}) {
        const QString value = QString::fromLatin1(mode);
        // The label's name is "answer." plus the mode, so ring_then_ai finds "Ring team, then AI".
        // A mode added to the list needs a table entry named the same way.
        modes << QVariantMap{{QStringLiteral("value"), value},
                             {QStringLiteral("label"), word(wording, QStringLiteral("answer.") + value)}};
    }
    return modes;
}

// Shortens an account SID so that the user can recognise it without the page showing it whole. An
// empty result means there is nothing fit to show, and moveDetails then picks a sentence that
// names no account.
QString maskedAccount(const QString& wording, const std::optional<QString>& account) {
    // Six characters are the two of the AC prefix and the four shown; with fewer the tail would
    // reach into the prefix.
    if (!account || account->size() < 6)
        return {};
    // The prefix is written out, not read from the account: one that ends in 7f3e becomes
    // "AC…7f3e".
    return persianIsolate(wording, QStringLiteral("AC…") + account->right(4));
}

// Builds what the page says about a move that was asked for. A port gets a sentence, a table of
// details for the new provider and a note; a move to Twilio gets a sentence and a note, and its
// rows stay empty.
MoveDetails moveDetails(const QString& wording, const Handover& handover, const QString& number,
                        const QString& businessName) {
    MoveDetails details;
    // Starts with a space so that it can be added to a sentence as it is, and is empty when the
    // date of the request isn't known.
    const QString asked = handover.createdAt ? u' ' + fill(wording, QStringLiteral("askedOn"),
                                                           numberDate(wording, *handover.createdAt))
                                             : QString();
    // The branch returns on its own, so whatever isn't a port is described as a move to Twilio
    // below.
    if (handover.how == u"port") {
        details.sentence = word(wording, QStringLiteral("portAsk")) + asked;
        // Without the port data the sentence and the note still stand and the table is left empty.
        if (handover.port) {
            const Handover::Port& port = *handover.port;
            // Adds one line to the table. The key is a fixed name that doesn't change with the
            // language, while the label is looked up in the table of texts. The last argument
            // marks the values the user has to pass on exactly, which are the number and the
            // account.
            auto row = [&](const char* key, const char* label, const QString& value, bool selectable) {
                details.rows << QVariantMap{
                    {QStringLiteral("key"), QString::fromLatin1(key)},
                    {QStringLiteral("label"), word(wording, QString::fromLatin1(label))},
                    {QStringLiteral("value"), value},
                    {QStringLiteral("selectable"), selectable}};
            };
            // Uses prettyNumber instead of displayNumber, so the value holds nothing but the
            // number and its spaces.
            row("number", "kv.number", prettyNumber(number), true);
            row("carrier", "kv.carrier", port.carrier, false);
            row("account", "kv.account", port.accountNumber, true);
            // Shown when it adds something. With an account number of BV-1042 and digits 1042 the
            // row appears; if both are 1042 it would repeat the row above and is left out.
            if (!port.accountNumberDigits.isEmpty() && port.accountNumberDigits != port.accountNumber)
                row("digits", "kv.digits", port.accountNumberDigits, true);
            // An empty name gives the general words "Your business name", so the row still tells
            // the user what to hand over.
            row("name", "kv.name",
                businessName.isEmpty() ? word(wording, QStringLiteral("businessName")) : businessName, false);
            // Says whether a PIN is needed, not what it is; the user is told to ask for it.
            row("pin", "kv.pin",
                word(wording, port.pinNeeded ? QStringLiteral("pinNeeded") : QStringLiteral("pinNotNeeded")),
                false);
        }
        // Set outside the check for port data, since it holds for a port with or without the
        // details.
        details.note = word(wording, QStringLiteral("portNote"));
        return details;
    }
    // Other statuses read as still being asked for, so a status this code doesn't know won't claim
    // that Twilio is already moving the number.
    const bool ready = handover.status == u"ready";
    // Passed to fill() below, which needs a value; the check for an empty one keeps a pair of
    // empty brackets out of the sentence.
    const QString masked = maskedAccount(wording, handover.gainingAccount);
    if (masked.isEmpty())
        details.sentence =
            word(wording, ready ? QStringLiteral("twilio.ready") : QStringLiteral("twilio.asking"));
    else
        details.sentence = fill(
            wording, ready ? QStringLiteral("twilio.readyTo") : QStringLiteral("twilio.askingTo"), masked);
    // Added after the choice, so that all four Twilio sentences can end with the date of the
    // request.
    details.sentence += asked;
    // Differs from the port's note because the number stays with Twilio: the user has to set it up
    // again in the new account.
    details.note = word(wording, QStringLiteral("twilioMoveNote"));
    return details;
}

} // namespace brenvik::numbers_texts
