#pragma once

#include <QString>

#include <array>

namespace harlune {

// The parts of the voice stack, in the order pages list them and every part is first set to stopped.
enum class EnginePart { redis, livekit, sip, bridge, gateway, whisper, accurate, agent };

// missing: a needed tool or file is not installed; starting: launched, not yet ready; running: ready;
// failed: not ready in time, or ended with an error.
enum class PartState { missing, stopped, starting, running, failed };

inline constexpr std::array<EnginePart, 8> kEngineParts = {
    EnginePart::redis,   EnginePart::livekit, EnginePart::sip,      EnginePart::bridge,
    EnginePart::gateway, EnginePart::whisper, EnginePart::accurate, EnginePart::agent};

// "redis", "livekit", ...
QString partName(EnginePart part);
// "[redis]", the part's tag in log text.
QString partTag(EnginePart part);
// "PartState.running", ...
QString toString(PartState state);

} // namespace harlune
