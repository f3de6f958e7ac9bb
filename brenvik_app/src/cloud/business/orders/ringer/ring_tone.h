#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace brenvik {

// The ringer's sound: play starts it looping, stop silences it. Both may be called at any time.
class RingTone {
public:
    virtual ~RingTone() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// One looping sound on the device's audio output; made for one play and dropped at its stop.
class LoopingSound {
public:
    virtual ~LoopingSound() = default;
    virtual void start() = 0;
    virtual void halt() = 0;
};

// The packaged new-order sound on a looping player. It holds at most one player, none while silent: a play
// while playing does nothing, a stop while silent does nothing, and the next play makes a new player.
class AssetRingTone final : public RingTone {
public:
    using SoundFactory = std::function<std::unique_ptr<LoopingSound>(const QString& asset)>;

    static const QString asset;

    // Tests give a factory of their own, so no sound device is needed.
    explicit AssetRingTone(SoundFactory makeSound = {});
    ~AssetRingTone() override;

    void play() override;
    void stop() override;
    bool playing() const { return _sound != nullptr; }

private:
    SoundFactory _makeSound;
    std::unique_ptr<LoopingSound> _sound{};
};

// A player of the platform's audio output that repeats `asset` until halted.
std::unique_ptr<LoopingSound> makeDeviceLoopingSound(const QString& asset);

} // namespace brenvik
