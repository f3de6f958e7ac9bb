/*
 * Ties a request id to one part of a bill, from begin to finish, and sends the part by its method.
 */
#include "brenvik_app/src/cloud/pages/sections/part_payments.h"

#include <QUuid>

namespace brenvik {

std::optional<PartAttempt> PartPayments::begin(const Bill& bill, const QString& method, qint64 pence) {
    if (_paying)
        return std::nullopt;
    // 1250 pence in cash on bill b7 give "cash:1250:b7". A change to any of the three makes
    // another part, and so a new id.
    const QString part = method + u':' + QString::number(pence) + u':' + bill.id;
    if (_request.isEmpty() || _requestFor != part) {
        _request = QUuid::createUuid().toString(QUuid::WithoutBraces);
        _requestFor = part;
    }
    _paying = true;
    return PartAttempt{method, pence, _request};
}

void PartPayments::finish(bool paid) {
    _paying = false;
    if (paid)
        forget();
}

void PartPayments::forget() {
    _request.clear();
    _requestFor.clear();
}

QCoro::Task<Bill> sendPart(ControlApi& api, QString tenant, Bill bill, PartAttempt attempt) {
    // Any method other than "cash" is sent as a card payment.
    if (attempt.method == QLatin1String("cash"))
        return PayInPersonBills::cash(api, std::move(tenant), bill.id, attempt.pence,
                                      std::move(attempt.request));
    return PayInPersonBills::cardElsewhere(api, std::move(tenant), bill.id, attempt.pence,
                                           std::move(attempt.request));
}

} // namespace brenvik
