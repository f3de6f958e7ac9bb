#pragma once

#include <functional>

namespace brenvik {

// The two touches the hold-to-record gesture gives: a firm one when recording starts and a light click when
// the gesture changes what letting go will do.
enum class VoiceHaptic { mediumImpact, selectionClick };

// The device's haptic feedback for voice notes. Desktop Linux has none, so it does nothing until a platform
// (or a test) puts its own function here.
std::function<void(VoiceHaptic)>& voiceHaptics();

} // namespace brenvik
