/*
 * Reads and changes a business's device accounts over one API path, GET for the list and POST for
 * actions, and builds the body of the create action. The list is checked for shape before it is
 * returned, while a POST answer is passed on unchecked.
 */
#include "brenvik_app/src/cloud/settings/devices/device_requests.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "platform/json/json_fields.h"

namespace brenvik {

// The api is held by reference across the await, so the caller keeps it alive until the task ends.
QCoro::Task<std::vector<Json>> loadDeviceAccounts(ControlApi& api, QString tenantId) {
    QCoro::Task<Json> loading =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/device-accounts")));
    const Json answer = co_await std::move(loading);
    // The reference can point into answer, so answer has to outlive the loop that copies the
    // items.
    const Json& list = platform::fields::member(answer, "devices");
    if (!list.is_array())
        throw SignedIn::invalidAnswer();
    std::vector<Json> devices;
    devices.reserve(list.size());
    for (const Json& item : list) {
        // One item that is not an object rejects the whole list; a partial list is never returned.
        if (!item.is_object())
            throw SignedIn::invalidAnswer();
        devices.push_back(item);
    }
    co_return devices;
}

QCoro::Task<Json> postDeviceAccounts(ControlApi& api, QString tenantId, Json body) {
    RequestOptions options;
    options.body = std::move(body);
    QCoro::Task<Json> posting =
        api._request(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/device-accounts")),
                     std::move(options));
    Json answer = co_await std::move(posting);
    co_return answer;
}

Json createDeviceBody(const QString& name, const QString& kind, qint64 appId, const QString& email) {
    const QString trimmedEmail = email.trimmed();
    Json body = Json::object();
    body["action"] = "create";
    body["name"] = platform::toStdString(name.trimmed());
    body["device_type"] = platform::toStdString(kind);
    body["app_id"] = appId;
    // Json() is null, so the "email" key is present even when the field held only spaces.
    body["email"] = trimmedEmail.isEmpty() ? Json() : Json(platform::toStdString(trimmedEmail));
    return body;
}

} // namespace brenvik
