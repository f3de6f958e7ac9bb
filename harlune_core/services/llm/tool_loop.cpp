#include "harlune_core/services/llm/tool_loop.h"

namespace harlune {

ToolLoop::ToolLoop(platform::http::HttpClient& http, ProviderLoops loops, const platform::Clock& clock)
    : _http(&http)
    , _loops(std::move(loops))
    , _clock(&clock) {}

} // namespace harlune
