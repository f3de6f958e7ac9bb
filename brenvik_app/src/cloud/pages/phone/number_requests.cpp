/*
 * Builds the numbers page's requests to the service and checks the form of a Twilio account SID.
 * Requests whose answer is not needed go through sendNumberRequest; the two that return an object
 * await the answer themselves and parse it. Ids pass through pathSegment before they join a path.
 */
#include "brenvik_app/src/cloud/pages/phone/number_requests.h"

#include "brenvik_app/src/cloud/api.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

// The id is encoded but rest is appended as it is, so it must bring its own leading slash, as
// "/move" does.
QString numberPath(const QString& tenant, const QString& numberId, const QString& rest = {}) {
    return tenantPath(tenant, QStringLiteral("/phone/numbers/") + pathSegment(numberId) + rest);
}

// Never yields false: true means the await finished without throwing, so a caller learns of a
// failure only through an exception. Everything but api is taken by value and lives in the
// coroutine; api is a reference and must outlive the task.
QCoro::Task<bool> sendNumberRequest(ControlApi& api, QByteArray method, QString path,
                                    std::optional<Json> body = {}) {
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(std::move(method), std::move(path), std::move(options));
    co_await std::move(request);
    co_return true;
}

} // namespace

QCoro::Task<bool> releasePhoneNumber(ControlApi& api, QString tenant, QString numberId) {
    return sendNumberRequest(api, QByteArrayLiteral("DELETE"), numberPath(tenant, numberId));
}

QCoro::Task<bool> setLineAnswerMode(ControlApi& api, QString tenant, QString lineId, QString mode) {
    return sendNumberRequest(
        api, QByteArrayLiteral("PUT"),
        tenantPath(tenant, QStringLiteral("/phone/lines/") + pathSegment(lineId) + QStringLiteral("/answer")),
        Json{{"mode", mode.toStdString()}});
}

QCoro::Task<bool> claimKeptNumber(ControlApi& api, QString tenant, QString keptId) {
    return sendNumberRequest(
        api, QByteArrayLiteral("POST"),
        tenantPath(tenant, QStringLiteral("/phone/kept/") + pathSegment(keptId) + QStringLiteral("/claim")));
}

QCoro::Task<bool> connectOwnTwilio(ControlApi& api, QString tenant, QString accountSid, QString authToken) {
    return sendNumberRequest(
        api, QByteArrayLiteral("POST"), tenantPath(tenant, QStringLiteral("/phone/twilio")),
        Json{{"accountSid", accountSid.toStdString()}, {"authToken", authToken.toStdString()}});
}

QCoro::Task<PhoneNumber> addOwnTwilioNumber(ControlApi& api, QString tenant, QString number) {
    RequestOptions options;
    options.body = Json{{"number", number.toStdString()}};
    auto request =
        api._request(QByteArrayLiteral("POST"), tenantPath(tenant, QStringLiteral("/phone/twilio/numbers")),
                     std::move(options));
    const Json answer = co_await std::move(request);
    co_return PhoneNumber::fromJson(answer);
}

QCoro::Task<bool> disconnectOwnTwilio(ControlApi& api, QString tenant) {
    return sendNumberRequest(api, QByteArrayLiteral("DELETE"),
                             tenantPath(tenant, QStringLiteral("/phone/twilio")));
}

QCoro::Task<Handover> askNumberMove(ControlApi& api, QString tenant, QString numberId, QString how,
                                    std::optional<QString> account) {
    Json body{{"how", how.toStdString()}};
    // Without an account the key is left out of the body altogether, not sent as null or empty.
    if (account)
        body["account"] = account->toStdString();
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(QByteArrayLiteral("POST"),
                                numberPath(tenant, numberId, QStringLiteral("/move")), std::move(options));
    const Json answer = co_await std::move(request);
    co_return Handover::fromJson(answer);
}

std::optional<QString> twilioAccountSid(const QString& text) {
    // The prefix must be capital "AC"; only the 32 digits after it may be in either case.
    static const QRegularExpression sid(QStringLiteral("^AC[0-9a-fA-F]{32}$"));
    const QString trimmed = text.trimmed();
    if (!sid.match(trimmed).hasMatch())
        return std::nullopt;
    // Lowers the digits alone, so the same SID typed in different cases gives one result: "AC" and
    // 32 times "F" becomes "AC" and 32 times "f".
    return QStringLiteral("AC") + trimmed.mid(2).toLower();
}

} // namespace brenvik
