/*
 * Sends menu photo requests for an app to the remote engine as JSON over HTTP POST.
 * MenuPhotoApi::call builds the body and hands it to a sender, which checks the address, adds the
 * link's authentication headers and turns the reply into a result or an RpcFailure. It works only
 * with a RemoteModel, so callers can ask hasMenuPhotos before making an api.
 */
#include "brenvik_app/src/cloud/business/menu_import/menu_photo_api.h"

#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "platform/http/client_request.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QHostAddress>

#include <stdexcept>

namespace brenvik {

namespace {

const QString kUnavailable = QStringLiteral("Menu photos are unavailable.");

// A bearer token may travel unencrypted only to this machine.
bool safeForToken(const QUrl& url) {
    if (url.scheme() == QStringLiteral("https"))
        return true;
    const QString host = url.host().toLower();
    if (host == QStringLiteral("localhost"))
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace

Json menuPhotoBody(qint64 appId, const QString& action, const Json& further) {
    Json body = Json::object();
    body["app"] = appId;
    body["action"] = platform::toStdString(action);
    // The app and action arguments win over entries of the same name, so {"app": 9} can't redirect
    // a call for app 4. Anything but an object adds nothing.
    if (further.is_object())
        for (const auto& [key, value] : further.items())
            if (key != "app" && key != "action")
                body[key] = value;
    return body;
}

QCoro::Task<Json> MenuPhotoApi::call(qint64 appId, QString action, Json further) const {
    Json body = menuPhotoBody(appId, action, further);
    auto sending = _sender(std::move(body));
    co_return co_await std::move(sending);
}

QUrl menuPhotoAddress(const RemoteLink& link) {
    return link.uri(QStringLiteral("http"), QStringLiteral("/menu-photos"));
}

MenuPhotoApi::Sender menuPhotoSender(RemoteLink& link) {
    RemoteLink* target = &link;
    // The link is held by plain pointer and used again after a wait, so both it and this closure
    // must outlive each call.
    return [target](Json body) -> QCoro::Task<Json> {
        const QUrl url = menuPhotoAddress(*target);
        // Checked before the headers are requested, so a refused address gets no token.
        if (!safeForToken(url))
            throw RpcFailure::answer(kUnavailable);
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = url;
        auto headersTask = target->authHeaders();
        const QList<QPair<QByteArray, QByteArray>> headers = co_await std::move(headersTask);
        for (const auto& [name, value] : headers)
            request.setHeader(name, value);
        request.setHeader("content-type", "application/json");
        request.body = QByteArray::fromStdString(platform::dumpJson(body));
        auto sending = target->http().send(std::move(request));
        const platform::http::ClientResponse response = co_await std::move(sending);
        const Json answer = response.json();
        if (!answer.is_object())
            throw RpcFailure::answer(kUnavailable);
        // Only 200 counts as success, and without a "result" it gives null instead of failing.
        if (response.status == 200) {
            const auto result = answer.find("result");
            co_return result == answer.end() ? Json() : *result;
        }
        const Json& text = platform::fields::member(platform::fields::member(answer, "error"), "message");
        const QString message = text.is_string() ? platform::stringOf(text) : QString();
        throw RpcFailure::answer(message.isEmpty() ? kUnavailable : message);
    };
}

std::function<MenuPhotoApi(harlune::ui::AppModel& model)> makeMenuPhotoApi =
    [](harlune::ui::AppModel& model) {
        // A model of another type throws here; hasMenuPhotos makes the same test without throwing.
        auto* remote = dynamic_cast<RemoteModel*>(&model);
        if (!remote)
            throw std::invalid_argument("Menu photos need the remote engine link.");
        return MenuPhotoApi(menuPhotoSender(*remote));
    };

bool hasMenuPhotos(const harlune::ui::AppModel& model) {
    return dynamic_cast<const RemoteModel*>(&model) != nullptr;
}

} // namespace brenvik
