#pragma once

#include "harlune_model/apps/access.h"
#include "harlune_model/apps/field_spec.h"

#include <optional>
#include <string>
#include <vector>

namespace harlune {

// One table of records of an app.
struct TableSpec {
    std::string id;
    std::string title;
    std::string purpose;
    bool single = false; // one record (opening hours, shop details) rather than a list
    Access access;
    std::vector<FieldSpec> fields;

    // A text is read as the table's id; nullopt when there is no usable id. At most 25 fields, not
    // counting the spice field that a "spicy" yes/no field brings, so a written table reads back whole.
    static std::optional<TableSpec> fromJson(const Json& value);
    Json toJson() const;

    // The first field with exactly this id.
    const FieldSpec* fieldNamed(std::string_view name) const;
    // A list table with more than one date field, a link field and no time field: stays of several nights.
    bool isStayTable() const;

    bool operator==(const TableSpec&) const = default;
};

} // namespace harlune
