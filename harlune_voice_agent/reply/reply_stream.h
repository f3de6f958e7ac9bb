#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace platform::http {
class ClientStream;
class HttpClient;
} // namespace platform::http

namespace harlune::voice {

// The engine's chat did not give a reply. The message never holds the key.
class ReplyError : public platform::UserError {
public:
    using UserError::UserError;
};

// One streamed answer of the engine's OpenAI-compatible chat route ("/chat/completions", server-sent
// events), read as the pieces of text it adds.
class ReplyStream {
public:
    ~ReplyStream();
    ReplyStream(const ReplyStream&) = delete;
    ReplyStream& operator=(const ReplyStream&) = delete;

    // Posts {"model", "messages", "stream": true} to `baseUrl` + "/chat/completions" with `key` as the
    // bearer token, and returns once the answer's header is there (within `firstByteTimeout`); each later
    // read waits at most `idleTimeout`. ReplyError for another status than 200, no connection or a
    // time-out. `http` must outlive the stream.
    static QCoro::Task<std::unique_ptr<ReplyStream>> open(platform::http::HttpClient& http, QString baseUrl,
                                                          QString key, QString model, Json messages,
                                                          std::chrono::milliseconds firstByteTimeout,
                                                          std::chrono::milliseconds idleTimeout);

    // The next non-empty piece of the reply's text; none at its end ("[DONE]") or once cancelled. ReplyError
    // when the stream breaks or ends before "[DONE]", goes quiet too long or sends something that is not a
    // chat chunk.
    QCoro::Task<std::optional<QString>> nextText();
    // Stops the answer: the request is aborted, so the server sees the client go.
    void cancel();
    // How long the answer took to begin.
    std::chrono::milliseconds openedAfter() const { return _openedAfter; }

private:
    ReplyStream(std::unique_ptr<platform::http::ClientStream> stream, std::chrono::milliseconds openedAfter);

    std::unique_ptr<platform::http::ClientStream> _stream;
    std::chrono::milliseconds _openedAfter{0};
    bool _ended = false;
    bool _cancelled = false;
};

} // namespace harlune::voice
