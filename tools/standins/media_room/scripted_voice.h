#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace standin {

// The voice of a scripted participant: plays what it is told to say into its room in 20 ms pieces, one
// say after the other, each piece sent when its time on the stand-in clock (room_clock.h) has come, so
// the pace does not drift with late timer ticks.
class ScriptedVoice : public QObject {
public:
    static constexpr int kPieceMs = 20;
    // Sends one piece (s16le mono PCM at `rate`) to the room.
    using Send = std::function<void(const QByteArray& pcm, int rate)>;

    struct Planned {
        // On the stand-in clock.
        qint64 startMs = 0;
        // How long it plays (its sound divided by the speed).
        qint64 ms = 0;
    };

    explicit ScriptedVoice(Send send);

    // Queues `pcm` (even length, not empty) after what is still to be said; `speed` > 1 plays faster.
    // Throws std::invalid_argument for a bad rate, speed or sample count.
    Planned say(QByteArray pcm, int rate, double speed);
    // Drops what has not been said yet; the say under way ends now.
    void stop();
    // [{"startMs", "endMs", "stopped"}] of every say, oldest first: planned times, the end of a stopped one
    // when it stopped.
    Json saysJson() const;

private:
    struct Say {
        QByteArray pcm{};
        int rate = 16000;
        double speed = 1;
        double startMs = 0;
        double playMs = 0;
        qsizetype sent = 0;
        bool stopped = false;
        double stoppedAtMs = 0;
    };

    void playDue();
    double pieceStartMs(const Say& say) const;

    Send _send;
    QTimer _timer;
    std::vector<Say> _says{};
    // The first say not yet fully sent.
    size_t _current = 0;
};

} // namespace standin
