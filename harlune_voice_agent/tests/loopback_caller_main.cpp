// The voice test caller for tests: rooms are joined with the loopback media-room stand-in's client.

#include "harlune_voice_agent/caller/caller_program.h"
#include "platform/testing/standin_media_client.h"

int main(int argc, char** argv) {
    return harlune::voice::runCallerProgram(argc, argv,
                                            [] { return platform::testing::makeStandinMediaClient(); });
}
