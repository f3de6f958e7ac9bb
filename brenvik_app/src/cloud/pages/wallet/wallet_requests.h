#pragma once

#include "brenvik_app/src/cloud/pages/wallet/wallet_limits.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_records.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {

class ControlApi;

// The wallet's requests, through ControlApi::_request (signed in, one retry after renewing the tokens, the
// step-up prompt allowed) with the tenant percent-encoded as one path segment. Failures come out as
// ApiException, an answer the reader refuses as SignedIn::invalidAnswer().
namespace wallet_api {

// GET "/api/t/{tenant}/wallet".
QCoro::Task<BusinessWallet> wallet(ControlApi& api, QString tenant);
// PUT "/api/t/{tenant}/wallet/controls" with all three limits (null for none); the answer is not read.
QCoro::Task<void> saveControls(ControlApi& api, QString tenant, WalletLimitValues limits);

} // namespace wallet_api

} // namespace brenvik
