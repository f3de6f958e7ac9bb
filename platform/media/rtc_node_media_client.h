#pragma once

#include "platform/media/media_room.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

// Where the media transport helper is: LiveKit's Node client (@livekit/rtc-node) run by Node.js, one
// helper process per room, spoken to in JSON lines.
struct RtcNodePlaces {
    // The Node.js program.
    QString node;
    // The folder of the helper script and its node_modules.
    QString helperFolder;
    // The script in that folder.
    QString script = QStringLiteral("livekit_transport.mjs");
    // How long joining a room may take, and any other request.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(20);
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
};

// A media client whose rooms run the helper at `places`. Joining fails with MediaError of the connect kind,
// with the helper's message, when the room cannot be joined or the helper cannot start or dies. Rooms have
// no camera.
std::unique_ptr<MediaClient> makeRtcNodeMediaClient(RtcNodePlaces places);

// The installed helper: Node.js on the PATH (or where Homebrew and Debian put it) and the helper folder
// (HL_MEDIA_HELPER_DIR, else the one in the source tree) with @livekit/rtc-node installed; nullopt when
// either is missing or HL_MEDIA_HELPER_DIR is set but empty.
std::optional<RtcNodePlaces> installedRtcNodePlaces();

} // namespace platform
