#pragma once

#include "platform/http/router.h"
#include "tools/standins/ai_providers/providers_state.h"

#include <memory>

namespace ai_standin {

// The providers' wire forms on one server. Which provider a request is for follows from its path and
// header fields, as each provider's clients send them:
//   GET  /v1/models                 OpenAI and any OpenAI-compatible server (Authorization: Bearer <key>),
//                                   Anthropic when x-api-key or anthropic-version is sent
//   GET  /v1beta/models             Google Gemini (?key=<key> or x-goog-api-key)
//   POST /v1/chat/completions       OpenAI-compatible chat, streamed (SSE) when "stream" is true
//   POST /openai/deployments/<name>/chat/completions?api-version=…   Azure OpenAI (api-key)
// Control: POST /standin/script (ProvidersState::apply), GET /standin/requests, GET /standin/last,
// GET /standin/info.
platform::http::Router providerRoutes(std::shared_ptr<ProvidersState> state);

} // namespace ai_standin
