#pragma once

#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/pending_lookup.h"
#include "platform/async/cancel_source.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

namespace harlune {

// Calls a tool of an MCP server: the binding's server id and the tool's own name, with these arguments.
using LookupCall = std::function<QCoro::Task<ToolOutcome>(ToolBindingPtr binding, Json arguments)>;

// The caller's own records found by the number they call from. A look-up started earlier for this tool
// (`prefetched`, may be null) is awaited and its answer used when it has text; otherwise, or when it
// failed, the tool is called now with {"phone": number} and its answer, error or not, is the result.
// Failures of that call pass through. When `cancel` fires the wait stops and CancelledError is thrown;
// the call itself should watch the same source.
QCoro::Task<ToolOutcome> findByNumber(QString number, ToolBindingPtr finder,
                                      std::shared_ptr<PendingLookup> prefetched, LookupCall call,
                                      QPointer<platform::CancelSource> cancel = nullptr);

} // namespace harlune
