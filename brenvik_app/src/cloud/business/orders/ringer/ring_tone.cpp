#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"

#include "platform/async/start_guarded.h"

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

} // namespace

const QString AssetRingTone::asset = QStringLiteral(":/packages/brenvik_app/assets/sounds/new_order.wav");

AssetRingTone::AssetRingTone(platform::SoundPlayerFactory makePlayer)
    : _makePlayer(makePlayer ? std::move(makePlayer)
                             : platform::SoundPlayerFactory(platform::makeSystemSoundPlayer)) {}

AssetRingTone::~AssetRingTone() {
    stop();
}

void AssetRingTone::play() {
    if (_player)
        return;
    _player = _makePlayer();
    if (!_player)
        return;
    platform::startGuarded(nullptr, playLooped(_player, asset), [](const QString& failure) {
        qCWarning(lcRingTone).noquote() << "The new-order sound is not heard:" << failure;
    });
}

void AssetRingTone::stop() {
    // Taken away first: a stop that a stopping player causes finds the tone already silent.
    std::shared_ptr<platform::SoundPlayer> player = std::move(_player);
    if (player)
        platform::startGuarded(nullptr, stopPlayer(std::move(player)));
}

} // namespace brenvik
