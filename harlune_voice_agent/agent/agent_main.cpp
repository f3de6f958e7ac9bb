// The voice agent as the product ships it: rooms are joined with the platform's real-time media client.

#include "harlune_voice_agent/agent/agent_program.h"
#include "platform/media/media_room.h"

int main(int argc, char** argv) {
    return harlune::voice::runAgentProgram(argc, argv, []() -> std::shared_ptr<platform::MediaClient> {
        if (!platform::mediaTransportAvailable())
            return nullptr;
        return platform::makeMediaClient();
    });
}
