#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A failed request to the local Ollama server; the message is the server's own text where it sent one.
class OllamaError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
