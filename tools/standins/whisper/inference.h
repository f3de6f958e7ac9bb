#pragma once

#include "platform/http/router.h"
#include "tools/standins/whisper/recogniser.h"
#include "tools/standins/whisper/whisper_args.h"

#include <memory>

namespace standin {

struct ServerState {
    WhisperArgs args;
    WhisperFaults faults;
    std::unique_ptr<Recogniser> recogniser;
};

// whisper-server's routes: GET / (its page) and POST /inference (a multipart form whose "file" field
// holds a WAV clip; "response_format" json, text or verbose_json).
platform::http::Router routes(std::shared_ptr<ServerState> state);

} // namespace standin
