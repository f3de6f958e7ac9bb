#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/billing.h"

namespace brenvik {

namespace {

// An id as one path segment: "/" or "?" in it can never reach another route. Dots are left as they are by
// the encoding (and QUrl decodes "%2E" back), so an empty, "." or ".." id would name another path; no
// business or checkout has one, so the request is refused before it is sent.
QString billingPathSegment(const QString& id) {
    if (id.isEmpty() || id == QStringLiteral(".") || id == QStringLiteral(".."))
        throw ApiException(
            0, QStringLiteral("client_error"),
            QStringLiteral("Brenvik could not complete this request. Please try again. If this "
                           "continues, contact support."));
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString billingTenantPath(const QString& tenantId, const QString& rest) {
    return QStringLiteral("/api/t/") + billingPathSegment(tenantId) + rest;
}

// The plan catalogue is the same for everyone, and the plans screen shows it before the person has a
// business: a bearer token would tell the cloud nothing.
RequestOptions catalogueRequest() {
    RequestOptions options;
    options.signedIn = false;
    return options;
}

} // namespace

QCoro::Task<Billing> ControlApi::billing(QString tenantId) {
    // An answer that cannot be read must not pass for the empty one, which reads as active billing.
    RequestOptions options;
    options.objectAnswer = true;
    auto request = _request(QByteArrayLiteral("GET"), billingTenantPath(tenantId, QStringLiteral("/billing")),
                            std::move(options));
    const Json answer = co_await std::move(request);
    co_return Billing::fromJson(answer);
}

QCoro::Task<PlanCatalogue> plans(ControlApi& api) {
    auto request =
        api._request(QByteArrayLiteral("GET"), QStringLiteral("/api/billing/plans"), catalogueRequest());
    const Json answer = co_await std::move(request);
    PlanCatalogue catalogue;
    for (const Json& plan : answer_fields::objectListOrNull(answer, "plans"))
        catalogue.plans.push_back(Plan::fromJson(plan));
    for (const Json& plan : answer_fields::objectListOrNull(answer, "websitePlans"))
        catalogue.websitePlans.push_back(Plan::fromJson(plan));
    if (const Json& terms = answer_fields::objectOrNull(answer, "terms"); !terms.is_null())
        catalogue.terms = Terms::fromJson(terms);
    co_return catalogue;
}

QCoro::Task<std::vector<MinutePack>> minutePacks(ControlApi& api) {
    auto request = api._request(QByteArrayLiteral("GET"), QStringLiteral("/api/billing/minute-packs"),
                                catalogueRequest());
    const Json answer = co_await std::move(request);
    std::vector<MinutePack> packs;
    for (const Json& pack : answer_fields::objectListOrNull(answer, "packs"))
        packs.push_back(MinutePack::fromJson(pack));
    co_return packs;
}

QCoro::Task<CheckoutResult> checkoutResult(ControlApi& api, QString tenantId, QString checkoutId) {
    auto request = api._request(
        QByteArrayLiteral("GET"),
        billingTenantPath(tenantId, QStringLiteral("/billing/checkout/") + billingPathSegment(checkoutId)));
    const Json answer = co_await std::move(request);
    co_return CheckoutResult::fromJson(answer);
}

QCoro::Task<std::optional<QDateTime>> cancelBilling(ControlApi& api, QString tenantId, QString what,
                                                    std::optional<QString> id) {
    RequestOptions options;
    Json body{{"what", platform::toStdString(what)}};
    if (id)
        body["id"] = platform::toStdString(*id);
    options.body = std::move(body);
    auto request =
        api._request(QByteArrayLiteral("POST"),
                     billingTenantPath(tenantId, QStringLiteral("/billing/cancel")), std::move(options));
    const Json answer = co_await std::move(request);
    co_return answer_fields::localDate(answer, "endsAt");
}

QCoro::Task<QUrl> purchaseInBrowser(ControlApi& api, QString tenantId, BrowserPurchase purchase) {
    Json body{{"tenant", platform::toStdString(tenantId)}, {"kind", platform::toStdString(purchase.kind)}};
    if (purchase.plan)
        body["plan"] = platform::toStdString(*purchase.plan);
    if (purchase.asset)
        body["asset"] = platform::toStdString(*purchase.asset);
    if (purchase.quantity)
        body["quantity"] = *purchase.quantity;
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/purchase-browser"),
                                std::move(options));
    const Json answer = co_await std::move(request);
    co_return QUrl(answer_fields::textOr(answer, "url"), QUrl::StrictMode);
}

} // namespace brenvik
