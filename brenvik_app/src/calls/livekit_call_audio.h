#pragma once

#include "platform/media/sound_player.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brenvik {

// The two call sounds: the ring-back tone while a placed call rings and the tone of a call that ended
// before it connected. At most one sound plays; a new one stops the one before it.
class LiveKitCallAudio {
public:
    static inline const QString kRingback = QStringLiteral("ringback.wav");
    static inline const QString kCallEnded = QStringLiteral("call_ended.wav");
    // Where the sounds are among the program's resources.
    static inline const QString kSoundFolder = QStringLiteral(":/packages/brenvik_app/assets/sounds");

    // Players come from `players`; the system's when empty.
    explicit LiveKitCallAudio(platform::SoundPlayerFactory players = {});
    LiveKitCallAudio(const LiveKitCallAudio&) = delete;
    LiveKitCallAudio& operator=(const LiveKitCallAudio&) = delete;
    ~LiveKitCallAudio();

    // Stops what plays, then plays the sound of that name once or looped; a failure to play reaches the
    // caller.
    QCoro::Task<void> play(QString asset, bool loop);
    // Never fails.
    QCoro::Task<void> stop();
    QCoro::Task<void> ringback(bool on);

    // A player is held (playing, or a sound that played once).
    bool hasPlayer() const { return _current != nullptr; }

private:
    platform::SoundPlayerFactory _players;
    std::shared_ptr<platform::SoundPlayer> _current{};
};

} // namespace brenvik
