#include "brenvik_crash_guard/crash_guard.h"

#include "brenvik_crash_guard/view_error.h"

#include "platform/async/start_guarded.h"

#include <QQmlEngine>
#include <QString>

#include <cstdio>

namespace brenvik {
namespace {

struct Hooks {
    CrashGuard::RestartHook restart;
    CrashGuard::ReportHook report;
};

Hooks& hooks() {
    static Hooks installed;
    return installed;
}

// Marks an engine whose warnings already come here, so a second watch adds no second report.
constexpr const char* watchedProperty = "_brenvikCrashGuardWatched";

// The notice stays one line whatever the error says: an outside text cannot forge further log lines.
QByteArray noticeLine(const std::exception_ptr& error) {
    QString text = platform::failureMessage(error);
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return CrashGuard::noticePrefix + text.toUtf8() + '\n';
}

} // namespace

void CrashGuard::install(RestartHook restart, ReportHook report) {
    hooks() = Hooks{std::move(restart), std::move(report)};
    platform::setDroppedFailureHandler(
        [](std::exception_ptr error) { reportQuietly(error, currentStack()); });
}

void CrashGuard::uninstall() {
    hooks() = Hooks{};
    platform::setDroppedFailureHandler({});
}

const CrashGuard::RestartHook& CrashGuard::restartHook() {
    return hooks().restart;
}

const CrashGuard::ReportHook& CrashGuard::reportHook() {
    return hooks().report;
}

void CrashGuard::handleError(std::exception_ptr error, std::optional<StackTrace> stack) {
    const QByteArray line = noticeLine(error);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
    // A copy: the report may install other hooks while it runs.
    const ReportHook report = hooks().report;
    if (report)
        report(error, stack ? std::move(*stack) : StackTrace{});
}

void CrashGuard::reload() {
    const RestartHook restart = hooks().restart;
    if (restart)
        restart();
}

void CrashGuard::watch(QQmlEngine& engine) {
    if (engine.property(watchedProperty).toBool())
        return;
    engine.setProperty(watchedProperty, true);
    // The engine's own printing is the handler being replaced.
    engine.setOutputWarningsToStandardError(false);
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            const ViewError error({warning});
            reportQuietly(std::make_exception_ptr(error), error.stack());
        }
    });
}

void reportQuietly(std::exception_ptr error, std::optional<StackTrace> stack) noexcept {
    try {
        CrashGuard::handleError(std::move(error), std::move(stack));
    } catch (...) {
        // Nothing may leave here: the callers are the last stop of a failure.
    }
}

} // namespace brenvik
