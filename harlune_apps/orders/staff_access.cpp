/*
 * Decides which tables, fields and status options each staff section gets and where it may add
 * rows. ordersTable and bookingsTable recognise their tables by the fields they hold, and the
 * other answers build on those two, searching the spec afresh on each call. The manager is
 * unrestricted, while an unknown section gets no tables, no fields and no right to add. In
 * fieldsFor and statusesFor, none means no limit is set here, but an empty result means nothing is
 * allowed.
 */
#include "harlune_apps/orders/staff_access.h"

#include "harlune_model/apps/spec_queries.h"

#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

bool hasField(const TableSpec& table, bool (*test)(const FieldSpec&)) {
    return std::any_of(table.fields.begin(), table.fields.end(), test);
}

bool isQuantityLinks(const FieldSpec& field) {
    return field.type == "links" && field.qty;
}

bool isDate(const FieldSpec& field) {
    return field.type == "date";
}

bool isTime(const FieldSpec& field) {
    return field.type == "time";
}

// An app without a core part counts as having booking switched on.
bool bookingSwitchedOff(const AppSpec& spec) {
    return spec.core &&
           std::find(spec.core->off.begin(), spec.core->off.end(), "booking") != spec.core->off.end();
}

// The status options a limited section may set, read against each option's text. \z, not $: an option
// ending in a line break must not pass as "ready".
const QRegularExpression* statusPattern(std::string_view section) {
    constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;
    // Tied to both ends, so "Ready" passes but "Not ready" does not.
    static const QRegularExpression kitchen(
        QStringLiteral("^(new|preparing|cooking|in the (kitchen|oven)|baking|ready)\\z"), caseless);
    // Matches anywhere in the option, so "Delivered" and "Collected by guest" both pass.
    static const QRegularExpression driver(QStringLiteral("out for delivery|deliver|done|collected"),
                                           caseless);
    static const QRegularExpression waiter(QStringLiteral("^(ready|served|done)\\z"), caseless);
    if (section == "kitchen")
        return &kitchen;
    if (section == "driver")
        return &driver;
    if (section == "waiter")
        return &waiter;
    // No pattern is not the same as no limit: statusesFor answers it with an empty list.
    return nullptr;
}

} // namespace

// The first fitting table in spec order wins, so reordering the spec can change which one is the
// orders table. The pointer leads into the spec.
const TableSpec* StaffAccess::ordersTable() const {
    for (const TableSpec& table : _spec.tables)
        if (table.access.add && hasField(table, isQuantityLinks) &&
            hasField(table, SpecQueries::isStatusChoice))
            return &table;
    return nullptr;
}

const TableSpec* StaffAccess::bookingsTable() const {
    if (bookingSwitchedOff(_spec))
        return nullptr;
    const TableSpec* orders = ordersTable();
    // The orders table is ruled out by address, because one with a collection date and time would
    // otherwise pass for bookings as well.
    for (const TableSpec& table : _spec.tables)
        if (&table != orders && table.access.add && hasField(table, isDate) && hasField(table, isTime) &&
            hasField(table, SpecQueries::isStatusChoice))
            return &table;
    return nullptr;
}

const FieldSpec* StaffAccess::paymentField() const {
    const TableSpec* orders = ordersTable();
    if (!orders)
        return nullptr;
    for (const FieldSpec& field : orders->fields)
        if (field.type == "choice" && field.id == "payment")
            return &field;
    return nullptr;
}

// Collects the tables that orders and bookings point to; the set keeps a table linked from several
// fields once.
std::set<std::string> StaffAccess::linkedTables() const {
    std::set<std::string> linked;
    for (const TableSpec* table : {ordersTable(), bookingsTable()})
        if (table)
            for (const FieldSpec& field : table->fields)
                if (field.link)
                    linked.insert(*field.link);
    return linked;
}

bool StaffAccess::isOrders(std::string_view table) const {
    const TableSpec* orders = ordersTable();
    return orders && orders->id == table;
}

bool StaffAccess::isBookings(std::string_view table) const {
    const TableSpec* bookings = bookingsTable();
    return bookings && bookings->id == table;
}

std::set<std::string> StaffAccess::tablesFor(std::string_view section) const {
    std::set<std::string> tables;
    if (section == "manager") {
        for (const TableSpec& table : _spec.tables)
            tables.insert(table.id);
        return tables;
    }
    const bool ordersOnly = section == "kitchen" || section == "driver";
    // A section not known here leaves with the empty set.
    if (!ordersOnly && section != "counter" && section != "waiter")
        return tables;
    tables = linkedTables();
    if (const TableSpec* orders = ordersTable())
        tables.insert(orders->id);
    // Kitchen and driver do not get the bookings table itself.
    if (!ordersOnly)
        if (const TableSpec* bookings = bookingsTable())
            tables.insert(bookings->id);
    return tables;
}

// The manager's none must be kept apart from the empty set, which leaves a section with no field
// to change, as for the kitchen on a bookings table.
std::optional<std::set<std::string>> StaffAccess::fieldsFor(std::string_view section,
                                                            std::string_view table) const {
    if (section == "manager")
        return std::nullopt;
    std::set<std::string> fields;
    if (isOrders(table)) {
        if (section == "kitchen" || section == "driver" || section == "waiter" || section == "counter")
            fields.insert("status");
        if (section == "counter")
            if (const FieldSpec* payment = paymentField())
                fields.insert(payment->id);
    } else if (isBookings(table) && (section == "counter" || section == "waiter")) {
        // Seating a booking at a table is a change of its link fields.
        fields.insert("status");
        // isBookings has just held, so bookingsTable cannot be null here.
        for (const FieldSpec& field : bookingsTable()->fields)
            if (field.type == "link")
                fields.insert(field.id);
    }
    return fields;
}

std::optional<std::vector<std::string>> StaffAccess::statusesFor(std::string_view section,
                                                                 std::string_view table) const {
    // The counter may set any status, and tables other than orders have no status limit.
    if (section == "manager" || section == "counter" || !isOrders(table))
        return std::nullopt;
    std::vector<std::string> allowed;
    const QRegularExpression* pattern = statusPattern(section);
    if (!pattern)
        return allowed;
    const std::vector<FieldSpec>& fields = ordersTable()->fields;
    // ordersTable accepts only a table with a status choice, so the search finds one and the
    // result can be used without a check. If that condition were loosened, this line would need
    // one.
    const auto status = std::find_if(fields.begin(), fields.end(), SpecQueries::isStatusChoice);
    for (const std::string& option : status->options)
        if (pattern->match(QString::fromStdString(option)).hasMatch())
            allowed.push_back(option);
    return allowed;
}

// Adding is narrower than seeing: a waiter is given the bookings table by tablesFor but can add
// only orders, and kitchen and driver add nothing.
bool StaffAccess::mayAdd(std::string_view section, std::string_view table) const {
    if (section == "manager")
        return true;
    if (section == "counter")
        return isOrders(table) || isBookings(table);
    if (section == "waiter")
        return isOrders(table);
    return false;
}

} // namespace harlune
