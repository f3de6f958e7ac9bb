/*
 * Sends the account requests behind the identity re-check, the e-mail change and the revoking of a
 * refresh token. Each function fills its body, keeps the request task in a local and then awaits
 * it. Nothing is caught here, so what a request throws reaches the awaiting caller. The functions
 * share no state, but they hold `api` by reference, so it has to outlive the task.
 */
#include "brenvik_app/src/cloud/account/credentials/credential_requests.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "platform/json/json_fields.h"

#include <utility>

namespace brenvik {

QCoro::Task<void> sendReauthCode(ControlApi& api, bool forEmailChange) {
    RequestOptions options;
    options.body = Json{{"for", forEmailChange ? "email" : "transfer"}};
    auto request =
        api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/reauth/code"), std::move(options));
    co_await std::move(request);
}

// The strings come by value, so the coroutine owns its copies while it is suspended.
QCoro::Task<EmailChange> startEmailChange(ControlApi& api, QString code, std::optional<QString> freshToken,
                                          QString method, QString newEmail, std::optional<QString> password) {
    // The contract's member order; Json objects keep the order they are filled in.
    Json body = Json::object();
    body["newEmail"] = platform::toStdString(newEmail);
    // An absent optional is left out, not sent as null: without a password the body holds
    // newEmail, freshToken if given, method and code.
    if (password)
        body["password"] = platform::toStdString(*password);
    if (freshToken)
        body["freshToken"] = platform::toStdString(*freshToken);
    body["method"] = platform::toStdString(method);
    body["code"] = platform::toStdString(code);
    RequestOptions options;
    options.body = std::move(body);
    auto request =
        api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/email-change"), std::move(options));
    const Json answer = co_await std::move(request);
    const Json& change = platform::fields::member(answer, "change");
    // EmailChange is built from an object only; a "change" that is a string or a number ends in
    // the exception.
    if (!change.is_object())
        throw SignedIn::invalidAnswer();
    co_return EmailChange{change};
}

QCoro::Task<void> cancelEmailChange(ControlApi& api) {
    auto request = api._request(QByteArrayLiteral("DELETE"), QStringLiteral("/api/me/email-change"));
    co_await std::move(request);
}

QCoro::Task<void> revokeRefreshToken(ControlApi& api, QString refreshToken) {
    RequestOptions options;
    options.body = Json{{"refreshToken", platform::toStdString(refreshToken)}};
    options.signedIn = false;
    options.retry = false;
    auto request =
        api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/logout"), std::move(options));
    co_await std::move(request);
}

} // namespace brenvik
