#pragma once

#include "platform/media/sound_player.h"

#include <QString>

#include <memory>

namespace brenvik {

// The ringer's sound: play starts it looping, stop silences it. Both may be called at any time.
class RingTone {
public:
    virtual ~RingTone() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// The packaged new-order sound, looped on a sound player. It holds at most one player, none while silent: a
// play while playing does nothing, a stop while silent does nothing, and the next play makes a new player. A
// player that cannot sound it (no output) leaves the ringing page silent, which the log says once per ring.
class AssetRingTone final : public RingTone {
public:
    static const QString asset;

    // Tests give players of their own, so no sound device is needed; the system's players otherwise.
    explicit AssetRingTone(platform::SoundPlayerFactory makePlayer = {});
    ~AssetRingTone() override;

    void play() override;
    void stop() override;
    bool playing() const { return _player != nullptr; }

private:
    platform::SoundPlayerFactory _makePlayer;
    std::shared_ptr<platform::SoundPlayer> _player{};
};

} // namespace brenvik
