#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"

#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace brenvik {
namespace {

class DeviceLoopingSound final : public LoopingSound {
public:
    explicit DeviceLoopingSound(const QString& asset) {
        _effect.setSource(QUrl(QStringLiteral("qrc") + asset));
        _effect.setLoopCount(QSoundEffect::Infinite);
    }
    void start() override { _effect.play(); }
    void halt() override { _effect.stop(); }

private:
    QSoundEffect _effect;
};

} // namespace

const QString AssetRingTone::asset = QStringLiteral(":/packages/brenvik_app/assets/sounds/new_order.wav");

AssetRingTone::AssetRingTone(SoundFactory makeSound)
    : _makeSound(makeSound ? std::move(makeSound) : SoundFactory(makeDeviceLoopingSound)) {}

AssetRingTone::~AssetRingTone() {
    stop();
}

void AssetRingTone::play() {
    if (_sound)
        return;
    _sound = _makeSound(asset);
    if (_sound)
        _sound->start();
}

void AssetRingTone::stop() {
    // Taken away first: a stop that a halting player causes finds the tone already silent.
    std::unique_ptr<LoopingSound> sound = std::move(_sound);
    if (sound)
        sound->halt();
}

std::unique_ptr<LoopingSound> makeDeviceLoopingSound(const QString& asset) {
    return std::make_unique<DeviceLoopingSound>(asset);
}

} // namespace brenvik
