#include "brenvik_crash_guard/guarded_application.h"

#include "brenvik_crash_guard/crash_guard.h"

namespace brenvik {

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QGuiApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        // Past this point the exception would unwind through the event loop, which ends the process.
        reportQuietly(std::current_exception(), currentStack());
        return true;
    }
}

} // namespace brenvik

#include "moc_guarded_application.cpp"
