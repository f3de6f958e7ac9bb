/*
 * Posts a claim token through the control client and reads the receipt from the answer. The
 * sending task is awaited before parsing, so a failed request throws before any receipt is read.
 */
#include "brenvik_app/src/market/table_api.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_wire/wire_fields.h"

namespace brenvik::market {

QCoro::Task<TableReceipt> TableApi::claimReceipt(QString token) {
    RequestOptions options;
    options.body = Json{{"token", platform::toStdString(token)}};
    QCoro::Task<Json> sending =
        _controlApi.send(QByteArrayLiteral("POST"), QStringLiteral("/api/market/receipts/claim"), options);
    const Json answer = co_await std::move(sending);
    co_return TableReceipt::fromJson(wire_fields::at(answer, "receipt"));
}

} // namespace brenvik::market
