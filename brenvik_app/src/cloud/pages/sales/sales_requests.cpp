/*
 * Builds the requests for the marketing places, the insights of one place and the insights e-mail
 * switch, and turns their answers into plain values. The public loaders and the saver share one
 * path: marketingPath() gives the base, sendJson() sends and insists on a JSON object, and the
 * caller then picks out what it needs. Nothing is kept between calls, so order doesn't matter
 * here, but the ControlApi is held by reference across the wait and must outlive the task.
 */
#include "brenvik_app/src/cloud/pages/sales/sales_requests.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/json/json_fields.h"

#include <QMap>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace sales_requests_parts {

// The strings and options are taken by value because the coroutine may be suspended after the
// caller's own copies are gone.
QCoro::Task<Json> sendJson(ControlApi& api, QByteArray method, QString path, RequestOptions options = {}) {
    auto request = api.send(std::move(method), std::move(path), std::move(options));
    Json answer = co_await std::move(request);
    if (!answer.is_object())
        throw SignedIn::invalidAnswer();
    co_return answer;
}

// Compares with the JSON value true, so a missing field, a null or the text "true" all read as
// off.
bool enabledOf(const Json& answer) {
    return platform::fields::member(answer, "enabled") == Json(true);
}

} // namespace sales_requests_parts
} // namespace

using namespace sales_requests_parts;

QString marketingPath(const QString& tenantId) {
    return tenantPath(tenantId, QStringLiteral("/marketing"));
}

QCoro::Task<std::vector<SalesPlace>> loadMarketingPlaces(ControlApi& api, QString tenantId) {
    auto request = sendJson(api, QByteArrayLiteral("GET"), marketingPath(tenantId));
    const Json answer = co_await std::move(request);
    const Json& places = platform::fields::member(answer, "places");
    // A missing or null "places" gives an empty list, while a text, number or object in its stead
    // fails the whole request.
    if (!places.is_null() && !places.is_array())
        throw SignedIn::invalidAnswer();
    std::vector<SalesPlace> list;
    if (places.is_array()) {
        for (const Json& place : places) {
            if (!place.is_object())
                continue;
            list.push_back(SalesPlace{platform::fields::textForm(platform::fields::member(place, "id")),
                                      platform::fields::textForm(platform::fields::member(place, "name"))});
        }
    }
    co_return list;
}

QCoro::Task<Json> loadSalesInsights(ControlApi& api, QString tenantId, QString placeId, bool refresh) {
    QMap<QString, QString> query{{QStringLiteral("place"), placeId}};
    if (refresh)
        query.insert(QStringLiteral("refresh"), QStringLiteral("1"));
    RequestOptions options;
    options.query = std::move(query);
    auto request = sendJson(api, QByteArrayLiteral("GET"),
                            marketingPath(tenantId) + QStringLiteral("/insights"), options);
    Json answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<bool> loadInsightsEmail(ControlApi& api, QString tenantId) {
    auto request =
        sendJson(api, QByteArrayLiteral("GET"), marketingPath(tenantId) + QStringLiteral("/insights-email"));
    const Json answer = co_await std::move(request);
    co_return enabledOf(answer);
}

QCoro::Task<bool> saveInsightsEmail(ControlApi& api, QString tenantId, bool enabled) {
    RequestOptions options;
    options.body = Json{{"enabled", enabled}};
    auto request = sendJson(api, QByteArrayLiteral("PUT"),
                            marketingPath(tenantId) + QStringLiteral("/insights-email"), std::move(options));
    const Json answer = co_await std::move(request);
    // The result is what the service reports, not the argument, so it can differ from the value
    // asked for.
    co_return enabledOf(answer);
}

} // namespace brenvik
