/*
 * Turns one parsed JSON-RPC message into its answer. answerLocalMcp checks the shape first, then
 * picks the method; a tools/call goes on to localMcpCall, which checks the arguments, and to
 * localMcpRun, which chooses between the owner's tools and the table tools. Failures split three
 * ways: an AppDataError becomes a tool result marked as an error, a ToolArgumentError becomes
 * -32602, and other standard exceptions are logged and become -32603. The manager flag is passed
 * all the way down, since it decides which tools exist.
 */
#include "harlune_apps/app_server/mcp/local_mcp_messages.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tool_runner.h"
#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/app_server/mcp/json_rpc.h"
#include "harlune_apps/app_server/mcp/tool_argument_error.h"

#include <utility>
#include <vector>

namespace harlune {

namespace {

QString localMcpAppName(const AppServer& server) {
    return QString::fromStdString(server.data.spec().name);
}

Json localMcpInitialize(const AppServer& server, const Json& params, bool manager) {
    Json result = Json::object();
    result["protocolVersion"] = mcpProtocolVersionFor(params);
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
    // An empty std::function throws when called, so a set without tools is skipped here.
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
    // Worked out before name is moved away. Without the manager flag an owner tool's name falls
    // through to the table tools.
    const bool ownerTool = manager && ownerToolNames().contains(name);
    try {
        // A pause stops table tools only; the owner's tools still run. The throw is caught below
        // and becomes an ordinary refusal.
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
    const QString name = toolNameOf(params);
    const auto given = params.find("arguments");
    Json arguments = Json::object();
    // Absent and null both leave the empty object; a list or a text is refused before a tool runs.
    if (given != params.end() && !given->is_null()) {
        if (!given->is_object())
            co_return jsonRpcError(id, -32602, QStringLiteral("\"arguments\" must be an object."));
        arguments = *given;
    }
    // Copied before arguments is moved into the call, and stripped of two keys that the tool still
    // receives but the hook's report leaves out.
    Json observed = arguments;
    observed.erase("_heard");
    observed.erase("_picture");
    try {
        const LocalMcpOutcome outcome =
            co_await localMcpRun(server, owner, name, std::move(arguments), manager);
        // Reached for answers and refusals alike, but not when the tool throws something else,
        // which skips to the handlers below.
        if (server->testHook && *server->testHook) {
            const bool ownerTool = manager && ownerToolNames().contains(name);
            const QString seen =
                ownerTool && owner->forObservers ? owner->forObservers(name, outcome.text) : outcome.text;
            server->reportTool(localMcpAppName(*server), name, observed, seen, outcome.error);
        }
        co_return jsonRpcResult(id, toolResultOf(outcome.text, outcome.error));
    } catch (const ToolArgumentError& wrong) {
        co_return jsonRpcError(id, -32602, QString::fromStdString(wrong.what()));
    } catch (const std::exception& fault) {
        // The cause goes to the log only; the client gets a general sentence.
        logFailure(server->log, QStringLiteral("app ") + localMcpAppName(*server) +
                                    QStringLiteral(": tool ") + name + QStringLiteral(" failed: ") +
                                    QString::fromUtf8(fault.what()));
        co_return jsonRpcError(id, -32603, QStringLiteral("Something went wrong."));
    }
}

} // namespace

QCoro::Task<std::optional<Json>> answerLocalMcp(AppServer* server, std::shared_ptr<const OwnerToolSet> owner,
                                                Json body, bool manager) {
    const Json id = body.value("id", Json());
    // An explicit null id counts as none, so such a message is dropped here and even a tools/call
    // in it never runs.
    if (id.is_null())
        co_return std::nullopt;
    const Json method = body.value("method", Json(""));
    const auto params = body.find("params");
    // The body is level 1, params level 2 and arguments level 3, so with the limit of 64 a tool's
    // argument values may nest 61 levels more.
    if (jsonRpcTooDeep(body))
        co_return jsonRpcError(id, -32600, QStringLiteral("The message is nested too deeply."));
    if (!method.is_string())
        co_return jsonRpcError(id, -32600, QStringLiteral("\"method\" must be a text."));
    if (params != body.end() && !params->is_null() && !params->is_object())
        co_return jsonRpcError(id, -32602, QStringLiteral("\"params\" must be an object."));
    // Always an object from here on, which the find and value calls further down rely on.
    const Json given = params != body.end() && params->is_object() ? *params : Json::object();
    const QString verb = QString::fromStdString(method.get<std::string>());
    if (verb == QLatin1String("initialize"))
        co_return jsonRpcResult(id, localMcpInitialize(*server, given, manager));
    if (verb == QLatin1String("ping"))
        co_return jsonRpcResult(id, Json::object());
    if (verb == QLatin1String("tools/list"))
        co_return jsonRpcResult(id, localMcpList(*server, *owner, manager));
    if (verb == QLatin1String("tools/call")) {
        Json answer = co_await localMcpCall(server, owner, id, given, manager);
        co_return answer;
    }
    co_return jsonRpcError(id, -32601, QStringLiteral("Unknown method ") + verb);
}

} // namespace harlune
