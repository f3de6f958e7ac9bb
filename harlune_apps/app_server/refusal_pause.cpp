#include "harlune_apps/app_server/refusal_pause.h"

#include <QCoroTimer>
#include <QTimer>

namespace harlune {

QCoro::Task<void> pauseBeforeRefusal(RefusalPause pause, std::chrono::milliseconds duration) {
    if (pause) {
        QCoro::Task<void> waited = pause(duration);
        co_await std::move(waited);
        co_return;
    }
    QTimer timer;
    // A coarse timer may end up to 5 % early: the pause is never shorter than it says.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace harlune
