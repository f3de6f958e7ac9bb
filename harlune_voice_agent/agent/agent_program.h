#pragma once

#include <functional>
#include <memory>

namespace platform {
class MediaClient;
}

namespace harlune::voice {

// The agent program's commands, as the voice engine runs them:
//   start           takes calls until SIGTERM (exit 0); its environment says where everything is
//   download-files  fetches the agent's own model files (it has none: exit 0 at once)
//   offline-voice   fetches the optional voice (this agent speaks with the installed voices: exit 1)
// "--launched-by PATH" after the command names the launcher script, so that the engine can find a stray
// agent of an earlier run by the script's path. `makeMedia` gives the media client rooms are joined with.
int runAgentProgram(int argc, char** argv, std::function<std::shared_ptr<platform::MediaClient>()> makeMedia);

} // namespace harlune::voice
