#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QByteArray>

#include <memory>
#include <stdexcept>

namespace platform::http {
class ResponseStream;
}

namespace harlune {

// A writer was asked to answer a request that already has its answer.
class HeaderSentError : public std::logic_error {
public:
    HeaderSentError()
        : std::logic_error("Header already sent") {}
};

// The answer of one request while the app server builds it. Copies share one answer, so a reply can be
// handed by value to every coroutine that works on the request. It starts with the server's default
// header fields; once a writer has finished it (`sent`), no writer may touch it again.
class SiteReply {
public:
    SiteReply();

    platform::http::Response& response() const { return _d->response; }
    bool sent() const { return _d->sent; }
    // Throws HeaderSentError when the answer is already finished.
    void checkNotSent() const;
    // Marks the answer finished; later writers fail.
    void markSent() const;
    // Removes every header field of that name (case-insensitive).
    void removeHeader(const QByteArray& name) const;
    // Sends `head` at once through the request's stream and marks the answer finished; nullptr (and
    // nothing marked) when the connection cannot start a stream.
    std::shared_ptr<platform::http::ResponseStream> startStream(const platform::http::Request& request,
                                                                const platform::http::Response& head) const;

private:
    struct State {
        platform::http::Response response;
        bool sent = false;
    };
    std::shared_ptr<State> _d;
};

} // namespace harlune
