#pragma once

#include "harlune_model/apps/app_spec.h"

#include <optional>
#include <string>
#include <string_view>

// Tests that pick special tables and fields out of an app layout.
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
// A "choice" field with at least five options that begin with a day of the week ("Mon", "tue", ...).
bool isWeekdayChoice(const FieldSpec& field);
// A "choice" field with an option naming Delivery or Collection.
bool isOrderTypeField(const FieldSpec& field);

// The first status choice, else the first manager choice.
const FieldSpec* statusField(const TableSpec& table);
// The id of the field whose value names a record ("id" for a table without fields).
std::string labelField(const TableSpec& table);
// The first closing-days table.
const TableSpec* closuresTable(const AppSpec& spec);
// Whether the site's "order_types" setting allows the order word (always when it is unset or names none).
bool offersOrderType(const AppSpec& spec, std::string_view word);

} // namespace harlune::SpecQueries
