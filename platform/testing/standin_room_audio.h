#pragma once

#include "platform/media/media_room.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Wakeup;
}

namespace platform::testing {

// The audio a stand-in room client speaks: written frames wait in a queue that is played out in real
// time, 20 ms at a time, each piece handed to `send` when its time on an elapsed clock has come (late
// timer ticks catch up instead of drifting). Writers wait on wakeups it rings after every piece and when
// the queue is cleared.
class StandinAudioPlayout : public QObject {
public:
    static constexpr int kPieceMs = 20;
    using Send = std::function<void(const QByteArray& pcm, int sampleRate)>;

    explicit StandinAudioPlayout(Send send);
    ~StandinAudioPlayout() override;

    // Queues a frame (a positive rate, whole samples) after what is still to be played.
    void append(const AudioFrame& frame);
    // Drops what has not been sent; the clock keeps the end of what was.
    void clear();
    // Milliseconds queued and not yet sent.
    int queuedMs() const;

    // Rung after each piece sent and on clear(); a waiter removes its own.
    void addWaiter(std::shared_ptr<Wakeup> waiter);
    void removeWaiter(const std::shared_ptr<Wakeup>& waiter);

private:
    // Audio of one sample rate; consecutive frames of the same rate go into one run.
    struct Run {
        QByteArray pcm{};
        int sampleRate = 16000;
    };

    void playDue();
    void wakeWaiters();

    Send _send;
    QTimer _timer;
    QElapsedTimer _clock;
    std::deque<Run> _queue{};
    // Milliseconds of _clock at which the audio sent so far ends.
    double _sentUntilMs = 0;
    std::vector<std::shared_ptr<Wakeup>> _waiters{};
};

} // namespace platform::testing
