#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// The device's microphone as the talk voice uses it: raw audio of one channel, 16,000 samples a second,
// signed 16-bit little-endian, in chunks of any length.
class Microphone {
public:
    // A chunk of audio as it arrives.
    using ChunkHandler = std::function<void(QByteArray chunk)>;
    // The stream ended by itself: nullopt at its end, else what went wrong.
    using EndHandler = std::function<void(std::optional<QString> problem)>;

    virtual ~Microphone() = default;

    // Whether the microphone may be used now.
    virtual QCoro::Task<bool> mayUse() = 0;
    // Starts the capture; throws platform::UserError when it cannot. Handlers run on the event loop, never
    // inside start() or stop().
    virtual void start(ChunkHandler onChunk, EndHandler onEnd) = 0;
    // Stops the capture; no handler runs after it. Harmless when nothing runs.
    virtual void stop() = 0;
};

} // namespace brenvik
