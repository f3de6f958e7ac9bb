#pragma once

#include "harlune_core/services/voice_engine/voice_engine.h"

namespace harlune::testing {

// A voice engine whose parts a test can mark as running, so callers see it ready without processes.
class StagedVoice : public VoiceEngine {
public:
    using VoiceEngine::setState;
    using VoiceEngine::VoiceEngine;

    void runForCalls() {
        for (EnginePart part : {EnginePart::livekit, EnginePart::whisper, EnginePart::agent, EnginePart::sip})
            setState(part, PartState::running);
    }
};

} // namespace harlune::testing
