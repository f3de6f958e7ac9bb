#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/json/json.h"

namespace brenvik {

class ControlApi;

// One phone number of the person's businesses, which deleting the account would give up or keep.
struct DeletableNumber {
    QString number{};
    // The business the number belongs to.
    QString business{};
    std::optional<QDateTime> paidUntil{};
    bool renewsMonthly = false;

    // "number" and "business" as their text form (empty when absent), "paid_until" in the device's time
    // (none when absent or unreadable), "renews_monthly" only when exactly true.
    static DeletableNumber fromJson(const Json& object);
};

// What the cloud answered a deletion.
struct AccountDeletion {
    // The businesses closed with the account.
    QStringList businesses{};
    bool deleted = false;
};

// GET "/api/me/delete/numbers": the "numbers" list, none when absent. An element that is not an object makes
// the answer unusable (ApiException).
QCoro::Task<QList<DeletableNumber>> loadDeletableNumbers(ControlApi& api);

// POST "/api/me/delete" with the confirmation as typed and, when given, what becomes of the numbers
// ("delete" or "keep").
QCoro::Task<AccountDeletion> deleteAccount(ControlApi& api, QString confirmation,
                                           std::optional<QString> numbersChoice);

} // namespace brenvik
