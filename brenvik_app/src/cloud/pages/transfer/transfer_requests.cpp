/*
 * Builds the requests for starting, cancelling, accepting and declining a business transfer and
 * turns their answers into typed values. Each call puts its request together before its only wait
 * and then reads the answer or drops it. An answer of the wrong shape throws the same
 * invalid-answer error throughout, and callers receive it, like a failed request, from awaiting
 * the task. Parameters other than the api are taken by value, because the coroutine may outlive
 * the caller's own strings.
 */
#include "brenvik_app/src/cloud/pages/transfer/transfer_requests.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/json/json_fields.h"

#include <QUrl>

namespace brenvik {

namespace {
namespace transfer_fields {

// A whole number or null; anything else fails the answer.
std::optional<qint64> wholeOrNone(const Json& json, const char* key) {
    // Null is an allowed "not given", while 7.5 or the text "7" throws instead of being rounded or
    // converted.
    const Json& value = platform::fields::member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number_integer())
        throw SignedIn::invalidAnswer();
    return answer_fields::integerOrNone(value);
}

// Starting and accepting must answer with a transfer, so a missing object is an error here; in
// TransferView::fromJson() it just means that none is running.
BusinessTransfer transferOf(const Json& answer) {
    const Json& transfer = platform::fields::member(answer, "transfer");
    if (!transfer.is_object())
        throw SignedIn::invalidAnswer();
    return BusinessTransfer{transfer};
}

QString offerPath(const QString& transferId, const char* action) {
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb". The encoded bytes are
    // plain ASCII, so reading them as Latin-1 loses nothing.
    return QStringLiteral("/api/me/transfers/") + QString::fromLatin1(QUrl::toPercentEncoding(transferId)) +
           QLatin1String(action);
}

} // namespace transfer_fields
} // namespace

TransferView TransferView::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    TransferView view;
    if (const Json& transfer = platform::fields::member(json, "transfer"); transfer.is_object())
        view.transfer = BusinessTransfer{transfer};
    view.canStart = answer_fields::trueOnlyWhenTrue(json, "canStart");
    for (const Json& reason : answer_fields::objectListOrNull(json, "blocked"))
        view.blocked.append(answer_fields::textOr(reason, "message"));
    const Json& methods = answer_fields::listOrNull(json, "methods");
    // Null keeps the default method "email". A list replaces it entirely, so an empty list leaves
    // no method at all.
    if (!methods.is_null()) {
        view.methods.clear();
        for (const Json& method : methods) {
            if (!method.is_string())
                throw SignedIn::invalidAnswer();
            view.methods.append(platform::toQString(method.get<std::string>()));
        }
    }
    // Null keeps the default of 7 days; an answered 14 replaces it.
    view.waitDays = transfer_fields::wholeOrNone(json, "waitDays").value_or(view.waitDays);
    // Read so that a wrong kind fails the answer as the other keys do; not shown.
    (void)transfer_fields::wholeOrNone(json, "deviceDays");
    return view;
}

QCoro::Task<TransferView> loadTransferView(ControlApi& api, QString tenantId) {
    auto request = api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/transfer")));
    const Json answer = co_await std::move(request);
    co_return TransferView::fromJson(answer);
}

QCoro::Task<BusinessTransfer> startTransfer(ControlApi& api, QString tenantId, TransferProof proof,
                                            QString toEmail, QString toName) {
    Json body = Json::object();
    // Optional values are left out of the body rather than sent as null. A password or fresh token
    // that is present but empty is still sent, unlike an empty name.
    body["toEmail"] = platform::toStdString(toEmail);
    if (!toName.isEmpty())
        body["toName"] = platform::toStdString(toName);
    if (proof.password)
        body["password"] = platform::toStdString(*proof.password);
    if (proof.freshToken)
        body["freshToken"] = platform::toStdString(*proof.freshToken);
    body["method"] = platform::toStdString(proof.method);
    body["code"] = platform::toStdString(proof.code);
    // Drops this frame's copy of the password, code and token before the wait; the frame would
    // otherwise hold them until the answer came. The body has its own copies by now, so this must
    // stay below the lines that fill it.
    proof = {};
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/transfer")),
                                std::move(options));
    const Json answer = co_await std::move(request);
    co_return transfer_fields::transferOf(answer);
}

QCoro::Task<void> cancelTransfer(ControlApi& api, QString tenantId) {
    auto request =
        api._request(QByteArrayLiteral("DELETE"), tenantPath(tenantId, QStringLiteral("/transfer")));
    co_await std::move(request);
}

QCoro::Task<BusinessTransfer> acceptTransferOffer(ControlApi& api, QString transferId, bool keepStaffHelp,
                                                  std::optional<QString> token) {
    Json body = Json::object();
    // Sent with every accept, whether or not the offer asked for the terms.
    body["termsVersion"] = kTransferTermsVersion;
    if (token && !token->isEmpty())
        body["token"] = platform::toStdString(*token);
    // Not keeping the help is told by leaving the key out; false is never sent.
    if (keepStaffHelp)
        body["keepStaffHelp"] = true;
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(QByteArrayLiteral("POST"), transfer_fields::offerPath(transferId, "/accept"),
                                std::move(options));
    const Json answer = co_await std::move(request);
    co_return transfer_fields::transferOf(answer);
}

QCoro::Task<void> declineTransferOffer(ControlApi& api, QString transferId) {
    RequestOptions options;
    // Sends an empty object as the body, where cancelTransfer() passes no options at all.
    options.body = Json::object();
    auto request = api._request(QByteArrayLiteral("POST"), transfer_fields::offerPath(transferId, "/decline"),
                                std::move(options));
    co_await std::move(request);
}

} // namespace brenvik
