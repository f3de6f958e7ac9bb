#pragma once

#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/prefs_consent_store.h"
#include "brenvik_observability/app_monitoring.h"

#include <memory>

namespace brenvik::testing {

// Error monitoring that sends nothing anywhere, over the consent kept in the given preferences.
class QuietMonitoring {
public:
    explicit QuietMonitoring(Prefs prefs)
        : _consent(std::move(prefs)) {
        AppMonitoring::Config config;
        config.useNativeChannel = false;
        config.transport = [](const Json&) {};
        _app = std::make_unique<AppMonitoring>(config, _consent);
    }

    AppMonitoring* get() const { return _app.get(); }

private:
    PrefsConsentStore _consent;
    std::unique_ptr<AppMonitoring> _app;
};

} // namespace brenvik::testing
