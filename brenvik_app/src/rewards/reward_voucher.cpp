/*
 * Reads a customer's voucher from JSON, decides whether it is a referral credit that can still be
 * spent, and looks up the rewards wording. Reading is lenient: a value of the wrong type becomes
 * an empty or zero field instead of an error, and the spending check then works on those fields.
 */
#include "brenvik_app/src/rewards/reward_voucher.h"

#include "platform/json/json_fields.h"

#include <QHash>

namespace brenvik {

namespace {

namespace fields = platform::fields;

QString voucherText(const Json& object, const char* key) {
    return platform::stringOf(fields::member(object, key));
}

// Anything but a string, null included, gives no end, which isReferralCredit takes as a credit
// that does not run out.
std::optional<QDateTime> voucherEnd(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QString text = fields::trimmed(platform::stringOf(value));
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

using RewardsWordTable = QHash<QString, QString>;

const RewardsWordTable& rewardsWordsEnglish() {
    static const RewardsWordTable table{
        {QStringLiteral("no_results"),
         QStringLiteral(
             "No paid results in the last 30 days yet. No odds are claimed until results are available.")},
        {QStringLiteral("available"), QStringLiteral("Available")},
        {QStringLiteral("pending"), QStringLiteral("Pending")},
    };
    return table;
}

const RewardsWordTable& rewardsWordsPersian() {
    static const RewardsWordTable table{
        {QStringLiteral("no_results"),
         QStringLiteral("هنوز در ۳۰ روز گذشته نتیجهٔ پرداخت\u200Cشده\u200Cای نبوده است. تا وقتی نتیجه\u200Cای "
                        "نباشد، ادعایی دربارهٔ شانس نمی\u200Cشود.")},
        {QStringLiteral("available"), QStringLiteral("موجود")},
        {QStringLiteral("pending"), QStringLiteral("در انتظار")},
    };
    return table;
}

} // namespace

Voucher Voucher::fromJson(const Json& value) {
    Voucher voucher;
    // The default voucher has an empty kind, so isReferralCredit refuses it.
    if (!value.is_object())
        return voucher;
    voucher.id = voucherText(value, "id");
    voucher.kind = voucherText(value, "kind");
    voucher.state = voucherText(value, "state");
    const Json& remaining = fields::member(value, "remaining_pence");
    // An amount that is not a number counts as 0, and so as nothing left to spend.
    voucher.remainingPence = remaining.is_number() ? fields::truncatedInteger(remaining) : 0;
    voucher.expiresAt = voucherEnd(fields::member(value, "expires_at"));
    return voucher;
}

bool Voucher::isReferralCredit(const QDateTime& now) const {
    if (kind != QLatin1String("referral_referrer"))
        return false;
    if (state != QLatin1String("available") && state != QLatin1String("pending"))
        return false;
    if (remainingPence <= 0)
        return false;
    // The end itself is already too late: with 500 pence left and an end at 12:00:00, the credit
    // counts at 11:59:59 but not at 12:00:00.
    return !expiresAt || *expiresAt > now;
}

QString rewardsWord(const QString& wording, const QString& key) {
    // Both Persian wordings read the Persian table; its entries already carry Persian digits.
    if (wording == QLatin1String("fa") || wording == QLatin1String("faDigits")) {
        const RewardsWordTable& persian = rewardsWordsPersian();
        const auto found = persian.constFind(key);
        if (found != persian.constEnd())
            return *found;
    }
    // A key missing from the English table as well comes back unchanged, so "expired" yields
    // "expired" in any wording.
    return rewardsWordsEnglish().value(key, key);
}

} // namespace brenvik
