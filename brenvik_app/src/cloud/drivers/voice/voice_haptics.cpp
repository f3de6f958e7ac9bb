/*
 * Keeps one shared haptic function that callers can replace through the reference.
 */
#include "brenvik_app/src/cloud/drivers/voice/voice_haptics.h"

namespace brenvik {

std::function<void(VoiceHaptic)>& voiceHaptics() {
    static std::function<void(VoiceHaptic)> feedback = [](VoiceHaptic) {};
    return feedback;
}

} // namespace brenvik
