/*
 * Builds the map of table rights, either from a stored JSON object or from a staff role, and reads
 * single entries back. Both builders start from an empty map and add only recognised entries, so a
 * doubtful input ends as no access.
 */
#include "harlune_apps/staff_tools/staff_scope.h"

#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/orders/staff_role.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace harlune {

std::string StaffScope::rightOf(const std::string& table) const {
    const auto found = rights.find(table);
    // The value is checked again here because the map can hold any text: "edit" reads as out of
    // reach, just as a missing table does.
    if (found == rights.end() || (found->second != "see" && found->second != "change"))
        return {};
    return found->second;
}

TableRights rightsFrom(const AppSpec& spec, const Json& stored) {
    TableRights rights;
    if (!stored.is_object())
        return rights;
    for (const auto& [table, value] : stored.items()) {
        const QString right = platform::fields::textForm(value);
        if (spec.table(table) && (right == u"see" || right == u"change"))
            rights[table] = right.toStdString();
    }
    return rights;
}

TableRights roleRights(const AppSpec& spec, const QString& role) {
    TableRights rights;
    const std::string section = role.toStdString();
    if (section == "accountant") {
        for (const TableSpec& table : spec.tables)
            rights[table.id] = "see";
        return rights;
    }
    if (section == "manager" || !StaffRole::byId(section))
        return rights;
    const StaffAccess access(spec);
    for (const std::string& table : access.tablesFor(section)) {
        // An absent optional means no restriction, a present but empty one means nothing is
        // allowed. Absent fields with one status give "change"; an empty status list gives "see".
        const std::optional<std::set<std::string>> fields = access.fieldsFor(section, table);
        const std::optional<std::vector<std::string>> statuses = access.statusesFor(section, table);
        // A section that may write the status and has at least one status it may set changes the table.
        const bool setsStatus = (!fields || fields->count("status") > 0) && (!statuses || !statuses->empty());
        rights[table] = setsStatus ? "change" : "see";
    }
    if (section == "kitchen")
        if (const TableSpec* bookings = access.bookingsTable())
            rights.emplace(bookings->id, "see");
    return rights;
}

} // namespace harlune
