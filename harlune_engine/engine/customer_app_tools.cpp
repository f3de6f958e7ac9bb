/*
 * Lists the business apps' customer tools that a caller may use and looks up the caller's own
 * records before they are asked for. prefetchCallerRecords reserves an entry for the number in the
 * shared call memory, and lookUp then fills it with one pending answer for each "find_my_" tool
 * that customerAppTools returns. The entry's start time limits its reuse and lets lookUp recognise
 * its own entry after waiting. Separately, appDataForAgent resolves an agent to its app, and
 * itemWords collects item names from an app's tables.
 */
#include "harlune_engine/engine/customer_app_tools.h"

#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/context_builder.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace harlune {

Q_LOGGING_CATEGORY(lcCustomerTools, "harlune.engine.customer_tools")

namespace {

// A missing or null field gives an empty text, and a value that is not a string gives its JSON
// form, so the number 12 becomes "12".
QString recordFieldText(const Json& record, const std::string& field) {
    if (!record.is_object() || !record.contains(field) || record[field].is_null())
        return {};
    const Json& value = record[field];
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// One look-up of the caller's own records; a failed call settles as an error without text.
QCoro::Task<void> findOwn(McpManager& mcp, ToolBindingPtr finder, QString phone,
                          std::shared_ptr<PendingLookup> answer) {
    try {
        Json args = Json::object();
        args["phone"] = phone.toStdString();
        const McpToolResult result =
            co_await mcp.call(finder->serverId, finder->tool.name(), std::move(args));
        answer->settle(ToolOutcome{result.text, result.isError});
    } catch (const std::exception&) {
        // The answer is settled on failure too, so that nobody waiting for it is left hanging.
        answer->settle(ToolOutcome{QString(), true});
    }
}

} // namespace

// Gives the secret only if it names an app and its role is exactly "customers". A secret that
// cannot be read counts the same as one of another kind.
std::optional<Json> CustomerAppTools::customerSecret(const McpServer& server, const McpSecretBox& box) {
    Json secret;
    try {
        secret = mcpSecretOf(server, box);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!secret.is_object() || !secret.contains("app") || secret["app"].is_null())
        return std::nullopt;
    if (!secret.contains("role") || secret["role"] != Json("customers"))
        return std::nullopt;
    return secret;
}

CustomerAppTools::CustomerAppTools(CallerToolServices services)
    : _services(std::move(services)) {}

QCoro::Task<ToolBindings> CustomerAppTools::customerAppTools(QSet<QString> scopes,
                                                             std::optional<QString> number) {
    ToolBindings bindings;
    QList<McpServer> servers = _services.mcp.servers();
    // Sorting by id keeps the tools in the same server order from turn to turn, whatever order the
    // manager lists them in.
    std::sort(servers.begin(), servers.end(),
              [](const McpServer& a, const McpServer& b) { return a.id() < b.id(); });
    for (const McpServer& server : servers) {
        if (server.row().integer(QStringLiteral("enabled")) != 1)
            continue;
        if (!customerSecret(server, _services.mcp.secrets()))
            continue;
        if (!scopes.contains(server.row().text(QStringLiteral("scope"))))
            continue;
        if (_services.forOtherApp && _services.forOtherApp(server, number))
            continue;
        QList<McpTool> tools;
        try {
            // A server whose tools cannot be read is passed over, and the others still contribute
            // theirs.
            tools = server.tools();
        } catch (const std::exception&) {
            continue;
        }
        for (const McpTool& tool : tools) {
            if (_services.callerMayUseTool && !_services.callerMayUseTool(server, tool.name(), number))
                continue;
            bindings.push_back(makeBinding(server.id(), server.name(), tool,
                                           ContextBuilder::bindingName(server.name(), tool.name())));
        }
    }
    co_return bindings;
}

QCoro::Task<std::optional<BuiltApp>> CustomerAppTools::appDataForAgent(std::optional<DbRow> agent) {
    if (!agent || !_services.apps.apps)
        co_return std::nullopt;
    // The app's name is everything after the first separator: "Sales · Bar · Grill" gives "Bar ·
    // Grill". Splitting yields at least one part even for an empty role, so removing the first is
    // valid.
    QStringList parts = agent->text(QStringLiteral("role")).split(QStringLiteral(" \u00b7 "));
    parts.removeFirst();
    const QString name = parts.join(QStringLiteral(" \u00b7 "));
    if (name.isEmpty())
        co_return std::nullopt;
    const std::vector<BuiltApp> apps = co_await _services.apps.apps();
    for (const BuiltApp& app : apps)
        if (QString::fromStdString(app.name()) == name)
            co_return app;
    co_return std::nullopt;
}

QCoro::Task<QStringList> CustomerAppTools::itemWords(BuiltApp app) {
    QStringList words;
    if (!_services.apps.rows)
        co_return words;
    AppSpec spec;
    try {
        spec = app.spec();
    } catch (const std::exception&) {
        co_return words;
    }
    const qint64 appId = app.id();
    for (const TableSpec& table : spec.tables) {
        if (!table.access.see || table.single)
            continue;
        // The first text field of a table serves as the item's name; a table without one adds no
        // words.
        const auto field = std::find_if(table.fields.cbegin(), table.fields.cend(),
                                        [](const FieldSpec& f) { return f.type == "text"; });
        if (field == table.fields.cend())
            continue;
        const std::string fieldId = field->id;
        std::vector<Json> records;
        try {
            // A table that fails to load costs only its own names.
            records = co_await _services.apps.rows(appId, QString::fromStdString(table.id), itemRows);
        } catch (const std::exception& error) {
            qCDebug(lcCustomerTools) << "item names: a table could not be read:" << error.what();
            continue;
        }
        int taken = 0;
        for (const Json& record : records) {
            // Skipped records count as well, so at most itemRows records of a table are examined
            // even if the hook returns more.
            if (taken++ >= itemRows)
                break;
            const QString name = recordFieldText(record, fieldId).trimmed();
            // A name that is too long is dropped rather than cut, and a name found in several
            // tables is kept once.
            if (!name.isEmpty() && name.size() <= itemLength && !words.contains(name))
                words.append(name);
        }
    }
    co_return words;
}

void CustomerAppTools::prefetchCallerRecords(QSet<QString> scopes, QString number) {
    const qint64 now = _services.clock.nowMs();
    QHash<QString, CallerFinds>& finds = _services.memory.callerFinds;
    const auto kept = finds.constFind(number);
    // A number whose entry is younger than reuseMs is not looked up again, even if its answers are
    // still pending.
    if (kept != finds.cend() && kept->at > now - reuseMs)
        return;
    for (auto it = finds.begin(); it != finds.end();)
        it = it->at < now - reuseMs ? finds.erase(it) : std::next(it);
    // The entry must exist before the look-up starts, because lookUp fills only an entry that
    // carries this same time. It also stops a second call from the number from starting the same
    // work.
    finds.insert(number, CallerFinds{now, {}});
    platform::startGuarded(nullptr, lookUp(std::move(scopes), std::move(number), now));
}

QCoro::Task<void> CustomerAppTools::lookUp(QSet<QString> scopes, QString number, qint64 at) {
    ToolBindings tools;
    try {
        tools = co_await customerAppTools(scopes, number);
    } catch (const std::exception& error) {
        qCDebug(lcCustomerTools) << "caller look-ups: the tools could not be listed:" << error.what();
        co_return;
    }
    std::vector<std::pair<ToolBindingPtr, std::shared_ptr<PendingLookup>>> started;
    // Another call from the number may have started afresh meanwhile: only this look-up's entry is filled.
    auto entry = _services.memory.callerFinds.find(number);
    if (entry == _services.memory.callerFinds.end() || entry->at != at)
        co_return;
    for (const ToolBindingPtr& binding : tools) {
        if (!binding->tool.name().startsWith(QStringLiteral("find_my_")))
            continue;
        // The entry and the running look-up share ownership, so the answer can still be settled
        // after the entry has been erased from the memory.
        auto pending = std::make_shared<PendingLookup>();
        entry->finds.insert(binding->fnName, pending);
        started.emplace_back(binding, pending);
    }
    McpManager& mcp = _services.mcp;
    // The look-ups start in a second pass, after the last use of the entry iterator, since running
    // them may let other code change the hash. By then every pending answer is already in the
    // entry.
    for (auto& [binding, pending] : started)
        platform::startGuarded(nullptr, findOwn(mcp, binding, number, pending));
}

} // namespace harlune
