/*
 * Forwards a question to a device's live connection, found by its id, and returns its answer.
 */
#include "harlune_core/services/companion/device_questions.h"

#include "harlune_core/services/companion/host_server.h"
#include "harlune_core/services/companion/live_device.h"

namespace harlune {

QCoro::Task<std::optional<Json>> askConnectedDevice(QPointer<HostServer> host, qint64 deviceId,
                                                    Json question) {
    // A destroyed server reads as null through the QPointer, so both lookups end in the same
    // nullopt.
    LiveDevice* device = host ? host->liveDevice(deviceId) : nullptr;
    if (!device)
        co_return std::nullopt;
    co_return co_await device->ask(std::move(question));
}

} // namespace harlune
