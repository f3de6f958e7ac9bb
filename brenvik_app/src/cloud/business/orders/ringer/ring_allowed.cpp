#include "brenvik_app/src/cloud/business/orders/ringer/ring_allowed.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/order_alerts.h"

#include <exception>
#include <utility>

namespace brenvik {
namespace {

// One question's answer, or how it failed; kept so that every question is awaited before any failure is
// acted on.
struct Settled {
    bool value = true;
    std::exception_ptr failure{};
};

QCoro::Task<Settled> settled(QCoro::Task<bool> question) {
    Settled result;
    try {
        result.value = co_await std::move(question);
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

QCoro::Task<bool> alertsRing(ControlApi& api, QString tenant) {
    auto request = api.send(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/order-alerts")));
    const Json answer = co_await std::move(request);
    co_return OrderAlerts::fromJson(answer).ring;
}

QCoro::Task<bool> notificationsMuted(ControlApi& api, QString tenant) {
    auto request = api.send(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/notifications")));
    const Json answer = co_await std::move(request);
    const auto muted = answer.find("muted");
    co_return muted != answer.end() && muted->is_boolean() && muted->get<bool>();
}

QCoro::Task<bool> deviceTakesUpdates(ControlApi& api, QString deviceId) {
    auto request = api.send(QByteArrayLiteral("GET"), QStringLiteral("/api/me/devices"));
    const Json answer = co_await std::move(request);
    co_return deviceGetsOrderUpdates(answer, deviceId);
}

QCoro::Task<bool> yes() {
    co_return true;
}

} // namespace

bool deviceGetsOrderUpdates(const Json& devices, const QString& deviceId) {
    const auto list = devices.is_object() ? devices.find("devices") : devices.end();
    if (list == devices.end() || !list->is_array())
        return true;
    const std::string wanted = deviceId.toStdString();
    for (const Json& device : *list) {
        if (!device.is_object())
            continue;
        const auto id = device.find("id");
        if (id == device.end() || !id->is_string() || id->get<std::string>() != wanted)
            continue;
        const auto updates = device.find("orderUpdates");
        return updates == device.end() || !updates->is_boolean() || updates->get<bool>();
    }
    return true;
}

QCoro::Task<bool> ringAllowed(ControlApi& api, QString tenant, std::optional<QString> pushDevice) {
    // All four are under way before the first is awaited.
    auto ring = settled(alertsRing(api, tenant));
    auto notify = settled(fetchMarketNotify(api, tenant));
    auto muted = settled(notificationsMuted(api, tenant));
    auto device = settled(pushDevice ? deviceTakesUpdates(api, *pushDevice) : yes());
    const Settled ringAnswer = co_await std::move(ring);
    const Settled notifyAnswer = co_await std::move(notify);
    const Settled mutedAnswer = co_await std::move(muted);
    const Settled deviceAnswer = co_await std::move(device);
    if (ringAnswer.failure)
        std::rethrow_exception(ringAnswer.failure);
    const bool notifies = notifyAnswer.failure || notifyAnswer.value;
    const bool silent = !mutedAnswer.failure && mutedAnswer.value;
    const bool takesUpdates = deviceAnswer.failure || deviceAnswer.value;
    co_return ringAnswer.value&& notifies && !silent && takesUpdates;
}

} // namespace brenvik
