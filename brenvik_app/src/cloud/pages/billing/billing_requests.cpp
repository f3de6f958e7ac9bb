/*
 * Each coroutine sends one billing request under the tenant's path, awaits the JSON answer and
 * converts it to a typed result. An exception from the request is not caught here and reaches the
 * awaiting caller.
 */
#include "brenvik_app/src/cloud/pages/billing/billing_requests.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"

namespace brenvik {

// `api` is held by reference across the await, so it must outlive the task.
QCoro::Task<Usage> billingUsage(ControlApi& api, QString tenantId) {
    auto request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/billing/usage")));
    const Json answer = co_await std::move(request);
    co_return Usage::fromJson(answer);
}

QCoro::Task<QUrl> buyMinutes(ControlApi& api, QString tenantId, QString packCode) {
    RequestOptions options;
    options.body = Json{{"pack", platform::toStdString(packCode)}};
    auto request = api._request(QByteArrayLiteral("POST"),
                                tenantPath(tenantId, QStringLiteral("/billing/minutes")), std::move(options));
    const Json answer = co_await std::move(request);
    // Strict parsing turns malformed text into an invalid QUrl rather than correcting it.
    co_return QUrl(answer_fields::textOr(answer, "url"), QUrl::StrictMode);
}

QCoro::Task<std::optional<QUrl>> billingCheckout(ControlApi& api, QString tenantId, QString planCode) {
    RequestOptions options;
    options.body = Json{{"plan", platform::toStdString(planCode)}};
    auto request =
        api._request(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/billing/checkout")),
                     std::move(options));
    const Json answer = co_await std::move(request);
    const std::optional<QString> url = answer_fields::optionalString(answer, "url");
    // A missing and an empty url both give nullopt; a malformed one still gives a value, holding
    // an invalid QUrl.
    if (!url || url->isEmpty())
        co_return std::nullopt;
    co_return QUrl(*url, QUrl::StrictMode);
}

} // namespace brenvik
