#pragma once

#include "platform/media/media_room.h"

#include <functional>
#include <memory>

namespace harlune::voice {

// The voice test caller program's main: reads its command line and persona, makes the call with the media
// client `makeMedia` gives (none: the transport is missing) and exits with the call's code; 2 for a bad
// command line or persona, 3 without a media transport.
int runCallerProgram(int argc, char** argv,
                     std::function<std::shared_ptr<platform::MediaClient>()> makeMedia);

} // namespace harlune::voice
