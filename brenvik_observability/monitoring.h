#pragma once

#include "brenvik_observability/error_report_client.h"
#include "brenvik_observability/stack_trace.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brenvik {

// A logged diagnostic that has no error object of its own.
class LoggedError : public std::runtime_error {
public:
    explicit LoggedError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// Records diagnostics and captures errors through the error-report client, only while monitoring is
// enabled (asked at the moment of each send).
class Monitoring {
public:
    using ExpectedTest = std::function<bool(std::exception_ptr error)>;

    explicit Monitoring(std::function<bool()> enabled);

    // The current client; a no-op one until monitoring starts.
    const std::shared_ptr<ErrorReportClient>& client() const { return _client; }
    void setClient(std::shared_ptr<ErrorReportClient> client);

    // Collector, release, privacy settings and the scrubbing hooks.
    void configure(ErrorReportOptions& options, const QString& dist, const QString& release,
                   const QString& dsn, const QString& sampleRateText) const;

    // level "error" also captures the error (or a LoggedError) with the stack (or the current one).
    void log(const QString& level, std::exception_ptr error = nullptr, std::optional<QString> message = {},
             std::optional<StackTrace> stack = {});
    // Never fails; expected errors are not captured.
    void captureError(std::exception_ptr error, std::optional<StackTrace> stack = {});
    void addBreadcrumb(Json breadcrumb);
    // An error for which any test answers true is never captured.
    void addExpected(ExpectedTest test);

    // The text as a rate when it is a finite number from 0 to 1, else 0.
    static double sampleRate(const QString& text);

private:
    bool isOn() const;

    std::function<bool()> _enabled;
    std::shared_ptr<ErrorReportClient> _client = std::make_shared<ErrorReportClient>();
    std::vector<ExpectedTest> _expected;
};

} // namespace brenvik
