#pragma once

#include "harlune_apps/store/row_filter.h"
#include "harlune_core/data/db_row.h"
#include "platform/json/json.h"

#include <optional>

namespace harlune {

// How the offers find their rows among a site's records: by the start or the middle of the stored text,
// which is written compact with its keys in a fixed order.
namespace OfferRows {

// Rows whose data is LIKE the pattern (backslash escapes).
RowFilter dataLike(const QString& pattern);
// A decoded row soft-deleted by the manager.
bool isSoftDeleted(const Json& record);
// Ledger entries of one customer: the text starts with {"c":<id>, (the comma keeps 1 from matching 12).
RowFilter ofCustomer(qint64 customer);
// Offer uses of one order: the text holds "r":<id>, (decode and compare "r" to be sure).
RowFilter ofOrder(qint64 orderId);
// A stored row's data when it is a live record: none for a soft-deleted one, and none with a warning for
// data that is no JSON object (edited by hand). Deleted rows are told apart here rather than in SQL, where
// the test reads every row as JSON and one damaged row would fail the whole read.
std::optional<Json> liveObject(const DbRow& row, qint64 appId, const char* what);

} // namespace OfferRows

} // namespace harlune
