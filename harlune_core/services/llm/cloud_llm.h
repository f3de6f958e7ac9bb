#pragma once

#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/provider_loops.h"
#include "harlune_model/llm/chat_message.h"
#include "harlune_model/llm/cloud_config.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>

namespace platform::http {
class HttpClient;
}

namespace harlune {

// The cloud model service over one HTTP client: lists the models a key may use (which also tests the
// key), turns a provider's error answer into one sentence, and streams plain replies without tools.
class CloudLlm {
public:
    explicit CloudLlm(platform::http::HttpClient& client, CloudHosts hosts = {}, ModelTimeouts timeouts = {})
        : _client(&client)
        , _hosts(std::move(hosts))
        , _timeouts(timeouts) {}

    // The chat models the key may use, best first. Fails with CloudError.
    QCoro::Task<QStringList> listModels(CloudConfig config) const;
    // Streams one answer without tools; `onPiece` gets every non-empty piece in order.
    QCoro::Task<void> chat(CloudConfig config, QList<ChatMessage> messages,
                           std::function<void(const QString& piece)> onPiece) const;

    // Nothing for status 200; otherwise throws the CloudError "<who>: <reason> (<detail>)". Secrets never
    // reach the sentence.
    static void describeError(int status, const QString& body, const QString& who,
                              const QStringList& secrets = {});
    static bool isOpenAiChat(const QString& id);
    // The preferred ids that the list holds, in preferred order, then the rest in their own order.
    static QStringList preferFirst(const QStringList& ids, const QStringList& preferred);

private:
    platform::http::HttpClient* _client = nullptr;
    CloudHosts _hosts;
    ModelTimeouts _timeouts;
};

} // namespace harlune
