#pragma once

#include "brenvik_app/src/prefs.h"

#include "brenvik_observability/consent_store.h"

namespace brenvik {

// Error monitoring reads and writes its consent in the preferences, unscoped.
class PrefsConsentStore : public ConsentStore {
public:
    explicit PrefsConsentStore(Prefs prefs)
        : _prefs(std::move(prefs)) {}
    std::optional<bool> errorMonitoringAllowed() const override { return _prefs.errorMonitoringAllowed(); }
    QCoro::Task<void> setErrorMonitoringAllowed(bool allowed) override {
        co_await _prefs.setErrorMonitoringAllowed(allowed);
    }

private:
    Prefs _prefs;
};

} // namespace brenvik
