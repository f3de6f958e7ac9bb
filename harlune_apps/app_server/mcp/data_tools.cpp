/*
 * Builds the tool list that the model is offered, by walking the app's tables and naming each
 * table tool as a verb, an underscore and the table id. runDataTool checks calls against this same
 * list and splits the names again, so a changed verb here needs the same change there. For each
 * table the shared wording is prepared once, and small builders then turn it into schemas. The
 * manager flag decides which tools, fields and descriptions are given.
 */
#include "harlune_apps/app_server/mcp/data_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/app_server/tool_field_schema.h"
#include "harlune_apps/caller_tools/caller_tool_schemas.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/app_spec.h"

#include <QString>

#include <string>

namespace harlune {

namespace {

QString dataToolText(const std::string& text) {
    return QString::fromStdString(text);
}

// Lowercases after the conversion, so letters beyond ASCII change too: "CAFÉ" becomes "café".
QString dataToolLower(const std::string& text) {
    return QString::fromStdString(text).toLower();
}

// The smallest property schema, a JSON type with a description. Record fields get theirs from
// fieldProperty instead.
Json dataToolSchema(const char* type, const QString& description) {
    Json schema = Json::object();
    schema["type"] = type;
    schema["description"] = description.toStdString();
    return schema;
}

// Manager-only fields are kept out of the plain set, in its descriptions as well as in its
// properties.
bool dataToolVisible(const FieldSpec& field, bool manager) {
    return manager || !field.managerOnly;
}

// The wording of one table for one of the two sets. The labels depend on the manager flag, so the
// same words must not be used for both sets.
struct DataToolWords {
    QString app;
    QString id;
    QString noun;
    QString purpose;
    QString labels;
};

DataToolWords dataToolWordsOf(const AppSpec& spec, const TableSpec& table, bool manager) {
    DataToolWords words;
    words.app = dataToolText(spec.name);
    words.id = dataToolText(table.id);
    words.noun = dataToolLower(table.title);
    // Carries its own leading space, so it can follow a full stop directly; with no purpose it
    // stays empty and leaves no stray space.
    if (!table.purpose.empty())
        words.purpose = QStringLiteral(" ") + dataToolText(table.purpose);
    QStringList labels;
    for (const FieldSpec& field : table.fields)
        if (dataToolVisible(field, manager))
            labels.append(dataToolText(field.label));
    words.labels = labels.join(QStringLiteral(", "));
    return words;
}

// A single-record table gets get_ with no arguments, for example get_hours. Others get list_ with
// an optional search, for example list_menu, and name their visible fields in the description.
AppTool dataToolListing(const TableSpec& table, const DataToolWords& words) {
    AppTool tool;
    tool.readOnly = true;
    if (table.single) {
        tool.name = QStringLiteral("get_") + words.id;
        tool.description = QStringLiteral("Shows the ") + words.noun + QStringLiteral(" of ") + words.app +
                           QStringLiteral(".") + words.purpose;
        return tool;
    }
    tool.name = QStringLiteral("list_") + words.id;
    tool.description = QStringLiteral("Lists or searches the ") + words.noun + QStringLiteral(" of ") +
                       words.app + QStringLiteral(".") + words.purpose + QStringLiteral(" Fields: ") +
                       words.labels + QStringLiteral(".");
    tool.properties["search"] = dataToolSchema("string", QStringLiteral("Words to look for (optional)"));
    return tool;
}

// Steers the model away from the availability check when the caller asks about a booking they
// already have. The text starts with a space because it is appended to a finished sentence.
QString dataToolNotExisting(const QString& id) {
    return QStringLiteral(" Not for someone's existing booking (that is find_my_") + id +
           QStringLiteral(").");
}

AppTool dataToolBookingCheck(const BookingShape& shape, const DataToolWords& words) {
    AppTool tool;
    tool.name = QStringLiteral("check_") + words.id;
    tool.description = QStringLiteral("For a NEW booking: shows which ") +
                       dataToolLower(shape.resourceTable.title) + QStringLiteral(" of ") + words.app +
                       QStringLiteral(" are free at a date and time.") + dataToolNotExisting(words.id);
    // These names are fixed, whatever the table calls its own fields: a table whose date field is
    // "day" is still asked for "date".
    tool.properties["date"] = dataToolSchema("string", QStringLiteral("YYYY-MM-DD"));
    tool.properties["time"] = dataToolSchema("string", QStringLiteral("HH:MM"));
    // Asked for only when the table has a field for the party size, and never required.
    if (shape.partyField)
        tool.properties["guests"] = dataToolSchema("integer", QStringLiteral("How many people"));
    tool.required = {QStringLiteral("date"), QStringLiteral("time")};
    tool.readOnly = true;
    return tool;
}

AppTool dataToolStayCheck(const StayShape& shape, const DataToolWords& words) {
    AppTool tool;
    tool.name = QStringLiteral("check_") + words.id;
    tool.description = QStringLiteral("For a NEW stay: shows which ") + dataToolLower(shape.roomTable.title) +
                       QStringLiteral(" of ") + words.app +
                       QStringLiteral(" are free for every night from check-in to check-out.") +
                       dataToolNotExisting(words.id);
    // Unlike the booking check, the arguments of a stay take their names and labels from the
    // table's own fields.
    tool.properties[shape.checkIn.id] =
        dataToolSchema("string", dataToolText(shape.checkIn.label) + QStringLiteral(" (YYYY-MM-DD)"));
    tool.properties[shape.checkOut.id] =
        dataToolSchema("string", dataToolText(shape.checkOut.label) + QStringLiteral(" (YYYY-MM-DD)"));
    if (shape.guestsField)
        tool.properties[shape.guestsField->id] = dataToolSchema("integer", QStringLiteral("How many people"));
    tool.required = {dataToolText(shape.checkIn.id), dataToolText(shape.checkOut.id)};
    tool.readOnly = true;
    return tool;
}

AppTool dataToolAdd(const AppSpec& spec, const TableSpec& table, const DataToolWords& words, bool manager) {
    AppTool tool;
    tool.name = QStringLiteral("add_") + words.id;
    if (manager)
        tool.description = QStringLiteral("Adds a record to the ") + words.noun + QStringLiteral(" of ") +
                           words.app + QStringLiteral(".") + words.purpose;
    else
        tool.description = QStringLiteral("Adds a new record to the ") + words.noun + QStringLiteral(" of ") +
                           words.app + QStringLiteral(" (e.g. a customer order or booking).") + words.purpose;
    for (const FieldSpec& field : table.fields) {
        // Skipped before the required list is touched, so a plain caller is never asked for a
        // field they cannot see.
        if (!dataToolVisible(field, manager))
            continue;
        tool.properties[field.id] = fieldProperty(spec, field);
        // A field that applies only in some cases is not marked required, because the schema would
        // demand it every time. An address needed just for "Delivery" must not block a
        // "Collection" order.
        if (field.required && !field.when)
            tool.required.append(dataToolText(field.id));
    }
    // Set for the plain set only; a manager's add does not carry it.
    tool.autoApprove = !manager;
    return tool;
}

// Names the listing tool as the source of the id, so the model looks it up instead of inventing
// one.
Json dataToolIdProperty(const QString& id) {
    return dataToolSchema("integer", QStringLiteral("Record id (from list_") + id + QStringLiteral(")"));
}

void dataToolManagerChanges(const AppSpec& spec, const TableSpec& table, const DataToolWords& words,
                            std::vector<AppTool>& tools) {
    // A single-record table has no ids and nothing to delete, so it gets set_ alone, with every
    // field open and none required.
    if (table.single) {
        AppTool set;
        set.name = QStringLiteral("set_") + words.id;
        set.description = QStringLiteral("Changes the ") + words.noun + QStringLiteral(" of ") + words.app +
                          QStringLiteral(". Give only the fields to change.");
        for (const FieldSpec& field : table.fields)
            set.properties[field.id] = fieldProperty(spec, field);
        tools.push_back(std::move(set));
        return;
    }
    AppTool update;
    update.name = QStringLiteral("update_") + words.id;
    update.description = QStringLiteral("Changes a record in the ") + words.noun + QStringLiteral(" of ") +
                         words.app + QStringLiteral(". Give its id and only the fields to change.");
    update.properties["id"] = dataToolIdProperty(words.id);
    // All fields are given, the manager-only ones too, and none is required: an update names just
    // what changes.
    for (const FieldSpec& field : table.fields)
        update.properties[field.id] = fieldProperty(spec, field);
    update.required = {QStringLiteral("id")};
    tools.push_back(std::move(update));
    const StaffAccess access(spec);
    const TableSpec* orders = access.ordersTable();
    const TableSpec* bookings = access.bookingsTable();
    // Orders and bookings get no delete tool. As runDataTool refuses names that are not offered,
    // this early return also keeps delete_ calls away from them. Either table may be missing from
    // the layout, hence the null tests.
    if ((orders && orders->id == table.id) || (bookings && bookings->id == table.id))
        return;
    AppTool remove;
    remove.name = QStringLiteral("delete_") + words.id;
    remove.description = QStringLiteral("Deletes a record from the ") + words.noun + QStringLiteral(" of ") +
                         words.app + QStringLiteral(".");
    remove.properties["id"] = dataToolIdProperty(words.id);
    remove.required = {QStringLiteral("id")};
    tools.push_back(std::move(remove));
}

} // namespace

std::vector<AppTool> dataTools(AppData& data, bool manager) {
    const AppSpec& spec = data.spec();
    // Shapes are read from the layout only; the checker is never asked for records here.
    const StayChecks stays(data);
    std::vector<AppTool> tools;
    for (const TableSpec& table : spec.tables) {
        const DataToolWords words = dataToolWordsOf(spec, table, manager);
        // Offers the listing in exactly one set: the plain one if customers may see the table,
        // otherwise the manager one. The test for add_ below works the same way, so a table
        // customers may see but not add to gives list_ to the plain set and add_ to the manager
        // set.
        if (table.access.see != manager)
            tools.push_back(dataToolListing(table, words));
        // Availability matters only where customers can add a record themselves. A table gets one
        // check tool at most, and the stay shape wins over the booking shape.
        if (!manager && table.access.add) {
            if (const std::optional<StayShape> stay = stays.stayOf(table))
                tools.push_back(dataToolStayCheck(*stay, words));
            else if (const std::optional<BookingShape> booking = BookingShape::of(spec, table))
                tools.push_back(dataToolBookingCheck(*booking, words));
        }
        if (!manager && offersCallerTools(table))
            for (AppTool& tool : callerToolSchemas(spec, table))
                tools.push_back(std::move(tool));
        if (!manager)
            for (AppTool& tool : payToolSchemas(spec, table))
                tools.push_back(std::move(tool));
        // A single-record table never gets add_, as its one record is changed through set_.
        if (!table.single && table.access.add != manager)
            tools.push_back(dataToolAdd(spec, table, words, manager));
        if (manager)
            dataToolManagerChanges(spec, table, words, tools);
    }
    return tools;
}

} // namespace harlune
