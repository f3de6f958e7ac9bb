#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "platform/json/json.h"

#include <QString>

namespace harlune {

// The report of one tool use.
struct ToolEvent {
    ToolBindingPtr binding;
    // The arguments as used (after the checks), or the built-in's own report data.
    Json args = Json::object();
    // The outcome's text; empty while a helper agent is still working.
    QString result;
    bool ok = false;
    // The approval callback refused the action.
    bool denied = false;
};

} // namespace harlune
