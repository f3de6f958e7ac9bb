// The devices that may sign the person in without the authenticator code: the account's live
// trusted-device tokens, listed by a public id, and removed one by one or all at once.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"
#include "tools/standins/cloud/token_store.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Only the public id carries this prefix. The tokens table keeps the bare row number, so the
// listing adds the prefix and removal strips it: row 41 is "dev_41" to the client.
const QString kDevicePrefix = QStringLiteral("dev_");

// The account's trusted devices that still vouch for a sign-in, newest first.
QList<QVariantList> liveDevices(CloudState& state, const QString& account) {
    // trustedDeviceJson reads these columns by position (0 id, 1 created, 2 expires, 3 data), so
    // the order of the SELECT and its indexes must change together. A token whose expires_ms
    // equals the present moment already counts as expired.
    return state.file().rows(
        "SELECT id, created_ms, expires_ms, data FROM tokens WHERE kind = ? AND account = ? "
        "AND revoked = 0 AND expires_ms > ? ORDER BY id DESC",
        {tokenKindName(TokenKind::trustedDevice), account, state.nowMs()});
}

Json trustedDeviceJson(const QVariantList& row) {
    // Data that can't be parsed becomes an empty object, so the device is still listed, and can
    // still be removed, with empty texts in place of its details.
    const Json data = platform::parseJson(row[3].toString()).value_or(Json::object());
    // A missing key and a value that isn't a string both read as "", so the label and the platform
    // are strings in each answer.
    const auto text = [&data](const char* key) {
        const auto found = data.find(key);
        return found != data.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    Json device = Json::object();
    device["id"] = (kDevicePrefix + row[0].toString()).toStdString();
    device["label"] = text("deviceName");
    device["platform"] = text("platform");
    device["ip"] = text("ip").empty() ? Json() : Json(text("ip"));
    device["createdAt"] = isoTime(row[1].toLongLong());
    const auto used = data.find("lastUsedMs");
    // Null unless the data holds a whole number of milliseconds. The address above is likewise
    // null rather than "" when it isn't known.
    device["lastUsedAt"] =
        used != data.end() && used->is_number_integer() ? Json(isoTime(used->get<qint64>())) : Json();
    device["expiresAt"] = isoTime(row[2].toLongLong());
    return device;
}

Response listTrustedDevices(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    Json devices = Json::array();
    for (const QVariantList& row : liveDevices(state, caller.account.id))
        devices.push_back(trustedDeviceJson(row));
    return Response::json(Json{{"devices", std::move(devices)}});
}

Response removeDevice(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString id = request.param(QStringLiteral("id"));
    bool number = false;
    // An id counts only if the prefix is followed by a number that fits 64 bits: "dev_12" gives
    // row 12, while "12" and "dev_12x" leave `number` false and end as not found without a query.
    const qint64 row = id.startsWith(kDevicePrefix) ? id.mid(kDevicePrefix.size()).toLongLong(&number) : 0;
    // Only the caller's own live devices are found; another account's is as unknown as a made-up id.
    const qint64 removed =
        number ? state.file().run(
                     "UPDATE tokens SET revoked = 1 WHERE id = ? AND kind = ? AND account = ? AND "
                     "revoked = 0 AND expires_ms > ?",
                     {row, tokenKindName(TokenKind::trustedDevice), caller.account.id, state.nowMs()})
               : 0;
    // Removing the same device twice answers not found the second time, because the row is already
    // revoked and the update no longer matches it.
    if (removed == 0)
        throw notFound();
    return Response::json(Json{{"ok", true}});
}

Response removeAllDevices(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // The number of changed rows isn't looked at, so an account without trusted devices gets the
    // same answer. Expired tokens are marked as well, since expiry isn't part of this condition.
    state.file().run("UPDATE tokens SET revoked = 1 WHERE kind = ? AND account = ? AND revoked = 0",
                     {tokenKindName(TokenKind::trustedDevice), caller.account.id});
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addTrustedDeviceRoutes(CloudRoutes& routes, CloudState& state) {
    // The handlers keep this pointer, so the state must outlive the routes.
    CloudState* s = &state;
    const QString list = QStringLiteral("/api/me/trusted-devices");
    routes.add("GET", list, [s](const Request& request) { return listTrustedDevices(*s, request); });
    routes.add("DELETE", list, [s](const Request& request) { return removeAllDevices(*s, request); });
    routes.add("DELETE", list + QStringLiteral("/{id}"),
               [s](const Request& request) { return removeDevice(*s, request); });
}

} // namespace cloud_standin
