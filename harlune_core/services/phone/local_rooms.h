#pragma once

#include "platform/core/user_error.h"

#include <functional>

namespace harlune {

class VoiceEngine;

// An operation asked of something not in the state for it.
class StateError : public platform::UserError {
public:
    using UserError::UserError;
};

// The desktop's call rooms: reached through this computer's voice engine, which only the main computer
// runs.
class LocalRooms {
public:
    // Answers the engine state's voice engine, or null while it has none.
    using Lookup = std::function<VoiceEngine*()>;

    explicit LocalRooms(Lookup lookup);

    // The voice engine, whether or not it is running; StateError without one.
    VoiceEngine& roomOrThrow() const;

private:
    Lookup _lookup;
};

} // namespace harlune
