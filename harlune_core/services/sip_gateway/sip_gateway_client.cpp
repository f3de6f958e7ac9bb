/*
 * Turns typed calls into HTTP requests to the gateway's control API and its JSON answers into
 * accounts and test results. Most calls pass through call(), which is exchange() followed by
 * decode(); deleteAccount() uses exchange() directly to see a 404 first, and healthy() builds its
 * own request without the token. All requests share one cancel source, so a single close() reaches
 * every one under way.
 */
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"

#include "harlune_core/services/sip_gateway/gateway_json.h"
#include "harlune_core/services/sip_gateway/sip_gateway_error.h"
#include "harlune_model/phone/sip_line.h"
#include "platform/async/cancel_source.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"

#include <QUrl>

#include <exception>

namespace harlune {

namespace {

// For example "line/2" becomes "/v1/accounts/line%2F2". Percent-encoded text is pure ASCII, so
// reading it as Latin-1 loses nothing.
QString accountPath(const QString& id) {
    // Ids travel as one path segment, whatever they contain.
    return QStringLiteral("/v1/accounts/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

SipGatewayClient::SipGatewayClient(QString baseUrl, QString token, SipGatewayTimeouts timeouts)
    : _baseUrl(std::move(baseUrl))
    , _token(std::move(token))
    , _timeouts(timeouts)
    , _client(std::make_unique<platform::http::HttpClient>())
    , _cancel(std::make_unique<platform::CancelSource>()) {}

SipGatewayClient::~SipGatewayClient() = default;

void SipGatewayClient::close() {
    // Set before cancelling, so that a caller answering its cancelled request with a new one is
    // already refused.
    _closed = true;
    _cancel->cancel();
}

// A 200 with a garbled body gives an empty object, not a failure, so callers must cope with
// missing keys. A 502 with an HTML body throws "the phone gateway said 502". Redirects count as
// refusals too, since the limit is 300.
Json SipGatewayClient::decode(int status, const QByteArray& body) {
    Json object = Json::object();
    const QByteArray trimmed = body.trimmed();
    if (!trimmed.isEmpty()) {
        if (std::optional<Json> parsed = platform::parseJson(trimmed); parsed && parsed->is_object())
            object = std::move(*parsed);
    }
    if (status < 300)
        return object;
    const std::optional<QString> error = gateway_json::textAt(object, "error");
    // An empty "error" would leave the owner with no sentence at all.
    if (error && !error->isEmpty())
        throw SipGatewayError(*error);
    throw SipGatewayError(QStringLiteral("the phone gateway said ") + QString::number(status));
}

// Returns the response whatever its status; judging it is left to the caller. The arguments are
// taken by value because the coroutine may outlive the caller's own strings.
QCoro::Task<platform::http::ClientResponse> SipGatewayClient::exchange(QByteArray method, QString path,
                                                                       QByteArray body,
                                                                       std::chrono::milliseconds timeout) {
    if (_closed)
        throw platform::CancelledError(QStringLiteral("The phone gateway has stopped."));
    platform::http::ClientRequest request;
    request.method = std::move(method);
    request.url = QUrl(_baseUrl + path);
    request.body = std::move(body);
    request.timeout = timeout;
    // Borrowed from this client, which is one reason it must outlive its calls.
    request.cancel = _cancel.get();
    request.setHeader("Authorization", "Bearer " + _token.toUtf8());
    request.setHeader("Content-Type", "application/json");
    co_return co_await _client->send(std::move(request));
}

QCoro::Task<Json> SipGatewayClient::call(QByteArray method, QString path, QByteArray body,
                                         std::chrono::milliseconds timeout) {
    const platform::http::ClientResponse response =
        co_await exchange(std::move(method), std::move(path), std::move(body), timeout);
    co_return decode(response.status, response.body);
}

// A closed client answers false here, where the other requests throw CancelledError.
QCoro::Task<bool> SipGatewayClient::healthy() {
    if (_closed)
        co_return false;
    platform::http::ClientRequest request;
    request.url = QUrl(_baseUrl + QStringLiteral("/healthz"));
    request.timeout = _timeouts.health;
    request.cancel = _cancel.get();
    try {
        const platform::http::ClientResponse response = co_await _client->send(std::move(request));
        co_return response.status == 200;
    } catch (...) {
        // Not listening yet, gone, too slow or garbled: not healthy.
        co_return false;
    }
}

QCoro::Task<QList<GatewayAccount>> SipGatewayClient::accounts() {
    const Json answer = co_await call("GET", QStringLiteral("/v1/accounts"), {}, _timeouts.request);
    QList<GatewayAccount> list;
    const auto found = answer.find("accounts");
    // An answer without an "accounts" array reads as no accounts; a refusal has already thrown in
    // decode().
    if (found != answer.end() && found->is_array()) {
        for (const Json& account : *found)
            list.append(GatewayAccount::fromJson(account));
    }
    co_return list;
}

QCoro::Task<GatewayAccount> SipGatewayClient::putAccount(QString id, Json settings) {
    const Json answer = co_await call(
        "PUT", accountPath(id), QByteArray::fromStdString(platform::dumpJson(settings)), _timeouts.request);
    co_return GatewayAccount::fromJson(answer);
}

QCoro::Task<bool> SipGatewayClient::deleteAccount(QString id) {
    const platform::http::ClientResponse response =
        co_await exchange("DELETE", accountPath(id), {}, _timeouts.request);
    // Handled before decode(), which would throw for a 404. Deleting the same account twice thus
    // gives true, then false.
    if (response.status == 404)
        co_return false;
    decode(response.status, response.body);
    co_return true;
}

// A failed sign-in arrives as an ordinary answer with "ok" false; an exception means that the test
// itself could not be carried out.
QCoro::Task<SignInTest> SipGatewayClient::testAccount(QString id) {
    const Json answer =
        co_await call("POST", accountPath(id) + QStringLiteral("/test"), {}, _timeouts.signInTest);
    const auto ok = answer.find("ok");
    // Only JSON true counts: a text "true" is not the gateway's yes.
    co_return SignInTest{ok != answer.end() && ok->is_boolean() && ok->get<bool>(),
                         gateway_json::textAt(answer, "result").value_or(QString())};
}

// Swallows everything, cancellation included, so that tidying up cannot replace the outcome
// testLine() already holds.
QCoro::Task<void> SipGatewayClient::dropTestAccount(QString id) {
    try {
        co_await deleteAccount(std::move(id));
    } catch (...) {
    }
}

QCoro::Task<SignInTest> SipGatewayClient::testLine(SipLine line, QString id) {
    try {
        co_await putAccount(id, line.toGatewayJson(false));
    } catch (const SipGatewayError& refused) {
        // Only the gateway's refusal becomes a negative result; a time-out or lost connection
        // passes on to the caller.
        co_return SignInTest{false, refused.message()};
    }
    // co_await is not allowed inside a catch handler, so the exception is kept here, the account
    // is removed, and only then is it rethrown. The removal thus happens after a failed test as
    // well.
    std::exception_ptr failure;
    SignInTest outcome;
    try {
        outcome = co_await testAccount(id);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await dropTestAccount(id);
    if (failure)
        std::rethrow_exception(failure);
    co_return outcome;
}

} // namespace harlune
