/*
 * Supplies the campaign texts in English and Persian: fixed words from one table, and lines put
 * together from a campaign's figures and dates. Each function takes the wording as an argument and
 * keeps no state, so the same campaign can be shown again in another wording. "fa" and "faDigits"
 * both pick the Persian forms built here, and other wordings get the English ones. Words that come
 * from the service are looked up under a prefix, which keeps them apart from the form's own names.
 */
#include "brenvik_app/src/cloud/business/hub/grow/campaign_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_words.h"
#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::campaign_words {

namespace {

// The names are a contract with other code. CampaignDraft::problem returns the "problem..." ones,
// campaignActions asks for "pause", "restart" and "end", and the page reads the rest through
// words(). A new entry in campaignAudiences() needs an "audience." twin here, as "students" has
// "audience.students". Renaming one side alone breaks the lookup.
const WordTable& campaignWordTable() {
    // Built on the first call and then shared, so callers may hold the reference.
    static const WordTable words{
        {QStringLiteral("title"), {u"Campaigns", u"کمپین‌ها"}},
        {QStringLiteral("newCampaign"), {u"New campaign", u"کمپین جدید"}},
        {QStringLiteral("none"),
         {u"No campaigns yet. A welcome discount for new customers is a good start.",
          u"هنوز کمپینی ندارید. تخفیف "
          u"خوشامد برای مشتریان جدید شروع "
          u"خوبی است."}},
        {QStringLiteral("pause"), {u"Pause", u"توقف موقت"}},
        {QStringLiteral("restart"), {u"Restart", u"شروع دوباره"}},
        {QStringLiteral("end"), {u"End", u"پایان"}},
        {QStringLiteral("killed"), {u"Stopped by Brenvik", u"متوقف‌شده توسط برنویک"}},
        {QStringLiteral("status.pending_approval"), {u"Waiting for Brenvik", u"در انتظار تأیید برنویک"}},
        {QStringLiteral("status.active"), {u"Running", u"در حال اجرا"}},
        {QStringLiteral("status.paused"), {u"Paused", u"متوقف"}},
        {QStringLiteral("status.ended"), {u"Ended", u"پایان‌یافته"}},
        {QStringLiteral("status.rejected"), {u"Not approved", u"تأیید نشد"}},
        {QStringLiteral("audience.new_customer"),
         {u"New customers (their first order here)", u"مشتریان جدید (اولین سفارششان از شما)"}},
        {QStringLiteral("audience.repeat_customer"), {u"Returning customers", u"مشتریان قبلی"}},
        {QStringLiteral("audience.students"), {u"Verified students", u"دانشجویان تأییدشده"}},
        {QStringLiteral("audience.everyone"), {u"Everyone", u"همه مشتریان"}},
        {QStringLiteral("formIntro"),
         {u"A discount you pay for. Brenvik shows it on your page in the app and takes it off the orders it "
          u"fits, until its budget is used up. You can pause or end it any time.",
          u"تخفیفی که هزینه‌اش با شماست. "
          u"برنویک آن را در صفحهٔ شما در "
          u"اپ نشان می‌دهد و تا تمام شدن "
          u"بودجه از سفارش‌های مشمول کم "
          u"می‌کند. هر وقت بخواهید "
          u"می‌توانید آن را متوقف یا تمام "
          u"کنید."}},
        {QStringLiteral("name"),
         {u"Name (only you see it)", u"نام (فقط خودتان می‌بینید)"}},
        {QStringLiteral("nameHint"), {u"Welcome offer", u"پیشنهاد خوشامد"}},
        {QStringLiteral("audience"), {u"Who it’s for", u"برای چه کسانی"}},
        {QStringLiteral("studentsNote"),
         {u"Only customers Brenvik verified with a university email see it.",
          u"فقط مشتریانی که برنویک با "
          u"ایمیل دانشگاهی تأییدشان کرده "
          u"آن را می‌بینند."}},
        {QStringLiteral("kindAmount"), {u"£ off", u"تخفیف £"}},
        {QStringLiteral("kindPercent"), {u"% off", u"٪ تخفیف"}},
        {QStringLiteral("valuePercent"), {u"Percent off", u"درصد تخفیف"}},
        {QStringLiteral("valueAmount"), {u"Amount off (£)", u"مبلغ تخفیف (£)"}},
        {QStringLiteral("maxOff"),
         {u"Most off one order (£, optional)", u"حداکثر تخفیف هر سفارش (£، اختیاری)"}},
        {QStringLiteral("minOrder"), {u"Least order (£, optional)", u"حداقل سفارش (£، اختیاری)"}},
        {QStringLiteral("perCustomer"), {u"Times per customer", u"دفعات برای هر مشتری"}},
        {QStringLiteral("budget"),
         {u"Budget (£): the most it may cost you", u"بودجه (£): بیشترین هزینه برای شما"}},
        {QStringLiteral("noEndDate"), {u"No end date", u"بدون تاریخ پایان"}},
        {QStringLiteral("endsPrefix"), {u"Ends ", u"پایان: "}},
        {QStringLiteral("noEnd"), {u"No end", u"بدون پایان"}},
        {QStringLiteral("chooseEnd"), {u"Choose end", u"انتخاب پایان"}},
        {QStringLiteral("save"), {u"Start campaign", u"شروع کمپین"}},
        {QStringLiteral("problemName"),
         {u"Give it a name (only you see it).", u"یک نام برایش بگذارید (فقط "
                                                u"خودتان می‌بینید)."}},
        {QStringLiteral("problemNameLong"),
         {u"Keep the name under 80 characters.", u"نام باید کمتر از ۸۰ نویسه باشد."}},
        {QStringLiteral("problemPercent"),
         {u"The discount is a percentage from 1 to 100.", u"تخفیف درصدی بین ۱ تا ۱۰۰ است."}},
        {QStringLiteral("problemMaxOff"),
         {u"The most off an order is an amount, like 5.00.", u"حداکثر تخفیف هر سفارش یک مبلغ "
                                                             u"است، مثلاً 5.00."}},
        {QStringLiteral("problemAmount"),
         {u"The discount is an amount, like 3.00.", u"تخفیف یک مبلغ است، مثلاً 3.00."}},
        {QStringLiteral("problemMinOrder"),
         {u"The least order is an amount, like 10.00.", u"حداقل سفارش یک مبلغ است، مثلاً 10.00."}},
        {QStringLiteral("problemBudget"),
         {u"Set a budget: the most this campaign may cost you, like 50.00.", u"یک بودجه تعیین کنید: بیشترین "
                                                                             u"هزینهٔ این کمپین برای شما، "
                                                                             u"مثلاً 50.00."}},
        {QStringLiteral("problemPerCustomer"),
         {u"Times per customer is from 1 to 100.", u"دفعات برای هر مشتری بین ۱ تا ۱۰۰ است."}},
        {QStringLiteral("problemEnd"), {u"It must end after today.", u"پایانش باید بعد از امروز باشد."}},
        {QStringLiteral("signedOut"),
         {u"Sign in to see your campaigns.", u"برای دیدن کمپین‌ها وارد شوید."}},
    };
    return words;
}

// "faDigits" is Persian too; it differs from "fa" only in the digits, which numbersLine() changes
// at its end.
bool persianWording(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// The dash stands for a figure that is absent. Zero pence is a real figure and goes through
// moneyText like any other amount, so a used-up budget does not look like an unknown one.
QString figure(const QString& wording, const std::optional<qint64>& pence) {
    return pence ? grow_words::moneyText(wording, Json(*pence)) : QStringLiteral("—");
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(campaignWordTable(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(campaignWordTable(), wording);
}

// The prefix is needed because the plain name "audience" is already the field's heading. The raw
// word goes along with the lookup.
QString audienceLabel(const QString& wording, const QString& audience) {
    return twinText(campaignWordTable(), QStringLiteral("audience.") + audience, wording, audience);
}

QString statusLabel(const QString& wording, const BizCampaign& campaign) {
    // Checked before the status, because a stopped campaign can still carry one: killed with
    // status "active" must read as stopped, not as running. campaignActions and statusTone put
    // killed first as well.
    if (campaign.killed)
        return word(wording, QStringLiteral("killed"));
    // The status is the service's own word, so it may be one the table has no entry for; the raw
    // word is passed along too.
    return twinText(campaignWordTable(), QStringLiteral("status.") + campaign.status, wording,
                    campaign.status);
}

QString statusTone(const BizCampaign& campaign) {
    if (campaign.killed || campaign.status == u"rejected")
        return QStringLiteral("red");
    // Everything that is neither red nor active is neutral: paused, ended, pending approval, and
    // also a status this code does not know.
    return campaign.status == u"active" ? QStringLiteral("green") : QStringLiteral("neutral");
}

// Joins the order count, the cost so far and what is left of the budget. The cost has no dash
// form, while the two budget figures may each be absent and then show one.
QString numbersLine(const QString& wording, const BizCampaign& campaign) {
    const QString cost = grow_words::moneyText(wording, Json(campaign.restaurantPence));
    const QString left = figure(wording, campaign.budget.remainingPence);
    const QString limit = figure(wording, campaign.budget.limitPence);
    if (persianWording(wording)) {
        // Persian keeps the noun in the same form after any number, so this line needs no special
        // case for one order.
        const QString line = QString::number(campaign.ordersCount) + QStringLiteral(" سفارش ، هزینه ") +
                             cost + QStringLiteral(" ، ") + left + QStringLiteral(" از ") + limit +
                             QStringLiteral(" باقی مانده");
        // Converting the finished line rather than its parts changes the count and the money
        // together, so the two kinds of digits never mix. With "fa" the line stays as it was
        // built.
        return wording == QStringLiteral("faDigits") ? persianDigits(line) : line;
    }
    // Only exactly one takes the singular; 0 gives "0 orders".
    const QString orders = campaign.ordersCount == 1
                               ? QStringLiteral("1 order")
                               : QString::number(campaign.ordersCount) + QStringLiteral(" orders");
    return orders + QStringLiteral(" · cost ") + cost + QStringLiteral(" · ") + left +
           QStringLiteral(" of ") + limit + QStringLiteral(" left");
}

// The date is formatted as it is given, without a change of time zone, so the caller decides whose
// calendar day is shown.
QString longDate(const QDateTime& date, const QString& language) {
    return LocalDateFormat::forPattern(QStringLiteral("d MMMM y"), language)->format(date);
}

// Uses the ISO text only for the Persian wordings, and only if it parses. English, and an empty or
// unreadable text, get the fallback exactly as passed.
QString localDateOr(const QString& wording, const QString& iso, const QString& fallback) {
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (persianWording(wording) && at.isValid())
        return AccountDates::format(at, QStringLiteral("fa"));
    return fallback;
}

QString endsText(const QString& wording, const std::optional<QDateTime>& end) {
    if (!end)
        return word(wording, QStringLiteral("noEndDate"));
    // localDateOr() takes text, so the end goes through an ISO string in UTC and names the same
    // instant when read back. An end that isn't a valid date gives an empty string, which leads to
    // the fallback.
    const QString iso = end->toUTC().toString(Qt::ISODateWithMs);
    const QString language = persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en");
    // The fallback is made from the local end, not the UTC text, so English shows the day that was
    // picked. Five hours behind UTC, 23:59 on 5 June is already 04:59 on 6 June in UTC. The prefix
    // brings its own trailing space.
    return word(wording, QStringLiteral("endsPrefix")) + localDateOr(wording, iso, longDate(*end, language));
}

} // namespace brenvik::campaign_words
