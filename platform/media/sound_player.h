#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// One player of a short sound: a file of the program's resources (":/...") or a local file.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound, looping it until stop() when asked; throws when it cannot be played.
    virtual QCoro::Task<void> play(QString path, bool loop) = 0;
    // Stops and lets the output go; never throws, harmless twice.
    virtual QCoro::Task<void> stop() = 0;
    // Whether a sound is playing now.
    virtual bool playing() const = 0;
};

using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;

// The system's players (Qt Multimedia); without an audio output they fail to play.
std::unique_ptr<SoundPlayer> makeSystemSoundPlayer();

} // namespace platform
