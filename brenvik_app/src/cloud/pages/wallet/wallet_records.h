#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

// The records of the business wallet (GET "/api/t/{tenant}/wallet"). Amounts are whole numbers in the
// asset's own unit: "tokens" in millionths of a pound, "minute_seconds" in seconds, "sms_pence" and
// "number_pence" in pence, "sms_texts" in texts, the day assets in days. The reader is strict: a missing
// required key, a value of the wrong type, a list item that is not an object or a date-time that does not
// parse fails the whole answer with SignedIn::invalidAnswer().

// What is left of one kind of credit.
struct WalletBalance {
    qint64 available = 0;
    // Held while AI work finishes.
    qint64 reserved = 0;
    // When the next part of the balance expires.
    std::optional<QDateTime> nextExpiry{};

    bool operator==(const WalletBalance&) const = default;
};

// Credit the business was given.
struct WalletGift {
    QString asset{};
    // May hold "plan", "feature" and "basisPoints" (hundredths of a percent).
    Json details = Json::object();
    // Set for gifts of time.
    std::optional<double> remainingSeconds{};
    // Remaining less reserved, held within 0 .. 1,000,000,000,000.
    qint64 units = 0;
    QDateTime expiresAt{};
    bool revoked = false;

    bool operator==(const WalletGift&) const = default;
};

// A billing alert. Its sentence exists in English only.
struct WalletAlert {
    QString asset{};
    QString kind{};
    QDateTime createdAt{};

    QString message() const;
    bool operator==(const WalletAlert&) const = default;
};

// A row of the wallet's log of credit added and used.
struct WalletActivity {
    QString asset{};
    // "used", "expired", "removed" (a gift taken back) or another kind for an addition.
    QString kind{};
    // Where an addition came from: "purchase", "gift", "plan", "trial", "reward", "refund" or another.
    QString source{};
    // Negative when credit was used or removed.
    qint64 units = 0;
    QDateTime day{};

    bool operator==(const WalletActivity&) const = default;
};

// The month's spending limits and what is committed against them; a limit that is none means no limit.
struct WalletControls {
    qint64 tokensCommitted = 0;
    std::optional<qint64> tokenLimit{};
    qint64 minuteSecondsCommitted = 0;
    std::optional<qint64> minuteSecondLimit{};
    // Top-up purchases, in pence.
    qint64 purchaseCommittedPence = 0;
    std::optional<qint64> purchaseLimitPence{};

    bool anyLimit() const { return tokenLimit || minuteSecondLimit || purchaseLimitPence; }
    bool operator==(const WalletControls&) const = default;
};

struct BusinessWallet {
    // This month's used units by asset; none when the answer's "usage" has no "units" object.
    std::optional<QMap<QString, qint64>> usedUnits{};
    qint64 revision = 0;
    QDateTime asOf{};
    // In the answer's key order, which is the display order.
    std::vector<std::pair<QString, WalletBalance>> balances{};
    std::vector<WalletGift> gifts{};
    WalletControls controls{};
    // Newest first, as sent.
    std::vector<WalletAlert> alerts{};
    std::vector<WalletActivity> activity{};

    static BusinessWallet fromJson(const Json& json);

    // The balance of the asset, or none.
    const WalletBalance* balance(const QString& asset) const;
    // What the gift still holds, judged against asOf: 0 when revoked or expired, days for a gift of plan,
    // website or trial days that counts its time in seconds, else its units.
    double giftRemaining(const WalletGift& gift) const;

    bool operator==(const BusinessWallet&) const = default;
};

} // namespace brenvik
