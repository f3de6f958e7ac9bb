#pragma once

#include "harlune_model/apps/dietary.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// The allergen and diet section's changes. Each builds a new value from the one shown; new allergy facts
// are never confirmed, and the "Other allergens" text is taken as the field holds it.
namespace DishDietaryChange {
harlune::AllergyInfo allergen(const harlune::AllergyInfo& shown, harlune::Allergen allergen, bool ticked,
                              const QString& other);
harlune::AllergyInfo none(const harlune::AllergyInfo& shown, bool selected, const QString& other);
harlune::AllergyInfo other(const harlune::AllergyInfo& shown, const QString& other);
harlune::DietInfo diet(const harlune::DietInfo& shown, harlune::Diet diet, bool ticked);
harlune::DietInfo noDiet(bool selected);
// The "read from what you wrote before" note shows until the first allergy change in the section.
bool showsConfirmNote(const harlune::AllergyInfo& shown, bool touched);
} // namespace DishDietaryChange

inline constexpr int kMaxOptionGroups = 20;
inline constexpr int kMaxLeaveOuts = 30;

// The options section's edits of a dish's "option_groups" list (the JSON maps as the business stores them).
// Whatever is typed is kept: text that is not a number stays text so that the dish editor's check refuses it.
namespace DishOptionsEdit {
// "g" or "c" followed by the time in microseconds, never the same twice.
QString newOptionId(QChar letter);
Json newGroup();
Json newChoice();
// Stores the typed minimum or maximum (a whole number, else the text) and writes "required" again.
void setLimit(Json& group, const char* key, const QString& typed);
// Stores the typed price change in pence (the number times 100, rounded), else the text.
void setPrice(Json& choice, const QString& typed);
// The text a field starts with: the whole number, the typed text, or 0 when missing.
QString limitText(const Json& group, const char* key);
// Pounds with two decimals, the typed text when it is not a number, 0.00 when missing.
QString priceText(const Json& choice);
// Whether another group may be added (the leave-out group counts).
bool canAddGroup(const Json& groups);

// The leave-out names of the "remove" groups, without their "No " or "بدون " prefix.
QStringList removalNames(const Json& groups);
// The "remove" group for these names (blanks collapsed, empties, names over 100 characters and repeats
// that differ only in case dropped, at most 30 kept); none when no name is left.
std::optional<Json> removalsGroup(const QStringList& names, bool persian);
// Replaces the "remove" group in place (or appends it when there was none; takes it out when none is left).
void setRemovals(Json& groups, const QStringList& names, bool persian);
// The add step of the leave-out field: false (and `list` unchanged) for an empty text, a full list or a
// name already there in any case.
bool addLeaveOut(QStringList& list, const QString& typed);
} // namespace DishOptionsEdit

} // namespace brenvik
