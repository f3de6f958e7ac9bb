#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>

// How tools are declared to model providers and how the arguments of their calls are read. Every
// function returns a new value and leaves its input alone.
namespace harlune {

// White-space runs made one space, trimmed, and cut to `n` characters followed by "…" when longer.
QString clipOneLine(const QString& text, qsizetype n);

// The one-line description sent to the model: what the tool does, where it comes from and whether it
// changes data.
QString describeTool(const ToolBinding& binding);

// The input schema shortened for small models: no "$schema", "title" or "examples" keywords, and
// descriptions of at most 80 characters. Property names are kept whatever they are.
Json compactSchema(const Json& schema);

// The schema in the reduced language of Gemini function declarations.
Json geminiSchema(const Json& schema);

// The arguments of a call as an object: an object as it is, a text holding a JSON object parsed; the
// empty object for anything else.
Json argsOf(const Json& arguments);

// As argsOf, but none when the arguments are unreadable (not text, text that is not a JSON object), so
// that a call cut off mid-arguments can be told apart. Blank text gives the empty object.
std::optional<Json> argsOrNull(const Json& arguments);

// The OpenAI-style function declaration of a binding:
// {"type": "function", "function": {"name", "description", "parameters"}}.
Json toolDeclaration(const ToolBinding& binding);
// The declarations of a list of bindings, in order.
Json toolDeclarations(const ToolBindings& bindings);

} // namespace harlune
