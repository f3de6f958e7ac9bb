#pragma once

#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/table_spec.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json.h"
#include "platform/text/iso_day.h"

#include <QString>

#include <optional>

class QRegularExpression;

// How stored record values read back in the type of their field, and the small value rules shared by the
// record checks, the record view and the change of a record.
namespace harlune {

// "YYYY-MM-DD" of a date.
using platform::isoDay;

// The value as an integer when it is one, or a finite number with no fraction (7.0); none for anything else
// (7.5, the text "7").
std::optional<qint64> integerValue(const Json& value);

// Whether a text says yes: "true", "yes", "1", "y" or "on" in any letter case.
bool isTrueWord(const QString& text);

// Whether a field's id matches the (case-sensitive) pattern: how the checks find the fields a table names its
// own way.
bool fieldIdMatches(const QRegularExpression& pattern, const std::string& id);

// The text without NUL, the zero-width space and the text-direction marks, embeddings, overrides and isolates
// (U+200B, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) that pasted text and spoofing carry.
QString stripInvisible(const QString& text);

// A stored value read in its field's type; null when it does not read. Never fails on odd data.
Json typedValue(const FieldSpec& field, const Json& value);
// The same for a value the caller gives up: one that already reads in its type is moved, not copied.
Json typedValue(const FieldSpec& field, Json&& value);

// Keeps "spicy" in step with "spice_level" when the table has both fields: a level sets spicy to level >= 1,
// and a spicy of false without a level sets the level to 0.
Json syncSpice(Json values, const TableSpec& table);

// After a change of a dish is merged: allergen facts that no longer match a hand-edited "allergens" text
// are dropped, and the diets follow the vegetarian, vegan and gluten-free ticks.
Json syncDishFacts(const Json& before, Json after);

// {"vegetarian", "vegan", "gluten_free"}: whether each diet is among the facts.
Json dietFlags(const DietInfo& diets);

} // namespace harlune
