#pragma once

#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/receipt_draft.h"

#include <QSet>
#include <QString>

#include <vector>

namespace harlune {

// What an order made from a receipt holds, in the terms of the site's own orders table.
struct Deliveries::OrderValues {
    // The lines that matched no menu record.
    std::vector<ReceiptLine> offMenu{};
    // Field ids that may stay empty although required.
    QSet<QString> optional{};
    // Field id to value.
    Json values = Json::object();
};

} // namespace harlune
