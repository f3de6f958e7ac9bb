#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace brenvik {

class ControlApi;

// One way the service can charge commission on the collection orders of the business's own customers.
struct OwnCustomerFeeChoice {
    QString mode{};
    QString text{};

    bool operator==(const OwnCustomerFeeChoice&) const = default;
};

// How the service charges commission on the collection orders of the customers the business brought, with
// the choices it offers, all worded by the service.
struct OwnCustomerFee {
    QString mode = QStringLiteral("percent");
    QString text{};
    std::vector<OwnCustomerFeeChoice> choices{};
    QString note{};

    // Values of any JSON type are taken in their text form; choices that are not objects are skipped.
    static OwnCustomerFee fromJson(const Json& json);

    bool operator==(const OwnCustomerFee&) const = default;
};

// GET "/api/t/{tenant}/own-customer-fee".
QCoro::Task<OwnCustomerFee> ownCustomerFee(ControlApi& api, QString tenantId);
// PUT "/api/t/{tenant}/own-customer-fee" with {"mode"}; the fee the service now charges.
QCoro::Task<OwnCustomerFee> setOwnCustomerFee(ControlApi& api, QString tenantId, QString mode);

} // namespace brenvik
