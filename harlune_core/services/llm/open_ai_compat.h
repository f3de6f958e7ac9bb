#pragma once

#include "harlune_core/services/llm/model_timeouts.h"
#include "harlune_core/services/llm/streamed_reply.h"
#include "harlune_core/services/llm/usage_tag.h"
#include "harlune_model/llm/chat_message.h"
#include "harlune_model/llm/open_ai_server.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace platform::http {
class HttpClient;
}

namespace harlune {

// The normalised base address of a server ("http://host:port/v1"), empty when none was typed.
QString compatBaseUrl(const OpenAiServer& server);

// Chat messages as OpenAI message objects; pictures become "image_url" parts with data URLs.
Json openAiMessages(const QList<ChatMessage>& messages);
Json openAiMessages(const std::vector<ChatMessage>& messages);

// The media type of a base64 picture, judged by its first characters.
QString pictureType(const QString& base64);

// Optional parts of a chat-completions body.
struct CompatBodyOptions {
    bool json = false;
    std::optional<Json> schema;
    std::optional<qint64> seed;
    bool stream = true;
    std::optional<double> temperature;
    Json tools = Json::array();
};

// A client for any server speaking the OpenAI chat-completions protocol (the built-in server, LM Studio,
// llama.cpp, vLLM, Ollama's compatible endpoint...). Holds no per-request state: several requests may run
// at once over one HTTP client, which must outlive this object.
class OpenAiCompat {
public:
    using PieceFn = std::function<void(const QString& piece, const StreamedReply& reply)>;
    using TextFn = std::function<void(const QString& piece)>;

    explicit OpenAiCompat(platform::http::HttpClient& client, ModelTimeouts timeouts = {})
        : _client(&client)
        , _timeouts(timeouts) {}

    // Request header fields in order. The usage tag gives X-HL-Usage and X-HL-Room when the server's
    // own usage label is empty.
    static platform::http::HeaderList headers(const OpenAiServer& server, const std::optional<UsageTag>& tag);
    static Json body(const OpenAiServer& server, Json messages, std::optional<qint64> maxTokens,
                     const CompatBodyOptions& options = {});

    // Sends one completion request and reads its answer. `onPiece` sees each content piece of a streamed
    // answer after it was added. Fails with CloudError for an error answer; time-outs and transport
    // failures pass unchanged.
    QCoro::Task<StreamedReply> streamReply(OpenAiServer server, Json body, PieceFn onPiece = {},
                                           std::optional<UsageTag> tag = {}) const;

    struct StreamOptions {
        bool json = false;
        std::optional<qint64> maxTokens;
        std::optional<double> temperature;
    };
    // One plain streamed answer: `onText` receives the visible text in pieces (reasoning never, leading
    // white space dropped); completes with everything emitted.
    QCoro::Task<QString> stream(OpenAiServer server, QList<ChatMessage> messages, StreamOptions options,
                                TextFn onText, std::optional<UsageTag> tag = {}) const;

    // The server's model ids, without embedding models. Fails with CloudError.
    QCoro::Task<QStringList> listModels(OpenAiServer server, std::optional<UsageTag> tag = {}) const;

    const ModelTimeouts& timeouts() const { return _timeouts; }
    platform::http::HttpClient& client() const { return *_client; }

private:
    platform::http::HttpClient* _client = nullptr;
    ModelTimeouts _timeouts;
};

} // namespace harlune
