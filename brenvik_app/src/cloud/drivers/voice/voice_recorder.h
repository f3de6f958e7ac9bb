#pragma once

#include <QByteArray>
#include <QCoroTask>

#include <chrono>
#include <optional>

namespace brenvik {

// A finished recording: the MPEG-4 (AAC) file's bytes and how long it ran.
struct RecordedVoice {
    QByteArray audio{};
    std::chrono::microseconds length{0};
};

// Records voice notes (the device's microphone in the product, a scripted one in tests).
class VoiceRecorder {
public:
    virtual ~VoiceRecorder() = default;
    // Asks for the microphone and starts; false when it is not allowed (or there is none).
    virtual QCoro::Task<bool> start() = 0;
    // Ends the recording and hands it over; none when there is nothing worth sending (under 1 s).
    virtual QCoro::Task<std::optional<RecordedVoice>> stop() = 0;
    // Ends the recording and throws it away.
    virtual QCoro::Task<void> cancel() = 0;
};

// Plays voice notes.
class VoicePlayer {
public:
    virtual ~VoicePlayer() = default;
    // Stops whatever plays, then plays these bytes.
    virtual QCoro::Task<void> play(QByteArray audio) = 0;
    virtual void stop() = 0;
};

} // namespace brenvik
