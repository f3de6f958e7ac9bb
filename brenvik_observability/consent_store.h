#pragma once

#include <QCoroTask>

#include <optional>

namespace brenvik {

// Where the person's consent to error reports is kept (the preference "brenvik.error_monitoring_allowed").
class ConsentStore {
public:
    virtual ~ConsentStore() = default;
    // Nothing when never answered.
    virtual std::optional<bool> errorMonitoringAllowed() const = 0;
    virtual QCoro::Task<void> setErrorMonitoringAllowed(bool allowed) = 0;
};

} // namespace brenvik
