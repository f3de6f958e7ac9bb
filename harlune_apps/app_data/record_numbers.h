#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <optional>

namespace harlune {

// A record value as a whole number: an integer as it is, a finite number cut to its whole part, a text
// that holds an integer (blanks around it allowed). None for anything else.
std::optional<qint64> wholeNumber(const Json& value);

// A record value as text: "" for a missing value or null, a text as it is, anything else as JSON writes it.
QString recordText(const Json& value);

// The integer "id" of a record view or row; none when it has none.
std::optional<qint64> recordIdOf(const Json& record);

// The record id a link value names: an integer, or a text holding one.
std::optional<qint64> linkedId(const Json& value);

// The record's value of a field as text.
QString fieldText(const Json& record, const FieldSpec& field);

// The text of the table's label field in a record; "" without one.
QString recordLabel(const TableSpec& table, const Json& record);
// The label, else the id: how a record is listed to a person.
QString recordName(const TableSpec& table, const Json& record);

// The text under a key of an object; "" when it is missing or no text.
QString textMember(const Json& data, const char* key);

} // namespace harlune
