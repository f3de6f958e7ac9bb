#include "harlune_apps/app_server/mcp/local_mcp.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tool_runner.h"
#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/app_server/mcp/tool_argument_error.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/owner_tools/owner_tools.h"

#include <memory>
#include <utility>
#include <vector>

namespace harlune {

namespace {

constexpr qsizetype localMcpManagerBytes = 14 * 1024 * 1024;
constexpr int localMcpDeepest = 64;

const char* const localMcpDefaultVersion = "2025-06-18";

// Whether any array or object lies more than `most` levels deep, found without recursion.
bool localMcpTooDeep(const Json& value, int most) {
    std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [each, depth] = pending.back();
        pending.pop_back();
        if (!each->is_structured())
            continue;
        if (depth > most)
            return true;
        for (const Json& inner : *each)
            pending.emplace_back(&inner, depth + 1);
    }
    return false;
}

Json localMcpAnswer(const Json& id) {
    Json answer = Json::object();
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    return answer;
}

Json localMcpError(const Json& id, int code, const QString& message) {
    Json answer = localMcpAnswer(id);
    answer["error"] = Json{{"code", code}, {"message", message.toStdString()}};
    return answer;
}

Json localMcpResult(const Json& id, Json result) {
    Json answer = localMcpAnswer(id);
    answer["result"] = std::move(result);
    return answer;
}

Json localMcpToolResult(const QString& text, bool error) {
    Json content = Json::object();
    content["type"] = "text";
    content["text"] = text.toStdString();
    Json result = Json::object();
    result["content"] = Json::array({std::move(content)});
    if (error)
        result["isError"] = true;
    return result;
}

QString localMcpAppName(const AppServer& server) {
    return QString::fromStdString(server.data.spec().name);
}

// The tool name as text: a text as it is, anything else (null when absent) as JSON writes it.
QString localMcpToolName(const Json& params) {
    const Json name = params.value("name", Json());
    if (name.is_string())
        return QString::fromStdString(name.get<std::string>());
    return QString::fromStdString(name.dump());
}

Json localMcpInitialize(const AppServer& server, const Json& params, bool manager) {
    const Json asked = params.value("protocolVersion", Json());
    Json result = Json::object();
    result["protocolVersion"] = asked.is_string() ? asked : Json(localMcpDefaultVersion);
    result["capabilities"] = Json{{"tools", Json::object()}};
    QString name = localMcpAppName(server);
    if (manager)
        name += QStringLiteral(" (manager)");
    result["serverInfo"] = Json{{"name", name.toStdString()}, {"version", "1"}};
    result["instructions"] = server.data.spec().summary;
    return result;
}

Json localMcpList(AppServer& server, const OwnerToolSet& owner, bool manager) {
    Json tools = Json::array();
    for (const AppTool& tool : dataTools(server.data, manager))
        tools.push_back(tool.toJson());
    if (manager && owner.tools)
        for (const AppTool& tool : owner.tools(server))
            tools.push_back(tool.toJson());
    return Json{{"tools", std::move(tools)}};
}

struct LocalMcpOutcome {
    QString text;
    bool error = false;
};

QCoro::Task<LocalMcpOutcome> localMcpRun(AppServer* server, std::shared_ptr<const OwnerToolSet> owner,
                                         QString name, Json arguments, bool manager) {
    const bool ownerTool = manager && ownerToolNames().contains(name);
    try {
        if (server->paused && !ownerTool)
            throw AppDataError(localMcpAppName(*server) + QStringLiteral(" is paused right now."));
        if (ownerTool) {
            if (!owner->run)
                throw AppDataError(QStringLiteral("That isn’t available for ") + localMcpAppName(*server) +
                                   QStringLiteral("."));
            const QString answer = co_await owner->run(*server, std::move(name), std::move(arguments));
            co_return LocalMcpOutcome{.text = answer, .error = false};
        }
        const QString answer = co_await runDataTool(*server, std::move(name), std::move(arguments), manager);
        co_return LocalMcpOutcome{.text = answer, .error = false};
    } catch (const AppDataError& refusal) {
        co_return LocalMcpOutcome{.text = refusal.message(), .error = true};
    }
}

QCoro::Task<Json> localMcpCall(AppServer* server, std::shared_ptr<const OwnerToolSet> owner, Json id,
                               Json params, bool manager) {
    const QString name = localMcpToolName(params);
    const auto given = params.find("arguments");
    Json arguments = Json::object();
    if (given != params.end() && !given->is_null()) {
        if (!given->is_object())
            co_return localMcpError(id, -32602, QStringLiteral("\"arguments\" must be an object."));
        arguments = *given;
    }
    Json observed = arguments;
    observed.erase("_heard");
    observed.erase("_picture");
    try {
        const LocalMcpOutcome outcome =
            co_await localMcpRun(server, owner, name, std::move(arguments), manager);
        if (const ToolObserver& observer = toolObserver()) {
            const bool ownerTool = manager && ownerToolNames().contains(name);
            const QString seen =
                ownerTool && owner->forObservers ? owner->forObservers(name, outcome.text) : outcome.text;
            observer(localMcpAppName(*server), name, observed, seen, outcome.error);
        }
        co_return localMcpResult(id, localMcpToolResult(outcome.text, outcome.error));
    } catch (const ToolArgumentError& wrong) {
        co_return localMcpError(id, -32602, QString::fromStdString(wrong.what()));
    } catch (const std::exception& fault) {
        logFailure(server->log, QStringLiteral("app ") + localMcpAppName(*server) +
                                    QStringLiteral(": tool ") + name + QStringLiteral(" failed: ") +
                                    QString::fromUtf8(fault.what()));
        co_return localMcpError(id, -32603, QStringLiteral("Something went wrong."));
    }
}

QCoro::Task<void> localMcp(AppServer* server, std::shared_ptr<const OwnerToolSet> owner,
                           platform::http::Request request, SiteReply reply, bool manager) {
    if (request.method() != "POST") {
        sendJson(reply, 405, Json{{"error", "Use POST"}});
        co_return;
    }
    if (manager && !server->guards.pinOk(request, server->pin)) {
        sendJson(reply, 401, Json{{"error", "The manager PIN is needed."}});
        co_return;
    }
    Json body;
    if (manager)
        body = co_await RequestGuards::readJsonUpTo(request, localMcpManagerBytes);
    else
        body = co_await RequestGuards::readJson(request);
    reply.response().setHeader(QByteArrayLiteral("Mcp-Session-Id"), QByteArrayLiteral("app"));

    const Json id = body.value("id", Json());
    if (id.is_null()) {
        reply.checkNotSent();
        reply.response().setStatus(202);
        reply.response().setBody(QByteArray());
        reply.markSent();
        co_return;
    }
    Json answer;
    const Json method = body.value("method", Json(""));
    const auto params = body.find("params");
    if (localMcpTooDeep(body, localMcpDeepest)) {
        answer = localMcpError(id, -32600, QStringLiteral("The message is nested too deeply."));
    } else if (!method.is_string()) {
        answer = localMcpError(id, -32600, QStringLiteral("\"method\" must be a text."));
    } else if (params != body.end() && !params->is_null() && !params->is_object()) {
        answer = localMcpError(id, -32602, QStringLiteral("\"params\" must be an object."));
    } else {
        const Json given = params != body.end() && params->is_object() ? *params : Json::object();
        const QString verb = QString::fromStdString(method.get<std::string>());
        if (verb == QLatin1String("initialize"))
            answer = localMcpResult(id, localMcpInitialize(*server, given, manager));
        else if (verb == QLatin1String("ping"))
            answer = localMcpResult(id, Json::object());
        else if (verb == QLatin1String("tools/list"))
            answer = localMcpResult(id, localMcpList(*server, *owner, manager));
        else if (verb == QLatin1String("tools/call"))
            answer = co_await localMcpCall(server, owner, id, given, manager);
        else
            answer = localMcpError(id, -32601, QStringLiteral("Unknown method ") + verb);
    }
    sendJson(reply, 200, answer);
}

} // namespace

ToolObserver& toolObserver() {
    static ToolObserver observer;
    return observer;
}

const QStringList& ownerToolNames() {
    static const QStringList names{QStringLiteral("team_list"),
                                   QStringLiteral("team_invite"),
                                   QStringLiteral("team_set_section"),
                                   QStringLiteral("team_set_access"),
                                   QStringLiteral("team_remove"),
                                   QStringLiteral("team_cancel_invite"),
                                   QStringLiteral("website_settings"),
                                   QStringLiteral("website_change"),
                                   QStringLiteral("website_look"),
                                   QStringLiteral("website_publish"),
                                   QStringLiteral("website_update"),
                                   QStringLiteral("deliveries_board"),
                                   QStringLiteral("deliveries_assign"),
                                   QStringLiteral("deliveries_best_order"),
                                   QStringLiteral("requests_waiting"),
                                   QStringLiteral("requests_decide"),
                                   QStringLiteral("receipt_from_photo"),
                                   QStringLiteral("import_from_photo"),
                                   QStringLiteral("report"),
                                   QStringLiteral("money_info"),
                                   QStringLiteral("sales_insights"),
                                   QStringLiteral("marketing_write"),
                                   QStringLiteral("delete_records"),
                                   QStringLiteral("orders_find"),
                                   QStringLiteral("orders_print"),
                                   QStringLiteral("menu_needs_fixing"),
                                   QStringLiteral("menu_set_dietary"),
                                   QStringLiteral("menu_set_available")};
    return names;
}

OwnerToolSet ownerTools() {
    OwnerToolSet set;
    set.tools = [](AppServer& server) { return OwnerTools::tools(server); };
    set.run = [](AppServer& server, QString name, Json arguments) {
        return OwnerTools::run(server, std::move(name), std::move(arguments));
    };
    set.forObservers = [](const QString& name, const QString& answer) {
        return OwnerTools::forObservers(name, answer);
    };
    return set;
}

void installLocalMcp(AppServer& server, OwnerToolSet owner) {
    AppServer* target = &server;
    auto shared = std::make_shared<const OwnerToolSet>(std::move(owner));
    server.managerMcp = [target, shared](platform::http::Request request, SiteReply reply, bool manager) {
        return localMcp(target, shared, std::move(request), std::move(reply), manager);
    };
}

} // namespace harlune
