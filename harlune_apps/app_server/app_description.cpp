/*
 * Turns the app's layout into the JSON its pages are drawn from, and reads from the same layout
 * which public audiences are on. `pageSpec` starts from the complete layout and then overwrites
 * the parts that need trimming for visitors. A new top-level key in the layout's JSON therefore
 * reaches visitors unless it is removed or replaced there.
 */
#include "harlune_apps/app_server/app_description.h"

#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_model/apps/core/site_extras.h"
#include "harlune_model/apps/spec_queries.h"

#include <QStringList>

#include <optional>

namespace harlune {

namespace {

// Settings that name the business's own machines; a visitor has no use for them.
bool isPrinterSetting(const std::string& key) {
    // Keys are compared whole, so another setting about the business's machines stays visible to
    // visitors until it is listed here.
    return key == "printers" || key == "print_orders";
}

// Adding alone is enough: a visitor who may add records but not see them still needs the table's
// fields for the form.
bool publicTable(const TableSpec& table) {
    return table.access.see || table.access.add;
}

Json describedTable(const AppSpec& spec, const TableSpec& table, bool privileged) {
    Json json = table.toJson();
    if (privileged)
        return json;
    Json fields = Json::array();
    for (const FieldSpec& field : table.fields) {
        if (field.managerOnly)
            continue;
        Json fieldJson = field.toJson();
        // A visitor may only pick an order type the site takes.
        if (SpecQueries::isOrderTypeField(field))
            fieldJson["options"] = SpecQueries::choicesOf(spec, field);
        fields.push_back(std::move(fieldJson));
    }
    json["fields"] = std::move(fields);
    return json;
}

// Tables whose records customers choose when they add to a public table (a class, an event), in table
// order; booked resources such as tables and rooms are not among them.
Json placeTables(const AppSpec& spec) {
    // Collected as a set first, so a table linked from several public tables is listed once. The
    // second pass walks the tables themselves, which gives table order instead of the set's
    // alphabetical order and drops links to ids the layout does not have.
    std::set<std::string> linked;
    for (const TableSpec& table : spec.tables) {
        if (!table.access.add)
            continue;
        for (const FieldSpec* field : SpecQueries::linkFields(spec, table))
            linked.insert(*field->link);
    }
    Json ids = Json::array();
    for (const TableSpec& table : spec.tables)
        if (linked.count(table.id))
            ids.push_back(table.id);
    return ids;
}

} // namespace

Json pageSpec(bool privileged, const AppSpec& spec) {
    Json json = spec.toJson();
    // Removed before the privilege check, so the manager does not receive it either.
    json.erase("core");
    if (!privileged) {
        Json site = Json::object();
        for (const auto& [key, value] : spec.site)
            if (!isPrinterSetting(key))
                site[key] = value;
        json["site"] = std::move(site);
    }
    // This is the privileged flag, so it is also true for staff whose section gets the whole
    // layout.
    json["manager"] = privileged;
    json["places"] = placeTables(spec);

    Json tables = Json::array();
    for (const TableSpec& table : spec.tables)
        if (privileged || publicTable(table))
            tables.push_back(describedTable(spec, table, privileged));
    json["tables"] = std::move(tables);

    Json pages = Json::array();
    for (const PageSpec& page : spec.pages)
        if (privileged || !page.manager)
            pages.push_back(page.toJson());
    json["pages"] = std::move(pages);

    if (const std::optional<TableQr> qr = TableQr::of(spec, true))
        json["tableQr"] = Json{{"orders", qr->orders.id},
                               {"tables", qr->tables.id},
                               {"table", qr->link.id},
                               {"number", qr->numberField()}};
    // For visitors the key is absent rather than false.
    if (privileged)
        json["improvePhotos"] = true;
    return json;
}

// "customers, ,team " gives "customers" and "team": the blank piece is dropped and the spaces are
// trimmed. Case is kept, so "Customers" would not count as "customers" in `customersOn`.
std::set<std::string> mcpAudiences(const AppSpec& spec) {
    std::set<std::string> audiences;
    const std::string* setting = spec.siteValue("mcp");
    if (!setting)
        return audiences;
    for (const QString& piece : platform::toQString(*setting).split(u','))
        if (const QString word = piece.trimmed(); !word.isEmpty())
            audiences.insert(word.toStdString());
    return audiences;
}

// The length rule covers both ways of switching accounts on: with a secret of 15 characters they
// stay off whatever the layout asks for.
bool customersOn(const AppSpec& spec, const QString& signingSecret) {
    const bool wanted = (hasExtra(spec, "accounts") && StaffAccess(spec).ordersTable()) ||
                        mcpAudiences(spec).count("customers");
    return wanted && signingSecret.size() >= 16;
}

} // namespace harlune
