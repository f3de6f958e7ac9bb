// The voice test caller as the product ships it: rooms are joined with the platform's real-time media
// client.

#include "harlune_voice_agent/caller/caller_program.h"
#include "platform/media/media_room.h"

int main(int argc, char** argv) {
    return harlune::voice::runCallerProgram(argc, argv, []() -> std::shared_ptr<platform::MediaClient> {
        if (!platform::mediaTransportAvailable())
            return nullptr;
        return platform::makeMediaClient();
    });
}
