/*
 * Fetches website members and their loyalty points from the engine and changes a member's points.
 * The public methods are thin: each builds an engine link from the model and passes it by value to
 * a coroutine above, which sends the request and reads the answer. Both points requests return the
 * same `PointsInfo`, so a change needs no second request to learn the new state.
 */
#include "brenvik_app/src/cloud/business/engine/customers_api.h"

namespace brenvik {

namespace {

// The requests copy the link, so a task may outlive the front that started it.

QCoro::Task<CustomersAnswer> loadCustomers(EngineRpc rpc) {
    auto task = engineCallMap(rpc, QStringLiteral("business.customers"));
    const Json answer = co_await std::move(task);
    CustomersAnswer read;
    const auto members = answer.find("members");
    // Absent and null both mean no members, but any other value that is not an array fails the
    // request, so a broken answer is not mistaken for an empty list.
    if (members != answer.end() && !members->is_null()) {
        if (!members->is_array())
            throw EngineAnswerUnreadable();
        read.members.reserve(members->size());
        for (const Json& member : *members)
            read.members.push_back(Member::fromJson(member));
    }
    const auto points = answer.find("points");
    // The type is tested before the value is read: 1 or "true" counts as off, and `get<bool>` is
    // not reached for them.
    read.points = points != answer.end() && points->is_boolean() && points->get<bool>();
    co_return read;
}

QCoro::Task<PointsInfo> loadPoints(EngineRpc rpc, qint64 customer) {
    auto task = engineCallMap(rpc, QStringLiteral("business.points"), Json{{"customer", customer}});
    co_return PointsInfo::fromJson(co_await std::move(task));
}

QCoro::Task<PointsInfo> changePoints(EngineRpc rpc, qint64 customer, qint64 points, QString note) {
    auto task = engineCallMap(
        rpc, QStringLiteral("business.adjustPoints"),
        Json{{"customer", customer}, {"points", points}, {"note", platform::toStdString(note)}});
    co_return PointsInfo::fromJson(co_await std::move(task));
}

} // namespace

CustomersApi::Factory CustomersApi::make = [](harlune::ui::AppModel* model) {
    return std::unique_ptr<CustomersApi>(new RpcCustomersApi(model));
};

QCoro::Task<CustomersAnswer> RpcCustomersApi::customers() const {
    // Not a coroutine itself: `_model` is read here, before the task is returned, and the task
    // does not use `this` afterwards.
    return loadCustomers(EngineRpc(_model));
}

QCoro::Task<PointsInfo> RpcCustomersApi::points(qint64 customer) const {
    return loadPoints(EngineRpc(_model), customer);
}

QCoro::Task<PointsInfo> RpcCustomersApi::adjustPoints(qint64 customer, qint64 points, QString note) const {
    return changePoints(EngineRpc(_model), customer, points, std::move(note));
}

} // namespace brenvik
