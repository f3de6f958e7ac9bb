#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <optional>
#include <string>

namespace harlune {

// How a site takes orders at its tables, read from its layout: the orders table guests add to, the
// table of tables it links to, and the order-type option that means eating in. Made per question.
struct TableQr {
    TableSpec orders;
    TableSpec tables;
    FieldSpec typeField;    // the order-type choice of the orders
    FieldSpec link;         // the orders' link to the tables
    std::string dineIn;     // the option of typeField for eating in, as written
    std::string labelField; // the first field of the tables: what names a table

    // The tables' field whose value is a table's number (the "number" of the site's table-ordering data).
    // A table is named by its number, so this is labelField itself, not a field of its own.
    const std::string& numberField() const { return labelField; }

    // Whether an order-type value asks for table service: as text, trimmed, the dine-in choice in any case.
    bool isTableChoice(const Json& value) const;

    // The set-up, or none; unless evenIfOff, none while the site setting "table_qr" is not exactly "yes".
    static std::optional<TableQr> of(const AppSpec& spec, bool evenIfOff = false);
};

} // namespace harlune
