/*
 * Builds the list of tools a staff assistant is offered by walking the app's tables and leaving
 * out those the member has no right to. A single table gets tools to show and set its one record,
 * while other tables get count, list, update and add, and the menu table also borrows two of the
 * owner's tools. The changing ones are made only when the right is "change". Tool names are a
 * fixed prefix plus the table id. Nothing is kept between calls, so a changed layout or right
 * shows in the next list.
 */
#include "harlune_apps/staff_tools/staff_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/tool_field_schema.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "harlune_model/apps/app_spec.h"

#include <QRegularExpression>
#include <QStringList>

namespace harlune {

namespace {

QString staffText(const std::string& text) {
    return QString::fromStdString(text);
}

Json staffTextProperty(const QString& description) {
    Json schema = Json::object();
    schema["type"] = "string";
    schema["description"] = description.toStdString();
    return schema;
}

// The pieces the descriptions are put together from. The noun is lower-cased to stand in
// mid-sentence. The purpose is either empty or starts with its own space, so it can follow a full
// stop without a check.
struct StaffWords {
    QString app;
    QString id;
    QString noun;
    QString purpose;
};

StaffWords staffWordsOf(const AppSpec& spec, const TableSpec& table) {
    StaffWords words;
    words.app = staffText(spec.name);
    words.id = staffText(table.id);
    words.noun = staffText(table.title).toLower();
    if (!table.purpose.empty())
        words.purpose = QStringLiteral(" ") + staffText(table.purpose);
    return words;
}

AppTool staffTool(QString name, QString description, bool readOnly) {
    AppTool tool;
    tool.name = std::move(name);
    tool.description = std::move(description);
    tool.readOnly = readOnly;
    return tool;
}

// Offers the table's fields under their ids and marks none as required. That lets the set and
// update tools take a part of the record; the add tool names its required fields itself.
void staffEveryField(const TableSpec& table, AppTool& tool) {
    for (const FieldSpec& field : table.fields)
        tool.properties[field.id] = plainFieldSchema(field);
}

// The filters offered depend on the table: search is there for all, the three date filters only
// with a day field, and status only with a status field. None goes into a tool's required list.
Json staffFilters(const TableSpec& table) {
    Json filters = Json::object();
    filters["search"] = staffTextProperty(QStringLiteral("Words to look for (optional)"));
    if (const FieldSpec* day = staffDayField(table)) {
        const QString label = staffText(day->label);
        filters["date"] = staffTextProperty(label + QStringLiteral(": one day, YYYY-MM-DD (optional)"));
        filters["from"] = staffTextProperty(label + QStringLiteral(" from, YYYY-MM-DD (optional)"));
        filters["to"] =
            staffTextProperty(label + QStringLiteral(" up to and including, YYYY-MM-DD (optional)"));
    }
    if (const FieldSpec* status = staffStatusField(table)) {
        Json schema = Json::object();
        schema["type"] = "string";
        // The options come straight from the layout, so the model picks from the statuses the app
        // really uses.
        schema["enum"] = Json(status->options);
        schema["description"] = status->label + " (optional)";
        filters["status"] = std::move(schema);
    }
    return filters;
}

void staffSingleTools(const TableSpec& table, const StaffWords& words, bool change,
                      std::vector<AppTool>& tools) {
    tools.push_back(staffTool(QStringLiteral("staff_get_") + words.id,
                              QStringLiteral("Shows the ") + words.noun + QStringLiteral(" of ") + words.app +
                                  QStringLiteral(".") + words.purpose,
                              true));
    // Without the "change" right the changing tool is never put in the list, rather than listed
    // and refused later.
    if (!change)
        return;
    AppTool set = staffTool(QStringLiteral("staff_set_") + words.id,
                            QStringLiteral("Changes the ") + words.noun + QStringLiteral(" of ") + words.app +
                                QStringLiteral(". Give only the fields to change."),
                            false);
    staffEveryField(table, set);
    tools.push_back(std::move(set));
}

// The owner's menu tool of that name, renamed for staff.
void staffMenuTool(const std::vector<AppTool>& menu, const char* owner, QString name, bool readOnly,
                   std::vector<AppTool>& tools) {
    // Copies the first tool with the owner's name and adds nothing when there is none. The copy
    // loses any automatic approval the owner's tool had, and its reading flag is set by the
    // caller. The name is moved out inside the loop, which works because the loop ends right
    // after.
    for (const AppTool& tool : menu) {
        if (tool.name != QLatin1String(owner))
            continue;
        AppTool renamed = tool;
        renamed.name = std::move(name);
        renamed.readOnly = readOnly;
        renamed.autoApprove = false;
        tools.push_back(std::move(renamed));
        return;
    }
}

void staffListTools(AppServer& server, const TableSpec& table, const StaffWords& words, bool change,
                    std::vector<AppTool>& tools) {
    // Count and list share one set of filters, so a question counted one way can be listed the
    // same way.
    const Json filters = staffFilters(table);
    QString breakdown;
    if (const FieldSpec* status = staffStatusField(table))
        breakdown = QStringLiteral(" by ") + staffText(status->label).toLower();
    AppTool count =
        staffTool(QStringLiteral("staff_count_") + words.id,
                  QStringLiteral("Counts the ") + words.noun + QStringLiteral(" of ") + words.app +
                      QStringLiteral(" (e.g. \"how many reservations tonight\"), with a breakdown") +
                      breakdown + QStringLiteral(".") + words.purpose,
                  true);
    count.properties = filters;
    tools.push_back(std::move(count));

    QStringList labels;
    for (const FieldSpec& field : table.fields)
        labels.append(staffText(field.label));
    AppTool list =
        staffTool(QStringLiteral("staff_list_") + words.id,
                  QStringLiteral("Lists the ") + words.noun + QStringLiteral(" of ") + words.app +
                      QStringLiteral(" (at most 50, newest first).") + words.purpose +
                      QStringLiteral(" Fields: ") + labels.join(QStringLiteral(", ")) + QStringLiteral("."),
                  true);
    list.properties = filters;
    tools.push_back(std::move(list));

    // The layout may have no menu table, hence the null check. The ids are compared so that just
    // the menu table gets the extra tools, and the owner's tools are built for that table alone.
    const TableSpec* menu = MarketCatalog::menuTable(server.data.spec());
    if (menu && menu->id == table.id) {
        const std::vector<AppTool> owner = OwnerTools::menuTools(server);
        // Finding what needs fixing only reads, so it is offered with "see" too; saving dietary
        // details needs "change".
        staffMenuTool(owner, "menu_needs_fixing", QStringLiteral("staff_fix_") + words.id, true, tools);
        if (change)
            staffMenuTool(owner, "menu_set_dietary", QStringLiteral("staff_dietary_") + words.id, false,
                          tools);
    }
    if (!change)
        return;
    AppTool update = staffTool(QStringLiteral("staff_update_") + words.id,
                               QStringLiteral("Changes one of the ") + words.noun + QStringLiteral(" of ") +
                                   words.app + QStringLiteral(". Give its id (from staff_list_") + words.id +
                                   QStringLiteral(") and only the fields to change."),
                               false);
    Json id = Json::object();
    id["type"] = "integer";
    id["description"] = "Its id";
    update.properties["id"] = std::move(id);
    staffEveryField(table, update);
    // Only the id is required, so a call can carry one changed field and leave the others out.
    update.required = {QStringLiteral("id")};
    tools.push_back(std::move(update));

    AppTool add = staffTool(QStringLiteral("staff_add_") + words.id,
                            QStringLiteral("Adds one to the ") + words.noun + QStringLiteral(" of ") +
                                words.app + QStringLiteral(".") + words.purpose,
                            false);
    staffEveryField(table, add);
    // A required field that has a `when` stays out of this list, so the schema insists only on
    // fields that are required without one.
    for (const FieldSpec& field : table.fields)
        if (field.required && !field.when)
            add.required.append(staffText(field.id));
    tools.push_back(std::move(add));
}

} // namespace

const FieldSpec* staffDayField(const TableSpec& table) {
    // The type is the outer loop, so a "date" field wins even when a "datetime" one stands before
    // it: with fields starts (datetime) and day (date), the answer is day. The pointer points into
    // the table's own fields and is good only as long as they stay in place.
    for (const char* type : {"date", "datetime"})
        for (const FieldSpec& field : table.fields)
            if (field.type == type)
                return &field;
    return nullptr;
}

const FieldSpec* staffStatusField(const TableSpec& table) {
    // Both tests must hold. A text field called "status" does not count, since the filter and the
    // breakdown rely on a choice field.
    for (const FieldSpec& field : table.fields)
        if (field.type == "choice" && field.id == "status")
            return &field;
    return nullptr;
}

const FieldSpec* staffPartyField(const TableSpec& table) {
    static const QRegularExpression party(QStringLiteral("guest|people|party|covers|persons"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The id and label are searched as one text, so either may hold the word: id "n" with label
    // "Guests" is searched as "n Guests" and matches. The words match anywhere and in any case, so
    // "party_size" matches too.
    for (const FieldSpec& field : table.fields)
        if (field.type == "number" && party.match(staffText(field.id + " " + field.label)).hasMatch())
            return &field;
    return nullptr;
}

std::vector<AppTool> staffTools(AppServer& server, const StaffScope& scope) {
    const AppSpec& spec = server.data.spec();
    std::vector<AppTool> tools;
    for (const TableSpec& table : spec.tables) {
        const std::string right = scope.rightOf(table.id);
        if (right.empty())
            continue;
        const StaffWords words = staffWordsOf(spec, table);
        // Any right other than "change" that got this far gives the reading tools only.
        const bool change = right == "change";
        if (table.single)
            staffSingleTools(table, words, change, tools);
        else
            staffListTools(server, table, words, change, tools);
    }
    return tools;
}

} // namespace harlune
