#pragma once

#include "brenvik_app_monitoring/native_error_client.h"
#include "brenvik_app_monitoring/native_event_queue.h"

#include "platform/core/method_channel.h"

#include <memory>

namespace brenvik {

// The native half of error monitoring, on the channel "brenvik/monitoring": "start" configures the native
// client so that every event is scrubbed and queued on disk for the queue's own uploader; "close" stops
// it and deletes the queue's folder.
class BrenvikMonitoringPlugin {
public:
    static constexpr const char* channelName = "brenvik/monitoring";

    BrenvikMonitoringPlugin(NativeErrorClient& client, NativeEventQueue::Options queueOptions = {});

    // Registers a new plug-in as the channel's handler; the registry keeps it alive.
    static std::shared_ptr<BrenvikMonitoringPlugin> registerWith(platform::MethodChannels& channels,
                                                                 NativeErrorClient& client,
                                                                 NativeEventQueue::Options queueOptions = {});

    platform::MethodAnswer handle(const platform::MethodCall& call);

    const std::shared_ptr<NativeEventQueue>& events() const { return _events; }

private:
    platform::MethodAnswer start(const QVariant& arguments);
    platform::MethodAnswer close();

    NativeErrorClient& _client;
    NativeEventQueue::Options _queueOptions;
    std::shared_ptr<NativeEventQueue> _events;
};

} // namespace brenvik
