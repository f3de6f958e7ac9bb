#pragma once

// The requests of the "Get paid online" page, each under "/api/t/{tenant}" with the tenant and every other
// id as one percent-encoded path segment. The account and website-mode requests may ask for step-up.

#include "brenvik_app/src/cloud/pages/payments/payments_records.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <vector>

namespace brenvik {

class ControlApi;

// GET "/payments".
QCoro::Task<WebsitePayments> loadWebsitePayments(ControlApi& api, QString tenantId);
// POST "/payments/connect" without a body: the provider's onboarding link.
QCoro::Task<QUrl> connectPayments(ControlApi& api, QString tenantId);
// POST "/payments/dashboard" without a body: the provider's payouts and bank details link.
QCoro::Task<QUrl> paymentsDashboardLink(ControlApi& api, QString tenantId);
// GET "/payments/website": the mode of the answer's "modes".
QCoro::Task<QString> loadWebsitePaymentMode(ControlApi& api, QString tenantId);
// PUT "/payments/website" {"mode"}: the mode now in force.
QCoro::Task<QString> saveWebsitePaymentMode(ControlApi& api, QString tenantId, QString mode);
// GET "/payments/list": the answer's "payments" in its order (none counts as empty).
QCoro::Task<std::vector<SitePayment>> loadSitePayments(ControlApi& api, QString tenantId);
// POST "/payments/{id}/refund" {}: the refunded payment. Sent once: a lost answer is not resent.
QCoro::Task<SitePayment> refundSitePayment(ControlApi& api, QString tenantId, QString paymentId);
// GET "/market/fees".
QCoro::Task<MarketFees> loadMarketFees(ControlApi& api, QString tenantId);
// GET "/market/links".
QCoro::Task<MarketLinks> loadMarketLinks(ControlApi& api, QString tenantId);

} // namespace brenvik
