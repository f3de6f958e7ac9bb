#pragma once

#include "brenvik_observability/stack_trace.h"

#include "platform/json/json.h"

#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <optional>

namespace brenvik {

// Settings of the error-report client. Hooks answer the item to keep, or nothing to drop it.
struct ErrorReportOptions {
    using Hook = std::function<std::optional<Json>(Json item)>;

    QString dsn;
    QString environment;
    QString release;
    QString dist;
    bool sendDefaultPii = true;
    double tracesSampleRate = 0;
    double profilesSampleRate = 0;
    Hook beforeSend;
    Hook beforeBreadcrumb;
    Hook beforeSendTransaction;
    Hook beforeSendFeedback;
    Hook beforeSendLog;
    Hook beforeSendMetric;
    bool autoInitializeNativeSdk = true;
    bool enableAutoSessionTracking = true;
    bool enableAutoNativeBreadcrumbs = true;
    bool enableNativeCrashHandling = true;
    bool reportPackages = true;
    bool enableAutoPerformanceTracing = true;
    double replaySessionSampleRate = 0;
    double replayOnErrorSampleRate = 0;
    bool attachScreenshot = false;
    bool attachViewHierarchy = false;
    // Where an event goes once the hooks let it through.
    std::function<void(const Json& event)> transport;
};

// A small error-report client: it turns a captured error into an event in the collector's JSON form,
// keeps recent breadcrumbs, runs the hooks and hands what they keep to its transport. An inactive
// (no-op) client records and sends nothing.
class ErrorReportClient {
public:
    static constexpr std::size_t maxBreadcrumbs = 100;

    ErrorReportClient() = default; // the no-op client
    explicit ErrorReportClient(ErrorReportOptions options);

    bool isActive() const { return _active; }
    const ErrorReportOptions& options() const { return _options; }

    void captureException(std::exception_ptr error, const StackTrace& stack);
    void addBreadcrumb(Json breadcrumb);
    void close();

    // The class name of an error without namespaces, e.g. "LoggedError"; "Error" when unknown.
    static QString typeName(std::exception_ptr error);
    static QString messageOf(std::exception_ptr error);

private:
    ErrorReportOptions _options;
    std::deque<Json> _breadcrumbs;
    bool _active = false;
};

} // namespace brenvik
