/*
 * Keeps rooms and participants in memory and passes on what one participant sends to the others.
 * join() adds a participant and hooks up its socket; from then on each text message goes to
 * onFrame(), which picks the method by "type" and answers under the sender's request number.
 * Changes reach the others through broadcast(). The code here flags rooms as closed and
 * participants as not present instead of erasing them, so report() can still show them and lookups
 * must skip them. Scripted participants sit in the same lists without a socket.
 */
#include "tools/standins/media_room/room_server.h"

#include "tools/standins/media_room/room_clock.h"
#include "tools/standins/media_room/scripted_voice.h"

#include <QDateTime>
#include <QWebSocket>

#include <chrono>
#include <stdexcept>

namespace standin {

namespace {

// The error a caller gets when the called participant has no socket and no answer was set for the
// method.
const QString kNotSupported = QStringLiteral("Method not supported at destination");

// The first match wins: a "kind" claim of agent or sip, then the agent grant, then the identity's
// prefix. Without claims, "sip_12" becomes "sip" and "anna" becomes "standard". Another value in
// the "kind" claim does not stop the search.
QString kindOf(const QString& identity, const Json& claims) {
    const QString kind = platform::stringOf(claims.value("kind", Json()));
    if (kind == u"agent" || kind == u"sip")
        return kind;
    // The media server's agent grant marks an agent's token as well.
    const Json video = claims.value("video", Json());
    if (video.is_object() && video.value("agent", Json()) == true)
        return QStringLiteral("agent");
    return identity.startsWith(u"sip") ? QStringLiteral("sip") : QStringLiteral("standard");
}

Json attributesJson(const QMap<QString, QString>& attributes) {
    Json out = Json::object();
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        out[platform::toStdString(it.key())] = platform::toStdString(it.value());
    return out;
}

// The id repeats the number the sender put in its request, so it can match replies that arrive in
// another order.
Json reply(qint64 request) {
    return Json{{"type", "reply"}, {"id", request}};
}

// A failure has the same type and id as a success; the "error" field is what tells them apart.
Json failure(qint64 request, const QString& message) {
    Json out = reply(request);
    out["error"] = platform::toStdString(message);
    return out;
}

} // namespace

// Checks each value before anything is returned, so one bad value refuses the whole set and the
// participant keeps its attributes. Empty texts are let through because setAttributes() takes them
// as removals.
QMap<QString, QString> attributeChanges(const Json& value) {
    if (!value.is_object())
        throw std::invalid_argument("attributes must be an object of texts");
    QMap<QString, QString> changes;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!it.value().is_string())
            throw std::invalid_argument("attribute values must be texts");
        changes.insert(platform::toQString(it.key()), platform::stringOf(it.value()));
    }
    return changes;
}

// Those who left stay in the list, so an identity that joined twice occurs twice. Without the
// check of the present flag this could return the departed entry.
std::shared_ptr<RoomParticipant> Room::present(const QString& identity) const {
    for (const auto& participant : participants) {
        if (participant->present && participant->identity == identity)
            return participant;
    }
    return nullptr;
}

Json trackJson(const RoomTrack& track) {
    return Json{{"sid", platform::toStdString(track.sid)},
                {"kind", platform::toStdString(track.kind)},
                {"width", track.width},
                {"height", track.height},
                {"muted", track.muted}};
}

// Lists published tracks only, which is what clients should see; report() replaces this list with
// one that has the unpublished tracks as well.
Json participantJson(const RoomParticipant& participant) {
    Json tracks = Json::array();
    for (const RoomTrack& track : participant.tracks) {
        if (track.published)
            tracks.push_back(trackJson(track));
    }
    return Json{{"identity", platform::toStdString(participant.identity)},
                {"name", platform::toStdString(participant.name)},
                {"kind", platform::toStdString(participant.kind)},
                {"attributes", attributesJson(participant.attributes)},
                {"tracks", tracks}};
}

namespace {

// Returns a reference into the participant's own list, so what callers change on the track is
// kept. An unpublished track counts as missing, which makes a second unpublish of the same sid an
// error.
RoomTrack& publishedTrack(RoomParticipant& participant, const Json& frame) {
    const Json sid = frame.value("sid", Json());
    if (!sid.is_string())
        throw std::invalid_argument("sid must be a text");
    for (RoomTrack& track : participant.tracks) {
        if (track.published && track.sid == platform::stringOf(sid))
            return track;
    }
    throw std::invalid_argument("no such published track");
}

// A missing field gives 0. Fractions are refused, 16384 passes and 16385 throws; the range is
// checked on the 64-bit value, before the cast to int could cut it.
int dimensionField(const Json& frame, const char* key) {
    const Json value = frame.value(key, Json(0));
    if (!value.is_number_integer() || value.get<qint64>() < 0 || value.get<qint64>() > 16384)
        throw std::invalid_argument(std::string(key) + " must be a whole number from 0 to 16384");
    return int(value.get<qint64>());
}

// A steady clock, so setting the system time cannot stretch or shorten the frame window in
// relayFrame(). Only differences between two readings mean anything.
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Does nothing for a null or closed socket, so callers may pass a participant's socket without
// checking it.
void sendFrame(QWebSocket* socket, const Json& frame) {
    if (socket && socket->isValid())
        socket->sendTextMessage(platform::dumpJsonQ(frame));
}

// Reuses an open room only. After a room is closed, the same name gets a new Room with its own
// sid, say RM_2 after RM_1, and the closed one stays in the list for the report.
std::shared_ptr<Room> RoomServer::openRoom(const QString& name) {
    if (auto room = findOpen(name))
        return room;
    auto room = std::make_shared<Room>();
    room->name = name;
    room->sid = QStringLiteral("RM_%1").arg(++_lastRoom);
    room->creationTime = QDateTime::currentSecsSinceEpoch();
    _rooms.push_back(room);
    return room;
}

std::shared_ptr<Room> RoomServer::findOpen(const QString& name) const {
    for (const auto& room : _rooms) {
        if (!room->closed && room->name == name)
            return room;
    }
    return nullptr;
}

void RoomServer::join(QWebSocket* socket, const Json& claims) {
    const QString identity = platform::stringOf(claims.value("sub", Json()));
    const QString roomName = platform::stringOf(claims.value("video", Json::object()).value("room", Json()));
    const std::shared_ptr<Room> shared = openRoom(roomName);
    Room& room = *shared;
    // As the media server does: a second connection with the same identity replaces the first.
    if (auto earlier = room.present(identity))
        remove(room, earlier);

    auto participant = std::make_shared<RoomParticipant>();
    participant->identity = identity;
    participant->name = platform::stringOf(claims.value("name", Json()));
    if (participant->name.isEmpty())
        participant->name = identity;
    participant->kind = kindOf(identity, claims);
    participant->socket = socket;

    // Collected before the newcomer is added, so the list in its "joined" frame holds the others
    // and not itself.
    Json others = Json::array();
    for (const auto& other : room.participants) {
        if (other->present)
            others.push_back(participantJson(*other));
    }
    room.participants.push_back(participant);
    // The newcomer is left out here because it gets "joined" below, with its own entry and the
    // list of the others.
    broadcast(room, Json{{"type", "participantJoined"}, {"participant", participantJson(*participant)}},
              participant.get());
    sendFrame(socket, Json{{"type", "joined"},
                           {"room", platform::toStdString(room.name)},
                           {"participant", participantJson(*participant)},
                           {"participants", others}});

    // The handlers live as long as the socket. With weak pointers they do not keep the room or the
    // participant alive, and each handler has to lock them and cope with null.
    const std::weak_ptr<Room> weakRoom = shared;
    const std::weak_ptr<RoomParticipant> weakParticipant = participant;
    connect(
        socket, &QWebSocket::textMessageReceived, this,
        [this, weakRoom, weakParticipant](const QString& text) { onFrame(weakRoom, weakParticipant, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, weakRoom, weakParticipant, socket] {
        auto stillOpen = weakRoom.lock();
        auto gone = weakParticipant.lock();
        // After remove(), close() or a "leave" frame the participant is no longer present, so its
        // departure is not announced a second time. The socket is deleted in either case.
        if (stillOpen && gone && gone->present)
            leave(*stillOpen, gone);
        socket->deleteLater();
    });
}

// Handles one message from a participant who is still present; later messages on the same socket
// are dropped. Branches that fall through get the plain reply at the end, while those that return
// have answered themselves, leave it to the callee, or give no answer.
void RoomServer::onFrame(const std::weak_ptr<Room>& weakRoom, const std::weak_ptr<RoomParticipant>& who,
                         const QString& text) {
    auto room = weakRoom.lock();
    auto participant = who.lock();
    if (!room || !participant || !participant->present)
        return;
    const std::optional<Json> frame = platform::parseJson(text);
    // Frames this server does not know are ignored, as a newer client's would be.
    if (!frame || !frame->is_object())
        return;
    const QString type = platform::stringOf(frame->value("type", Json()));
    const Json idValue = frame->value("id", Json());
    // 0 means that no reply is wanted: a missing id, or one that is not an integer, gets neither
    // success nor error.
    const qint64 request = idValue.is_number_integer() ? idValue.get<qint64>() : 0;
    QWebSocket* socket = participant->socket;
    try {
        if (type == u"mic") {
            participant->microphone.append(frame->value("on", false));
        } else if (type == u"attributes") {
            setAttributes(*room, *participant, attributeChanges(frame->value("attributes", Json())));
        } else if (type == u"data") {
            broadcast(*room,
                      Json{{"type", "data"},
                           {"from", platform::toStdString(participant->identity)},
                           {"payload", frame->value("payload", "")},
                           {"topic", frame->value("topic", "")}},
                      participant.get());
        } else if (type == u"rpc") {
            onRpc(*room, *participant, request, *frame);
            return; // answered when the callee answers
        } else if (type == u"rpcAnswer") {
            onRpcAnswer(*room, *frame);
        } else if (type == u"publishTrack") {
            // The reply has to carry the new track's sid, which the sender needs to mute,
            // unpublish or send frames, so the plain reply at the end would not do.
            Json out = reply(request);
            out["sid"] = platform::toStdString(publishTrack(*room, *participant, *frame));
            if (request)
                sendFrame(socket, out);
            return;
        } else if (type == u"muteTrack") {
            muteTrack(*room, *participant, *frame);
        } else if (type == u"unpublishTrack") {
            unpublishTrack(*room, *participant, *frame);
        } else if (type == u"frame") {
            relayFrame(*room, *participant, *frame);
        } else if (type == u"audio") {
            relayAudio(*room, *participant, *frame);
        } else if (type == u"transcription") {
            // transcribe() reads the speaking participant from "identity", while clients send it
            // as "participant". An agent can thus transcribe somebody else; without the field the
            // sender counts as the speaker.
            Json message = *frame;
            const QString speaking = platform::stringOf(frame->value("participant", Json()));
            message["identity"] =
                platform::toStdString(speaking.isEmpty() ? participant->identity : speaking);
            transcribe(*room, message, participant.get());
        } else if (type == u"leave") {
            // leave() does not close the socket, so the reply goes out first and the connection
            // stays until the client ends it. The disconnect handler then only has to delete the
            // socket.
            if (request)
                sendFrame(socket, reply(request));
            leave(*room, participant);
            return;
        } else {
            // An unknown type returns without a reply, even when it has an id.
            return;
        }
    } catch (const std::exception& error) {
        // A field of the wrong type or a bad value: the sender hears why.
        if (request)
            sendFrame(socket, failure(request, QString::fromUtf8(error.what())));
        return;
    }
    if (request)
        sendFrame(socket, reply(request));
}

// All fields are checked before the counter moves and the track is stored, so a refused publish
// leaves nothing behind. Audio and video share one counter: a first video track is TR_V1 and an
// audio track after it TR_A2.
QString RoomServer::publishTrack(Room& room, RoomParticipant& participant, const Json& frame) {
    RoomTrack track;
    const QString kind = platform::stringOf(frame.value("kind", Json("video")));
    if (kind == u"audio") {
        track.kind = kind;
        track.sid = QStringLiteral("TR_A%1").arg(++_lastTrack);
    } else if (kind == u"video") {
        track.width = dimensionField(frame, "width");
        track.height = dimensionField(frame, "height");
        track.sid = QStringLiteral("TR_V%1").arg(++_lastTrack);
    } else {
        throw std::invalid_argument("kind must be \"video\" or \"audio\"");
    }
    participant.tracks.push_back(track);
    broadcast(room,
              Json{{"type", "trackPublished"},
                   {"participant", participantJson(participant)},
                   {"track", trackJson(track)}},
              &participant);
    return track.sid;
}

void RoomServer::muteTrack(Room& room, RoomParticipant& participant, const Json& frame) {
    RoomTrack& track = publishedTrack(participant, frame);
    const Json muted = frame.value("muted", Json());
    if (!muted.is_boolean())
        throw std::invalid_argument("muted must be true or false");
    // Repeating the current state is no error: the sender still gets its reply, but the others
    // hear nothing.
    if (track.muted == muted.get<bool>())
        return;
    track.muted = muted.get<bool>();
    broadcast(room,
              Json{{"type", "trackMuted"},
                   {"participant", participantJson(participant)},
                   {"track", trackJson(track)}},
              &participant);
}

void RoomServer::unpublishTrack(Room& room, RoomParticipant& participant, const Json& frame) {
    RoomTrack& track = publishedTrack(participant, frame);
    // The track is flagged, not erased, so that the report keeps its counters. It is set before
    // the broadcast, so the participant's track list in that frame no longer has it, while "track"
    // still describes it.
    track.published = false;
    broadcast(room,
              Json{{"type", "trackUnpublished"},
                   {"participant", participantJson(participant)},
                   {"track", trackJson(track)}},
              &participant);
}

// The order of checks decides which counter moves. An oversized picture counts as refused even on
// a muted track, a muted one of allowed size counts nowhere, and the rate limit sees only what is
// left.
void RoomServer::relayFrame(Room& room, RoomParticipant& participant, const Json& frame) {
    RoomTrack& track = publishedTrack(participant, frame);
    if (track.kind != u"video")
        throw std::invalid_argument("pictures go on video tracks");
    const Json jpeg = frame.value("jpeg", Json());
    if (!jpeg.is_string())
        throw std::invalid_argument("jpeg must be a base64 text");
    // Base64 is four characters for every three bytes: measured before decoding anything.
    if (qsizetype(jpeg.get_ref<const std::string&>().size()) / 4 * 3 > kMaxFrameBytes) {
        ++track.refused;
        throw std::invalid_argument("the frame is larger than 256 KB");
    }
    if (track.muted)
        return; // a muted camera sends nothing on
    const qint64 now = nowMs();
    // A negative start means that no window has begun. A window starting at 5000 ms covers frames
    // up to 5999; one at 6000 starts the next and resets the count.
    if (track.windowStartMs < 0 || now - track.windowStartMs >= 1000) {
        track.windowStartMs = now;
        track.windowFrames = 0;
    }
    if (track.windowFrames >= kFramesPerSecond) {
        // A dropped frame is not an error: the method returns normally, so the sender gets the
        // same reply as for a relayed one.
        ++track.dropped;
        return;
    }
    ++track.windowFrames;
    ++track.relayed;
    broadcast(room,
              Json{{"type", "frame"},
                   {"from", platform::toStdString(participant.identity)},
                   {"sid", platform::toStdString(track.sid)},
                   {"jpeg", jpeg}},
              &participant);
}

void RoomServer::onRpc(Room& room, RoomParticipant& caller, qint64 request, const Json& frame) {
    const QString destination = platform::stringOf(frame.value("destination", Json()));
    const QString method = platform::stringOf(frame.value("method", Json()));
    // Noted before the callee is looked up, so the report also shows calls that found no
    // recipient.
    room.rpcCalls.push_back(Json{{"caller", platform::toStdString(caller.identity)},
                                 {"destination", platform::toStdString(destination)},
                                 {"method", platform::toStdString(method)},
                                 {"payload", frame.value("payload", "")},
                                 {"timeoutMs", frame.value("timeoutMs", 0)}});
    auto callee = room.present(destination);
    if (!callee) {
        sendFrame(caller.socket, failure(request, QStringLiteral("Recipient not found")));
        return;
    }
    // Without a socket nobody can be asked, so the answer set for this method is sent back at once
    // and no pending call is stored.
    if (!callee->socket) {
        const auto answer = room.agentAnswers.find(method);
        if (answer == room.agentAnswers.end()) {
            sendFrame(caller.socket, failure(request, kNotSupported));
        } else if (answer->mode == AgentAnswer::Mode::fail) {
            sendFrame(caller.socket, failure(request, answer->text));
        } else if (answer->mode == AgentAnswer::Mode::answer) {
            Json out = reply(request);
            out["answer"] = platform::toStdString(answer->text);
            sendFrame(caller.socket, out);
        }
        return; // Mode::never: the caller's own time-out ends the call
    }
    // Callers number their requests independently, so the callee gets a number of the server's
    // own. If two callers both send id 7, the callee may see calls 1 and 2, and the answer to call
    // 2 goes to the second caller as id 7.
    const qint64 call = ++_lastCall;
    room.calls[call] = PendingCall{caller.socket, request, callee->identity};
    sendFrame(callee->socket, Json{{"type", "rpcRequest"},
                                   {"call", call},
                                   {"caller", platform::toStdString(caller.identity)},
                                   {"method", platform::toStdString(method)},
                                   {"payload", frame.value("payload", "")}});
}

void RoomServer::onRpcAnswer(Room& room, const Json& frame) {
    const Json callValue = frame.value("call", Json());
    const auto pending =
        callValue.is_number_integer() ? room.calls.find(callValue.get<qint64>()) : room.calls.end();
    // Unknown numbers are ignored, which covers a second answer to the same call and one that
    // arrives after the room was closed.
    if (pending == room.calls.end())
        return;
    Json out = reply(pending->second.callerRequest);
    // The presence of "error" alone makes it a failure, even when an answer is there as well.
    if (frame.contains("error"))
        out["error"] = frame["error"];
    else
        out["answer"] = frame.value("answer", "");
    sendFrame(pending->second.caller, out);
    // Erased after the first answer, so each call is answered at most once.
    room.calls.erase(pending);
}

void RoomServer::addAgent(Room& room, const QString& identity, const QString& name,
                          const QMap<QString, QString>& attributes) {
    addScripted(room, identity, name, QStringLiteral("agent"), attributes);
}

void RoomServer::setAttributes(Room& room, RoomParticipant& participant,
                               const QMap<QString, QString>& changes) {
    // Keys that are not named in the changes keep their values. With {a: "1", b: "2"}, the changes
    // {a: "", c: "3"} leave {b: "2", c: "3"}, and the others receive that full result.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isEmpty())
            participant.attributes.remove(it.key());
        else
            participant.attributes.insert(it.key(), it.value());
    }
    broadcast(room,
              Json{{"type", "attributesChanged"},
                   {"participant", participantJson(participant)},
                   {"attributes", attributesJson(participant.attributes)}},
              &participant);
}

// Throws before anything is sent when the speaker, segment or text is unusable. The exception
// becomes an error reply for a client in onFrame() and a 400 for a control move.
void RoomServer::transcribe(Room& room, const Json& message, const RoomParticipant* except) {
    const QString speaker = platform::stringOf(message.value("speaker", Json()));
    if (speaker != u"agent" && speaker != u"person")
        throw std::invalid_argument("speaker must be \"agent\" or \"person\"");
    if (!message.value("segmentId", Json()).is_string() || !message.value("text", Json()).is_string())
        throw std::invalid_argument("segmentId and text must be texts");
    QString identity = platform::stringOf(message.value("identity", Json()));
    if (identity.isEmpty()) {
        // The speaker's participant: the agent, or the first person in the room.
        for (const auto& participant : room.participants) {
            // The two comparisons must agree: speaker "agent" matches a participant of kind agent,
            // and "person" one of any other kind. The first match in joining order wins; with none
            // the identity stays empty and the text is still sent.
            if (participant->present && (participant->kind == u"agent") == (speaker == u"agent")) {
                identity = participant->identity;
                break;
            }
        }
    }
    broadcast(room,
              Json{{"type", "transcription"},
                   {"segmentId", message["segmentId"]},
                   {"speaker", platform::toStdString(speaker)},
                   {"participant", platform::toStdString(identity)},
                   {"text", message["text"]},
                   {"final", message.value("final", false)}},
              except);
}

void RoomServer::sendServerData(Room& room, const Json& message) {
    const Json text = message.value("text", Json());
    const Json topic = message.value("topic", Json(""));
    if (!text.is_string() || !topic.is_string())
        throw std::invalid_argument("text and topic must be texts");
    // Encoded to base64 here because the move has plain text: "hi" goes out as "aGk=".
    const QByteArray payload = QByteArray::fromStdString(text.get<std::string>()).toBase64();
    // "from" is empty as no participant sent this, and nobody is excluded.
    broadcast(room,
              Json{{"type", "data"}, {"from", ""}, {"payload", payload.toStdString()}, {"topic", topic}});
}

void RoomServer::remove(Room& room, const std::shared_ptr<RoomParticipant>& participant) {
    QWebSocket* socket = participant->socket;
    // Leaving first clears the present flag, so the disconnect that follows close() does not
    // announce the departure again. The participant gets "removed" directly, since broadcasts no
    // longer reach it.
    leave(room, participant);
    if (socket) {
        sendFrame(socket, Json{{"type", "removed"}});
        socket->close();
    }
}

void RoomServer::leave(Room& room, const std::shared_ptr<RoomParticipant>& participant) {
    // Makes a repeated call harmless: the departure is announced once.
    if (!participant->present)
        return;
    // Cleared before the broadcast at the end, which skips those who are not present, so the
    // leaver does not hear of its own departure.
    participant->present = false;
    if (participant->voice)
        participant->voice->stop();
    // Nobody is left to answer calls waiting for this participant, so their callers get an error
    // now. erase() returns the next entry, which is why the loop advances by hand.
    for (auto it = room.calls.begin(); it != room.calls.end();) {
        if (it->second.callee == participant->identity) {
            sendFrame(it->second.caller,
                      failure(it->second.callerRequest, QStringLiteral("Recipient disconnected")));
            it = room.calls.erase(it);
        } else {
            ++it;
        }
    }
    broadcast(room, Json{{"type", "participantLeft"}, {"participant", participantJson(*participant)}});
}

void RoomServer::close(Room& room) {
    // From here on findOpen() no longer returns this room, and a join under its name opens another
    // one. Pending calls are dropped without an answer, as their callers are disconnected below.
    room.closed = true;
    room.calls.clear();
    for (const auto& participant : room.participants) {
        if (!participant->present)
            continue;
        // Set directly and not through leave(), so the others get a single "roomClosed" and no
        // "participantLeft" for each person. It also keeps the later disconnects from calling
        // leave().
        participant->present = false;
        if (participant->voice)
            participant->voice->stop();
        if (QWebSocket* socket = participant->socket) {
            sendFrame(socket, Json{{"type", "roomClosed"}});
            socket->close();
        }
    }
}

void RoomServer::broadcast(const Room& room, const Json& frame, const RoomParticipant* except) {
    // The frame is turned into text once and shared by all receivers. Departed, excluded and
    // scripted participants are skipped.
    const QString text = platform::dumpJsonQ(frame);
    for (const auto& participant : room.participants) {
        QWebSocket* socket = participant->socket;
        if (participant->present && participant.get() != except && socket && socket->isValid())
            socket->sendTextMessage(text);
    }
}

// Goes through all rooms in the order they were opened, closed ones included, and through departed
// participants too. A name that was reused therefore appears more than once, with "closed" to tell
// the rooms apart.
Json RoomServer::report() const {
    Json rooms = Json::array();
    for (const auto& room : _rooms) {
        Json participants = Json::array();
        for (const auto& participant : room->participants) {
            Json entry = participantJson(*participant);
            entry["present"] = participant->present;
            Json microphone = Json::array();
            for (bool on : participant->microphone)
                microphone.push_back(on);
            entry["microphone"] = microphone;
            // Every track it ever published, with what became of its frames.
            Json tracks = Json::array();
            for (const RoomTrack& track : participant->tracks) {
                Json one = trackJson(track);
                one["published"] = track.published;
                one["framesRelayed"] = track.relayed;
                one["framesDropped"] = track.dropped;
                one["framesRefused"] = track.refused;
                tracks.push_back(one);
            }
            // Overwrites the list from participantJson(), which has published tracks only.
            entry["tracks"] = tracks;
            entry["audio"] = participant->audio.reportJson();
            // Without a voice the field is left out altogether, not given as an empty list.
            if (participant->voice)
                entry["says"] = participant->voice->saysJson();
            participants.push_back(entry);
        }
        rooms.push_back(Json{{"name", platform::toStdString(room->name)},
                             {"closed", room->closed},
                             {"participants", participants},
                             {"rpcCalls", room->rpcCalls}});
    }
    return Json{{"rooms", rooms}};
}

} // namespace standin

#include "moc_room_server.cpp"
