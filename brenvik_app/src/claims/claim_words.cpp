/*
 * Turns the codes, amounts and times in a claim's JSON into text for the chosen wording, and holds
 * the fixed sentences in English and Persian. Codes go through claimsTableWord(), which searches
 * the table it is given and picks the twin; sentences go through claimText(), keyed by their
 * English form. claimField() is the tolerant reader beneath: a missing or odd value becomes empty
 * text, so callers can hand its result straight to the word and time functions. The only state is
 * the tables, each built on first use and constant from then on.
 */
#include "brenvik_app/src/claims/claim_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/views/word_twins.h"

#include <QDateTime>
#include <QLocale>

namespace brenvik {

namespace {

// clang-format off
const WordTable& claimReasonTable() {
    // Keyed by the code the service sends, with the English twin first and the Persian second. A
    // code without a row is shown as sent, so a new reason needs a row here to read as words.
    static const WordTable table{
        {QStringLiteral("not_delivered"), {u"Not delivered", u"تحویل نشد"}},
        {QStringLiteral("missing"), {u"Missing items", u"اقلام ناقص"}},
        {QStringLiteral("wrong"), {u"Wrong food", u"غذای اشتباه"}},
        {QStringLiteral("damaged"), {u"Damaged", u"آسیب‌دیده"}},
        {QStringLiteral("late"), {u"Late", u"دیرکرد"}},
        {QStringLiteral("food_safety"), {u"Food safety", u"ایمنی غذا"}},
    };
    return table;
}

// Holds the statuses that need a claim's own words. Other codes fall through to the order words,
// so a row added here takes precedence over the order word for the same code.
const WordTable& claimStatusTable() {
    static const WordTable table{
        {QStringLiteral("review"), {u"In review", u"در حال بررسی"}},
        {QStringLiteral("appealed"), {u"Appealed", u"درخواست تجدیدنظر"}},
        {QStringLiteral("rejected"), {u"Rejected", u"رد شد"}},
        {QStringLiteral("redelivery"), {u"Redelivery", u"ارسال دوباره"}},
        {QStringLiteral("refund_pending"), {u"Refund pending", u"بازپرداخت در انتظار"}},
        {QStringLiteral("refunded"), {u"Refunded", u"بازپرداخت شد"}},
        {QStringLiteral("refund_failed"), {u"Refund failed", u"بازپرداخت ناموفق"}},
    };
    return table;
}

// Keyed by an event's "kind". An event's own "text" does not pass through this table.
const WordTable& claimEventTable() {
    static const WordTable table{
        {QStringLiteral("opened"), {u"Claim opened", u"شکایت باز شد"}},
        {QStringLiteral("appeal"), {u"Appeal", u"تجدیدنظر"}},
        {QStringLiteral("business_challenge"), {u"Business response", u"پاسخ کسب‌وکار"}},
        {QStringLiteral("customer_evidence"), {u"Customer evidence", u"مدرک مشتری"}},
        {QStringLiteral("triage"), {u"First check", u"بررسی نخست"}},
        {QStringLiteral("decision"), {u"Decision", u"تصمیم"}},
    };
    return table;
}

// The English sentence is the lookup key, so a caller's literal must match it character for
// character, including "…" and "·". Change a sentence here and at its callers together, or the
// lookup misses and the English shows in Persian too. Both twins need the same %1, %2 and %3,
// because the callers fill the places after the lookup.
const WordTable& claimTextTable() {
    static const WordTable table = englishKeyedTable({
        {u"Order claims and history. You have seven days after a claim opens to add evidence or challenge it. A person decides liability.",
         u"شکایت‌های سفارش و سابقه. پس از باز شدن شکایت هفت روز فرصت دارید مدرک اضافه کنید یا به آن اعتراض کنید. مسئولیت را یک انسان تعیین می‌کند."},
        {u"Loading", u"در حال بارگیری"},
        {u"No order claims", u"شکایتی برای سفارش‌ها نیست"},
        {u"When a customer reports a problem with an order (missing, wrong or late), it shows here for you to answer.",
         u"وقتی مشتری مشکلی در سفارش گزارش کند (ناقص، اشتباه یا دیر)، اینجا نشان داده می‌شود تا پاسخ دهید."},
        {u"Refresh", u"تازه‌سازی"},
        {u"Older claims", u"شکایت‌های قدیمی‌تر"},
        {u"Order %1 · %2 · response by %3", u"سفارش %1 · %2 · پاسخ تا %3"},
        {u"Load claim", u"بارگیری شکایت"},
        {u"Amount: %1. Respond by %2 (seven days).", u"مبلغ: %1. پاسخ تا %2 (هفت روز)."},
        {u"Outcome: %1", u"نتیجه: %1"},
        {u"Card refund: %1", u"بازپرداخت کارت: %1"},
        {u"View evidence photo", u"دیدن عکس مدرک"},
        {u"Decisions are made by a person. Contact support if you need further help.",
         u"تصمیم‌ها را یک انسان می‌گیرد. اگر کمک بیشتری لازم دارید با پشتیبانی تماس بگیرید."},
        {u"Evidence or challenge", u"مدرک یا اعتراض"},
        {u"Add photo", u"افزودن عکس"},
        {u"Send evidence / challenge", u"ارسال مدرک / اعتراض"},
        {u"Explain what happened.", u"توضیح دهید چه اتفاقی افتاد."},
        {u"Hand-over evidence / Last delivered here", u"مدرک تحویل / آخرین محل تحویل"},
        {u"Delivery evidence", u"مدرک تحویل"},
        {u"Saving…", u"در حال ذخیره…"},
        {u"Retry", u"تلاش دوباره"},
        {u"Handed over: %1", u"تحویل شد: %1"},
        {u"No hand-over recorded yet", u"هنوز تحویلی ثبت نشده است"},
        {u"Driver: %1", u"راننده: %1"},
        {u"Not recorded", u"ثبت نشده"},
        {u"How: %1", u"روش: %1"},
        {u"Payment taken: %1", u"پرداخت دریافت‌شده: %1"},
        {u"No saved drop-off for this address.", u"برای این نشانی محل تحویل ذخیره‌شده‌ای نیست."},
        {u"Last delivered here", u"آخرین تحویل در اینجا"},
        {u"%1 · GPS accuracy %2 m", u"%1 · دقت مکان‌یاب %2 متر"},
        {u"Delete saved drop-off", u"حذف محل تحویل ذخیره‌شده"},
        {u"Delete this saved drop-off?", u"این محل تحویل ذخیره‌شده حذف شود؟"},
        {u"Drivers will no longer use this point or doorstep note.",
         u"راننده‌ها دیگر از این نقطه یا یادداشت دم در استفاده نمی‌کنند."},
        {u"Keep", u"نگه داشتن"},
        {u"Delete", u"حذف"},
        {u"Could not load delivery evidence.", u"مدرک تحویل بارگیری نشد."},
        {u"Could not delete this drop-off. Try again.", u"این محل تحویل حذف نشد. دوباره امتحان کنید."},
        {u"Loading photo…", u"در حال بارگیری عکس…"},
        {u"Photo unavailable or expired. Reopen evidence to refresh.",
         u"عکس در دسترس نیست یا منقضی شده است. برای تازه‌سازی مدرک را دوباره باز کنید."},
        {u"Photo unavailable.", u"عکس در دسترس نیست."},
        {u"Customer code", u"کد مشتری"},
        {u"Contactless photo", u"عکس بدون تماس"},
        {u"Without customer code", u"بدون کد مشتری"},
        {u"Driver hand-over", u"تحویل با راننده"},
        {u"External delivery", u"تحویل بیرونی"},
    });
    return table;
}
// clang-format on

QString claimsTableWord(const WordTable& table, const QString& wording, const QString& code,
                        bool fallBackToOrders) {
    const auto found = table.constFind(code);
    // With "late" in the reason table, "fa" gives the Persian twin and "en" gives "Late". The
    // table wins over the order words, which are asked just when the code has no row and the
    // caller allows it.
    if (found != table.constEnd())
        return QString::fromUtf16(isClaimsPersian(wording) ? found->persian : found->english);
    return fallBackToOrders ? orderStatusWord(wording, code) : code;
}

} // namespace

bool isClaimsPersian(const QString& wording) {
    // A prefix test, so "fa" and "faDigits" both count as Persian, while "en" and an empty wording
    // do not.
    return wording.startsWith(QLatin1String("fa"));
}

QString claimReasonWord(const QString& wording, const QString& code) {
    // No fallback to the order words: a reason is not a status, so an unknown one stays as the
    // bare code.
    return claimsTableWord(claimReasonTable(), wording, code, false);
}

QString claimStatusWord(const QString& wording, const QString& code) {
    // With the fallback, so a status shared with orders still gets a word.
    return claimsTableWord(claimStatusTable(), wording, code, true);
}

QString claimEventWord(const QString& wording, const QString& kind) {
    return claimsTableWord(claimEventTable(), wording, kind, true);
}

QString claimText(const QString& english, const QString& wording) {
    // The wording is narrowed to "fa" or "en" first, so "faDigits" finds the same Persian twin as
    // "fa".
    return twinText(claimTextTable(), english,
                    isClaimsPersian(wording) ? QStringLiteral("fa") : QStringLiteral("en"));
}

QString claimField(const Json& object, const char* key) {
    // Tested before find(), so a caller may pass a list entry or a nested value of any kind.
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return platform::stringOf(*found);
    // A number is written as its JSON text, so an id of 42 becomes "42". Booleans, nulls, lists
    // and objects end in the empty text below, which a caller cannot tell from a missing key.
    if (found->is_number())
        return platform::dumpJsonQ(*found);
    return {};
}

QString claimAmountText(const Json& claim, const QString& wording) {
    qint64 pence = 0;
    // A text such as "1250" is no number here and leaves the amount at 0.
    if (claim.is_object() && claim.contains("amount_pence") && claim.at("amount_pence").is_number())
        pence = claim.at("amount_pence").is_number_integer()
                    ? claim.at("amount_pence").get<qint64>()
                    : qRound64(claim.at("amount_pence").get<double>());
    // Empty for a missing currency as well as for one that is neither text nor number, so both
    // take the default.
    QString currency = claimField(claim, "currency");
    if (currency.isEmpty())
        currency = QStringLiteral("gbp");
    return isolatedNumber(wording, moneyExact(pence, currency));
}

QString claimIsolated(const QString& text) {
    // Looking at single UTF-16 units is enough, since each of these marks fits in one unit and no
    // half of a surrogate pair falls in the ranges. The first mark found wraps the whole text
    // once.
    for (const QChar mark : text) {
        const char16_t code = mark.unicode();
        // The first range holds the embeddings, the overrides and their closing mark, the second
        // the isolates and theirs. The single values are the left-to-right, right-to-left and
        // Arabic letter marks. Ordinary Persian letters are not among them, so plain Persian text
        // comes back unwrapped.
        if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0x200E ||
            code == 0x200F || code == 0x061C)
            return QChar(0x2068) + text + QChar(0x2069);
    }
    return text;
}

QString claimTimeText(const QString& time, const QString& wording) {
    QDateTime when = QDateTime::fromString(time, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(time, Qt::ISODate);
    // Covers an empty text too, so a claim without the field gives an empty time.
    if (!when.isValid())
        return time;
    // A time with an offset moves to the local zone: "2026-03-05T08:07:00Z" reads 09:07 one hour
    // ahead of UTC. A time without an offset is taken as local already and keeps its hour.
    const QDateTime local = when.toLocalTime();
    // The locale is fixed to "fa" for each Persian wording, and the digits are converted after
    // formatting.
    if (isClaimsPersian(wording))
        return persianDigits(LocalDateFormat::dateTime(QStringLiteral("fa"))->format(local));
    // The C locale keeps the month names English whatever the system's language is.
    return QLocale::c().toString(local, QStringLiteral("d MMM yyyy, HH:mm"));
}

} // namespace brenvik
