// The voice agent for tests: rooms are joined with the loopback media-room stand-in's client.

#include "harlune_voice_agent/agent/agent_program.h"
#include "platform/testing/standin_media_client.h"

int main(int argc, char** argv) {
    return harlune::voice::runAgentProgram(argc, argv,
                                           [] { return platform::testing::makeStandinMediaClient(); });
}
