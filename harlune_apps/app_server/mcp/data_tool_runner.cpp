/*
 * Runs one named table tool for the model and answers in words. runDataTool first looks the name
 * up in the set dataTools offers right now, then takes the engine's hidden arguments out, and only
 * then hands the call on. Caller tools and payment tools are recognised by their names; what
 * remains is split into a verb and a table id and goes to the helper for that verb. The helpers
 * are coroutines that take their table and arguments by value, while AppData and AppServer are
 * held by reference and must outlive the task.
 */
#include "harlune_apps/app_server/mcp/data_tool_runner.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/add_checks.h"
#include "harlune_apps/app_server/mcp/availability_answers.h"
#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/app_server/mcp/tool_argument_error.h"
#include "harlune_apps/app_server/record_saver.h"
#include "harlune_apps/caller_tools/caller_texts.h"
#include "harlune_apps/caller_tools/caller_tool_runner.h"
#include "harlune_apps/caller_tools/pay_tools.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/app_spec.h"

#include <cmath>
#include <limits>
#include <vector>

namespace harlune {

namespace {

// The most records one listing describes, for a plain listing and for a search alike.
constexpr qint64 dataToolListed = 100;

// What the engine adds beside the model's own arguments. A part that was not sent stays an empty
// text or list, so readers need no separate check for absence.
struct DataToolHidden {
    QStringList heard;
    QString key;
    QString room;
    QString caller;
};

// Turns any JSON value into text without refusing it: null gives an empty text, a string its
// content, and anything else its JSON form, so the number 12 becomes "12".
QString dataToolHiddenText(const Json& value) {
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// Takes the engine's hidden arguments out of the call's arguments ("_confirmed" stays for the caller tools).
DataToolHidden dataToolTakeHidden(Json& arguments) {
    DataToolHidden hidden;
    // Accepts a list or a single value. A null in place of the list adds nothing, while a null
    // inside a list adds an empty text. The arguments must already be an object, because value()
    // throws on other JSON types; runDataTool sees to that.
    const Json heard = arguments.value("_heard", Json());
    if (heard.is_array()) {
        for (const Json& each : heard)
            hidden.heard.append(dataToolHiddenText(each));
    } else if (!heard.is_null()) {
        hidden.heard.append(dataToolHiddenText(heard));
    }
    hidden.key = dataToolHiddenText(arguments.value("_key", Json())).trimmed();
    hidden.room = dataToolHiddenText(arguments.value("_room", Json()));
    hidden.caller = dataToolHiddenText(arguments.value("_caller", Json()));
    // Erased after reading, so that no later step, the caller and payment tools included, meets
    // these keys among the model's arguments.
    for (const char* key : {"_heard", "_key", "_room", "_caller"})
        arguments.erase(key);
    return hidden;
}

// The values a record may be given: no key beginning with "_", which only the engine and the system set.
Json dataToolValues(Json arguments) {
    // erase() returns the next entry, so the iterator moves on by itself only when an entry is
    // kept. {"_confirmed": true, "name": "Ann"} becomes {"name": "Ann"}. The empty key is tested
    // first because front() needs at least one character.
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (!it.key().empty() && it.key().front() == '_')
            it = arguments.erase(it);
        else
            ++it;
    }
    return arguments;
}

AppDataError dataToolUnknown(const QString& name) {
    return AppDataError(QStringLiteral("Unknown tool ") + name + QStringLiteral("."));
}

// The record id of update_ and delete_: a JSON number cut to its whole part.
qint64 dataToolId(const Json& arguments) {
    const auto found = arguments.find("id");
    // An explicit null counts as a missing id and gets the sentence for the model, not the
    // wrong-type error.
    if (found == arguments.end() || found->is_null())
        throw AppDataError(QStringLiteral("Give the record id."));
    // True for signed and unsigned numbers. The unsigned ones need the range test below, since
    // 18446744073709551615 would otherwise turn into -1 and name another record.
    if (found->is_number_integer()) {
        if (found->is_number_unsigned() &&
            found->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            throw ToolArgumentError(QStringLiteral("\"id\" must be a record id."));
        return found->get<qint64>();
    }
    if (found->is_number_float()) {
        // Cuts toward zero, so 12.9 gives 12 and -0.5 gives 0.
        const double number = std::trunc(found->get<double>());
        // Well inside what a record id can be, so the cut never overflows.
        if (!std::isfinite(number) || std::abs(number) > 9.0e15)
            throw ToolArgumentError(QStringLiteral("\"id\" must be a record id."));
        return qint64(number);
    }
    throw ToolArgumentError(QStringLiteral("\"id\" must be a number."));
}

// Tells "no search" from a search text: a missing or null value gives nullopt, and a value that is
// not a text is refused. Blank text passes through here and is treated as no search by
// dataToolList.
std::optional<QString> dataToolSearch(const Json& arguments) {
    const auto found = arguments.find("search");
    if (found == arguments.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw ToolArgumentError(QStringLiteral("\"search\" must be a text."));
    return QString::fromStdString(found->get<std::string>());
}

QString dataToolLowerTitle(const TableSpec& table) {
    return QString::fromStdString(table.title).toLower();
}

// Describes zero or one record through the same wording as a listing. A record that could not be
// read back gives an empty list, not an error.
QCoro::Task<QString> dataToolDescribe(AppData& data, QString table, std::optional<Json> record) {
    std::vector<Json> rows;
    if (record)
        rows.push_back(std::move(*record));
    co_return co_await OrderFacts::describeRows(data, std::move(table), std::move(rows));
}

QCoro::Task<QString> dataToolList(AppData& data, TableSpec table, Json arguments, bool manager) {
    const std::optional<QString> search = dataToolSearch(arguments);
    AppData::RowsOptions options{.limit = dataToolListed, .manager = manager, .search = std::nullopt};
    if (search && !search->trimmed().isEmpty()) {
        // A search looks through every record, not only the oldest ones.
        options.limit = std::numeric_limits<qint64>::max();
        options.search = search;
    }
    QString id = QString::fromStdString(table.id);
    std::vector<Json> found = co_await data.rows(id, std::move(options));
    if (found.empty())
        co_return QStringLiteral("No ") + dataToolLowerTitle(table) + QStringLiteral(" yet.");
    // A search runs without a limit, so its matches are cut here: 250 matches leave the first 100
    // to describe.
    if (qint64(found.size()) > dataToolListed)
        found.resize(std::size_t(dataToolListed));
    co_return co_await OrderFacts::describeRows(data, std::move(id), std::move(found));
}

QCoro::Task<QString> dataToolGet(AppData& data, TableSpec table, bool manager) {
    QString id = QString::fromStdString(table.id);
    Json record = co_await data.single(id, manager);
    // An empty object or a null both mean that nothing has been saved in this single-record table.
    if (record.empty())
        co_return QStringLiteral("Not set yet.");
    co_return co_await dataToolDescribe(data, std::move(id), std::move(record));
}

RecordSaver dataToolSaver(AppServer& server) {
    // The lambdas copy this pointer, so they stay valid after the function returns, but the server
    // must outlive the saver. They read the server's delivery services, customers and secret when
    // called, not when the saver is built.
    AppServer* s = &server;
    return RecordSaver(
        server.data, [s] { return s->deliveryServices; }, [s]() -> CustomerStore& { return s->customers(); },
        [s] { return s->serverSecret(); });
}

QCoro::Task<QString> dataToolAdd(AppServer& server, TableSpec table, Json values, bool manager,
                                 DataToolHidden hidden, DataToolCall call) {
    AppData& data = server.data;
    // Values from a caller are held against what was heard, and the resource is filled in from it,
    // before anything is saved. The check sees the values as they were given, ahead of what
    // fillResource returns. A manager's values skip both steps.
    if (!manager) {
        checkCallerValues(table, values, hidden.heard);
        QString id = QString::fromStdString(table.id);
        values = co_await fillResource(data, std::move(id), std::move(values), hidden.heard);
    }
    RecordSaver saver = dataToolSaver(server);
    SaveOptions options;
    options.customer = call.customer;
    options.hold = call.hold;
    options.key = hidden.key;
    const SaveResult saved =
        co_await saver.saveRecord(data, table, std::move(values), manager, call.via, options);
    QString id = QString::fromStdString(table.id);
    // The record is read back so that the answer describes what was stored, which may differ from
    // the values that came in.
    std::optional<Json> record = co_await data.row(id, saved.id, manager);
    const QString description = co_await dataToolDescribe(data, std::move(id), std::move(record));
    // A save that landed on an existing record must not be announced as "Added", or the model
    // would tell the caller there are two.
    if (!saved.isNew)
        co_return QStringLiteral(
            "Done. Updated the one saved earlier in this conversation (not a second one):\n") +
            description;
    const QString added = QStringLiteral("Added to ") + dataToolLowerTitle(table) +
                          QStringLiteral(" with id ") + QString::number(saved.id) + QStringLiteral(":\n") +
                          description;
    if (saved.swapped)
        co_return QStringLiteral("Done (") + *saved.swapped + QStringLiteral(" — tell the caller). ") + added;
    co_return QStringLiteral("Done. ") + added;
}

// Writes the given fields, then reads the whole record back as the manager for the answer.
QCoro::Task<QString> dataToolSet(AppData& data, TableSpec table, Json values) {
    QString id = QString::fromStdString(table.id);
    co_await data.put(id, std::move(values));
    Json record = co_await data.single(id, true);
    const QString description = co_await dataToolDescribe(data, std::move(id), std::move(record));
    co_return QStringLiteral("Saved:\n") + description;
}

QCoro::Task<QString> dataToolUpdate(AppData& data, TableSpec table, Json values) {
    // The id is read before it is erased below. It names the record and must not reach the update
    // as a field value. The allergens refusal also comes before the write, so a refused call
    // leaves the record as it was.
    const qint64 record = dataToolId(values);
    allergensGuard(data.spec(), table, values, QStringLiteral("menu_set_dietary"));
    values.erase("id");
    QString id = QString::fromStdString(table.id);
    co_await data.update(id, record, std::move(values));
    std::optional<Json> saved = co_await data.row(id, record, true);
    const QString description = co_await dataToolDescribe(data, std::move(id), std::move(saved));
    co_return QStringLiteral("Saved:\n") + description;
}

// Only the id is used; other arguments have no effect. The answer is built from the table copy, as
// the record is gone by then.
QCoro::Task<QString> dataToolDelete(AppData& data, TableSpec table, Json values) {
    const qint64 record = dataToolId(values);
    QString id = QString::fromStdString(table.id);
    co_await data.remove(std::move(id), record);
    co_return QStringLiteral("Deleted record ") + QString::number(record) + QStringLiteral(" from ") +
        dataToolLowerTitle(table) + QStringLiteral(".");
}

QCoro::Task<QString> dataToolCheck(AppData& data, TableSpec table, Json arguments) {
    const StayChecks stays(data);
    // Stays are tried before bookings, the same order in which dataTools picks the schema. Were
    // the orders to differ, a table fitting both shapes would be offered with one set of arguments
    // and answered with the other.
    if (std::optional<StayShape> stay = stays.stayOf(table))
        co_return co_await stayAvailability(data, std::move(*stay), std::move(arguments));
    std::optional<BookingShape> booking = BookingShape::of(data.spec(), table);
    if (!booking)
        throw AppDataError(QStringLiteral("Unknown tool check_") + QString::fromStdString(table.id) +
                           QStringLiteral("."));
    co_return co_await bookingAvailability(data, std::move(*booking), std::move(arguments));
}

} // namespace

void allergensGuard(const AppSpec& spec, const TableSpec& table, const Json& arguments, const QString& tool) {
    const TableSpec* menu = MarketCatalog::menuTable(spec);
    // The presence of the key is enough to refuse, even with a null or empty value. Other tables,
    // and an app without a menu table, pass untouched.
    if (!menu || menu->id != table.id || !arguments.is_object() || !arguments.contains("allergens"))
        return;
    throw AppDataError(
        QStringLiteral("Allergens are saved with ") + tool +
        QStringLiteral(" (the checklist of the 14, or none of them, and diets), not as words: call ") + tool +
        QStringLiteral(" with the dishes. Nothing was changed."));
}

QCoro::Task<QString> runDataTool(AppServer& server, QString name, Json arguments, bool manager,
                                 DataToolCall call) {
    AppData& data = server.data;
    // Arguments of another JSON type are treated as none, so the lookups below work and a missing
    // value is reported in the usual way.
    if (!arguments.is_object())
        arguments = Json::object();
    // This lookup is what keeps manager tools from a plain call: the verb branches below do not
    // test the flag again. Because the list is rebuilt for each call, a changed layout or setting
    // counts at once.
    const std::vector<AppTool> offered = dataTools(data, manager);
    const bool known =
        std::any_of(offered.begin(), offered.end(), [&](const AppTool& tool) { return tool.name == name; });
    if (!known)
        throw dataToolUnknown(name);
    DataToolHidden hidden = dataToolTakeHidden(arguments);

    // Must come before the split at the underscore, which would read find_my_bookings as the verb
    // "find" and the table "my_bookings".
    if (isCallerToolName(name)) {
        static const QLatin1String changeVerb("change_my_");
        if (name.startsWith(changeVerb)) {
            // "change_my_bookings" leaves "bookings", the table whose resource is filled in from
            // what was heard before the change is run.
            QString resourceTable = name.mid(changeVerb.size());
            arguments =
                co_await fillResource(data, std::move(resourceTable), std::move(arguments), hidden.heard);
        }
        co_return co_await runCallerTool(data, std::move(name), std::move(arguments), call.customer);
    }
    // Tested ahead of the check verb, since check_pay_orders would otherwise be taken as a check
    // of a table "pay_orders".
    if (name.startsWith(QLatin1String("text_pay_")) || name.startsWith(QLatin1String("check_pay_")))
        co_return co_await payTool(data, std::move(name), std::move(arguments), std::move(hidden.caller),
                                   std::move(hidden.room));

    // Cuts at the first underscore, so table ids may hold more of them: add_gift_cards gives "add"
    // and "gift_cards". A name with no underscore gives -1 and one that starts with it gives 0;
    // both are refused below.
    const qsizetype cut = name.indexOf(u'_');
    const QString verb = name.left(cut);
    const std::string tableId = name.mid(cut + 1).toStdString();
    const TableSpec* found = data.spec().table(tableId);
    if (cut <= 0 || !found)
        throw dataToolUnknown(name);
    // Copied because the helpers suspend, and the pointer leads into the app's layout, which the
    // call does not own.
    TableSpec table = *found;

    // Caller and payment-link tools were handed over above.
    arguments = dataToolValues(std::move(arguments));
    if (verb == QLatin1String("check"))
        co_return co_await dataToolCheck(data, std::move(table), std::move(arguments));
    if (verb == QLatin1String("list"))
        co_return co_await dataToolList(data, std::move(table), std::move(arguments), manager);
    if (verb == QLatin1String("get"))
        co_return co_await dataToolGet(data, std::move(table), manager);
    if (verb == QLatin1String("add"))
        co_return co_await dataToolAdd(server, std::move(table), std::move(arguments), manager,
                                       std::move(hidden), std::move(call));
    if (verb == QLatin1String("set"))
        co_return co_await dataToolSet(data, std::move(table), std::move(arguments));
    if (verb == QLatin1String("update"))
        co_return co_await dataToolUpdate(data, std::move(table), std::move(arguments));
    if (verb == QLatin1String("delete"))
        co_return co_await dataToolDelete(data, std::move(table), std::move(arguments));
    throw dataToolUnknown(name);
}

} // namespace harlune
