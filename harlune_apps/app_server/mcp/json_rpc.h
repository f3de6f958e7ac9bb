#pragma once

#include "platform/json/json.h"

#include <QString>

#include <array>
#include <string>

namespace harlune {

// What the assistant endpoints' JSON-RPC answers are made of, shared by the engine's and the public ones.

// Deeper messages are refused before anything walks them recursively (writing one out does).
constexpr int jsonRpcDeepest = 64;

// Whether any array or object lies more than `most` levels deep, found without recursion.
bool jsonRpcTooDeep(const Json& value, int most = jsonRpcDeepest);

// The protocol versions the endpoints speak, newest first: those of the streamable HTTP transport they
// answer over.
inline constexpr std::array<const char*, 2> mcpProtocolVersions = {"2025-06-18", "2025-03-26"};

// The version an "initialize" answers: the one the client asks for in `params` when the endpoints speak it,
// else the newest they speak, so the client can decide whether to go on.
std::string mcpProtocolVersionFor(const Json& params);

// {"jsonrpc": "2.0", "id": id, "error": {"code", "message"}}.
Json jsonRpcError(const Json& id, int code, const QString& message);

// {"jsonrpc": "2.0", "id": id, "result": result}.
Json jsonRpcResult(const Json& id, Json result);

// A tool call's result: one text, and "isError" true for a refusal.
Json toolResultOf(const QString& text, bool error);

// A "tools/call"'s tool name as text: a text as it is, anything else (null when absent) as JSON writes it.
QString toolNameOf(const Json& params);

} // namespace harlune
