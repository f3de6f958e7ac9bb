#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A failure of local speech (transcription), with one sentence for people.
class SpeechError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
