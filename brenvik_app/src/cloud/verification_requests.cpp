// The requests that prove the person with a code or a link: step-up, e-mail links, phone sign-in, password
// recovery and the signed-in person's phone.

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"

namespace brenvik {

namespace {

// Takes the body by value, so a temporary or a moved local ends up in the options without a copy.
// Each caller has to state `signedIn`, which keeps the choice visible at the request itself.
RequestOptions withBody(Json body, bool signedIn) {
    RequestOptions options;
    options.body = std::move(body);
    // Signed out: a bearer token left over from another account must not go along.
    options.signedIn = signedIn;
    return options;
}

std::string text(const QString& value) {
    return platform::toStdString(value);
}

// The body of both requests that text a code to a number.
Json phoneBody(const QString& phone, const QString& app) {
    Json body = Json::object();
    body["phone"] = text(phone);
    body["app"] = text(app);
    return body;
}

// The keys both password recovery requests start with, in the order the cloud reads them.
Json resetBody(const PasswordResetRequest& request) {
    // The callers add their own keys to this object afterwards: "app" when asking for a code,
    // "code" and "password" when using it.
    Json body = Json::object();
    body["email"] = text(request.email);
    body["method"] = text(request.method);
    // "phone" goes along for the "sms" method alone. If that method comes without a number, the
    // key is still sent, holding an empty text.
    if (request.method == QStringLiteral("sms"))
        body["phone"] = text(request.phone.value_or(QString()));
    return body;
}

} // namespace

// One pair in double braces makes a JSON object with a single key, not a list. Nothing is read
// from the answer; a failure thrown while awaiting passes on to the caller.
QCoro::Task<void> ControlApi::stepUpSend(QString method) {
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/stepup/send"),
                        withBody(Json{{"method", text(method)}}, true));
    co_await std::move(request);
}

// Hands back the date under "until" in the answer. The result is optional, so callers must handle
// a reply that gives no date.
QCoro::Task<std::optional<QDateTime>> ControlApi::stepUpVerify(QString method, QString code) {
    Json body = Json::object();
    body["method"] = text(method);
    body["code"] = text(code);
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/stepup/verify"),
                        withBody(std::move(body), true));
    const Json answer = co_await std::move(request);
    co_return answer_fields::date(answer, "until");
}

// Sent signed out, with the token from the link in the body. The bool reports the answer's
// "already_verified" field, not whether the request succeeded.
QCoro::Task<bool> ControlApi::verifyEmailLink(QString token) {
    Json body = Json::object();
    body["token"] = text(token);
    body["confirm"] = true;
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/verify-email"),
                        withBody(std::move(body), false));
    const Json answer = co_await std::move(request);
    co_return answer_fields::trueOnlyWhenTrue(answer, "already_verified");
}

// The link form of recovery: the token stands in for the e-mail address, method and code that
// resetPasswordWithCode sends.
QCoro::Task<void> ControlApi::confirmPasswordReset(QString token, QString password) {
    Json body = Json::object();
    body["token"] = text(token);
    body["password"] = text(password);
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/password-reset/confirm"),
                        withBody(std::move(body), false));
    co_await std::move(request);
}

// Shares its body with startPhoneVerification, but goes to another path and signed out, and
// returns the whole answer for the caller to read.
QCoro::Task<Json> ControlApi::startPhoneSignIn(QString phone) {
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/phone/start"),
                        withBody(phoneBody(phone, app()), false));
    Json answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<void> ControlApi::sendPasswordReset(PasswordResetRequest request) {
    Json body = resetBody(request);
    body["app"] = text(app());
    // Named `sending` because `request` is already the parameter, and a local of the same name
    // would not compile.
    auto sending = send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/password-reset"),
                        withBody(std::move(body), false));
    co_await std::move(sending);
}

// Second step after sendPasswordReset. It rebuilds the opening keys from the request it is given,
// so the caller has to keep the same e-mail address, method and phone between the two calls.
QCoro::Task<void> ControlApi::resetPasswordWithCode(PasswordResetRequest request, QString code,
                                                    QString password) {
    Json body = resetBody(request);
    body["code"] = text(code);
    body["password"] = text(password);
    auto sending = send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/password-reset/code"),
                        withBody(std::move(body), false));
    co_await std::move(sending);
}

QCoro::Task<Json> ControlApi::phoneStatus() {
    auto request = send(QByteArrayLiteral("GET"), QStringLiteral("/api/me/phone"));
    Json answer = co_await std::move(request);
    co_return answer;
}

// Sends a POST without a body or options of its own, so the defaults of send apply, as in
// phoneStatus.
QCoro::Task<void> ControlApi::phoneLater() {
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/me/phone/later"));
    co_await std::move(request);
}

// Signed in, unlike startPhoneSignIn: the number is to belong to the current account. verifyPhone
// then sends the code alone, without repeating the number.
QCoro::Task<void> ControlApi::startPhoneVerification(QString phone) {
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/me/phone/start"),
                        withBody(phoneBody(phone, app()), true));
    co_await std::move(request);
}

QCoro::Task<void> ControlApi::verifyPhone(QString code) {
    auto request = send(QByteArrayLiteral("POST"), QStringLiteral("/api/me/phone/verify"),
                        withBody(Json{{"code", text(code)}}, true));
    co_await std::move(request);
}

} // namespace brenvik
