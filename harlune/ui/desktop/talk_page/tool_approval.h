#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

class QQuickItem;

namespace harlune::desk {

// "Allow ", the tool's server, " › ", its title (its name when it has none) and "?".
QString toolApprovalTitle(const ToolBinding& binding);
// The tool's description, a blank line and the arguments as JSON; a very long text is cut.
QString toolApprovalText(const ToolBinding& binding, const Json& arguments);

// Asks the person over `view` whether the tool may run with these arguments: true only for "Allow";
// closing the question otherwise, or a view that cannot show it, gives false.
QCoro::Task<bool> askToolApproval(QPointer<QQuickItem> view, ToolBindingPtr binding, Json arguments);

} // namespace harlune::desk
