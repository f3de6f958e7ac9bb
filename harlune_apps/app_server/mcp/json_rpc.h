#pragma once

#include "platform/json/json.h"

#include <QString>

namespace harlune {

// What the assistant endpoints' JSON-RPC answers are made of, shared by the engine's and the public ones.

// Deeper messages are refused before anything walks them recursively (writing one out does).
constexpr int jsonRpcDeepest = 64;

// Whether any array or object lies more than `most` levels deep, found without recursion.
bool jsonRpcTooDeep(const Json& value, int most = jsonRpcDeepest);

// {"jsonrpc": "2.0", "id": id, "error": {"code", "message"}}.
Json jsonRpcError(const Json& id, int code, const QString& message);

// {"jsonrpc": "2.0", "id": id, "result": result}.
Json jsonRpcResult(const Json& id, Json result);

// A tool call's result: one text, and "isError" true for a refusal.
Json toolResultOf(const QString& text, bool error);

// A "tools/call"'s tool name as text: a text as it is, anything else (null when absent) as JSON writes it.
QString toolNameOf(const Json& params);

} // namespace harlune
