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
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace harlune
