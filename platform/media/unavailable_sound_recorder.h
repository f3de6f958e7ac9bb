#pragma once

#include "platform/core/user_error.h"
#include "platform/media/sound_recorder.h"

namespace platform {

// Where no microphone can be recorded: every recording fails, saying so.
class UnavailableSoundRecorder final : public SoundRecorder {
public:
    QCoro::Task<void> start(QString) override {
        throw UserError(QStringLiteral("This computer cannot record from a microphone."));
        co_return;
    }
    QCoro::Task<void> stop() override { co_return; }
    bool recording() const override { return false; }
};

} // namespace platform
