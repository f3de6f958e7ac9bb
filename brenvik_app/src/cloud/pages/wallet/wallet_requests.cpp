/*
 * Sends the wallet's two requests and turns the read answer into records.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_requests.h"

#include "brenvik_app/src/cloud/api.h"

namespace brenvik::wallet_api {

// The coroutine keeps its own copy of `tenant` but just a reference to `api`, so `api` must
// outlive the task; saveControls has the same rule.
QCoro::Task<BusinessWallet> wallet(ControlApi& api, QString tenant) {
    QCoro::Task<Json> request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/wallet")));
    const Json answer = co_await std::move(request);
    co_return BusinessWallet::fromJson(answer);
}

QCoro::Task<void> saveControls(ControlApi& api, QString tenant, WalletLimitValues limits) {
    RequestOptions options;
    options.body = wallet_limits::controlsBody(limits);
    QCoro::Task<Json> request = api._request(
        QByteArrayLiteral("PUT"), tenantPath(tenant, QStringLiteral("/wallet/controls")), std::move(options));
    co_await std::move(request);
}

} // namespace brenvik::wallet_api
