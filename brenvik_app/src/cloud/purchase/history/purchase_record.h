#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

class ControlApi;

// One thing the business bought through the service (a number, a domain, a top-up), as the purchase
// history lists it.
struct PurchaseRecord {
    QString what{};
    QString currency = QStringLiteral("gbp");
    QString status{};
    // In the device's time; none when absent or unreadable.
    std::optional<QDateTime> at{};
    std::optional<QDateTime> refundedAt{};
    std::optional<qint64> amountCents{};
    std::optional<qint64> refundedCents{};
    std::optional<QString> reason{};
    // The payment provider's references by name ("payment", "checkout", ...), in the order sent.
    std::vector<std::pair<QString, QString>> references{};

    // An amount that is not a whole number fails the read (SignedIn::invalidAnswer()), as does a text
    // field or the references of the wrong kind.
    static PurchaseRecord fromJson(const Json& json);
};

// GET "/api/t/{tenant}/billing/purchases": its "purchases" in the order sent (none: empty). One unreadable
// purchase fails the whole list.
QCoro::Task<std::vector<PurchaseRecord>> purchases(ControlApi& api, QString tenantId);

} // namespace brenvik
