#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brenvik {

// A customer's voucher (referral food credit and the like).
struct Voucher {
    QString id{};
    QString kind{};
    QString state{};
    qint64 remainingPence = 0;
    std::optional<QDateTime> expiresAt{};

    static Voucher fromJson(const Json& value);
    // A referral credit that can still be spent at `now`.
    bool isReferralCredit(const QDateTime& now) const;
    bool operator==(const Voucher&) const = default;
};

// The rewards wording table: the Persian entry when the wording is Persian and has the key, else the English
// one. Wordings are "en", "fa" and "faDigits" (Persian with Persian digits).
QString rewardsWord(const QString& wording, const QString& key);

} // namespace brenvik
