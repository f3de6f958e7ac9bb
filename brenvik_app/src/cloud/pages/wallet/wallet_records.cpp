/*
 * Turns the wallet answer into a BusinessWallet. BusinessWallet::fromJson walks the answer from
 * the top and hands each nested object to a reader for that record, and those readers fetch their
 * fields through small helpers that check presence and type. A refused field throws through
 * walletUnreadable, so a caller gets a complete wallet or an exception, not a half-filled one. The
 * used units are the lenient part: they may be missing without failing the rest. The members at
 * the end answer questions about a wallet already read and do not touch the JSON.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_records.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"

#include <QRegularExpression>

#include <algorithm>

namespace brenvik {

namespace {

// Ceiling for a gift's units. It lies far below 2^53, so giftRemaining can turn the units into a
// double without losing a digit.
constexpr qint64 kWalletMostGiftUnits = 1'000'000'000'000;

// Being noreturn lets the helpers below go straight on to use a value after a failed check, with
// no dummy return.
[[noreturn]] void walletUnreadable() {
    throw SignedIn::invalidAnswer();
}

// A null value counts as present here and is refused by the type check of the caller. The
// reference points into `object`, which must outlive it.
const Json& walletRequired(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        walletUnreadable();
    return *found;
}

// Absent and null are the same.
const Json* walletMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

QString walletText(const Json& object, const char* key) {
    const Json& value = walletRequired(object, key);
    if (!value.is_string())
        walletUnreadable();
    return platform::toQString(value.get<std::string>());
}

// A number that integerOrNone gives nothing for is read as 0; a value that is no number at all
// fails the answer.
qint64 walletWholeNumber(const Json& value) {
    if (!value.is_number())
        walletUnreadable();
    return answer_fields::integerOrNone(value).value_or(0);
}

qint64 walletInteger(const Json& object, const char* key) {
    return walletWholeNumber(walletRequired(object, key));
}

// Absence is allowed but a wrong type is not: null gives none, while the text "5" still fails the
// answer.
std::optional<qint64> walletOptionalInteger(const Json& object, const char* key) {
    const Json* value = walletMember(object, key);
    if (!value)
        return std::nullopt;
    return walletWholeNumber(*value);
}

// An ISO-8601 date ("2026-05-01") or date-time ("2026-05-01T10:00:00.000Z", "+01:00" offsets); anything else,
// an impossible day or hour included, fails the answer.
QDateTime walletMomentOf(const Json& value) {
    static const QRegularExpression shape(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}(T[0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]{1,9})?)?(Z|[+-][0-"
                       "9]{2}:?[0-9]{2})?)?$"));
    if (!value.is_string())
        walletUnreadable();
    const QString text = platform::toQString(value.get<std::string>());
    if (!shape.match(text).hasMatch())
        walletUnreadable();
    QDateTime moment;
    // Any matching text with a time part has at least 16 characters, so a length of ten can be
    // nothing but a bare date. It becomes midnight UTC, whatever the device's time zone.
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            moment = date.startOfDay(Qt::UTC);
    } else {
        // Qt reads a date-time without "Z" or an offset as local time.
        moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    // The pattern checks digits, not the calendar: "2026-02-30" matches it, yet gives an invalid
    // QDate, leaves `moment` unset and is refused here.
    if (!moment.isValid())
        walletUnreadable();
    return moment;
}

QDateTime walletMoment(const Json& object, const char* key) {
    return walletMomentOf(walletRequired(object, key));
}

// A list of objects, or empty when absent or null.
const Json& walletObjectList(const Json& object, const char* key) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Json none = Json::array();
    const Json* value = walletMember(object, key);
    if (!value)
        return none;
    if (!value->is_array())
        walletUnreadable();
    // Checking the items here is why the gift, alert and activity readers do not check for an
    // object themselves.
    for (const Json& item : *value) {
        if (!item.is_object())
            walletUnreadable();
    }
    return *value;
}

// An object, or none when absent or null.
const Json* walletOptionalObject(const Json& object, const char* key) {
    const Json* value = walletMember(object, key);
    if (value && !value->is_object())
        walletUnreadable();
    return value;
}

// Balances are the values of an object and do not pass through walletObjectList, so this reader
// makes its own object check.
WalletBalance walletBalanceOf(const Json& json) {
    if (!json.is_object())
        walletUnreadable();
    WalletBalance balance;
    balance.available = walletInteger(json, "available");
    balance.reserved = walletInteger(json, "reserved");
    if (const Json* expiry = walletMember(json, "nextExpiry"))
        balance.nextExpiry = walletMomentOf(*expiry);
    return balance;
}

WalletGift walletGiftOf(const Json& json) {
    WalletGift gift;
    gift.asset = walletText(json, "asset");
    // Without details the field stays an empty object, so later lookups by key simply find
    // nothing.
    if (const Json* details = walletOptionalObject(json, "details"))
        gift.details = *details;
    if (const Json* seconds = walletMember(json, "remaining_seconds")) {
        if (!seconds->is_number())
            walletUnreadable();
        gift.remainingSeconds = seconds->get<double>();
    }
    const qint64 remaining = walletInteger(json, "remaining");
    const qint64 reserved = walletInteger(json, "reserved");
    // Both are held within the integers' range, so the difference is worked out without overflow.
    const long double left = (long double)remaining - (long double)reserved;
    // Clamping comes before the cast, so the result fits the integer. With 5 remaining and 8
    // reserved the difference is -3 and the gift holds 0 units.
    gift.units = qint64(std::clamp<long double>(left, 0, kWalletMostGiftUnits));
    gift.expiresAt = walletMoment(json, "expires_at");
    // Presence alone decides. The value is not parsed, so any value but null marks the gift as
    // revoked.
    gift.revoked = walletMember(json, "revoked_at") != nullptr;
    return gift;
}

WalletAlert walletAlertOf(const Json& json) {
    WalletAlert alert;
    alert.asset = walletText(json, "asset");
    alert.kind = walletText(json, "kind");
    alert.createdAt = walletMoment(json, "created_at");
    return alert;
}

WalletActivity walletActivityOf(const Json& json) {
    WalletActivity row;
    row.asset = walletText(json, "asset");
    row.kind = walletText(json, "kind");
    // A row without a source keeps an empty one, which walletActivityText words as a plain
    // addition.
    if (const Json* source = walletMember(json, "source")) {
        if (!source->is_string())
            walletUnreadable();
        row.source = platform::toQString(source->get<std::string>());
    }
    row.units = walletInteger(json, "units");
    row.day = walletMoment(json, "day");
    return row;
}

// Missing committed amounts become 0, but missing limits stay none, because a limit of 0 and no
// limit mean different things.
WalletControls walletControlsOf(const Json& json) {
    WalletControls controls;
    controls.tokensCommitted = walletOptionalInteger(json, "tokensCommitted").value_or(0);
    controls.tokenLimit = walletOptionalInteger(json, "tokenLimit");
    controls.minuteSecondsCommitted = walletOptionalInteger(json, "minuteSecondsCommitted").value_or(0);
    controls.minuteSecondLimit = walletOptionalInteger(json, "minuteSecondLimit");
    controls.purchaseCommittedPence = walletOptionalInteger(json, "purchaseCommittedPence").value_or(0);
    controls.purchaseLimitPence = walletOptionalInteger(json, "purchaseLimitPence");
    return controls;
}

bool walletDayAsset(const QString& asset) {
    return asset == u"plan_days" || asset == u"website_days" || asset == u"trial_days";
}

} // namespace

// Assets other than these two share the subject "Top-up": "sms_texts" with "usage_80" gives
// "Top-up monthly limit is at 80%."
QString WalletAlert::message() const {
    QString subject = QStringLiteral("Top-up");
    if (asset == u"tokens")
        subject = QStringLiteral("AI credit");
    else if (asset == u"minute_seconds")
        subject = QStringLiteral("Call minute");
    if (kind == u"balance_low")
        return subject + QStringLiteral(" balance is low (20% or less available).");
    if (kind == u"balance_empty")
        return subject + QStringLiteral(" balance has no available units.");
    if (kind == u"usage_80" || kind == u"spending_80")
        return subject + QStringLiteral(" monthly limit is at 80%.");
    if (kind == u"usage_100" || kind == u"spending_100")
        return subject + QStringLiteral(" monthly limit has been reached.");
    return subject + QStringLiteral(" balance needs attention.");
}

// The answer has two levels: usage, revision, time, balances and gifts sit inside "wallet", while
// controls, alerts and activity sit beside it.
BusinessWallet BusinessWallet::fromJson(const Json& json) {
    if (!json.is_object())
        walletUnreadable();
    const Json& inner = walletRequired(json, "wallet");
    if (!inner.is_object())
        walletUnreadable();
    BusinessWallet wallet;
    if (const Json* usage = walletOptionalObject(inner, "usage")) {
        const auto units = usage->find("units");
        if (units != usage->end() && units->is_object()) {
            QMap<QString, qint64> used;
            for (const auto& [asset, value] : units->items()) {
                // Entries that are not numbers are skipped instead of failing the answer. An empty
                // map therefore differs from none: the units were sent, but none could be read.
                if (value.is_number())
                    used.insert(platform::toQString(asset), answer_fields::integerOrNone(value).value_or(0));
            }
            wallet.usedUnits = std::move(used);
        }
    }
    wallet.revision = walletInteger(inner, "revision");
    wallet.asOf = walletMoment(inner, "asOf");
    const Json& balances = walletRequired(inner, "balances");
    if (!balances.is_object())
        walletUnreadable();
    wallet.balances.reserve(balances.size());
    for (const auto& [asset, value] : balances.items())
        wallet.balances.emplace_back(platform::toQString(asset), walletBalanceOf(value));
    for (const Json& item : walletObjectList(inner, "gifts"))
        wallet.gifts.push_back(walletGiftOf(item));
    // Without controls the default record stays, and its anyLimit() is false.
    if (const Json* controls = walletOptionalObject(json, "controls"))
        wallet.controls = walletControlsOf(*controls);
    for (const Json& item : walletObjectList(json, "alerts"))
        wallet.alerts.push_back(walletAlertOf(item));
    const Json& activity = walletObjectList(json, "activity");
    wallet.activity.reserve(activity.size());
    for (const Json& item : activity)
        wallet.activity.push_back(walletActivityOf(item));
    return wallet;
}

// The pointer leads into `balances`, so it is valid only while the wallet lives and that vector is
// unchanged.
const WalletBalance* BusinessWallet::balance(const QString& asset) const {
    for (const auto& [key, balance] : balances) {
        if (key == asset)
            return &balance;
    }
    return nullptr;
}

// A gift expiring exactly at asOf already counts as expired. For day assets 129,600 seconds give
// 1.5 days; for other assets the seconds are ignored and the units count.
double BusinessWallet::giftRemaining(const WalletGift& gift) const {
    if (gift.revoked || gift.expiresAt <= asOf)
        return 0;
    if (gift.remainingSeconds && walletDayAsset(gift.asset))
        return *gift.remainingSeconds / 86'400;
    return double(gift.units);
}

} // namespace brenvik
