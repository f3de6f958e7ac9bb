/*
 * Answers which services a region offers from one process-wide state that load() fills and has()
 * reads. A load first drops the stored ir set, then asks the cloud, and stores a new set only if
 * the answer passes every check. Until then has() finds no ir entry and answers false.
 */
#include "brenvik_environment/server_capabilities.h"

#include <QLoggingCategory>

#include <map>
#include <set>

Q_LOGGING_CATEGORY(lcEnvironment, "brenvik.environment")

namespace brenvik {

namespace {

struct CapabilityState {
    std::map<ServerRegion, std::set<RegionService>> services;
    // Number of loads started per region; a load compares it with its own number to learn whether
    // it is still the newest.
    std::map<ServerRegion, qint64> loads;
};

CapabilityState& state() {
    static CapabilityState capabilities;
    return capabilities;
}

} // namespace

bool ServerCapabilities::has(std::optional<ServerRegion> region, RegionService service) {
    if (!region)
        return true;
    const auto& services = state().services;
    // A stored set decides alone, even an empty one.
    if (const auto found = services.find(*region); found != services.end())
        return found->second.count(service) > 0;
    return *region == ServerRegion::uk;
}

QCoro::Task<void> ServerCapabilities::load(SignedOutGet get) {
    const qint64 generation = ++state().loads[ServerRegion::ir];
    state().services.erase(ServerRegion::ir);
    try {
        if (!get)
            co_return;
        auto reading = get(QStringLiteral("/api/region"));
        const Json answer = co_await std::move(reading);
        // Load 1 waits, load 2 starts and raises the count to 2; when load 1 resumes, 1 differs
        // from 2 and its late answer is dropped.
        if (state().loads[ServerRegion::ir] != generation)
            co_return; // a newer load started meanwhile
        if (!answer.is_object() || platform::stringOf(answer.value("code", Json())) != QStringLiteral("ir"))
            co_return;
        const auto listed = answer.find("services");
        if (listed == answer.end() || !listed->is_array())
            co_return;
        std::set<QString> names;
        for (const Json& item : *listed) {
            if (item.is_string())
                names.insert(platform::stringOf(item));
        }
        std::set<RegionService> offered;
        for (const RegionService service : allRegionServices()) {
            // Names in the answer that match no known service are passed over.
            if (names.count(wireName(service)))
                offered.insert(service);
        }
        state().services[ServerRegion::ir] = std::move(offered);
    } catch (const std::exception& error) {
        qCWarning(lcEnvironment) << "Region capabilities could not be loaded:" << error.what();
    }
}

void ServerCapabilities::resetForTesting() {
    state() = CapabilityState();
}

bool regionHas(RegionService service) {
    std::optional<ServerRegion> region = currentRegion();
    if (!region && isIrRegion())
        region = ServerRegion::ir;
    return ServerCapabilities::has(region, service);
}

} // namespace brenvik
