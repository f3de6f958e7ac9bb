/*
 * Sends a guest order's two e-mail confirmation requests: one asks for a code, the other hands the
 * code back. Both build on emailPath() and carry the guest's token as a query parameter, and both
 * drop the answer, so a finished task means the request did not throw.
 */
#include "brenvik_app/src/cloud/order_contact_api.h"

#include "brenvik_app/src/cloud/api.h"

namespace brenvik {

HttpOrderContactApi::HttpOrderContactApi(ControlApi& api, QString tenant, QString appNumber,
                                         QString orderNumber, std::optional<QString> token)
    : _api(api)
    , _tenant(std::move(tenant))
    , _appNumber(std::move(appNumber))
    , _orderNumber(std::move(orderNumber))
    , _token(std::move(token)) {}

// Each id is encoded as its own segment, so a slash inside an order number cannot shift the path.
QString HttpOrderContactApi::emailPath() const {
    // Beside the order's "/messages": the address the messages go to is confirmed there.
    return tenantPath(_tenant, QStringLiteral("/orders/") + pathSegment(_appNumber) + QLatin1Char('/') +
                                   pathSegment(_orderNumber) + QStringLiteral("/message-email"));
}

std::optional<QMap<QString, QString>> HttpOrderContactApi::tokenQuery() const {
    // None leaves the request without a query, rather than sending an empty "t".
    if (!_token)
        return std::nullopt;
    return QMap<QString, QString>{{QStringLiteral("t"), *_token}};
}

QCoro::Task<void> HttpOrderContactApi::requestEmailCode() {
    RequestOptions options;
    // The request has nothing to say, yet carries an empty JSON object as its body.
    options.body = Json::object();
    options.query = tokenQuery();
    auto request = _api.send(QByteArrayLiteral("POST"), emailPath(), std::move(options));
    co_await std::move(request);
}

QCoro::Task<void> HttpOrderContactApi::confirmEmailCode(QString code) {
    RequestOptions options;
    options.body = Json{{"code", platform::toStdString(code)}};
    options.query = tokenQuery();
    auto request =
        _api.send(QByteArrayLiteral("POST"), emailPath() + QStringLiteral("/confirm"), std::move(options));
    co_await std::move(request);
}

} // namespace brenvik
