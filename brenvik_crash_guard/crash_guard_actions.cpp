#include "brenvik_crash_guard/crash_guard_actions.h"

#include "brenvik_crash_guard/crash_guard.h"

#include <QCoreApplication>

namespace brenvik {
namespace {

bool reloadPending = false;

} // namespace

void CrashGuardActions::reload() {
    if (reloadPending)
        return;
    reloadPending = true;
    // The application outlives the engine that owns this object, which the restart may replace.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            reloadPending = false;
            try {
                CrashGuard::reload();
            } catch (...) {
                reportQuietly(std::current_exception(), currentStack());
            }
        },
        Qt::QueuedConnection);
}

} // namespace brenvik

#include "moc_crash_guard_actions.cpp"
