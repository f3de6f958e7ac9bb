#pragma once

#include "harlune_model/apps/table_spec.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

// Matching a table's rewritten fields to the fields they replace, so records stored under the old ids stay
// readable.
namespace harlune {

// The new fields, each one that replaces a field the table lost carrying that field's id (also where a
// show-when condition names it); the same list when none does.
std::vector<FieldSpec> keepFieldIds(const TableSpec& before, std::vector<FieldSpec> fields);

// Lower case, every run of characters other than a-z and 0-9 as one blank, trimmed.
std::string plainWords(std::string_view text);
// The words of the plain form, without filler words such as "your", "the" or "customer".
std::set<std::string> fieldWords(std::string_view text);

} // namespace harlune
