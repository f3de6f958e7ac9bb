/*
 * Keeps the fixed texts of three settings views as pairs of an English and a Persian wording, and
 * hands them out in the wording the caller asks for. Lookups by name, single or as a list, read
 * one shared table, so both draw on the same entry for a name. Sentences with a value inside them
 * bypass the table: the caller builds both languages and websiteText picks one. No current
 * language is stored here; the wording comes in with each call.
 */
#include "brenvik_app/src/cloud/settings/website/website_words.h"

#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QStringList>

namespace brenvik {

namespace {

// Built on the first call and shared by the later ones; C++ runs the initialisation of a
// function-local static once, even when several threads arrive together. The reference stays valid
// until statics are destroyed at program exit, and since it is const, callers read the table in
// place without copying it.
const WordTable& words() {
    // An entry is a name, then the English text, then the Persian one. Both are the same kind of
    // literal, so a swapped pair still compiles and shows the wrong language. Adjacent literals
    // are joined with nothing between them, so a piece that breaks between two words must end in
    // its own space: "they open " and "from here." give "they open from here.", while without that
    // space it would read "openfrom". Some sentences occur in more than one entry, such as the
    // website working meanwhile in "moveWaiting" and "moveBody2"; change them together.
    static const WordTable table = {
        // The notification mute.
        {"loadingNotifications",
         {u"Loading notification settings…",
          u"در حال بارگیری تنظیمات اعلان‌ها…"}},
        {"saving", {u"Saving…", u"در حال ذخیره…"}},
        {"muteTitle",
         {u"Mute all business notifications",
          u"بی‌صدا کردن همهٔ اعلان‌های کسب‌وکار"}},
        {"muteSubtitle",
         {u"No calls, orders, messages or business emails "
          u"from this business on any of your devices. "
          u"Your team keeps receiving theirs. Account "
          u"security and access emails still arrive.",
          u"هیچ تماس، سفارش، پیام یا ایمیل کاری از این "
          u"کسب‌وکار روی هیچ‌کدام از دستگاه‌هایتان "
          u"نمی‌آید. تیم شما همچنان اعلان‌های خودش را "
          u"می‌گیرد. ایمیل‌های امنیت حساب و دسترسی همچنان "
          u"می‌رسند."}},
        {"tryAgain", {u"Try again", u"دوباره امتحان کنید"}},
        // The website management page.
        {"customers", {u"Customers", u"مشتری‌ها"}},
        {"customersSubtitle",
         {u"Orders, rewards and delivery history",
          u"سفارش‌ها، جایزه‌ها و سابقهٔ ارسال"}},
        {"websiteManagement", {u"Website management", u"مدیریت وب‌سایت"}},
        {"sitesExplain",
         {u"The website’s orders and bookings. It opens "
          u"here, signed in as you.",
          u"سفارش‌ها و رزروهای وب‌سایت. همین‌جا باز "
          u"می‌شود و با حساب شما وارد شده است."}},
        {"sitesExplainSection",
         {u"Your section’s screen on the website: the "
          u"orders for you, moving them on as the work is "
          u"done. It opens here, signed in as you.",
          u"صفحهٔ بخش شما در وب‌سایت: سفارش‌هایی که به "
          u"شما مربوط است و با پیش رفتن کار جلو می‌روند. "
          u"همین‌جا باز می‌شود و با حساب شما وارد شده "
          u"است."}},
        {"loading", {u"Loading", u"در حال بارگیری"}},
        {"nothingYet", {u"Nothing here yet", u"هنوز چیزی اینجا نیست"}},
        {"nothingYetText",
         {u"Once the business takes orders, they open "
          u"from here.",
          u"وقتی کسب‌وکار سفارش بگیرد، سفارش‌ها از اینجا "
          u"باز می‌شوند."}},
        {"open", {u"Open", u"باز کردن"}},
        {"openInBrowser", {u"Open in your browser", u"باز کردن در مرورگر"}},
        // The domains section.
        {"domainsTitle", {u"Your domains", u"دامنه‌های شما"}},
        {"domainsExplain",
         {u"Domains you bought through Brenvik. They’re "
          u"registered in your name: move one to any "
          u"registrar whenever you like, once anything "
          u"owed is paid.",
          u"دامنه‌هایی که از طریق برنویک خریده‌اید. به "
          u"نام شما ثبت شده‌اند: هر وقت خواستید، پس از "
          u"پرداخت بدهی‌ها، هرکدام را به هر ثبت‌کننده‌ای "
          u"منتقل کنید."}},
        {"domainsFailed",
         {u"Couldn’t load your domains", u"دامنه‌های شما بارگیری نشد"}},
        {"pill.moving", {u"Moving", u"در حال انتقال"}},
        {"pill.expired", {u"Expired", u"منقضی شده"}},
        {"pill.renewSoon", {u"Renew soon", u"به‌زودی تمدید کنید"}},
        {"pill.active", {u"Active", u"فعال"}},
        {"pill.buying", {u"Being bought", u"در حال خرید"}},
        {"pill.ranOut", {u"Ran out", u"تمام شده"}},
        {"pill.moved", {u"Moved away", u"منتقل شده"}},
        {"pill.test", {u"Test", u"آزمایشی"}},
        {"facts.buying", {u"Being registered in your name.", u"در حال ثبت به نام شما."}},
        {"facts.moved",
         {u"Moved to another registrar. Brenvik no longer "
          u"charges for it.",
          u"به ثبت‌کنندهٔ دیگری منتقل شد. برنویک دیگر "
          u"هزینه‌ای برای آن نمی‌گیرد."}},
        {"facts.ranOutNoDate", {u"It ran out.", u"تمام شد."}},
        {"facts.noRenew", {u"Doesn’t renew.", u"تمدید نمی‌شود."}},
        {"facts.renewsYearly", {u"Renews every year.", u"هر سال تمدید می‌شود."}},
        {"move", {u"Move to another registrar", u"انتقال به ثبت‌کنندهٔ دیگر"}},
        {"asking", {u"Asking…", u"در حال درخواست…"}},
        {"moveAsked", {u"Move asked for", u"انتقال درخواست شد"}},
        {"moveWaiting",
         {u"We’re unlocking it and getting its transfer "
          u"code. You’ll get it by email and here, "
          u"usually within one working day. Your website "
          u"keeps working meanwhile.",
          u"در حال باز کردن قفل آن و گرفتن کد انتقالش "
          u"هستیم. معمولاً تا یک روز کاری آن را با ایمیل "
          u"و همین‌جا می‌گیرید. وب‌سایت شما در این مدت "
          u"کار می‌کند."}},
        {"codeTitle", {u"Its transfer code", u"کد انتقال آن"}},
        {"copyCode", {u"Copy the code", u"کپی کد"}},
        {"codeWarning",
         {u"Keep it private: anyone with this code can "
          u"take your domain.",
          u"آن را پیش خود نگه دارید: هر کس این کد را "
          u"داشته باشد می‌تواند دامنهٔ شما را ببرد."}},
        {"codeHelp",
         {u"Start the transfer at your new registrar and "
          u"give them this code. Once it has moved, "
          u"Brenvik stops charging for it.",
          u"انتقال را در ثبت‌کنندهٔ جدیدتان شروع کنید و "
          u"این کد را به آن‌ها بدهید. پس از انتقال، "
          u"برنویک دیگر هزینه‌ای برای آن نمی‌گیرد."}},
        {"withdrawRequest", {u"Withdraw request", u"پس گرفتن درخواست"}},
        {"codeCopied", {u"Transfer code copied.", u"کد انتقال کپی شد."}},
        {"moveBody1",
         {u"We unlock it and send you its transfer code, "
          u"by email and here. This usually takes up to "
          u"one working day.",
          u"قفل آن را باز می‌کنیم و کد انتقالش را با "
          u"ایمیل و همین‌جا برایتان می‌فرستیم. این کار "
          u"معمولاً تا یک روز کاری طول می‌کشد."}},
        {"moveBody2",
         {u"Your website keeps working meanwhile.",
          u"وب‌سایت شما در این مدت کار می‌کند."}},
        {"moveBody3",
         {u"Once it has moved, Brenvik stops charging for "
          u"it.",
          u"پس از انتقال، برنویک دیگر هزینه‌ای برای آن "
          u"نمی‌گیرد."}},
        {"notNow", {u"Not now", u"حالا نه"}},
        {"yesMove", {u"Yes, move it", u"بله، منتقل شود"}},
        {"withdrawTitle", {u"Withdraw this request?", u"این درخواست پس گرفته شود؟"}},
        {"staysText",
         {u"It stays with Brenvik and renews as before.",
          u"نزد برنویک می‌ماند و مثل قبل تمدید می‌شود."}},
        {"keepRequest", {u"Keep the request", u"درخواست بماند"}},
        {"withdraw", {u"Withdraw", u"پس گرفتن"}},
        {"withdrawn",
         {u"Withdrawn. Nothing changes.", u"پس گرفته شد. چیزی تغییر نمی‌کند."}},
    };
    return table;
}

} // namespace

// For sentences the fixed table can't hold because a value sits inside them. Both texts are
// complete before the call, whichever one is used. Persian comes before English here, the reverse
// of the table's pairs, and both are plain QStrings, so the compiler doesn't notice when they are
// swapped.
QString websiteText(const QString& wording, const QString& persian, const QString& english) {
    return inWording(wording, persian, english);
}

// For example, "withdraw" in the wording "en" gives "Withdraw". Names are matched at run time, so
// renaming an entry means changing the callers' strings too; confirmWithdrawHandover alone uses
// four of them. Pill names include their prefix, "pill.active" and not "active". A DomainPill with
// `known` false carries the service's status instead of a name to look up here.
QString websiteWord(const QString& name, const QString& wording) {
    return twinText(words(), name, wording);
}

// Lets a view fetch its texts in one call. A QVariantMap holds one value per key, so a name listed
// twice still ends as one entry. The texts are fixed in the wording given, so after a change of
// wording the map has to be fetched again.
QVariantMap websiteWords(const QStringList& names, const QString& wording) {
    return twinWords(words(), names, wording);
}

} // namespace brenvik
