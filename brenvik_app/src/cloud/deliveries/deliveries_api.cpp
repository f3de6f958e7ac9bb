/*
 * Carries the delivery and receipt actions to the business's engine as named remote calls and
 * turns the JSON answers into typed values. The public methods build their parameters and go
 * through call, directly or by way of loadDelivery and loadDeliveries, which also parse the
 * answer. The model is looked up anew for each call, so the api object may outlive it. Answers of
 * the wrong JSON shape are read as empty objects or lists, while failures of a call reach the
 * caller as exceptions when the task is awaited.
 */
#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"

#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/json/json_fields.h"

#include <QPointer>

#include <stdexcept>

namespace brenvik {

namespace {

namespace fields = platform::fields;

// Keeps the order of the photos and gives an empty array, not null, when there are none.
Json photoList(const QStringList& photos) {
    Json list = Json::array();
    for (const QString& photo : photos)
        list.push_back(photo.toStdString());
    return list;
}

} // namespace

// A replaceable function pointer that starts as makeRemote. connectedDeliveries goes through it,
// so setting it changes what that function hands out.
DeliveriesApi::Factory DeliveriesApi::make = &DeliveriesApi::makeRemote;

std::shared_ptr<DeliveriesApi> DeliveriesApi::makeRemote(harlune::ui::AppModel* model) {
    // The cast gives null for a null model as well as for one of another kind, so both end in the
    // exception.
    auto* remote = dynamic_cast<RemoteModel*>(model);
    if (!remote)
        throw std::invalid_argument("The deliveries need the business's remote engine model.");
    // QPointer turns null when the model is destroyed. A later call then fails as not connected
    // instead of following a dangling pointer.
    QPointer<RemoteModel> held(remote);
    return std::make_shared<RpcDeliveriesApi>([held]() -> RemoteModel* { return held.data(); });
}

RpcDeliveriesApi::RpcDeliveriesApi(ModelSource remoteModel)
    : _remoteModel(std::move(remoteModel)) {}

// The arguments are taken by value because a coroutine may suspend and go on after the caller's
// own variables are gone.
QCoro::Task<Json> RpcDeliveriesApi::call(QString method, Json params) {
    RemoteModel* model = _remoteModel ? _remoteModel() : nullptr;
    if (!model)
        throw RpcFailure::unanswered(QStringLiteral("The business isn’t connected."));
    // The parameters go out twice, as a one-element positional list and as named ones: {"order":
    // 7} also travels as [{"order": 7}]. The copy into the list must come before params is moved
    // below. Empty parameters leave the list empty.
    Json positional = Json::array();
    if (!params.empty())
        positional.push_back(params);
    auto calling = model->call(std::move(method), std::move(positional), std::move(params));
    co_return co_await std::move(calling);
}

QCoro::Task<Delivery> RpcDeliveriesApi::loadDelivery(QString method, Json params) {
    auto calling = call(std::move(method), std::move(params));
    const Json answer = co_await std::move(calling);
    co_return Delivery::fromJson(asJsonMap(answer));
}

// A non-array answer gives no deliveries. An entry that is not an object is still parsed, as an
// empty object, so the result has as many deliveries as the answer has entries.
QCoro::Task<std::vector<Delivery>> RpcDeliveriesApi::loadDeliveries(QString method, Json params) {
    auto calling = call(std::move(method), std::move(params));
    const Json answer = co_await std::move(calling);
    std::vector<Delivery> deliveries;
    for (const Json& item : asJsonList(answer))
        deliveries.push_back(Delivery::fromJson(item));
    co_return deliveries;
}

QCoro::Task<DeliveryBoard> RpcDeliveriesApi::board() {
    auto calling = call(QStringLiteral("deliveries.board"));
    const Json answer = co_await std::move(calling);
    co_return DeliveryBoard::fromJson(asJsonMap(answer));
}

QCoro::Task<Json> RpcDeliveriesApi::history(std::optional<Json> before) {
    Json params = Json::object();
    // An absent or null cursor is left out of the request altogether, unlike the driver in assign.
    if (before && !before->is_null())
        params["before"] = *before;
    auto calling = call(QStringLiteral("deliveries.history"), std::move(params));
    const Json answer = co_await std::move(calling);
    co_return asJsonMap(answer);
}

QCoro::Task<Delivery> RpcDeliveriesApi::assign(Json order, std::optional<QString> driver) {
    // Without a driver the key is still sent, with an explicit null.
    Json params{{"order", std::move(order)}, {"driver", driver ? Json(driver->toStdString()) : Json()}};
    auto loading = loadDelivery(QStringLiteral("deliveries.assign"), std::move(params));
    co_return co_await std::move(loading);
}

QCoro::Task<std::vector<Delivery>> RpcDeliveriesApi::reorder(QString driver, std::vector<Json> orders) {
    // The ids go out in the order given, which is the order asked for the run.
    Json params{{"driver", driver.toStdString()}, {"orders", Json(std::move(orders))}};
    auto loading = loadDeliveries(QStringLiteral("deliveries.reorder"), std::move(params));
    co_return co_await std::move(loading);
}

QCoro::Task<std::vector<Delivery>> RpcDeliveriesApi::optimise(QString driver) {
    Json params{{"driver", driver.toStdString()}};
    auto loading = loadDeliveries(QStringLiteral("deliveries.optimise"), std::move(params));
    co_return co_await std::move(loading);
}

QCoro::Task<Delivery> RpcDeliveriesApi::locate(Json order, double lat, double lng) {
    Json params{{"order", std::move(order)}, {"lat", lat}, {"lng", lng}};
    auto loading = loadDelivery(QStringLiteral("deliveries.locate"), std::move(params));
    co_return co_await std::move(loading);
}

QCoro::Task<void> RpcDeliveriesApi::complete(Json order) {
    auto calling = call(QStringLiteral("deliveries.complete"), Json{{"order", std::move(order)}});
    co_await std::move(calling);
}

QCoro::Task<void> RpcDeliveriesApi::evidence(Json order, qint64 app) {
    auto calling =
        call(QStringLiteral("deliveries.evidence"), Json{{"order", std::move(order)}, {"app", app}});
    co_await std::move(calling);
}

QCoro::Task<Json> RpcDeliveriesApi::handover(Json order, std::optional<Json> record) {
    Json params{{"order", std::move(order)}};
    // Without a record the request names the order alone; the "handover" key is not sent as null.
    if (record)
        params["handover"] = std::move(*record);
    auto calling = call(QStringLiteral("deliveries.handover"), std::move(params));
    const Json answer = co_await std::move(calling);
    co_return asJsonMap(answer);
}

QCoro::Task<bool> RpcDeliveriesApi::setShare(bool on) {
    auto calling = call(QStringLiteral("deliveries.setShare"), Json{{"on", on}});
    const Json answer = asJsonMap(co_await std::move(calling));
    // Only an explicit false reads as off, so an answer without the field counts as sharing.
    co_return fields::member(answer, "share_driver_location") != Json(false);
}

QCoro::Task<bool> RpcDeliveriesApi::setTake(bool take) {
    auto calling = call(QStringLiteral("deliveries.setTake"), Json{{"take", take}});
    const Json answer = asJsonMap(co_await std::move(calling));
    // The opposite default to setShare: only an explicit true reads as on.
    co_return fields::member(answer, "drivers_take") == Json(true);
}

QCoro::Task<void> RpcDeliveriesApi::setAssignment(QString mode, std::optional<qint64> capacity,
                                                  std::optional<qint64> prepMinutes) {
    Json params{{"mode", mode.toStdString()}};
    // Absent values are left out, so the request carries only the settings the caller gave.
    if (capacity)
        params["capacity"] = *capacity;
    if (prepMinutes)
        params["prep_minutes"] = *prepMinutes;
    auto calling = call(QStringLiteral("deliveries.setAssignment"), std::move(params));
    co_await std::move(calling);
}

QCoro::Task<Json> RpcDeliveriesApi::platformReport() {
    auto calling = call(QStringLiteral("deliveries.platformReport"));
    const Json answer = co_await std::move(calling);
    co_return asJsonMap(answer);
}

QCoro::Task<QString> RpcDeliveriesApi::receiptPhoto(Json order, qint64 n) {
    auto calling = call(QStringLiteral("receipts.photo"), Json{{"order", std::move(order)}, {"n", n}});
    const Json answer = asJsonMap(co_await std::move(calling));
    const Json& data = fields::member(answer, "data");
    // Null data becomes an empty string, so callers can test isEmpty for a photo that did not
    // come.
    co_return data.is_null() ? QString() : fields::textForm(data);
}

QCoro::Task<ReceiptDraft> RpcDeliveriesApi::readReceipt(QStringList photos) {
    auto calling = call(QStringLiteral("receipts.read"), Json{{"photos", photoList(photos)}});
    const Json answer = asJsonMap(co_await std::move(calling));
    co_return ReceiptDraft::fromJson(asJsonMap(fields::member(answer, "draft")));
}

QCoro::Task<Json> RpcDeliveriesApi::saveReceipt(ReceiptDraft draft, QStringList photos) {
    Json params{{"draft", draft.toJson()}, {"photos", photoList(photos)}};
    auto calling = call(QStringLiteral("receipts.save"), std::move(params));
    const Json answer = asJsonMap(co_await std::move(calling));
    co_return fields::member(answer, "order");
}

// Checks the model before the factory runs, so a null or non-remote model raises
// BusinessNotConnected here and not the invalid_argument of makeRemote. The check applies to a
// replaced factory too.
std::shared_ptr<DeliveriesApi> connectedDeliveries(harlune::ui::AppModel* model) {
    if (!dynamic_cast<RemoteModel*>(model))
        throw BusinessNotConnected();
    return DeliveriesApi::make(model);
}

// Lets the parsers take an object for granted: null, a list or a plain value becomes {}.
Json asJsonMap(const Json& value) {
    return value.is_object() ? value : Json::object();
}

// Entries that are not objects are emptied, not dropped, so positions stay: [1, {"a": 2}] becomes
// [{}, {"a": 2}].
std::vector<Json> asJsonList(const Json& value) {
    std::vector<Json> list;
    if (!value.is_array())
        return list;
    list.reserve(value.size());
    for (const Json& item : value)
        list.push_back(asJsonMap(item));
    return list;
}

} // namespace brenvik
