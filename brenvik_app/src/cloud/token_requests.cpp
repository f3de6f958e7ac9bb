/*
 * Makes the two token calls of ControlApi, renewing the tokens and signing out, each a POST
 * through send.
 */
#include "brenvik_app/src/cloud/api.h"

#include "platform/async/clock.h"

namespace brenvik {

QCoro::Task<Tokens> ControlApi::refresh(QString refreshToken) {
    RequestOptions options;
    options.body = Json{{"refreshToken", platform::toStdString(refreshToken)}};
    options.signedIn = false;
    auto sending = send("POST", QStringLiteral("/api/auth/refresh"), std::move(options));
    const Json answer = co_await std::move(sending);
    // The clock is read once the answer is here, so the lifetime counts from its arrival, not from
    // the sending.
    co_return Tokens::fromJson(answer, clock());
}

QCoro::Task<void> ControlApi::logout() {
    RequestOptions options;
    // A 401 here needs no renewal: the session is ending anyway.
    options.retry = false;
    auto sending = send("POST", QStringLiteral("/api/auth/logout"), std::move(options));
    co_await std::move(sending);
}

} // namespace brenvik
