#pragma once

#include <QElapsedTimer>

namespace standin {

// Milliseconds on the stand-in's one monotonic clock, which main() starts first thing: the audio times of
// every participant and every scripted say are on it, so they compare with each other.
inline qint64 standinClockMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace standin
