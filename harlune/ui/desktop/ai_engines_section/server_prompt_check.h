#pragma once

#include "harlune_model/llm/open_ai_server.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace platform {
class ClockTimers;
}

namespace harlune {
class OpenAiCompat;
}

namespace harlune::desk {

// The most reply text the check reads: far past the 16 tokens it asks for, so a server that never stops
// is stopped here rather than after megabytes.
inline constexpr qsizetype kMaxCheckReply = 4096;

// Sends "Say OK." to the server's model (at most 16 tokens) and returns the reply's visible text. Gives up
// with a TimeoutError when no piece arrives within `idle` of the request or of the previous piece, timed
// on `timers` (the engine's clock); the stream's own failures pass unchanged.
// Both services must outlive the call.
QCoro::Task<QString> checkServerPrompt(const OpenAiCompat* compat, platform::ClockTimers* timers,
                                       OpenAiServer server, std::chrono::milliseconds idle);

} // namespace harlune::desk
