/*
 * Suspends on one Wakeup that both a timer and the cancel source can wake, then reads the flag to
 * tell a cancellation from the end of the wait.
 */
#include "platform/async/pause.h"

#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"

#include <QTimer>

namespace platform {

QCoro::Task<void> pause(std::chrono::milliseconds duration, QPointer<CancelSource> cancel) {
    if (cancel && cancel->isCancelled())
        throw CancelledError();
    Wakeup ended;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &ended, &Wakeup::wake);
    // A source cancelled earlier was caught above, which matters because it emits its signal only
    // once.
    if (cancel)
        QObject::connect(cancel.data(), &CancelSource::cancelled, &ended, &Wakeup::wake);
    timer.start(duration);
    co_await ended.wait();
    if (cancel && cancel->isCancelled())
        throw CancelledError();
}

} // namespace platform
