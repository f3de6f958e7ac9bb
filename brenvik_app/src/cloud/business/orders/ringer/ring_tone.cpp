#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"

#include "platform/async/start_guarded.h"
#include "platform/media/sound_player.h"

#include <QLoggingCategory>

#include <utility>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(lcRingTone, "brenvik.cloud")

// Held by the task too, so the tone may be dropped while its sound starts.
QCoro::Task<void> playLooped(std::shared_ptr<platform::SoundPlayer> player, QString asset) {
    auto playing = player->play(std::move(asset), true);
    co_await std::move(playing);
}

QCoro::Task<void> stopPlayer(std::shared_ptr<platform::SoundPlayer> player) {
    auto stopping = player->stop();
    co_await std::move(stopping);
}

// The system's sound player looping the asset. A device that cannot sound it (no output) leaves the ringing
// page silent, which the log says once per ring.
class DeviceLoopingSound final : public LoopingSound {
public:
    explicit DeviceLoopingSound(QString asset)
        : _asset(std::move(asset)) {}
    void start() override {
        platform::startGuarded(nullptr, playLooped(_player, _asset), [](const QString& failure) {
            qCWarning(lcRingTone).noquote() << "The new-order sound is not heard:" << failure;
        });
    }
    void halt() override { platform::startGuarded(nullptr, stopPlayer(_player)); }

private:
    QString _asset;
    std::shared_ptr<platform::SoundPlayer> _player = platform::makeSystemSoundPlayer();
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
