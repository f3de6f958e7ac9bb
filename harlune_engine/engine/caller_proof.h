#pragma once

#include "harlune_model/apps/table_spec.h"

namespace harlune {

// What proves a caller's own records in an app's tables.
class CallerProof {
public:
    // The table's first field whose id holds "postcode", "post_code" or "zip" (any case); null when none.
    static const FieldSpec* field(const TableSpec& table);
};

} // namespace harlune
