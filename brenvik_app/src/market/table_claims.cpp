/*
 * Keeps receipt claim tokens in the preferences and trades them for receipts when the customer is
 * signed in. claimTable() stores a token first and then starts claimReceipts(), so the token
 * outlasts a failed claim. A run works on a copy of the list and merges its result with whatever
 * was stored meanwhile.
 */
#include "brenvik_app/src/market/table_claims.h"

#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/table_api.h"
#include "brenvik_environment/api_exception.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace brenvik::market {

namespace {
Q_LOGGING_CATEGORY(tableClaimsLog, "brenvik.market.table")
} // namespace

TableClaims::TableClaims(ControlApi& controlApi, Prefs prefs, std::function<bool()> signedIn)
    : _controlApi(controlApi)
    , _prefs(std::move(prefs))
    , _signedIn(std::move(signedIn)) {}

QCoro::Task<void> TableClaims::claimTable(QString token) {
    // The object can be destroyed while the coroutine is suspended, so members are touched after
    // an await only once this pointer has been tested.
    const QPointer<TableClaims> self(this);
    QStringList stored = _prefs.tableClaims();
    stored.removeAll(token);
    stored.append(token);
    QCoro::Task<void> saving = _prefs.setTableClaims(std::move(stored));
    co_await std::move(saving);
    if (!self || !_signedIn())
        co_return;
    QCoro::Task<void> claiming = claimReceipts();
    co_await std::move(claiming);
}

QCoro::Task<void> TableClaims::claimReceipts() {
    const QStringList tokens = _prefs.tableClaims();
    if (!_signedIn() || tokens.isEmpty() || _claiming)
        co_return;
    const QPointer<TableClaims> self(this);
    // Set before the first await, so an overlapping call sees it and returns instead of claiming
    // the same tokens twice.
    _claiming = true;
    TableApi table(_controlApi);
    QStringList kept;
    for (const QString& token : tokens) {
        try {
            QCoro::Task<TableReceipt> claiming = table.claimReceipt(token);
            co_await std::move(claiming);
            // Leaving here skips the final save, so the run's tokens are still in the preferences.
            if (!self)
                co_return;
            ++_claimed;
            notifyListeners();
        } catch (const ApiException& error) {
            if (!self)
                co_return;
            // The status only: a claim token is a credential to the receipt.
            if (claimRefusedForGood(error.status())) {
                qCInfo(tableClaimsLog) << "a receipt claim was refused with status" << error.status();
            } else {
                qCInfo(tableClaimsLog)
                    << "a receipt claim failed with status" << error.status() << "; kept for a later try";
                kept.append(token);
            }
        } catch (const std::exception&) {
            if (!self)
                co_return;
            qCInfo(tableClaimsLog) << "a claimed receipt could not be read; kept for a later try";
            kept.append(token);
        }
    }
    // The list is read again because claimTable() may have added to it during the awaits. With a
    // run over A and B, C stored meanwhile and B to be retried, the saved list is C, B.
    QStringList next;
    for (const QString& token : _prefs.tableClaims()) {
        if (!tokens.contains(token))
            next.append(token);
    }
    next.append(kept);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> saving = _prefs.setTableClaims(std::move(next));
        co_await std::move(saving);
    } catch (...) {
        // The error is held back until _claiming is cleared; otherwise a failed save would block
        // later runs of this object.
        failure = std::current_exception();
    }
    if (self)
        _claiming = false;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brenvik::market

#include "moc_table_claims.cpp"
