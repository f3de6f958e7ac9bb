#pragma once

#include "harlune_core/data/db_row.h"
#include "platform/json/json.h"

namespace harlune {

// A lines row's config as a JSON object; an empty object when the column is null, not valid JSON or not
// an object. Never fails.
Json lineConfig(const DbRow& line);

} // namespace harlune
