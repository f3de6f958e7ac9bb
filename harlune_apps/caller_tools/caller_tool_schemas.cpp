/*
 * Builds the tool descriptions an assistant reads so that callers can handle their own records and
 * pay for them. `callerToolSchemas` makes four tools for a table and `payToolSchemas` two for card
 * payment; a tool's name is a fixed prefix plus the table id. No record is read here: the rules in
 * the descriptions are wording for the assistant, and enforcing them is left to whatever carries
 * the tool out. `callerToolSchemas` doesn't ask `offersCallerTools` itself, so its caller has to,
 * whereas `payToolSchemas` checks its own conditions and returns an empty list when they fail.
 */
#include "harlune_apps/caller_tools/caller_tool_schemas.h"

#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_server/tool_field_schema.h"
#include "harlune_apps/caller_tools/caller_proof.h"
#include "harlune_apps/caller_tools/caller_texts.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/spec_queries.h"

#include <set>

namespace harlune {

namespace {

using platform::toQString;

Json textParameter(const char* description) {
    Json schema = Json::object();
    schema["type"] = "string";
    schema["description"] = description;
    return schema;
}

Json integerParameter(const QString& description) {
    Json schema = Json::object();
    schema["type"] = "integer";
    schema["description"] = platform::toStdString(description);
    return schema;
}

// "qty" stays out of "required" because leaving it out has a meaning: {"item": "naan"} adds one
// naan in an add_ list, but takes out every naan of the matching line in a remove_ list.
Json itemListParameter(const char* description) {
    Json item = Json::object();
    item["type"] = "object";
    item["properties"] = Json::object();
    item["properties"]["item"] = textParameter("Name or id");
    item["properties"]["qty"] = Json{{"type", "integer"}};
    item["required"] = Json::array({"item"});
    Json schema = Json::object();
    schema["type"] = "array";
    schema["description"] = description;
    schema["items"] = std::move(item);
    return schema;
}

// Compares ids, not addresses, so a copy of the orders table is still recognised. A spec without
// an orders table gives false.
bool isOrdersTable(const AppSpec& spec, const TableSpec& table) {
    const TableSpec* orders = StaffAccess(spec).ordersTable();
    return orders && orders->id == table.id;
}

const char* const kNeedsProof = "Needs the number on it (the call's) AND one detail the caller said "
                                "themselves: the name it is under, its "
                                "postcode or its order number. Never say that detail first.";

} // namespace

// One field of type "phone" is enough, whatever its id: the number is what ties a record to the
// caller, so a table without one has nothing to look callers up by.
bool offersCallerTools(const TableSpec& table) {
    if (table.single || !table.access.add)
        return false;
    for (const FieldSpec& field : table.fields)
        if (field.type == "phone")
            return true;
    return false;
}

std::vector<AppTool> callerToolSchemas(const AppSpec& spec, const TableSpec& table) {
    const QString id = toQString(table.id);
    // The title is used in the prose and the id in tool names and property texts, so rewording a
    // title leaves the tool names as they are.
    const QString noun = toQString(table.title).toLower();
    const QString app = toQString(spec.name);
    const bool orders = isOrdersTable(spec, table);

    // The details that prove a record is the caller's. `find` takes them as they are and the other
    // three through `withId`, so a detail added here reaches all four tools.
    Json common = Json::object();
    common["phone"] = textParameter("Filled in by the call: the number it comes from");
    common["name"] =
        textParameter("The name it is under, ONLY as the caller said it (never one you suggested)");
    // Offered just for tables where `CallerProof` has a field to compare with; elsewhere a
    // postcode would prove nothing.
    if (CallerProof::field(table))
        common["postcode"] = textParameter("Its delivery postcode, ONLY as the caller said it");
    if (orders)
        common["order_number"] = textParameter("Its order number, ONLY as the caller said it (e.g. 12)");
    // Builds a fresh object on every call, so the fields put into `change` and the note put into
    // `chase` don't leak into each other or into `cancel`. It reads `common` by reference, which
    // therefore has to be complete before the first call.
    auto withId = [&] {
        Json properties = Json::object();
        properties["id"] = integerParameter(QStringLiteral("Its id, from find_my_") + id +
                                            QStringLiteral(" (leave out if they have only one)"));
        properties.update(common);
        return properties;
    };

    AppTool find;
    find.name = QStringLiteral("find_my_") + id;
    find.description =
        QStringLiteral("Looks up the caller's EXISTING ") + noun + QStringLiteral(" in ") + app +
        (orders ? QStringLiteral(": its status, timeline, the time given, and how far away the "
                                 "delivery driver is")
                : QString()) +
        QStringLiteral(" — for \"where is my order?\", \"when is my booking?\", \"change/cancel my "
                       "…\". Use it before saying anything about theirs. Calling from the number on "
                       "it is enough to read it. From another or a withheld number: the order "
                       "number AND the name or postcode the caller said.");
    // `find` has no "id", since ids are what it hands out. None of these four tools fills
    // `required`, so a caller with a single record can be served without one.
    find.properties = common;
    find.readOnly = true;

    AppTool change;
    change.name = QStringLiteral("change_my_") + id;
    change.description =
        QStringLiteral("Changes one of the caller's own ") + noun + QStringLiteral(" in ") + app +
        QStringLiteral(" (a new time or day, more people, other items, a note…) instead of making "
                       "a new one. Give only what changes. ") +
        QString::fromUtf8(kNeedsProof);
    change.properties = withId();
    const std::string label = SpecQueries::labelField(table);
    const FieldSpec* items = itemsField(table);
    // Leaves out what a caller may not change by phone: manager-only fields, contact details and
    // the name or label the record is under. Ids already in `common` are skipped as well, because
    // there "postcode" means the detail said as proof; a field of that id would overwrite it, and
    // the proof would turn into a new value.
    for (const FieldSpec& field : table.fields) {
        if (field.managerOnly || field.type == "phone" || field.type == "email" || field.id == "name" ||
            field.id == label || common.contains(field.id))
            continue;
        // Compares addresses, which works because `field` is a reference into the same
        // `table.fields` that `itemsField` was given; a loop over copies would never match.
        if (&field == items) {
            Json schema = fieldSchema(spec, field);
            // A list sent under this id stands for the whole order. With 2 naan and 1 korma
            // stored, adding a rice this way means naming all three dishes, while add_ names just
            // the rice.
            schema["description"] = field.label +
                                    ": the WHOLE list as it should be. To add or take out a few, "
                                    "use add_" +
                                    field.id + " / remove_" + field.id + " instead.";
            change.properties[field.id] = std::move(schema);
            continue;
        }
        change.properties[field.id] = fieldProperty(spec, field);
    }
    // The keys must stay the ones `applyItemChanges` builds from the same field id: a field
    // "items" gives "add_items" and "remove_items".
    if (items) {
        change.properties["add_" + items->id] = itemListParameter("Items to add to what is already in it");
        change.properties["remove_" + items->id] =
            itemListParameter("Items to take out (qty: how many; left out: all of them)");
    }
    change.autoApprove = true;

    AppTool cancel;
    cancel.name = QStringLiteral("cancel_my_") + id;
    cancel.description = QStringLiteral("Cancels one of the caller's own ") + noun + QStringLiteral(" in ") +
                         app + QStringLiteral(", after they confirmed which one, by the business's rules. ") +
                         QString::fromUtf8(kNeedsProof);
    cancel.properties = withId();
    cancel.autoApprove = true;

    AppTool chase;
    chase.name = QStringLiteral("chase_my_") + id;
    chase.description =
        QStringLiteral("Passes an urgent note about the caller's own ") +
        (orders ? QStringLiteral("order") : noun) + QStringLiteral(" to ") + app +
        QStringLiteral(
            "'s team now, as staff would: a late delivery, a change or cancellation only a person can "
            "make, a complaint, a refund question. callback: true asks a person to call them back on "
            "the number on it — that works even when the caller can't be verified (they are told "
            "nothing about it).");
    chase.properties = withId();
    chase.properties["note"] = textParameter("What they need, in a sentence (for the team)");
    chase.properties["callback"] =
        Json{{"type", "boolean"}, {"description", "A person should call them back on the number on it"}};
    chase.autoApprove = true;

    return {std::move(find), std::move(change), std::move(cancel), std::move(chase)};
}

// Returns nothing unless this is the site's pay table and "pay_online" is set to "yes" or "only";
// the null checks come first because either lookup may find nothing.
std::vector<AppTool> payToolSchemas(const AppSpec& spec, const TableSpec& table) {
    const TableSpec* payTable = SitePay::of(spec);
    const std::string* payOnline = spec.siteValue("pay_online");
    if (!payTable || payTable->id != table.id || !payOnline || (*payOnline != "yes" && *payOnline != "only"))
        return {};
    const QString id = toQString(table.id);
    // The title is plural and the text speaks of one record: "Orders" becomes "order". A title
    // without a final "s" stays as it is.
    QString singular = toQString(table.title).toLower();
    if (singular.endsWith(u's'))
        singular.chop(1);

    AppTool text;
    text.name = QStringLiteral("text_pay_") + id;
    text.description =
        QStringLiteral("On a phone call: texts the caller a secure link to pay for their own ") + singular +
        QStringLiteral(" by card, to the number they are calling from. Use it when they want to pay "
                       "by card. Never ask for card numbers, expiry dates or security codes, and "
                       "never let them say or type them.");
    text.properties["id"] = integerParameter(QStringLiteral("Its id (from add_") + id +
                                             QStringLiteral(" or find_my_") + id + QStringLiteral(")"));
    // Required here, unlike in the change and cancel tools, so a payment link is asked for by
    // naming one definite record.
    text.required = {QStringLiteral("id")};
    text.autoApprove = true;

    AppTool check;
    check.name = QStringLiteral("check_pay_") + id;
    check.description = QStringLiteral("On a phone call: whether the caller has paid the link texted to them "
                                       "yet (when they say they have).");
    check.properties["id"] = integerParameter(QStringLiteral("Its id"));
    check.required = {QStringLiteral("id")};
    check.readOnly = true;
    return {std::move(text), std::move(check)};
}

} // namespace harlune
