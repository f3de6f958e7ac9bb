/*
 * Chooses and assembles the texts about reviews, in Persian or English as `wording` says. Fixed
 * sentences are pairs in one table, looked up singly by name or handed over whole for the view.
 * Texts with numbers, dates or dish names are built from the records by the functions further
 * down. The table is constant and nothing else is kept between calls, so after a change of wording
 * the texts have to be asked for again.
 */
#include "brenvik_app/src/cloud/pages/reviews/reviews_texts.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QStringList>

namespace brenvik::reviews_texts {

namespace {
// Named apart: the files of this library share translation units.
namespace reviews_texts_parts {

// Built on the first call and shared by reference from then on; the language makes that first
// initialisation happen once even with several threads.
const WordTable& table() {
    // Each entry is a name, then the English text, then the Persian one. Both texts have the same
    // type, so swapping them still compiles and shows the wrong language. Neighbouring literals
    // are joined with nothing between them, so a fragment that ends between two words must carry
    // the space itself, as in "is " followed by "shown.".
    static const WordTable words = {
        {"title", {u"Reviews", u"نظرها"}},
        {"refresh", {u"Refresh", u"تازه‌سازی"}},
        {"loading", {u"Loading", u"در حال بارگذاری"}},
        {"googleNotice",
         {u"Google reviews could not be refreshed. Tap Refresh to try again.",
          u"نظرهای گوگل تازه نشد. برای تلاش دوباره روی "
          u"«تازه‌سازی» "
          u"بزنید."}},
        {"loadFailed",
         {u"Couldn’t load your reviews. Please try again.",
          u"نظرهای شما بارگیری نشد. لطفاً دوباره امتحان کنید."}},
        {"emptyTitle", {u"No reviews yet", u"هنوز نظری ثبت نشده"}},
        {"emptyText",
         {u"Customers who order through Brenvik can review their order once it’s done.",
          u"مشتری‌هایی که از برنویک سفارش می‌دهند، پس از انجام "
          u"سفارش "
          u"می‌توانند "
          u"درباره‌اش "
          u"نظر "
          u"بدهند."}},
        {"ratingLabel", {u"Brenvik rating", u"امتیاز برنویک"}},
        {"aCustomer", {u"A customer", u"یک مشتری"}},
        {"google", {u"Google", u"گوگل"}},
        {"lowGoogle", {u"Low Google rating — needs attention", u"امتیاز پایین در گوگل — نیاز به رسیدگی"}},
        {"lowBrenvik", {u"Low Brenvik rating — needs attention", u"امتیاز پایین در برنویک — نیاز به رسیدگی"}},
        {"reported", {u"Reported to Brenvik", u"به برنویک گزارش شد"}},
        {"hiddenNoReply",
         {u"Hidden from customers. Reply to address the feedback; Brenvik reviews hidden content before it "
          u"is "
          u"shown.",
          u"از دید مشتری‌ها پنهان است. با پاسخ به این بازخورد "
          u"رسیدگی "
          u"کنید؛ "
          u"برنویک "
          u"محتوای "
          u"پنهان "
          u"را "
          u"پیش "
          u"از "
          u"نمایش بررسی می‌کند."}},
        {"hiddenReplied",
         {u"Hidden from customers while Brenvik reviews it. Your reply has been saved.",
          u"تا برنویک آن را بررسی کند، از دید مشتری‌ها پنهان است. "
          u"پاسخ "
          u"شما "
          u"ذخیره "
          u"شد."}},
        {"yourReply", {u"Your reply", u"پاسخ شما"}},
        {"reply", {u"Reply", u"پاسخ"}},
        {"editResend", {u"Edit and resend", u"ویرایش و ارسال دوباره"}},
        {"editReply", {u"Edit reply", u"ویرایش پاسخ"}},
        {"suggest", {u"Suggest a reply", u"پیشنهاد پاسخ"}},
        {"writing", {u"Writing a suggestion…", u"در حال نوشتن پیشنهاد…"}},
        {"deleteReply", {u"Delete reply", u"حذف پاسخ"}},
        {"pending", {u"Waiting for Google to publish", u"در انتظار انتشار در گوگل"}},
        {"rejected", {u"Not approved by Google", u"گوگل تأیید نکرد"}},
        {"published", {u"Published on Google", u"در گوگل منتشر شد"}},
        {"sent", {u"Sent to Google", u"به گوگل ارسال شد"}},
        {"replyTo", {u"Reply to ", u"پاسخ به "}},
        {"replyHint",
         {u"Thank them, or say what you’ll do. Everyone sees your reply.",
          u"از آن‌ها تشکر کنید یا بگویید "
          u"چه خواهید کرد. همه پاسخ شما را "
          u"می‌بینند."}},
        {"postReply", {u"Post reply", u"ارسال پاسخ"}},
        {"sentToGoogle", {u"Your reply was sent to Google.", u"پاسخ شما به گوگل ارسال شد."}},
        {"onTheReview", {u"Your reply is on the review.", u"پاسخ شما روی نظر ثبت شد."}},
        {"savedHidden",
         {u"Reply saved. It will show once Brenvik has checked the review.",
          u"پاسخ ذخیره شد. پس از بررسی نظر توسط برنویک نمایش داده "
          u"می‌شود."}},
        {"suggestFailed",
         {u"Couldn’t suggest or post the Google reply.", u"پیشنهاد یا ارسال پاسخ گوگل انجام نشد."}},
        {"deleteTitle",
         {u"Delete your Google reply?", u"پاسخ گوگل خود را حذف می‌کنید؟"}},
        {"deleteBody",
         {u"This removes your reply from Google. The customer’s review stays.",
          u"این کار پاسخ شما را از گوگل حذف می‌کند. نظر مشتری "
          u"باقی "
          u"می‌ماند."}},
        {"cancel", {u"Cancel", u"انصراف"}},
        {"deleted", {u"Your Google reply was deleted.", u"پاسخ گوگل شما حذف شد."}},
        {"deleteFailed",
         {u"Your Google reply could not be deleted. Please try again.",
          u"پاسخ گوگل شما حذف نشد. لطفاً دوباره امتحان کنید."}},
        {"approvalSuggested", {u"Suggested reply", u"پاسخ پیشنهادی"}},
        {"approvalReplacing", {u"Edit your Google reply", u"ویرایش پاسخ گوگل"}},
        {"approvalPlain", {u"Your Google reply", u"پاسخ گوگل شما"}},
        {"noteSuggested",
         {u"Written by AI. Check it and change anything you like. Nothing goes to Google until you post it.",
          u"با هوش مصنوعی نوشته شده است. آن را بررسی کنید و هر چه خواستید تغییر دهید. تا آن را ارسال نکنید، "
          u"چیزی به گوگل نمی‌رود."}},
        {"noteReplacing",
         {u"Posting replaces the reply customers see on Google.",
          u"با ارسال، پاسخی که مشتری‌ها در گوگل "
          u"می‌بینند جایگزین "
          u"می‌شود."}},
        {"replaceOnGoogle", {u"Replace reply on Google", u"جایگزینی پاسخ در گوگل"}},
        {"postToGoogle", {u"Post to Google", u"ارسال به گوگل"}},
    };
    return words;
}

// Puts the wording's separator between the parts with a space on either side. A single part comes
// out alone and an empty list gives an empty text, so callers can leave out what they lack without
// checking for stray separators.
QString joined(const QString& wording, const QStringList& parts) {
    return parts.join(u' ' + listSeparator(wording) + u' ');
}

} // namespace reviews_texts_parts
} // namespace

using namespace reviews_texts_parts;

// Names are plain strings that the compiler does not check against the table. Renaming an entry
// means changing its uses too, both in this namespace and in the approval dialog's texts.
QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

// The map holds the texts of one wording only, under the same names that word() takes.
QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

// Picks the colour and text for Google's state of a posted reply. The comparison is exact,
// including case: "APPROVED" and "published" both give green, but "approved" does not.
QVariantMap replyStatusPill(const QString& wording, const std::optional<QString>& status) {
    const QString shown = status.value_or(QString());
    // The starting values are also the answer for a missing or unknown status: a blue "Sent to
    // Google", which claims neither publication nor refusal. A new state from the service
    // therefore shows this pill until it gets a branch of its own.
    const char* tone = "blue";
    const char* name = "sent";
    if (status && shown == u"PENDING") {
        tone = "amber";
        name = "pending";
    } else if (status && shown == u"REJECTED") {
        tone = "red";
        name = "rejected";
    } else if (status && (shown == u"APPROVED" || shown == u"published")) {
        tone = "green";
        name = "published";
    }
    return QVariantMap{{QStringLiteral("tone"), QString::fromLatin1(tone)},
                       {QStringLiteral("text"), word(wording, QString::fromLatin1(name))}};
}

// Counts the own reviews and averages the stars of those that customers can see. With own reviews
// of 5, 3 and a hidden 1, plus a Google review of 2, `own` is 3, `visible` is 2 and the average is
// 8 / 2 = 4.
Summary summaryOf(const std::vector<BusinessReview>& reviews) {
    Summary summary;
    qint64 stars = 0;
    for (const BusinessReview& review : reviews) {
        // Keeps only the exact source "brenvik", so a review from any other source, not just
        // Google, stays out of both the counts and the average.
        if (review.source != u"brenvik")
            continue;
        // Counted before the hidden check, so that `own` includes hidden reviews while `visible`
        // and the star sum do not.
        ++summary.own;
        if (review.hidden)
            continue;
        ++summary.visible;
        stars += review.stars;
    }
    // Guards the division when there are no own reviews or all of them are hidden; the average
    // then keeps its initial value. Both sides are converted first because whole-number division
    // would turn 9 / 2 into 4 instead of 4.5.
    if (summary.visible > 0)
        summary.average = double(stars) / double(summary.visible);
    return summary;
}

// Shows one decimal even for whole averages: 4 becomes "4.0" and 14 / 3 becomes "4.7". The words
// after the number start with their own space, so the two are simply added together.
QString averageText(const QString& wording, double average) {
    const QString number = persianIsolate(wording, QString::number(average, 'f', 1));
    return number + inWording(wording, QStringLiteral(" امتیاز عمومی"), QStringLiteral(" public rating"));
}

QString countText(const QString& wording, const Summary& summary) {
    // Only exactly 1 takes the singular, so none reads "0 reviews". The Persian noun keeps the
    // same form after any number, so the two branches differ only in English.
    QString text = summary.own == 1
                       ? inWording(wording, QStringLiteral("1 نظر"), QStringLiteral("1 review"))
                       : inWording(wording, QString::number(summary.own) + QStringLiteral(" نظر"),
                                   QString::number(summary.own) + QStringLiteral(" reviews"));
    // The hidden reviews are part of the total already given, not an addition to it: "3 reviews ·
    // 1 hidden" means that customers see two. The part is left out when nothing is hidden.
    if (summary.hidden() > 0) {
        text += inWording(
            wording, QStringLiteral("، ") + QString::number(summary.hidden()) + QStringLiteral(" پنهان"),
            QStringLiteral(" · ") + QString::number(summary.hidden()) + QStringLiteral(" hidden"));
    }
    return text;
}

// Either part may be missing: a review without a place shows only its date, and one with neither
// gives an empty text.
QString placeAndDate(const QString& wording, const BusinessReview& review) {
    QStringList parts;
    if (!review.placeName.isEmpty())
        parts.append(review.placeName);
    if (review.createdAt) {
        // The two calls take different input: AccountDates gets the whole time, shortDate only the
        // first ten characters of the ISO form, which are year, month and day. No conversion to
        // local time is made here, so the English date is the day in the time zone the timestamp
        // was read with.
        if (persianWording(wording))
            parts.append(AccountDates::format(*review.createdAt, QStringLiteral("fa")));
        else
            parts.append(shortDate(review.createdAt->toString(Qt::ISODate).left(10)));
    }
    return joined(wording, parts);
}

// The dishes were already written as "name stars/5" when the record was read, so only joining is
// left.
QString dishesText(const QString& wording, const BusinessReview& review) {
    return joined(wording, review.dishes);
}

// The label depends on whether a reply is present, not on its text. Status is looked at only once
// there is a reply, so a status alone still gives "Reply".
QString replyLabel(const QString& wording, const BusinessReview& review) {
    if (!review.reply)
        return word(wording, QStringLiteral("reply"));
    // A missing status equals no string, so a reply without one, as well as a pending or published
    // one, falls through to "Edit reply". Only a refused reply is offered for resending.
    if (review.replyStatus == QStringLiteral("REJECTED"))
        return word(wording, QStringLiteral("editResend"));
    return word(wording, QStringLiteral("editReply"));
}

} // namespace brenvik::reviews_texts
