#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

class ControlApi;

// The settings a change of the alerts may name; what it leaves unset stays as it was.
struct OrderAlertsChange {
    std::optional<bool> ring{};
    std::optional<bool> bookingRequiresApproval{};
    std::optional<qint64> bookingApprovalMinutes{};
    std::optional<qint64> remindAfterSeconds{};
    std::optional<bool> phoneCall{};
    std::optional<qint64> callAfterMinutes{};
    std::optional<QStringList> numbers{};
};

// How a business is alerted to new orders and bookings that wait for its answer, as the cloud keeps it.
struct OrderAlerts {
    bool ring = true;
    bool bookingRequiresApproval = false;
    qint64 bookingApprovalMinutes = 1440;
    // Carried through unchanged: nothing shows or edits it.
    std::optional<qint64> acceptMinutes{};
    qint64 remindAfterSeconds = 60;
    bool phoneCall = true;
    qint64 callAfterMinutes = 2;
    QStringList numbers{};
    // The service's own facts, read and kept but never sent back.
    bool callsAvailable = false;
    qint64 platformAcceptMinutes = 5;

    // Missing and null keys take their defaults; "ring" and "phone_call" are off only for false, the
    // approval only on for true; numbers with a fraction are cut toward zero. A number key holding another
    // kind of value, or "numbers" that is not a list, throws SignedIn::invalidAnswer().
    static OrderAlerts fromJson(const Json& json);
    // The eight settings in their wire order, "accept_minutes" null when unset, the numbers trimmed and the
    // empty ones left out.
    Json toJson() const;
    // A copy with the named settings changed; the service's facts and the accept minutes always carry over.
    OrderAlerts copyWith(const OrderAlertsChange& change) const;

    bool operator==(const OrderAlerts&) const = default;
};

// GET "/api/t/{tenant}/order-alerts".
QCoro::Task<OrderAlerts> orderAlerts(ControlApi& api, QString tenantId);
// PUT "/api/t/{tenant}/order-alerts" with the settings in `body` (all of them or only some); the stored
// alerts the service answers.
QCoro::Task<OrderAlerts> saveOrderAlerts(ControlApi& api, QString tenantId, Json body);

} // namespace brenvik
