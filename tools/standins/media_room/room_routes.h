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
//   "setAttributes" {identity, attributes}: an empty value removes one; the others hear all of them
//   "transcribe"    {speaker "agent"/"person", segmentId, text (the whole segment so far), final, identity}
//   "leave"         {identity}: taken out; a connected participant is told "removed" and disconnected
//   "close"         every connected participant is told "roomClosed" and disconnected
//   "rpcAnswer"     {method (default "hl.interrupt"), mode "answer"/"fail"/"never", answer or message}
// Answers 200 {"ok"}, 400 for a bad move, 404 for a room or participant that is not there.
// POST "/control/keys" {name, secret}: one more API key, for a test whose engine makes its secret after
// the stand-in started. GET "/control/rooms": what happened in every room (RoomServer::report).
void addControlRoutes(platform::http::Router& router, std::shared_ptr<RoomServer> server, ApiKeys keys);

} // namespace standin
