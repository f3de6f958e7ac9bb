#pragma once

#include "platform/core/user_error.h"
#include "platform/desktop/url_opener.h"
#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {
class ClockTimers;
}

namespace brenvik {

// No browser came back to the loopback server within its time.
class BrowserSignInExpired : public platform::UserError {
public:
    BrowserSignInExpired()
        : UserError(QStringLiteral("Browser sign-in expired")) {}
};

// The loopback server could not be bound.
class LoopbackUnavailable : public platform::UserError {
public:
    using UserError::UserError;
};

// What a loopback sign-in needs from outside.
struct LoopbackIo {
    // Opens the start page in the external browser; false when none could be started.
    platform::UrlOpener open{};
    // The wait's time-out runs on these; null: timers of its own on the system clock.
    platform::ClockTimers* timers = nullptr;
    std::chrono::milliseconds limit{300'000};
};

// The page the browser shows once it has come back: no token, no outside text.
QByteArray signedInPage();

// The loopback server's verdict on one request: the full address it names when it is a browser return
// (GET "/signed-in" on the host 127.0.0.1 with one code of 1 to 2048 characters or one error), else none.
std::optional<QUrl> loopbackReturn(const platform::http::Request& request);
// Its answer to the request: the signed-in page for a return, an empty 404 for anything else.
platform::http::Response loopbackAnswer(bool accepted);

// Serves one browser return on 127.0.0.1 at a port the system picks: hands the start address made for that
// port to the browser and answers the full address of the first return, or none when the browser did not
// open. Fails with BrowserSignInExpired after `limit`, LoopbackUnavailable when no port could be bound.
// The server is closed (open connections dropped) before it returns or fails.
QCoro::Task<std::optional<QUrl>> loopbackSignIn(std::function<QUrl(quint16 port)> startAddress,
                                                LoopbackIo io);

} // namespace brenvik
