#pragma once

#include "brenvik_observability/stack_trace.h"

#include <exception>
#include <functional>
#include <optional>

class QQmlEngine;

namespace brenvik {

// The process-wide catch for what escapes a view, an event handler or a detached task: one printed notice,
// then error monitoring. Everything here runs on the UI thread.
class CrashGuard {
public:
    using RestartHook = std::function<void()>;
    // AppMonitoring::report fits: std::bind_front(&AppMonitoring::report, &monitoring).
    using ReportHook = std::function<void(std::exception_ptr error, StackTrace stack)>;

    static constexpr const char* noticePrefix = "Brenvik: something failed: ";

    // Once at start-up, just before the root view runs: the restart (the root view built again) and the
    // report; failures of detached tasks that no one handles come here from then on.
    static void install(RestartHook restart, ReportHook report);
    // Puts the default paths back: no restart, no report, detached failures only logged.
    static void uninstall();

    static const RestartHook& restartHook();
    static const ReportHook& reportHook();

    // Prints "Brenvik: something failed: " and the error's text on one line to stderr, then reports the
    // error and the stack (empty without one). What the report hook throws reaches the caller.
    static void handleError(std::exception_ptr error, std::optional<StackTrace> stack = std::nullopt);
    // Runs the restart when one is installed; else nothing.
    static void reload();
    // Errors the view engine reports (a failing binding, a throwing handler, a view that cannot load) go to
    // handleError instead of the engine's own printing.
    static void watch(QQmlEngine& engine);
};

// handleError for callers that must never fail because of a report: swallows whatever printing or reporting
// throws.
void reportQuietly(std::exception_ptr error, std::optional<StackTrace> stack = std::nullopt) noexcept;

} // namespace brenvik
