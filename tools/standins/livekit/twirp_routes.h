#pragma once

#include "platform/http/router.h"
#include "tools/standins/livekit/server_state.h"

#include <memory>

namespace standin {

// POST /twirp/livekit.SIP/<method> and /twirp/livekit.RoomService/{ListParticipants,ListRooms}, each checking
// the bearer token and its grants the way the media server does, reading protobuf JSON in either spelling of
// field names and answering in proto names, or with twirp's JSON errors.
void addTwirpRoutes(platform::http::Router& router, std::shared_ptr<ServerState> state);

// POST /standin/join and /standin/leave: the SIP service stand-in's callers entering and leaving rooms,
// with a token that grants roomJoin for the room (its "sub" is the participant's identity).
void addRoomRoutes(platform::http::Router& router, std::shared_ptr<ServerState> state);

} // namespace standin
