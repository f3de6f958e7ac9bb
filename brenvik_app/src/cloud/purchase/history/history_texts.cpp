/*
 * Supplies the wording of the purchase history in English and Persian, with the amounts, dates and
 * status looks shown beside it. A text is picked from one table by name and wording, has its
 * placeholders filled if it has any, and last goes through inWording(). Amounts and dates get
 * their final form before they are filled in, so refundText() only chooses a sentence and
 * assembles finished pieces.
 */
#include "brenvik_app/src/cloud/purchase/history/history_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QList>

#include <utility>

namespace brenvik::purchase_history {

namespace {

// Both languages of an entry need the same placeholders, and each must match a key given to
// filled(), or the braces stay in the shown text.
const WordTable& table() {
    static const WordTable words = {
        {"title", {u"Purchase history", u"تاریخچهٔ خریدها"}},
        {"failed", {u"Couldn’t load your purchases", u"خریدهای شما بارگذاری نشد"}},
        {"tryAgain", {u"Try again", u"دوباره امتحان کنید"}},
        {"empty", {u"No purchases yet", u"هنوز خریدی ندارید"}},
        {"emptyText",
         {u"Numbers, domains and top-ups you buy show here.",
          u"شماره‌ها، دامنه‌ها و شارژهایی "
          u"که می‌خرید اینجا نشان داده "
          u"می‌شوند."}},
        {"loading", {u"Loading your purchases", u"در حال بارگذاری خریدها"}},
        {"refunded",
         {u"{amount} refunded to your card automatically.",
          u"{amount} به‌طور خودکار به کارت شما "
          u"بازگردانده شد."}},
        {"refundedOn",
         {u"{amount} refunded to your card automatically on {date}.",
          u"{amount} در {date} به‌طور خودکار به "
          u"کارت شما بازگردانده شد."}},
        {"copy", {u"Copy {label}", u"کپی {label}"}},
        {"copied", {u"{label} copied", u"{label} کپی شد"}},
        {"completed", {u"Completed", u"انجام شد"}},
        {"refundedStatus", {u"Refunded", u"بازپرداخت شد"}},
        {"failedStatus", {u"Couldn’t be set up", u"راه‌اندازی نشد"}},
        {"cancelled", {u"Cancelled", u"لغو شد"}},
        {"ended", {u"Ended", u"پایان یافت"}},
        {"processing", {u"Processing", u"در حال پردازش"}},
        {"payment", {u"Payment reference", u"شناسهٔ پرداخت"}},
        {"checkout", {u"Checkout reference", u"شناسهٔ صفحهٔ پرداخت"}},
        {"subscription", {u"Subscription", u"اشتراک"}},
    };
    return words;
}

QString raw(const QString& name, const QString& wording) {
    const auto found = table().constFind(name);
    // An unknown name is shown as it is, so a missing entry is visible instead of blank.
    if (found == table().cend())
        return name;
    return QString::fromUtf16(persianWording(wording) ? found->persian : found->english);
}

// Values from elsewhere (an amount or a date already in their digits, a label) stand in protected spans
// under Persian digits, so the pass over the sentence leaves them as they are.
QString filled(const QString& name, const QString& wording,
               const QList<std::pair<QString, QString>>& values) {
    QString text = raw(name, wording);
    for (const auto& [key, value] : values)
        text.replace(u'{' + key + u'}', wording == u"faDigits" ? latinSpan(value) : value);
    return inWording(wording, text, text);
}

} // namespace

QString word(const QString& name, const QString& wording) {
    const QString text = raw(name, wording);
    // raw() has already chosen the language, so the one text is passed twice.
    return inWording(wording, text, text);
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

QString exactAmount(qint64 pence, const QString& currency) {
    return moneyExact(pence, currency);
}

QString shownAmount(const QString& wording, qint64 pence, const QString& currency) {
    const QString amount = exactAmount(pence, currency);
    if (!persianWording(wording))
        return amount;
    // The two marks isolate the amount as left-to-right text, so its parts keep their order inside
    // a right-to-left sentence.
    return QChar(0x2066) + persianDigits(amount) + QChar(0x2069);
}

QString dateTimeText(const QString& wording, const std::optional<QDateTime>& moment) {
    // The empty result for a missing or invalid moment is what refundText() tests to leave the
    // date out.
    if (!moment || !moment->isValid())
        return {};
    // Shown in this computer's time zone, so the day can differ from the stored one: 23:30 UTC on
    // 1 May becomes 00:30 on 2 May at UTC+1.
    const QDateTime local = moment->toLocalTime();
    if (persianWording(wording))
        return LocalDateFormat::forPattern(QStringLiteral("d MMM y، HH:mm"), QStringLiteral("fa"))
            ->format(local);
    return LocalDateFormat::forPattern(QStringLiteral("d MMM y HH:mm"), QStringLiteral("en"))->format(local);
}

// The comparison is exact and case-sensitive, and a status not listed here, even an empty one, is
// shown as processing. The names "refunded" and "failed" already belong to full sentences in the
// table, so these two statuses look up their words under names of their own.
StatusLook statusLook(const QString& status, const QString& wording) {
    if (status == u"completed")
        return {word(QStringLiteral("completed"), wording), QStringLiteral("green"),
                QStringLiteral("check_circle")};
    if (status == u"refunded")
        return {word(QStringLiteral("refundedStatus"), wording), QStringLiteral("amber"),
                QStringLiteral("undo")};
    if (status == u"failed")
        return {word(QStringLiteral("failedStatus"), wording), QStringLiteral("red"),
                QStringLiteral("error")};
    if (status == u"cancelled")
        return {word(QStringLiteral("cancelled"), wording), QStringLiteral("amber"),
                QStringLiteral("cancel")};
    if (status == u"ended")
        return {word(QStringLiteral("ended"), wording), QStringLiteral("amber"), QStringLiteral("history")};
    // The kit has no hourglass: the timer stands for "still on its way".
    return {word(QStringLiteral("processing"), wording), QStringLiteral("amber"), QStringLiteral("timer")};
}

QString Reference::label(const QString& key, const QString& wording) {
    // The list keeps other table names out: a key such as "title" would otherwise be shown as
    // "Purchase history". Unlisted keys come back unchanged.
    if (key == u"payment" || key == u"checkout" || key == u"subscription")
        return word(key, wording);
    return key;
}

QString Reference::shortValue(const QString& value) {
    // Up to 18 characters stay whole. A longer value becomes 10 + 1 + 6 = 17 characters, so even
    // one of 19 ends up shorter than it was.
    if (value.size() <= 18)
        return value;
    return value.left(10) + QChar(0x2026) + value.right(6);
}

QString refundText(const QString& wording, qint64 pence, const QString& currency,
                   const std::optional<QDateTime>& refundedAt) {
    const QString amount = shownAmount(wording, pence, currency);
    const QString date = dateTimeText(wording, refundedAt);
    if (date.isEmpty())
        return filled(QStringLiteral("refunded"), wording, {{QStringLiteral("amount"), amount}});
    return filled(QStringLiteral("refundedOn"), wording,
                  {{QStringLiteral("amount"), amount}, {QStringLiteral("date"), date}});
}

// The label goes in as given, so it must arrive already in the right language: "Payment reference"
// gives "Copy Payment reference" in English.
QString copyTip(const QString& label, const QString& wording) {
    return filled(QStringLiteral("copy"), wording, {{QStringLiteral("label"), label}});
}

QString copiedText(const QString& label, const QString& wording) {
    return filled(QStringLiteral("copied"), wording, {{QStringLiteral("label"), label}});
}

} // namespace brenvik::purchase_history
