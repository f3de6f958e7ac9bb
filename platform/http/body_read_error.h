#pragma once

#include "platform/http/http_error.h"

namespace platform::http {

// Why Request::readBody gave up. The handler usually answers it in its own words; one it lets escape is
// answered with the status below as plain text. Either way the connection closes after the answer,
// since the rest of the body was never read.
class BodyReadError : public HttpError {
public:
    enum class Reason {
        // More than the handler's limit: declared up front, or reached while the body arrived.
        TooLarge,
        // The client paused longer than the body time-out, or sent slower than the minimum rate.
        TimedOut,
        // Broken chunked framing.
        Malformed,
        // The client went away before the body was complete.
        Closed,
    };

    explicit BodyReadError(Reason reason)
        : HttpError(statusOf(reason), messageOf(reason))
        , _reason(reason) {}

    Reason reason() const noexcept { return _reason; }

private:
    static int statusOf(Reason reason) {
        switch (reason) {
        case Reason::TooLarge:
            return 413;
        case Reason::TimedOut:
            return 408;
        case Reason::Malformed:
        case Reason::Closed:
            break;
        }
        return 400;
    }
    static QString messageOf(Reason reason) {
        switch (reason) {
        case Reason::TooLarge:
            return QStringLiteral("The request body is too large.");
        case Reason::TimedOut:
            return QStringLiteral("The request body did not arrive in time.");
        case Reason::Malformed:
            return QStringLiteral("The request body is malformed.");
        case Reason::Closed:
            break;
        }
        return QStringLiteral("The client closed the connection before sending the whole body.");
    }

    Reason _reason = Reason::TooLarge;
};

} // namespace platform::http
