#pragma once

#include "platform/media/camera_frames.h"
#include "platform/media/media_room.h"

#include <chrono>
#include <functional>
#include <memory>

namespace platform::testing {

struct StandinMediaOptions {
    // How long connect() waits for the room to take this client.
    std::chrono::milliseconds connectTimeout{10'000};
    // How long microphone, attribute and data requests wait for the room's acknowledgement.
    std::chrono::milliseconds requestTimeout{10'000};
    // The device's camera at a position; none (or an unavailable one) when the device has no such camera.
    std::function<std::shared_ptr<CameraFrames>(CameraPosition position)> camera{};
    // Longest side of the JPEG pictures a camera track sends to the room.
    int frameSide = 160;
};

// A media client for the loopback media-room stand-in (tools/standins/media_room): rooms join
// "<url>/rtc?access_token=<token>" over WebSocket, every request waits for the room's acknowledgement,
// and room events reach the listeners on a later turn of the event loop. Microphone tracks capture
// nothing. A published camera sends its pictures to the room as small JPEG frames, and the others'
// frames are kept as their tracks' latest pictures. writeAudio() publishes an audio track and plays the
// frames out in real time, 20 ms pieces sent to the room as their time comes (an elapsed clock, so the
// pace does not drift); the others' audio arrives as audioReceived events in order. Remote audio tracks
// are not listed among a participant's videoTracks. Calls of methods registered with registerRpcMethod()
// are answered by their handlers; other calls to this side get "Method not supported at destination".
// publishTranscription() goes to the others as a transcription message.
std::shared_ptr<MediaClient> makeStandinMediaClient(StandinMediaOptions options = {});

} // namespace platform::testing
