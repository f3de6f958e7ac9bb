/*
 * Builds outgoing JSON-RPC messages and unpacks replies. The id put in by request is what idOf
 * finds again in the reply, so a caller can pick its own answer from a shared stream and pass it
 * to resultOf for the result or an exception.
 */
#include "harlune_core/services/mcp/json_rpc.h"

#include "harlune_core/services/mcp/mcp_error.h"

namespace harlune::jsonrpc {

Json request(qint64 id, const QString& method, Json params) {
    Json message = Json::object();
    message["jsonrpc"] = "2.0";
    message["id"] = id;
    message["method"] = platform::toStdString(method);
    message["params"] = std::move(params);
    return message;
}

Json notification(const QString& method, Json params) {
    Json message = Json::object();
    message["jsonrpc"] = "2.0";
    message["method"] = platform::toStdString(method);
    message["params"] = std::move(params);
    return message;
}

std::optional<qint64> idOf(const Json& message) {
    if (!message.is_object())
        return std::nullopt;
    const auto id = message.find("id");
    // An id sent back as the text "7" counts as none, so it does not match request 7.
    if (id == message.end() || !id->is_number_integer())
        return std::nullopt;
    return id->get<qint64>();
}

// The error is looked at first, so a reply holding both "error" and "result" throws. {"error":
// {"message": "No such tool"}} throws "No such tool", {"error": "busy"} throws "busy", and an
// error object without a message is thrown as its whole JSON text.
Json resultOf(const Json& reply) {
    if (const auto error = reply.find("error"); error != reply.end()) {
        if (error->is_object()) {
            const auto message = error->find("message");
            if (message != error->end() && !message->is_null())
                throw McpError(message->is_string() ? platform::stringOf(*message)
                                                    : platform::dumpJsonQ(*message));
        }
        throw McpError(error->is_string() ? platform::stringOf(*error) : platform::dumpJsonQ(*error));
    }
    const auto result = reply.find("result");
    if (result == reply.end() || result->is_null())
        return Json::object();
    // Callers read fields of it; anything else is a broken server, not an empty answer.
    if (!result->is_object())
        throw McpError(QStringLiteral("The server sent a result that is not an object."));
    return *result;
}

} // namespace harlune::jsonrpc
