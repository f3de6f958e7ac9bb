#pragma once

#include "brenvik_app/src/prefs.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace brenvik {
class ControlApi;
}

namespace brenvik::market {

// The receipts of table orders that links handed to this device: their claim tokens wait in the
// preference list of table claims (the newest 10) and are claimed one by one once the customer is signed
// in. A token refused for good is dropped; one that got no answer, 429, a server error or a receipt that
// cannot be read stays for the next run. Owned by the customer session; the client must outlive it.
class TableClaims : public platform::Notifier {
    Q_OBJECT
public:
    TableClaims(ControlApi& controlApi, Prefs prefs, std::function<bool()> signedIn);

    // Receipts claimed since this object was made; listeners are notified on each.
    int claimedReceipts() const { return _claimed; }
    bool claimingReceipts() const { return _claiming; }

    // Moves the token to the end of the stored list (the oldest beyond 10 drop out) and, when signed in,
    // claims the stored receipts.
    QCoro::Task<void> claimTable(QString token);
    // Claims every stored token in order. A token stored while the run goes on survives its final save and
    // waits for the next run. A second call while one runs returns at once; a failed save comes out here.
    QCoro::Task<void> claimReceipts();

private:
    ControlApi& _controlApi;
    Prefs _prefs;
    std::function<bool()> _signedIn;
    int _claimed = 0;
    bool _claiming = false;
};

} // namespace brenvik::market
