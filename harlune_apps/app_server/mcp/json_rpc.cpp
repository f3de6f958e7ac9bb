/*
 * Builds the JSON-RPC 2.0 envelopes and tool results the assistant endpoints answer with, and
 * reads the few request values that need care. Error and result answers both start from one helper
 * that echoes the request's id, so a client can pair them. Nothing here keeps state between calls.
 */
#include "harlune_apps/app_server/mcp/json_rpc.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace harlune {

namespace {

Json jsonRpcAnswer(const Json& id) {
    Json answer = Json::object();
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    return answer;
}

} // namespace

bool jsonRpcTooDeep(const Json& value, int most) {
    std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        // Copied out by value, since pop_back destroys the entry. Only arrays and objects count:
        // with most 1, [[5]] is too deep at its inner array (depth 2), while [5] passes.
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

std::string mcpProtocolVersionFor(const Json& params) {
    const Json asked = params.is_object() ? params.value("protocolVersion", Json()) : Json();
    if (asked.is_string()) {
        const std::string& wanted = asked.get_ref<const std::string&>();
        // Compares text, not pointers, because one side is a std::string.
        const auto spoken = std::find(mcpProtocolVersions.begin(), mcpProtocolVersions.end(), wanted);
        if (spoken != mcpProtocolVersions.end())
            return *spoken;
    }
    return mcpProtocolVersions.front();
}

Json jsonRpcError(const Json& id, int code, const QString& message) {
    Json answer = jsonRpcAnswer(id);
    answer["error"] = Json{{"code", code}, {"message", message.toStdString()}};
    return answer;
}

Json jsonRpcResult(const Json& id, Json result) {
    Json answer = jsonRpcAnswer(id);
    answer["result"] = std::move(result);
    return answer;
}

Json toolResultOf(const QString& text, bool error) {
    Json content = Json::object();
    content["type"] = "text";
    content["text"] = text.toStdString();
    Json result = Json::object();
    result["content"] = Json::array({std::move(content)});
    if (error)
        result["isError"] = true;
    return result;
}

// params must be an object, as value() throws on other types. A name of 5 gives "5".
QString toolNameOf(const Json& params) {
    const Json name = params.value("name", Json());
    if (name.is_string())
        return QString::fromStdString(name.get<std::string>());
    return QString::fromStdString(name.dump());
}

} // namespace harlune
