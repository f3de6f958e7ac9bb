/*
 * Turns the assistant's tool calls for messages, bookings and orders into rows of the requests
 * table. One half describes the tools to the model: bindings picks ready-made bindings by ability
 * name. The other half is perform, which maps the called tool to a kind, flattens lists and
 * amounts to text, and builds a one-line summary from them. It then either updates the row that
 * already has the write key or inserts a new one. The outcome text it returns is what the model
 * reads next.
 */
#include "harlune_core/services/llm/abilities.h"

#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <array>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcAbilities, "harlune.llm.abilities")

struct Ability {
    const char* ability;
    const char* tool;
    const char* kind;
};

// perform walks this table to turn a called tool's name into the kind stored in the row. The tool
// names here must match the ones given to the bindings in tools(), or the call ends as an unknown
// action.
constexpr std::array<Ability, 3> abilities = {{{"message", "take_message", "message"},
                                               {"booking", "book", "booking"},
                                               {"order", "place_order", "order"}}};

// Without a description the key is left out altogether, so the schema never carries an empty or
// null one.
Json property(const char* type, const char* description = nullptr) {
    Json value = Json::object();
    value["type"] = type;
    if (description)
        value["description"] = description;
    return value;
}

McpTool abilityTool(const QString& name, const QString& description, Json properties, Json required) {
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    schema["required"] = std::move(required);
    return McpTool::make(name, description, std::move(schema), false, true);
}

// Built on the first call and shared from then on. The keys are the ability names ("booking"), not
// the tool names the model calls ("book"), so an ability name finds its binding directly.
const QHash<QString, ToolBindingPtr>& tools() {
    static const QHash<QString, ToolBindingPtr> made = [] {
        QHash<QString, ToolBindingPtr> result;
        Json message = Json::object();
        message["name"] = property("string", "Caller name");
        message["phone"] = property("string", "Number to call back");
        message["message"] = property("string", "The message, in a sentence or two");
        message["urgent"] = property("boolean");
        result.insert(
            "message",
            makeBinding(
                Abilities::serverId, QStringLiteral("This app"),
                abilityTool(QStringLiteral("take_message"),
                            QStringLiteral("Save a message for the manager or owner, ONLY when the caller "
                                           "asks to leave one (a call-back request, a complaint). Never for "
                                           "an order, a booking, a question or a note about their food. Ask "
                                           "for their name first."),
                            message, Json::array({"message"})),
                QStringLiteral("take_message")));
        Json booking = Json::object();
        booking["name"] = property("string");
        booking["phone"] = property("string");
        booking["when"] = property("string", "Date and time, e.g. 2026-10-07 19:00");
        booking["service"] = property("string", "What it is for: table for 4, haircut, check-up…");
        booking["people"] = property("integer");
        booking["notes"] = property("string");
        result.insert("booking",
                      makeBinding(Abilities::serverId, QStringLiteral("This app"),
                                  abilityTool(QStringLiteral("book"),
                                              QStringLiteral("Save a booking (appointment, table or visit). "
                                                             "Confirm the details back with the caller "
                                                             "first."),
                                              booking, Json::array({"name", "when"})),
                                  QStringLiteral("book")));
        Json order = Json::object();
        order["name"] = property("string");
        order["phone"] = property("string");
        order["items"] = property("string", "Items with quantities and prices");
        order["total"] = property("string", "Total with currency");
        order["delivery"] = property("string", "Delivery address and postcode, or \"collection\"");
        order["notes"] = property("string", "Allergies, timing, payment");
        // The schema asks for items as one string, but perform also takes an array of items and
        // joins it, so either form gives the same kind of summary.
        result.insert(
            "order",
            makeBinding(Abilities::serverId, QStringLiteral("This app"),
                        abilityTool(QStringLiteral("place_order"),
                                    QStringLiteral("Save an order once the caller has confirmed the items "
                                                   "and total."),
                                    order, Json::array({"items"})),
                        QStringLiteral("place_order")));
        return result;
    }();
    return made;
}

QString money(double value) {
    return QString::number(value, 'f', 2);
}

// A list through itemText joined by ", ", a number with two decimals, anything else as text.
QString listOrAmount(const Json& value) {
    // An array such as [{"qty": 2, "name": "Tea", "price": 1.5}, "Cake"] becomes "2 × Tea (1.50),
    // Cake".
    if (value.is_array()) {
        QStringList parts;
        for (const Json& item : value)
            parts << Abilities::itemText(item);
        return parts.join(QStringLiteral(", "));
    }
    if (value.is_number())
        return money(value.get<double>());
    return platform::fields::textForm(value);
}

QString text(const Json& args, const char* key) {
    return platform::fields::textForm(platform::fields::member(args, key));
}

// A missing argument gives a null QVariant, so the column is set to NULL and stays distinct from a
// text that was given but empty.
QVariant textOrNull(const Json& args, const char* key) {
    return platform::fields::has(args, key) ? QVariant(text(args, key)) : QVariant();
}

// Builds the line people read in the request list, the audit and the merge. Expects items and
// total to be plain text already, which perform sees to before calling it.
QString summaryOf(const QString& kind, const Json& args) {
    if (kind == QLatin1String("message")) {
        // Only a JSON true marks the message as urgent; a missing value or the string "true" does
        // not.
        const QString urgent =
            platform::fields::member(args, "urgent") == Json(true) ? QStringLiteral("URGENT: ") : QString();
        return urgent + text(args, "message");
    }
    if (kind == QLatin1String("booking")) {
        // With service "Haircut", people 2 and when "Friday 10:00" this gives "Haircut for 2 ·
        // Friday 10:00"; without a service it starts with "Booking".
        QString summary =
            platform::fields::has(args, "service") ? text(args, "service") : QStringLiteral("Booking");
        if (platform::fields::has(args, "people"))
            summary += QStringLiteral(" for ") + text(args, "people");
        return summary + QStringLiteral(" · ") + text(args, "when");
    }
    // Whatever is neither a message nor a booking is treated as an order, so a new kind in the
    // table needs its own branch above.
    QString summary = text(args, "items");
    if (platform::fields::has(args, "total"))
        summary += QStringLiteral(" · ") + text(args, "total");
    if (platform::fields::has(args, "delivery"))
        summary += QStringLiteral(" · ") + text(args, "delivery");
    return summary;
}

QString saved(const QString& kind, qint64 id) {
    return QStringLiteral("Saved (%1 #%2). Tell the caller it\u2019s done.").arg(kind).arg(id);
}

} // namespace

// A name without a binding looks up a null pointer and is skipped silently, and a name given twice
// yields its binding twice.
ToolBindings Abilities::bindings(const QStringList& names) {
    ToolBindings result;
    for (const QString& name : names)
        if (const ToolBindingPtr binding = tools().value(name))
            result.push_back(binding);
    return result;
}

std::optional<DbRow> Abilities::requestByWriteKey(Db& db, const QString& key) {
    DbQuery query;
    query.where = QStringLiteral("write_key = ?");
    query.args = {key};
    // The lowest id wins if several rows should match, so the answer does not depend on the order
    // the database returns them in.
    query.orderBy = QStringLiteral("id ASC");
    const QList<DbRow> rows = db.query(QStringLiteral("requests"), query);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front();
}

// Joins two summaries of one request without repeating what both say. Old "Table for 4 · Fri" and
// new "table for 4, Fri 19:00" compare as "table for 4 fri" and "table for 4 fri 19 00"; the new
// one contains the old, so it replaces it. Two texts where neither contains the other are kept
// side by side, the old one first.
QString Abilities::mergeSummary(const QString& oldSummary, const QString& newSummary) {
    if (oldSummary.isEmpty())
        return newSummary;
    // Lower-casing has to come first, since the pattern keeps only a-z, digits and spaces and
    // would blank out capitals. Runs of spaces are collapsed last because replaced punctuation
    // leaves new ones.
    auto loose = [](const QString& text) {
        static const QRegularExpression other(QStringLiteral("[^a-z0-9 ]"));
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        QString result = text.toLower();
        result.replace(other, QStringLiteral(" "));
        result.replace(spaces, QStringLiteral(" "));
        return result.trimmed();
    };
    const QString oldLoose = loose(oldSummary);
    const QString newLoose = loose(newSummary);
    // Tested before the opposite case, so when both compare equal the latest wording is kept.
    if (newLoose.contains(oldLoose))
        return newSummary;
    if (oldLoose.contains(newLoose))
        return oldSummary;
    return oldSummary + u' ' + newSummary;
}

QString Abilities::itemText(const Json& item) {
    if (!item.is_object())
        return platform::fields::textForm(item);
    QString result;
    // "quantity" is preferred and "qty" is the fallback; the same goes for "name" and "item"
    // below, so differently worded items from a model read alike.
    const char* quantityKey = platform::fields::has(item, "quantity") ? "quantity" : "qty";
    if (platform::fields::has(item, quantityKey))
        result += text(item, quantityKey) + QStringLiteral(" × ");
    result += platform::fields::has(item, "name") ? text(item, "name") : text(item, "item");
    if (platform::fields::has(item, "price")) {
        // A numeric price gets two decimals, while a text price such as "£3" is kept as written.
        const Json& price = platform::fields::member(item, "price");
        result += QStringLiteral(" (") +
                  (price.is_number() ? money(price.get<double>()) : text(item, "price")) + u')';
    }
    return result;
}

// The arguments are taken by value because a coroutine can outlive the caller's temporaries while
// it waits. Db is only a reference and has to stay alive until the task is done.
QCoro::Task<ToolOutcome> Abilities::perform(Db& db, QString tool, Json args, std::optional<QString> agent,
                                            std::optional<QString> writeKey, TellTeam tellTeam) {
    QString kind;
    for (const Ability& ability : abilities)
        if (tool == QLatin1String(ability.tool))
            kind = QLatin1String(ability.kind);
    ToolOutcome outcome;
    // Reported as an outcome rather than thrown, so the model can read the error; nothing has been
    // written yet.
    if (kind.isEmpty()) {
        outcome.isError = true;
        outcome.text = QStringLiteral("Unknown action ") + tool;
        co_return outcome;
    }
    // Arguments that are not an object count as empty. The flattening works on a copy and before
    // the summary, so both summary and details hold the readable text.
    Json copy = args.is_object() ? args : Json::object();
    for (const char* key : {"items", "total"})
        if (copy.contains(key))
            copy[key] = platform::toStdString(listOrAmount(copy[key]));
    const QString summary = summaryOf(kind, copy);
    const QString trimmed = summary.trimmed();
    const QString who = agent.value_or(QStringLiteral("Duz"));

    DbRow row;
    row.set(QStringLiteral("kind"), kind);
    row.set(QStringLiteral("name"), textOrNull(copy, "name"));
    row.set(QStringLiteral("phone"), textOrNull(copy, "phone"));
    row.set(QStringLiteral("summary"), trimmed);
    row.set(QStringLiteral("details"), platform::dumpJsonQ(copy));
    row.set(QStringLiteral("agent"), agent ? QVariant(*agent) : QVariant());

    // Nothing awaits between the lookup and the write; a save through another connection is settled by
    // the unique index on write_key.
    const std::optional<DbRow> existing = writeKey ? requestByWriteKey(db, *writeKey) : std::nullopt;
    if (existing) {
        const qint64 id = existing->integer(QStringLiteral("id"));
        const QString merged = mergeSummary(existing->text(QStringLiteral("summary")), trimmed);
        // Replaces the summary set above with the merged one. created_at is not in the row yet, so
        // the update leaves the time of the first save alone, and the team is not told again.
        row.set(QStringLiteral("summary"), merged);
        db.update(QStringLiteral("requests"), id, row);
        db.audit(who, QStringLiteral("Updated a ") + kind + QStringLiteral(": ") + merged);
        outcome.text =
            QStringLiteral("Saved (the same %1 #%2, brought up to date: not a second one). Tell the "
                           "caller it\u2019s done.")
                .arg(kind)
                .arg(id);
        co_return outcome;
    }

    row.set(QStringLiteral("created_at"), db.clock().nowMs());
    if (writeKey)
        row.set(QStringLiteral("write_key"), *writeKey);
    qint64 id = 0;
    try {
        id = db.insert(QStringLiteral("requests"), row);
    } catch (const DbError&) {
        // The insert can fail because another connection saved the same write key after the
        // lookup. Its row is then reported as the saved one. Without a key, or with no such row,
        // the failure had another cause and is thrown on.
        const std::optional<DbRow> winner = writeKey ? requestByWriteKey(db, *writeKey) : std::nullopt;
        if (!winner)
            throw;
        outcome.text = saved(kind, winner->integer(QStringLiteral("id")));
        co_return outcome;
    }
    db.audit(who, QStringLiteral("Saved a ") + kind + QStringLiteral(": ") + summary);
    // The row is already stored here, so a failed notification is only logged and the caller still
    // hears that the request was saved. An empty function skips the step.
    if (tellTeam) {
        try {
            co_await tellTeam(kind, trimmed);
        } catch (const std::exception& error) {
            qCDebug(lcAbilities) << "Telling the team failed:" << error.what();
        }
    }
    outcome.text = saved(kind, id);
    co_return outcome;
}

} // namespace harlune
