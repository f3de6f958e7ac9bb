#pragma once

#include "platform/http/router.h"
#include "tools/standins/media_room/room_server.h"

#include <QMap>
#include <QString>

#include <memory>

namespace standin {

// API key name -> secret, shared by the routes: a test may add a key once the stand-in runs.
using ApiKeys = std::shared_ptr<QMap<QString, QString>>;

// "/rtc?access_token=…": joins the token's room. A token that is not signed by one of `keys`, has
// expired, or grants no room is refused with 401 before the upgrade.
void addJoinRoute(platform::http::Router& router, std::shared_ptr<RoomServer> server, ApiKeys keys);

// POST "/control", one move of the scripted side, a JSON object with "action" and "room":
//   "addAgent"      {identity (default "agent-1"), name, attributes}; makes the room when there is none
//   "addCaller"     {identity (default "caller-1"), name, kind "sip" (default)/"standard", attributes}: a
//                   scripted caller that can "say" things; makes the room when there is none
//   "say"           {identity (a scripted caller or agent), pcm (base64 s16le mono), rate (default 16000),
//   speed
//                   (default 1, real time; larger plays faster)}: played into the room in 20 ms audio
//                   frames after whatever it still says; answers {"ok", "startMs", "ms"} at once (when
//                   it will start on the stand-in clock, and how long it plays: its sound over speed)
//   "setAttributes" {identity, attributes}: an empty value removes one; the others hear all of them
//   "transcribe"    {speaker "agent"/"person", segmentId, text (the whole segment so far), final, identity}
//   "leave"         {identity}: taken out (a scripted caller stops talking); a connected participant is
//                   told "removed" and disconnected
//   "close"         every connected participant is told "roomClosed" and disconnected
//   "rpcAnswer"     {method (default "hl.interrupt"), mode "answer"/"fail"/"never", answer or message}
// Answers 200 {"ok"}, 400 for a bad move, 404 for a room or participant that is not there.
// POST "/control/keys" {name, secret}: one more API key, for a test whose engine makes its secret after
// the stand-in started. GET "/control/rooms": what happened in every room (RoomServer::report), per
// participant also "audio" {frames, ms, spans: [[startMs, endMs], ...]} (runs of frames with gaps of at
// most 60 ms) and per scripted caller "says" [{startMs, endMs, stopped}] (planned times; a stopped say
// ends when it stopped), all times in milliseconds of the stand-in clock (room_clock.h).
// GET "/control/audio?room=R&identity=I": a WAV file (s16le mono at the rate of its first frame) of
// everything that participant of the latest room R sent; 404 {"error"} when it sent none.
void addControlRoutes(platform::http::Router& router, std::shared_ptr<RoomServer> server, ApiKeys keys);

// POST "/twirp/livekit.RoomService/ListRooms" {names?} with "Authorization: Bearer <token>": the open
// rooms {sid, name, num_participants, creation_time}. A token not signed by one of `keys` gets twirp's
// 401 "unauthenticated", one without the "video"."roomList" grant 403 "permission_denied".
void addRoomServiceRoutes(platform::http::Router& router, std::shared_ptr<RoomServer> server, ApiKeys keys);

} // namespace standin
