#pragma once

#include "harlune_core/services/llm/tool_binding.h"

namespace harlune {

// The tool loop's own tools: made once, shared by every reply, never asking for approval.
class BuiltinTools {
public:
    static constexpr qint64 findToolsId = -1;
    static constexpr qint64 calculatorId = -2;
    static constexpr qint64 planToolId = -3;
    static constexpr qint64 delegateToolId = -4;

    static const ToolBindingPtr& calculator();
    static const ToolBindingPtr& planTool();
    static const ToolBindingPtr& delegateTool();
    // Lets the model ask for more of the given tools by keywords.
    static ToolBindingPtr findTools(const ToolBindings& tools);
};

} // namespace harlune
