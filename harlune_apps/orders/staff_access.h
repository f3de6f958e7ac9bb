#pragma once

#include "harlune_model/apps/app_spec.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace harlune {

// What each staff section may see, add and change in one app, and which of its tables hold the orders
// and the bookings. The tables were designed by the language model, so they are found from the layout.
// Made for each question; holds a reference to the app's layout and nothing else.
class StaffAccess {
public:
    explicit StaffAccess(const AppSpec& spec)
        : _spec(spec) {}

    // The first table customers add to with a "links" field with quantities and a "status" choice field.
    const TableSpec* ordersTable() const;
    // The first other table customers add to with a date, a time and a "status" choice field; none when
    // the owner switched bookings off.
    const TableSpec* bookingsTable() const;
    // The orders table's first "payment" choice field.
    const FieldSpec* paymentField() const;
    // The link targets of the orders and bookings tables' fields (the menu, the tables, the rooms...).
    std::set<std::string> linkedTables() const;

    // The ids of the tables the section may see; empty for an unknown section.
    std::set<std::string> tablesFor(std::string_view section) const;
    // The fields the section may change in the table's records; nullopt means no limit.
    std::optional<std::set<std::string>> fieldsFor(std::string_view section, std::string_view table) const;
    // The status values the section may set, in the order of the orders table's options; nullopt means
    // no limit.
    std::optional<std::vector<std::string>> statusesFor(std::string_view section,
                                                        std::string_view table) const;
    bool mayAdd(std::string_view section, std::string_view table) const;

private:
    bool isOrders(std::string_view table) const;
    bool isBookings(std::string_view table) const;

    const AppSpec& _spec;
};

} // namespace harlune
