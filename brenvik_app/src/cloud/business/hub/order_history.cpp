/*
 * Fetches past orders page by page and single receipt photos through RpcBusinessApi, building the
 * call's named arguments separately so they can be checked without a call.
 */
#include "brenvik_app/src/cloud/business/hub/order_history.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

namespace brenvik {

Json orderHistoryArguments(std::optional<qint64> before, const QString& search,
                           const std::optional<QString>& source) {
    // Starts as an object, so a call without any filter sends {} and not null.
    Json named = Json::object();
    // Tests for presence, not value, so a cursor of 0 is still sent.
    if (before)
        named["before"] = *before;
    if (!search.isEmpty())
        named["search"] = platform::toStdString(search);
    // Unlike an empty search, an empty source is sent as given.
    if (source)
        named["source"] = platform::toStdString(*source);
    return named;
}

QCoro::Task<Json> orderHistory(RpcBusinessApi api, std::optional<qint64> before, QString search,
                               std::optional<QString> source) {
    auto calling =
        api.callMap(QStringLiteral("business.orderHistory"), orderHistoryArguments(before, search, source));
    co_return co_await std::move(calling);
}

QCoro::Task<QString> receiptPhoto(RpcBusinessApi api, qint64 order, qint64 n) {
    auto calling = api.callMap(QStringLiteral("receipts.photo"), Json{{"order", order}, {"n", n}});
    const Json answer = co_await std::move(calling);
    co_return platform::fields::textForm(platform::fields::member(answer, "data"));
}

} // namespace brenvik
