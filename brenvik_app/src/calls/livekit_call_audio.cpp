#include "brenvik_app/src/calls/livekit_call_audio.h"

#include <utility>

namespace brenvik {

LiveKitCallAudio::LiveKitCallAudio(platform::SoundPlayerFactory players)
    : _players(players ? std::move(players)
                       : platform::SoundPlayerFactory(&platform::makeSystemSoundPlayer)) {}

LiveKitCallAudio::~LiveKitCallAudio() = default;

QCoro::Task<void> LiveKitCallAudio::play(QString asset, bool loop) {
    auto stopping = stop();
    co_await std::move(stopping);
    // Shared with this coroutine, so a later play or stop that lets it go cannot free it while it starts.
    std::shared_ptr<platform::SoundPlayer> player(_players());
    // Another play may have set its player while this one was stopping: only one sound plays.
    if (std::shared_ptr<platform::SoundPlayer> other = std::exchange(_current, player)) {
        try {
            auto stoppingOther = other->stop();
            co_await std::move(stoppingOther);
        } catch (...) {
        }
        if (_current != player)
            co_return; // a later play won meanwhile
    }
    auto playing = player->play(kSoundFolder + u'/' + asset, loop);
    co_await std::move(playing);
}

QCoro::Task<void> LiveKitCallAudio::stop() {
    std::shared_ptr<platform::SoundPlayer> player = std::exchange(_current, nullptr);
    if (!player)
        co_return;
    try {
        auto stopping = player->stop();
        co_await std::move(stopping);
    } catch (...) {
        // Stopping a sound must not keep a call from ending.
    }
}

QCoro::Task<void> LiveKitCallAudio::ringback(bool on) {
    if (on) {
        auto playing = play(kRingback, true);
        co_await std::move(playing);
    } else {
        auto stopping = stop();
        co_await std::move(stopping);
    }
}

} // namespace brenvik
