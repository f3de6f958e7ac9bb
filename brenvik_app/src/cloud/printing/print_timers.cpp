/*
 * Runs the one-shot timers of the printing code on Qt's event loop and builds time limits on them.
 */
#include "brenvik_app/src/cloud/printing/print_timers.h"

#include <QTimer>

namespace brenvik {

void EventLoopPrintTimers::start(std::chrono::milliseconds delay, QObject* context,
                                 std::function<void()> fire) {
    QTimer::singleShot(delay, context, std::move(fire));
}

Deadline::Deadline(PrintTimers& timers, std::chrono::milliseconds limit, platform::Wakeup& wakeup) {
    timers.start(limit, this, [this, &wakeup] {
        // Set before the wakeup, so the loop it wakes finds the limit passed.
        _passed = true;
        wakeup.wake();
    });
}

} // namespace brenvik

#include "moc_print_timers.cpp"
