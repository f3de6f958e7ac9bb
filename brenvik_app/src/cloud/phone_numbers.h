#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// Whom a phone line rings before (or instead of) the assistant: these roles and these people.
struct RingTo {
    QStringList roles{};
    QStringList users{};

    // {"roles": [...], "users": [...]}
    Json toJson() const;
};

// One of the business's phone numbers as the service describes it; read, never written back.
struct PhoneNumber {
    // Empty when the answer has none: such a number is shown but no request is made for it.
    QString id{};
    // E.164.
    QString number{};
    // "platform" (a number from the service) or "own" (from the business's own Twilio account).
    QString mode = QStringLiteral("platform");
    // "active", "payment", "pending", "provisioning", "failed", "error" or any other word.
    QString status = QStringLiteral("active");
    std::optional<QString> error{};
    // In the currency's minor unit: the renewal payment, else the price.
    std::optional<qint64> priceCents{};
    // Term length in months to its price in minor units.
    QMap<int, qint64> renewalTermPrices{};
    std::optional<QString> currency{};
    // In the device's time; none when absent or when the text does not parse.
    std::optional<QDateTime> paidUntil{};
    std::optional<QDateTime> periodEnd{};
    bool renewsMonthly = false;
    // None: the number has no line in the engine yet.
    std::optional<QString> runtime_line_id{};
    QString answer_mode = QStringLiteral("ai");
    // None: everyone who takes calls.
    std::optional<RingTo> ring_to{};

    bool hasId() const { return !id.isEmpty(); }
    bool isOwn() const { return mode == u"own"; }

    // Absent and null keys take their defaults. A typed key ("error", "currency", "runtime_line_id", the
    // prices, "renewal_term_prices") of the wrong kind throws SignedIn::invalidAnswer(); a "ring_to" that is
    // not an object is no RingTo.
    static PhoneNumber fromJson(const Json& json);
};

// A number kept after the business that held it was deleted.
struct KeptNumber {
    QString id{};
    QString number{};
    // In the device's time.
    QDateTime keepUntil{};

    // Throws SignedIn::invalidAnswer() for a record that is not an object or whose "keep_until" is not an
    // ISO-8601 date and time.
    static KeptNumber fromJson(const Json& json);
};

namespace PhoneNumbers {

// The answer of the numbers list.
struct Loaded {
    std::vector<PhoneNumber> numbers{};
    // None when the answer does not say.
    std::optional<bool> numbersAvailable{};
};

// GET /api/t/<tenant>/phone/numbers. An ApiException propagates; an entry that cannot be read fails the
// whole load.
QCoro::Task<Loaded> load(ControlApi& api, QString tenant);
// Only the numbers of load().
QCoro::Task<std::vector<PhoneNumber>> list(ControlApi& api, QString tenant);

} // namespace PhoneNumbers

// GET /api/t/<tenant>/phone/kept: the kept numbers in their order. An entry that cannot be read is left
// out (and logged) so that one bad date does not hide the others. An ApiException propagates.
QCoro::Task<std::vector<KeptNumber>> fetchKeptNumbers(ControlApi& api, QString tenant);

} // namespace brenvik
