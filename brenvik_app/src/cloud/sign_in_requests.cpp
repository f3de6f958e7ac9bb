/*
 * Builds and sends the requests that end a sign-in and turns their answers into a SignedIn.
 * completeSignIn picks the endpoint from the form of its token and hands the "oauth:" forms to
 * completeOAuth, which returns the raw answer; confirmPhone has its own endpoint and its own
 * answer reader. The bodies all go through signInRequestOptions, so none of these requests is sent
 * as a signed-in one.
 */
#include "brenvik_app/src/cloud/api.h"

#include "platform/async/clock.h"

namespace brenvik {

namespace {

// Later entries win: a key already in the body is overwritten. Anything but an object, null
// included, adds nothing.
void appendSignInEntries(Json& body, const Json& entries) {
    if (!entries.is_object())
        return;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        body[entry.key()] = entry.value();
}

RequestOptions signInRequestOptions(Json body) {
    RequestOptions options;
    options.body = std::move(body);
    // The person has no tokens yet: a bearer token left over from another account must not go along.
    options.signedIn = false;
    return options;
}

} // namespace

QCoro::Task<Json> ControlApi::completeOAuth(QString token, Json fields) {
    Json body = Json::object();
    // "oauth:browser" carries no code, so neither field is sent. For "oauth:app:abc:xyz", mid(10)
    // drops the prefix and leaves "abc:xyz": code "abc", verifier "xyz". A missing part is sent as
    // an empty string, because value() does not fail past the end of the list.
    if (token != QStringLiteral("oauth:browser")) {
        // "oauth:app:" followed by the code, ":" and the verifier.
        const QStringList parts = token.mid(10).split(QLatin1Char(':'));
        body["code"] = platform::toStdString(parts.value(0));
        body["verifier"] = platform::toStdString(parts.value(1));
    }
    appendSignInEntries(body, fields);
    const RequestOptions options = signInRequestOptions(std::move(body));
    auto request = _request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/oauth/complete"), options);
    co_return co_await std::move(request);
}

QCoro::Task<SignedIn> ControlApi::completeSignIn(QString token, DeviceTrust device,
                                                 std::optional<QString> side, std::optional<QString> totp) {
    // These fields go with whichever endpoint is chosen below, so the second factor, device trust
    // and side are gathered once.
    Json body = Json::object();
    if (totp && !totp->isEmpty())
        body["totp"] = platform::toStdString(*totp);
    appendSignInEntries(body, device.toJson());
    if (side)
        body["side"] = platform::toStdString(*side);

    Json answer;
    if (token.startsWith(QStringLiteral("oauth:"))) {
        auto request = completeOAuth(token, body);
        answer = co_await std::move(request);
    } else {
        QString path;
        Json sent = Json::object();
        // A business sign-in in the browser has no token to send, and unlike a login link it gets
        // no "confirm".
        if (token == QStringLiteral("business:browser")) {
            path = QStringLiteral("/api/auth/business-browser/complete");
        } else {
            path = QStringLiteral("/api/auth/login-link/confirm");
            // "link:browser": the link was opened in the browser, which holds the token itself.
            if (token != QStringLiteral("link:browser"))
                sent["token"] = platform::toStdString(token);
            sent["confirm"] = true;
        }
        appendSignInEntries(sent, body);
        const RequestOptions options = signInRequestOptions(std::move(sent));
        auto request = _request(QByteArrayLiteral("POST"), path, options);
        answer = co_await std::move(request);
    }
    // Both branches end in the same answer form; one that cannot be used throws
    // SignedIn::invalidAnswer().
    co_return SignedIn::fromAnswer(answer, clock());
}

QCoro::Task<SignedIn> ControlApi::confirmPhone(QString challengeToken, QString code,
                                               std::optional<QString> totp) {
    Json body = Json::object();
    body["challenge_token"] = platform::toStdString(challengeToken);
    body["code"] = platform::toStdString(code);
    if (totp)
        body["totp"] = platform::toStdString(*totp);
    const RequestOptions options = signInRequestOptions(std::move(body));
    auto request = _request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/phone/confirm"), options);
    const Json answer = co_await std::move(request);
    // The phone answer names its tokens differently ("access_token", not "accessToken"), so
    // fromAnswer could not read it.
    co_return SignedIn::fromPhoneAnswer(answer, clock());
}

} // namespace brenvik
