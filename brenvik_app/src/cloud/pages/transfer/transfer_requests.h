#pragma once

#include "brenvik_app/src/cloud/business_requests.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

class ControlApi;

// The version of the terms a new owner accepts by taking a business.
inline constexpr const char* kTransferTermsVersion = "2026-10-26";

// The owner's view of handing the business on: the running transfer, whether a new one may start, what
// stops one, the identity-check methods the cloud allows and the days a transfer waits.
struct TransferView {
    std::optional<BusinessTransfer> transfer{};
    bool canStart = false;
    QStringList blocked{};
    QStringList methods{QStringLiteral("email")};
    qint64 waitDays = 7;

    // A value of the wrong kind (blocked items that are not objects, methods that are not texts, a number of
    // days that is not whole) throws SignedIn::invalidAnswer().
    static TransferView fromJson(const Json& json);
};

// The owner proved again who they are, as the identity re-check answered; sent with the start and dropped.
struct TransferProof {
    QString code{};
    std::optional<QString> freshToken{};
    QString method{};
    std::optional<QString> password{};
};

// GET "/api/t/{tenant}/transfer".
QCoro::Task<TransferView> loadTransferView(ControlApi& api, QString tenantId);
// POST "/api/t/{tenant}/transfer" with {"toEmail", "toName" (only when not empty), "password" and
// "freshToken" (only when given), "method", "code"}: the answer's object "transfer".
QCoro::Task<BusinessTransfer> startTransfer(ControlApi& api, QString tenantId, TransferProof proof,
                                            QString toEmail, QString toName);
// DELETE "/api/t/{tenant}/transfer"; the answer is not read.
QCoro::Task<void> cancelTransfer(ControlApi& api, QString tenantId);
// POST "/api/me/transfers/{id}/accept" with {"termsVersion", "token" (only when given and not empty),
// "keepStaffHelp": true (only when chosen)}: the answer's object "transfer".
QCoro::Task<BusinessTransfer> acceptTransferOffer(ControlApi& api, QString transferId, bool keepStaffHelp,
                                                  std::optional<QString> token);
// POST "/api/me/transfers/{id}/decline"; the answer is not read.
QCoro::Task<void> declineTransferOffer(ControlApi& api, QString transferId);

} // namespace brenvik
