#pragma once

#include <QString>

namespace cloud_standin {

// Where the media-room stand-in listens and the key its join tokens are signed with, as the control route
// "/_standin/talk" sets them. Its defaults are the media-room stand-in's own
// (platform/testing/media_room_process.h), so a test that only starts it needs to tell the address.
struct TalkRoomServer {
    QString url = QStringLiteral("wss://voice.standin.invalid");
    QString keyName = QStringLiteral("harlune");
    QString secret = QStringLiteral("media-room-secret");
    // Empty: every talk gets a room of its own.
    QString room{};
};

// The one setting of the process, shared by the talk room and team calls.
TalkRoomServer& talkRoomServer();

} // namespace cloud_standin
