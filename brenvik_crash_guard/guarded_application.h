#pragma once

#include <QGuiApplication>

namespace brenvik {

// The application object of a guarded process: an exception that escapes an event handler or a slot is
// handed to the crash guard and the event counts as handled, so the process goes on. This saves C++ paths
// only: an exception that unwinds through the views' JavaScript (an invokable called from a view) leaves the
// script engine broken, so invokables catch their own failures (or start tasks with startGuarded).
class GuardedApplication : public QGuiApplication {
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace brenvik
