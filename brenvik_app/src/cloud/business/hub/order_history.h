#pragma once

#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

namespace brenvik {

// The arguments of "business.orderHistory": "before" only with a cursor, "search" only when not empty,
// "source" only with a source.
Json orderHistoryArguments(std::optional<qint64> before, const QString& search,
                           const std::optional<QString>& source);

// One page of the business's past orders, newest first: {"orders", "more", "next"}. An answer that is not
// an object reads as an empty one.
[[nodiscard]] QCoro::Task<Json> orderHistory(RpcBusinessApi api, std::optional<qint64> before, QString search,
                                             std::optional<QString> source);

// Receipt photo `n` (from 1) of an order: the answer's "data", the picture as base64 text; empty when the
// answer has none.
[[nodiscard]] QCoro::Task<QString> receiptPhoto(RpcBusinessApi api, qint64 order, qint64 n);

} // namespace brenvik
