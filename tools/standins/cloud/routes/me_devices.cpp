// The signed-in person's devices registered for push messages as GET "/api/me/devices" lists them, and the
// one setting each keeps: whether it gets order updates (on until turned off). Kept in the state file, in a
// table of this area made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Can be run again without harm, and has to run before any statement that names the table. The
// primary key allows one row per device, which the INSERT OR REPLACE below relies on.
void ensurePushDeviceUpdatesTable(CloudState& state) {
    state.file().script("CREATE TABLE IF NOT EXISTS device_order_updates (device TEXT PRIMARY KEY, "
                        "updates INTEGER NOT NULL);");
}

// Reads the row by position, so both SELECTs that feed it must keep the order id, platform, app,
// app_version.
Json pushDeviceJson(CloudState& state, const QVariantList& row) {
    const QString id = row.at(0).toString();
    // No row means the setting was never touched and counts as on: no row gives true, a stored 0
    // false, a stored 1 true.
    const std::optional<QVariantList> setting =
        state.file().row("SELECT updates FROM device_order_updates WHERE device = ?", {id});
    // Keeps an SQL NULL as a JSON null instead of an empty text.
    const auto text = [](const QVariant& value) {
        return value.isNull() ? Json() : Json(platform::toStdString(value.toString()));
    };
    return Json{{"id", platform::toStdString(id)},
                {"platform", text(row.at(1))},
                {"app", text(row.at(2))},
                {"appVersion", text(row.at(3))},
                {"orderUpdates", !setting || setting->at(0).toInt() != 0}};
}

Response listPushDevices(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // Needed even for a plain listing, since pushDeviceJson queries the table for each device.
    ensurePushDeviceUpdatesTable(state);
    Json devices = Json::array();
    for (const QVariantList& row :
         state.file().rows("SELECT id, platform, app, app_version FROM devices WHERE account = ? ORDER BY id",
                           {caller.account.id}))
        devices.push_back(pushDeviceJson(state, row));
    return Response::json(Json{{"devices", devices}});
}

// PUT {"orderUpdates"} on the device or its "/notifications": only the person's own devices.
Response setPushDeviceUpdates(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const std::optional<DeviceRecord> device = state.device(request.param(QStringLiteral("id")));
    // Someone else's device is answered like an unknown one.
    if (!device || device->account != caller.account.id)
        throw notFound();
    const std::optional<bool> updates = optionalBool(bodyObject(request), "orderUpdates");
    // There is no default here: a body without the member is refused and changes nothing.
    if (!updates)
        throw badRequest(QStringLiteral("Say whether this device gets order updates."), "orderUpdates");
    ensurePushDeviceUpdatesTable(state);
    // Replaces the device's earlier row, so sending the same setting twice still leaves one.
    state.file().run("INSERT OR REPLACE INTO device_order_updates (device, updates) VALUES (?, ?)",
                     {device->id, *updates ? 1 : 0});
    // Read after the write, so the answer is built from what is stored, in the same form as the
    // listing. Taking the first row relies on the device having been found above.
    const QList<QVariantList> rows =
        state.file().rows("SELECT id, platform, app, app_version FROM devices WHERE id = ?", {device->id});
    return Response::json(pushDeviceJson(state, rows.front()));
}

} // namespace

// Both PUT paths lead to the same handler and differ in nothing but their address.
void addMeDeviceRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/me/devices", listPushDevices);
    addStateRoute(routes, state, "PUT", "/api/me/devices/{id}", setPushDeviceUpdates);
    addStateRoute(routes, state, "PUT", "/api/me/devices/{id}/notifications", setPushDeviceUpdates);
}

} // namespace cloud_standin
