#pragma once

#include "harlune_model/apps/app_spec.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small questions every part of the system asks of an app layout, answered alike for all of them.
namespace harlune::SpecQueries {

// A "choice" field with the id "status".
bool isStatusChoice(const FieldSpec& field);
// A manager-only "choice" field.
bool isManagerChoice(const FieldSpec& field);
// A "text" field customers see.
bool isVisibleTextField(const FieldSpec& field);
// A "money" field customers see.
bool isVisiblePriceField(const FieldSpec& field);
// A list table of closing days: its id and purpose speak of closures or holidays, and it has a date field.
bool isClosingDaysTable(const TableSpec& table);
// Whether an option is the value, ignoring letter case.
bool optionMatches(std::string_view option, std::string_view value);
// Whether a list table is booked against: another table that customers add to links to it and is named
// for bookings, reservations, appointments or stays.
bool isBookedResource(const AppSpec& spec, const TableSpec& table);
// A "choice" field with at least one option naming Delivery or Collection (Dine-in alone is not enough).
bool isOrderTypeField(const FieldSpec& field);
// Whether a text names a thing that is booked one at a time (a table, room, stylist, court, seat, ...).
bool namesBookableThing(std::string_view text);

// The first status choice, else the first manager choice.
const FieldSpec* statusField(const TableSpec& table);
// The id of the field whose value names a record ("id" for a table without fields).
std::string labelField(const TableSpec& table);
// The first field whose id holds "postcode", "post_code" or "zip" (any case); null when none.
const FieldSpec* postcodeField(const TableSpec& table);
// The first "choice" field with at least five options that begin with a day of the week ("Mon", "tue", ...).
const FieldSpec* dayField(const TableSpec& table);
// The first closing-days table.
const TableSpec* closuresTable(const AppSpec& spec);
// The table's public link fields to items with a limited number of places (classes, events), in field
// order: the target table has a places number field ("spots", "seats", "capacity", ...), and neither the
// field nor its target names a bookable thing.
std::vector<const FieldSpec*> linkFields(const AppSpec& spec, const TableSpec& table);
// Whether the site's "order_types" setting allows the order word (always when it is unset or names none).
bool offersOrderType(const AppSpec& spec, std::string_view word);
// The options to offer for a field: those of the order-type field that the site offers, else all.
std::vector<std::string> choicesOf(const AppSpec& spec, const FieldSpec& field);

// What a customer may see of one of their records ("id", "created_at" and field values): every public
// field, and of the manager-only ones only the status, the payment and the total and delivery amounts.
Json orderView(const TableSpec& table, const Json& record);
// One item of a list value as a name: an object's "name", else its "id"; anything else as it is.
Json nameOfItem(const Json& item);

} // namespace harlune::SpecQueries
