#pragma once

#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/prefs_consent_store.h"

#include "brenvik_app_monitoring/brenvik_monitoring_plugin.h"
#include "brenvik_app_monitoring/native_error_client.h"
#include "brenvik_observability/app_monitoring.h"

#include <memory>

namespace brenvik {

// Error monitoring as the desktop application runs it: the in-app client hands its scrubbed events to the
// native client, whose plug-in (registered on "brenvik/monitoring") scrubs them again and queues them on
// disk for upload. Consent lives in the preferences.
class MonitoringHost {
public:
    struct Options {
        AppMonitoring::Config config = AppMonitoring::buildConfig();
        NativeEventQueue::Options queue;
        platform::MethodChannels* channels = nullptr; // the process-wide registry when null
    };

    MonitoringHost(Prefs prefs, Options options);
    explicit MonitoringHost(Prefs prefs)
        : MonitoringHost(std::move(prefs), Options()) {}
    ~MonitoringHost();
    MonitoringHost(const MonitoringHost&) = delete;
    MonitoringHost& operator=(const MonitoringHost&) = delete;

    AppMonitoring& app() { return *_app; }
    NativeErrorClient& nativeClient() { return _native; }
    const std::shared_ptr<BrenvikMonitoringPlugin>& plugin() const { return _plugin; }

private:
    platform::MethodChannels* _channels = nullptr;
    NativeErrorClient _native;
    std::shared_ptr<BrenvikMonitoringPlugin> _plugin;
    PrefsConsentStore _consent;
    std::unique_ptr<AppMonitoring> _app;
};

} // namespace brenvik
