#pragma once

#include "harlune_core/services/llm/model_timeouts.h"
#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/usage_tag.h"
#include "platform/http/response.h"

#include <QCoroTask>
#include <QString>

// Note to the tool loop: ProviderLoopContext carries no usage tag, so the room of the phone call being
// answered cannot reach an OpenAI-compatible server's X-HL-Room header per turn. ProviderSettings::usage
// holds one for loops built with providerLoops(); a per-turn tag would belong in the context.
namespace harlune {

// Where the public cloud APIs are reached; tests point them at a local server.
struct CloudHosts {
    QString openAi = QStringLiteral("https://api.openai.com");
    QString anthropic = QStringLiteral("https://api.anthropic.com");
    QString gemini = QStringLiteral("https://generativelanguage.googleapis.com");
};

struct ProviderSettings {
    ModelTimeouts timeouts;
    CloudHosts hosts;
    // Passed to OpenAI-compatible servers as X-HL-Usage and X-HL-Room.
    std::optional<UsageTag> usage;
};

// The provider loops over HTTP with these settings (standardProviderLoops() uses the defaults).
ProviderLoops providerLoops(ProviderSettings settings);

// The sentence that replaces a server's complaint that the conversation no longer fits the model.
extern const QString kContextTooLong;
// The cloud loops' answer when twelve rounds of tools did not finish the reply.
extern const QString kGaveUp;
// What the local loops tell the model after twelve rounds of tools.
extern const QString kStopUsingTools;

// One JSON request of a cloud loop or a warm-up: POST with "Content-Type" "application/json" first, then
// `headers`; the whole answer within `timeouts.answer`. A status other than 200 fails with
// cloudErrorFrom (the secrets removed from it); an answer that is not a JSON object fails too.
QCoro::Task<Json> postModelJson(platform::http::HttpClient* http, QString url,
                                platform::http::HeaderList headers, Json body, ModelTimeouts timeouts,
                                QStringList secrets);

// Tool loop over an OpenAI-compatible server: streamed answers, at most 12 rounds, recoveries for calls cut
// off at the token limit, for a tool that keeps failing the same way and for a silent end.
QCoro::Task<QString> compatLoop(ProviderLoopContext context, OpenAiServer server, ProviderSettings settings);
// OpenAI and Azure OpenAI, not streamed.
QCoro::Task<QString> openAiLoop(ProviderLoopContext context, CloudConfig config, ProviderSettings settings);
// Anthropic's messages API, not streamed.
QCoro::Task<QString> anthropicLoop(ProviderLoopContext context, CloudConfig config,
                                   ProviderSettings settings);
// Gemini's generateContent, not streamed; pictures are not sent.
QCoro::Task<QString> geminiLoop(ProviderLoopContext context, CloudConfig config, ProviderSettings settings);
// Ollama's own chat API, streamed as JSON lines.
QCoro::Task<QString> ollamaLoop(ProviderLoopContext context, LocalTarget target, ProviderSettings settings);

// The Azure resource address without trailing slashes.
QString azureBase(const CloudConfig& config);
// The text of the system messages joined by blank lines.
QString systemText(const std::vector<ChatMessage>& messages);
// The Anthropic model families that take "output_config".
bool isNewerClaude(const QString& model);

} // namespace harlune
