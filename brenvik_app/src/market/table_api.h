#pragma once

#include "brenvik_app/src/market/table_receipt.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {
class ControlApi;
}

namespace brenvik::market {

// The claim of a table order's receipt for the signed-in customer, made for each claim run.
class TableApi {
public:
    explicit TableApi(ControlApi& controlApi)
        : _controlApi(controlApi) {}

    // POST "/api/market/receipts/claim" with the claim token. Throws ApiException when the request fails and
    // brenvik::WireTypeError when the answer's "receipt" cannot be read.
    QCoro::Task<TableReceipt> claimReceipt(QString token);

private:
    ControlApi& _controlApi;
};

} // namespace brenvik::market
