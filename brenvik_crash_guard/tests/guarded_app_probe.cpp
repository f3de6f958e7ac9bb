// Lets an exception escape an event handler in the way the first argument names, then says whether the
// process went on: "reported: ..." and "alive" on stdout, exit code 0. "unguarded" does the same without the
// guarded application object.
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_crash_guard/guarded_application.h"

#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const QString failure = QStringLiteral("The handler let this escape.");

class Thrower : public QObject {
    Q_OBJECT

public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw platform::UserError(failure);
        return QObject::event(event);
    }

public Q_SLOTS:
    void fail() { throw platform::UserError(failure); }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray scenario = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    std::unique_ptr<QGuiApplication> app;
    if (scenario == "unguarded")
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<brenvik::GuardedApplication>(argc, argv);

    brenvik::CrashGuard::install({}, [&](std::exception_ptr error, brenvik::StackTrace stack) {
        std::printf("reported: %s (%s)\n", qPrintable(platform::failureMessage(error)),
                    stack.empty() ? "no stack" : "with stack");
        std::fflush(stdout);
        // The loop has to go on turning for this to run.
        QMetaObject::invokeMethod(
            app.get(),
            [&] {
                std::printf("alive\n");
                std::fflush(stdout);
                app->quit();
            },
            Qt::QueuedConnection);
    });

    Thrower thrower;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { throw platform::UserError(failure); });
    if (scenario == "timer" || scenario == "unguarded")
        timer.start(1);
    else if (scenario == "posted-event")
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    else if (scenario == "queued-slot")
        QMetaObject::invokeMethod(&thrower, "fail", Qt::QueuedConnection);
    else
        return 2;

    // A bound for a probe that neither fails nor goes on.
    QTimer::singleShot(20000, app.get(), [&] { app->exit(3); });
    return app->exec();
}

#include "guarded_app_probe.moc"
