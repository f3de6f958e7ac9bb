#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppData;

// The items a tool argument names: {"item", "qty"} per element of a list (qty null when not given). An
// element's quantity that is not a whole number of at least 1 is refused.
Json said(const Json& value);
// One menu line {"id", "qty", "name"} per said item, found by id, then by name, then by stem; a missing
// quantity becomes 1 unless `keepQty`. A dish not on the menu is refused.
QCoro::Task<Json> findMenuItems(AppData& data, TableSpec menu, Json saidItems, bool keepQty = false);
// The tool arguments with the add_ and remove_ lists of the items field turned into the whole new list.
QCoro::Task<Json> applyItemChanges(AppData& data, QString table, Json record, Json arguments);

} // namespace harlune
