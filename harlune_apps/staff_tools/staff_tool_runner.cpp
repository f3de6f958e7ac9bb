/*
 * Carries out one staff tool call by name and answers in plain text. runStaffTool first checks
 * that the app is not paused and that the tool is offered to this scope, then splits the name into
 * a verb and a table id and hands over to the coroutine for that verb. List and count share
 * staffRows, so their filters agree. Record writes keep only the table's own fields, save them and
 * read the record back for the answer, and audit entries carry the assistant's name. Refusals made
 * here are thrown as AppDataError.
 */
#include "harlune_apps/staff_tools/staff_tool_runner.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tool_runner.h"
#include "harlune_apps/app_server/record_saver.h"
#include "harlune_apps/owner_tools/menu_tools.h"
#include "harlune_apps/staff_tools/staff_tools.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace harlune {

namespace {

// The most records staffList describes. Its answer also spells out 50 as text, so the two must
// change together.
constexpr qsizetype staffListed = 50;

namespace fields = platform::fields;

// Trimming makes an argument of spaces count as empty, which callers treat as not given.
QString staffArgument(const Json& arguments, const char* key) {
    return fields::trimmed(fields::textForm(fields::member(arguments, key)));
}

// Only the keys that are fields of the table: hidden and stray arguments are never stored.
Json staffValues(const TableSpec& table, const Json& arguments) {
    Json values = Json::object();
    for (const auto& [key, value] : arguments.items()) {
        if (table.fieldNamed(key))
            values[key] = value;
    }
    return values;
}

// The table and rows are taken by value because a coroutine keeps its own copies while suspended,
// where references to a caller's temporaries could dangle. The data is a reference and must
// outlive the task.
QCoro::Task<QString> staffDescribe(AppData& data, QString table, std::vector<Json> rows) {
    co_return co_await OrderFacts::describeRows(data, std::move(table), std::move(rows));
}

// Turns zero or one record into the vector describeRows takes, so a record that is gone when read
// back becomes an empty list instead of an empty optional being dereferenced.
QCoro::Task<QString> staffDescribeOne(AppData& data, QString table, std::optional<Json> record) {
    std::vector<Json> rows;
    if (record)
        rows.push_back(std::move(*record));
    co_return co_await OrderFacts::describeRows(data, std::move(table), std::move(rows));
}

// No value means the argument was not given and sets no limit. Text that parseDay cannot read
// throws instead, so a mistyped date does not silently widen the result to every day.
std::optional<QString> staffDay(const AppData& data, const Json& arguments, const char* key) {
    const QString text = staffArgument(arguments, key);
    if (text.isEmpty())
        return std::nullopt;
    std::optional<QString> day = parseDay(text, data.now().date());
    if (!day)
        throw AppDataError(QStringLiteral("Give dates as YYYY-MM-DD."));
    return day;
}

// The records that count and list read, newest first. The whole table is read and searched, so records
// past any early ones are counted too.
QCoro::Task<std::vector<Json>> staffRows(AppData& data, TableSpec table, Json arguments) {
    // The dates are parsed before the table is read, so a bad one fails at once, even for a table
    // with no day field.
    const std::optional<QString> date = staffDay(data, arguments, "date");
    const std::optional<QString> from = staffDay(data, arguments, "from");
    const std::optional<QString> to = staffDay(data, arguments, "to");
    const QString search = staffArgument(arguments, "search");
    AppData::RowsOptions options{.limit = std::numeric_limits<qint64>::max(), .manager = true, .search = {}};
    if (!search.isEmpty())
        options.search = search;
    QString id = QString::fromStdString(table.id);
    std::vector<Json> records = co_await data.rows(std::move(id), std::move(options));

    // On a table without a day field the date arguments are ignored; they do not empty the result.
    const FieldSpec* day = staffDayField(table);
    if (day && (date || from || to)) {
        std::erase_if(records, [&](const Json& record) {
            const QString value = fields::textForm(fields::member(record, day->id.c_str()));
            // Days compare as text, which sorts correctly for YYYY-MM-DD. A value with a time
            // after it is cut to its first ten characters, so 18:30 on the "to" day still counts;
            // both bounds are inclusive. Anything shorter, an empty value included, holds no full
            // day and drops out once a date filter is set.
            if (value.size() < 10)
                return true;
            const QString first = value.left(10);
            return (date && first != *date) || (from && first < *from) || (to && first > *to);
        });
    }
    const FieldSpec* status = staffStatusField(table);
    // The whole status must match, ignoring case: "ready" finds "Ready", but "read" does not.
    const QString wanted = staffArgument(arguments, "status").toLower();
    if (status && !wanted.isEmpty()) {
        std::erase_if(records, [&](const Json& record) {
            return fields::textForm(fields::member(record, status->id.c_str())).toLower() != wanted;
        });
    }
    // Ids compare as numbers, so 12 comes before 9, which a text comparison would reverse. The cut
    // in staffList and the group order in staffCount both rely on this order.
    std::stable_sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
        return fields::truncatedInteger(fields::member(a, "id")) >
               fields::truncatedInteger(fields::member(b, "id"));
    });
    co_return records;
}

QCoro::Task<QString> staffList(AppData& data, TableSpec table, Json arguments) {
    std::vector<Json> records = co_await staffRows(data, table, std::move(arguments));
    if (records.empty())
        co_return QStringLiteral("None found.");
    // The count is taken before the cut: 73 matches give "73 found (the newest 50 shown)".
    // Shrinking the vector drops its end, where the oldest records are.
    const qsizetype found = qsizetype(records.size());
    QString head = QString::number(found) + QStringLiteral(" found");
    if (found > staffListed) {
        head += QStringLiteral(" (the newest 50 shown)");
        records.resize(std::size_t(staffListed));
    }
    QString id = QString::fromStdString(table.id);
    const QString described = co_await staffDescribe(data, std::move(id), std::move(records));
    co_return head + QStringLiteral(":\n") + described;
}

double staffPartyOf(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double number = fields::trimmed(QString::fromStdString(value.get<std::string>())).toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
    }
    return 0;
}

QCoro::Task<QString> staffCount(AppData& data, TableSpec table, Json arguments) {
    const std::vector<Json> records = co_await staffRows(data, table, std::move(arguments));
    const QString n = QString::number(qsizetype(records.size()));
    const FieldSpec* status = staffStatusField(table);
    // Without a status field, or with no records, the answer is the bare number, such as "0.", and
    // the party total is left out too.
    if (!status || records.empty())
        co_return n + QStringLiteral(".");
    // Groups in the order their value is first met, newest record first.
    std::vector<std::pair<QString, qint64>> groups;
    for (const Json& record : records) {
        QString value = fields::textForm(fields::member(record, status->id.c_str()));
        if (value.isEmpty())
            value = QStringLiteral("(none)");
        // Groups match on exact text, so "New" and "new" are counted apart, although the status
        // filter ignores case.
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& group) { return group.first == value; });
        if (found == groups.end())
            groups.emplace_back(value, 1);
        else
            ++found->second;
    }
    // Three records with statuses New, Ready and New, party sizes 2, 4 and an unreadable one, and
    // the label "Guests" give "3 in all (6 guests): 2 New, 1 Ready."
    QString answer = n + QStringLiteral(" in all");
    if (const FieldSpec* party = staffPartyField(table)) {
        double total = 0;
        for (const Json& record : records)
            total += staffPartyOf(fields::member(record, party->id.c_str()));
        answer += QStringLiteral(" (") + QString::number(total, 'g', 15) + u' ' +
                  QString::fromStdString(party->label).toLower() + u')';
    }
    QStringList parts;
    for (const auto& [value, count] : groups)
        parts.append(QString::number(count) + u' ' + value);
    co_return answer + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + u'.';
}

QCoro::Task<QString> staffGet(AppData& data, TableSpec table) {
    QString id = QString::fromStdString(table.id);
    Json record = co_await data.single(id, true);
    // An empty record is taken to mean that nothing has been saved for this single-record table.
    if (record.empty())
        co_return QStringLiteral("Not set yet.");
    co_return co_await staffDescribeOne(data, std::move(id), std::move(record));
}

QCoro::Task<QString> staffSet(AppData& data, TableSpec table, Json arguments, QString who) {
    QString id = QString::fromStdString(table.id);
    Json values = staffValues(table, arguments);
    co_await data.put(id, std::move(values));
    // The entry is written after put has returned, so a save that throws leaves no audit line.
    data.db().audit(who, QStringLiteral("changed ") + QString::fromStdString(table.title) +
                             QStringLiteral(" in ") + QString::fromStdString(data.spec().name));
    // The record is read back so that the answer shows what is stored, not what was sent.
    Json record = co_await data.single(id, true);
    const QString description = co_await staffDescribeOne(data, std::move(id), std::move(record));
    co_return QStringLiteral("Saved:\n") + description;
}

// The record id of an update: a JSON number cut to its whole part, or a text holding a whole number.
std::optional<qint64> staffRecordId(const Json& arguments) {
    const Json& id = fields::member(arguments, "id");
    if (id.is_number())
        return fields::truncatedInteger(id);
    if (id.is_string())
        return fields::parseInteger(fields::trimmed(QString::fromStdString(id.get<std::string>())));
    return std::nullopt;
}

QCoro::Task<QString> staffUpdate(AppData& data, TableSpec table, Json arguments, QString who) {
    QString id = QString::fromStdString(table.id);
    const std::optional<qint64> record = staffRecordId(arguments);
    if (!record)
        throw AppDataError(QStringLiteral("Give its id (from staff_list_") + id + QStringLiteral(")."));
    // This read exists to answer an unknown id with a clear message before anything is written;
    // its contents are not used further.
    const std::optional<Json> before = co_await data.row(id, *record, true);
    if (!before)
        throw AppDataError(QStringLiteral("There is no ") + QString::fromStdString(table.title).toLower() +
                           QStringLiteral(" with id ") + QString::number(*record) + u'.');
    Json values = staffValues(table, arguments);
    // Unknown keys have been filtered out by now, and "id" with them unless the table has such a
    // field, so a call that names only the record ends here.
    if (values.empty())
        throw AppDataError(QStringLiteral("Say what to change."));
    // The guard sees the filtered values before the update, so whatever it refuses by throwing is
    // not stored. It also receives the name of this table's dietary tool.
    allergensGuard(data.spec(), table, values, QStringLiteral("staff_dietary_") + id);
    // The key names are collected before the values are moved into the update, since the audit
    // line needs them afterwards: "changed Menu #12 in <app>: price".
    QStringList keys;
    for (const auto& [key, value] : values.items())
        keys.append(QString::fromStdString(key));
    co_await data.update(id, *record, std::move(values));
    data.db().audit(who, QStringLiteral("changed ") + QString::fromStdString(table.title) +
                             QStringLiteral(" #") + QString::number(*record) + QStringLiteral(" in ") +
                             QString::fromStdString(data.spec().name) + QStringLiteral(": ") +
                             keys.join(QStringLiteral(", ")));
    std::optional<Json> saved = co_await data.row(id, *record, true);
    const QString description = co_await staffDescribeOne(data, std::move(id), std::move(saved));
    co_return QStringLiteral("Saved:\n") + description;
}

QCoro::Task<QString> staffAdd(AppServer& server, TableSpec table, Json arguments, QString who) {
    AppData& data = server.data;
    AppServer* s = &server;
    // The saver gets callbacks, so each of these is fetched from the server when asked for. They
    // hold a plain pointer, so the server must outlive this coroutine.
    RecordSaver saver(
        data, [s] { return s->deliveryServices; }, [s]() -> CustomerStore& { return s->customers(); },
        [s] { return s->serverSecret(); });
    SaveOptions options;
    // The key is read from the raw arguments because staffValues drops whatever is not a field of
    // the table.
    options.key = staffArgument(arguments, "_key");
    options.noted = NotedBy{.by = who, .role = QStringLiteral("assistant")};
    Json values = staffValues(table, arguments);
    // Staff are the business's own people: their adds are saved as the manager's, past the customer checks.
    const SaveResult saved = co_await saver.saveRecord(data, table, std::move(values), true, who, options);
    // isNew decides both the audit entry and the wording: a repeated add that landed on the
    // earlier record is reported as an update, so the assistant does not announce a second one.
    if (saved.isNew)
        data.db().audit(who, QStringLiteral("added ") + QString::fromStdString(table.title) +
                                 QStringLiteral(" #") + QString::number(saved.id) + QStringLiteral(" in ") +
                                 QString::fromStdString(data.spec().name));
    QString id = QString::fromStdString(table.id);
    std::optional<Json> record = co_await data.row(id, saved.id, true);
    const QString description = co_await staffDescribeOne(data, std::move(id), std::move(record));
    if (!saved.isNew)
        co_return QStringLiteral(
            "Done. Updated the one saved earlier in this conversation (not a second one):\n") +
            description;
    co_return QStringLiteral("Done. Added:\n") + description;
}

QCoro::Task<QString> staffDietary(AppServer& server, Json arguments, QString who) {
    const Json& given = fields::member(arguments, "confirm");
    // Only a JSON true confirms; the text "true" or the number 1 does not. The flag must be worked
    // out before the arguments are moved, because "given" may refer into them.
    const bool confirm = given.is_boolean() && given.get<bool>();
    const QString answer = co_await MenuTools::setDietary(server, std::move(arguments), confirm);
    // An unconfirmed call leaves no audit entry.
    if (confirm)
        server.data.db().audit(who, QStringLiteral("saved allergy info and diets in ") +
                                        QString::fromStdString(server.data.spec().name));
    co_return answer;
}

AppDataError staffUnknown(const QString& name) {
    return AppDataError(QStringLiteral("Unknown tool ") + name + u'.');
}

} // namespace

QCoro::Task<QString> runStaffTool(AppServer& server, QString name, Json arguments, StaffScope scope) {
    AppData& data = server.data;
    const QString app = QString::fromStdString(data.spec().name);
    if (server.paused)
        throw AppDataError(app + QStringLiteral(" is paused right now."));
    // Anything but an object, null included, is treated as a call without arguments, since the
    // helpers look up and walk keys.
    if (!arguments.is_object())
        arguments = Json::object();
    // This is the access check for every verb: the functions called below do not look at the scope
    // again, so it must stay ahead of them. The name has to equal an offered tool's name exactly.
    const std::vector<AppTool> offered = staffTools(server, scope);
    if (std::none_of(offered.begin(), offered.end(), [&](const AppTool& tool) { return tool.name == name; }))
        throw AppDataError(QStringLiteral("You don’t have access to that. Ask the owner or an admin."));

    static const QRegularExpression shape(
        QStringLiteral("^staff_(get|set|count|list|update|add|fix|dietary)_(.+)$"));
    // The verb is the first part after "staff_" and the rest is the table id, underscores
    // included: "staff_list_menu_items" gives "list" and "menu_items".
    const QRegularExpressionMatch match = shape.match(name);
    const TableSpec* found = match.hasMatch() ? data.spec().table(match.captured(2).toStdString()) : nullptr;
    if (!found)
        throw staffUnknown(name);
    const QString verb = match.captured(1);
    // A copy, so the tool keeps its own table while it awaits and does not depend on a pointer
    // into the spec.
    TableSpec table = *found;
    QString who = QStringLiteral("Assistant for ") + scope.name;

    // The table id in the name only has to pass the lookup above; this verb and "dietary" work
    // from the server and are not given the table.
    if (verb == u"fix")
        co_return co_await MenuTools::needsFixing(server);
    if (verb == u"dietary")
        co_return co_await staffDietary(server, std::move(arguments), std::move(who));
    if (verb == u"get")
        co_return co_await staffGet(data, std::move(table));
    if (verb == u"set")
        co_return co_await staffSet(data, std::move(table), std::move(arguments), std::move(who));
    if (verb == u"list")
        co_return co_await staffList(data, std::move(table), std::move(arguments));
    if (verb == u"count")
        co_return co_await staffCount(data, std::move(table), std::move(arguments));
    if (verb == u"update")
        co_return co_await staffUpdate(data, std::move(table), std::move(arguments), std::move(who));
    if (verb == u"add")
        co_return co_await staffAdd(server, std::move(table), std::move(arguments), std::move(who));
    // The pattern admits just the verbs handled above, so this is reached only if one is added
    // there without a branch here.
    throw staffUnknown(name);
}

} // namespace harlune
