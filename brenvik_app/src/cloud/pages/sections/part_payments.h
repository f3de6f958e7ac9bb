#pragma once

#include "brenvik_app/src/cloud/pages/sections/order_services.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

class ControlApi;

// One part of an in-person bill on its way: how it is paid ("cash" or "card_elsewhere"), its pence and the
// request id it goes under.
struct PartAttempt {
    QString method{};
    qint64 pence = 0;
    QString request{};
};

// The part payments of one open bill, one at a time. A part that failed keeps its request id when the same
// part (method, pence, bill) is sent again, so the service records it once however often it arrived; any
// other part gets a new id. The pages own the sending; this only decides what goes under which id.
class PartPayments {
public:
    bool paying() const { return _paying; }
    // The request id of the part that failed and may be sent again; empty for none.
    const QString& pendingRequest() const { return _request; }

    // The attempt to send now; none while another part is on its way.
    std::optional<PartAttempt> begin(const Bill& bill, const QString& method, qint64 pence);
    // The attempt answered: a paid part's id is done with, a failed one's is kept for its resend.
    void finish(bool paid);
    // Another bill is shown: a kept id is dropped.
    void forget();

private:
    bool _paying = false;
    QString _request{};
    QString _requestFor{};
};

// The attempt through PayInPersonBills by its method; the bill after it.
QCoro::Task<Bill> sendPart(ControlApi& api, QString tenant, Bill bill, PartAttempt attempt);

} // namespace brenvik
