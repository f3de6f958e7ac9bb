/*
 * Turns the thread and contact-confirmation calls for one order into requests on the shared cloud
 * client. The paths grow from one order path, and the guest's token, when there is one, joins each
 * request as a query. Sending a message also keeps a pending key and client id between calls, so a
 * repeat after a failure can be told from a new message. Failures pass through to the caller as
 * exceptions.
 */
#include "brenvik_app/src/order_contact/order_contact_api.h"

#include "brenvik_app/src/cloud/api.h"

#include <QUuid>

namespace brenvik {

HttpOrderContactApi::HttpOrderContactApi(ControlApi& api, QString tenant, qint64 app, qint64 order,
                                         std::optional<QString> token)
    : _api(api)
    , _tenant(std::move(tenant))
    , _app(app)
    , _order(order)
    , _token(std::move(token)) {}

QString HttpOrderContactApi::orderPath(const QString& rest) const {
    // With app 3, order 42 and "/messages" the part after the tenant is "/orders/3/42/messages".
    return tenantPath(_tenant, QStringLiteral("/orders/") + pathSegment(QString::number(_app)) +
                                   QLatin1Char('/') + pathSegment(QString::number(_order)) + rest);
}

QString HttpOrderContactApi::basePath() const {
    return orderPath(QStringLiteral("/messages"));
}

QString HttpOrderContactApi::emailPath() const {
    return orderPath(QStringLiteral("/message-email"));
}

QString HttpOrderContactApi::phonePath() const {
    return orderPath(QStringLiteral("/message-phone"));
}

std::optional<QMap<QString, QString>> HttpOrderContactApi::tokenQuery() const {
    // An empty token string would still be sent as "t"; a caller without a token must pass none.
    if (!_token)
        return std::nullopt;
    return QMap<QString, QString>{{QStringLiteral("t"), *_token}};
}

QCoro::Task<Json> HttpOrderContactApi::post(QString path, Json body) {
    RequestOptions options;
    options.body = std::move(body);
    options.query = tokenQuery();
    auto request = _api.send(QByteArrayLiteral("POST"), path, std::move(options));
    co_return co_await std::move(request);
}

QCoro::Task<Json> HttpOrderContactApi::fetch() {
    RequestOptions options;
    options.query = tokenQuery();
    auto request = _api.send(QByteArrayLiteral("GET"), basePath(), std::move(options));
    co_return co_await std::move(request);
}

QCoro::Task<void> HttpOrderContactApi::send(QString body, std::optional<QString> templateWord) {
    const Json templateJson = templateWord ? Json(platform::toStdString(*templateWord)) : Json();
    // The key holds body and template as one JSON array, so "Hi" alone gives ["Hi",null] and "Hi"
    // with "late" gives ["Hi","late"]: the same words under another template get a new id.
    const QString key = platform::dumpJsonQ(Json::array({platform::toStdString(body), templateJson}));
    if (key != _pendingKey) {
        _pendingKey = key;
        _pendingClientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // In the order the service documents: body, template, client id.
    Json payload{{"body", platform::toStdString(body)}};
    if (templateWord)
        payload["template"] = templateJson;
    payload["client_id"] = platform::toStdString(*_pendingClientId);
    auto request = post(basePath(), std::move(payload));
    // A failure throws here and skips the clearing below, which is what leaves the id in place for
    // the repeat.
    co_await std::move(request);
    // Only the send this key belongs to clears it: a later send with another key has replaced it already.
    if (_pendingKey == key) {
        _pendingKey.reset();
        _pendingClientId.reset();
    }
}

QCoro::Task<Json> HttpOrderContactApi::acceptProposal(qint64 messageId) {
    auto request = post(basePath() + QLatin1Char('/') + pathSegment(QString::number(messageId)) +
                            QStringLiteral("/accept"),
                        Json::object());
    co_return co_await std::move(request);
}

QCoro::Task<void> HttpOrderContactApi::requestEmailCode() {
    auto request = post(emailPath(), Json::object());
    // The answer's content is dropped; awaiting it serves to learn of a failure.
    co_await std::move(request);
}

// The code travels as a JSON string, so "012345" keeps its leading zero.
QCoro::Task<void> HttpOrderContactApi::confirmEmailCode(QString code) {
    auto request =
        post(emailPath() + QStringLiteral("/confirm"), Json{{"code", platform::toStdString(code)}});
    co_await std::move(request);
}

QCoro::Task<void> HttpOrderContactApi::requestPhoneCode() {
    auto request = post(phonePath(), Json::object());
    co_await std::move(request);
}

QCoro::Task<void> HttpOrderContactApi::confirmPhoneCode(QString code) {
    auto request =
        post(phonePath() + QStringLiteral("/confirm"), Json{{"code", platform::toStdString(code)}});
    co_await std::move(request);
}

} // namespace brenvik
