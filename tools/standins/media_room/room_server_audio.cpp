// The room server's audio, scripted participants and room list (the rest is in room_server.cpp).

#include "tools/standins/media_room/room_clock.h"
#include "tools/standins/media_room/room_server.h"
#include "tools/standins/media_room/scripted_voice.h"

#include <stdexcept>

namespace standin {

namespace {

// Decoded s16le PCM of a base64 text field; throws std::invalid_argument when it is not one.
QByteArray pcmField(const Json& value) {
    // A missing field arrives here as a null Json, since the callers read it with that default,
    // and is refused like any other non-text.
    if (!value.is_string())
        throw std::invalid_argument("pcm must be a base64 text");
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()));
    // Two bytes make one sample, so an odd length is refused. An empty text gives zero bytes and
    // passes here; ScriptedVoice::say turns it down later, while relayAudio hands it on.
    if (!decoded || decoded.decoded.size() % 2 != 0)
        throw std::invalid_argument("pcm must be base64 of whole 16-bit samples");
    return decoded.decoded;
}

// The type is tested before the value is read, so a text or null ends in this message and not in a
// Json type error. A fraction such as 16000.0 is refused too. The upper bound keeps the narrowing
// to int lossless.
int rateField(const Json& value) {
    if (!value.is_number_integer() || value.get<qint64>() < 1000 || value.get<qint64>() > 192000)
        throw std::invalid_argument("rate must be a whole number from 1000 to 192000");
    return int(value.get<qint64>());
}

} // namespace

void RoomServer::addScripted(Room& room, const QString& identity, const QString& name, const QString& kind,
                             const QMap<QString, QString>& attributes) {
    // Both checks run before anything is created, so a refused request leaves the room unchanged
    // and announces nobody.
    if (identity.isEmpty())
        throw std::invalid_argument("a scripted participant needs an identity");
    if (room.present(identity))
        throw std::invalid_argument("that identity is already in the room");
    auto scripted = std::make_shared<RoomParticipant>();
    scripted->identity = identity;
    scripted->name = name.isEmpty() ? identity : name;
    scripted->kind = kind;
    scripted->attributes = attributes;
    // The participant owns the voice and the voice owns the callback below. A shared pointer in
    // the callback would close that circle and keep all three alive for good.
    const std::weak_ptr<RoomParticipant> weakSpeaker = scripted;
    // The room outlives its participants' voices: it owns them and stops them when they leave.
    Room* home = &room;
    scripted->voice =
        std::make_shared<ScriptedVoice>([this, home, weakSpeaker](const QByteArray& pcm, int rate) {
            const auto speaker = weakSpeaker.lock();
            if (!speaker || !speaker->present)
                return;
            const Json text = pcm.toBase64().toStdString();
            sendAudio(*home, *speaker, text, pcm, rate);
        });
    // The participant is in the list before the others hear of it, so whoever looks it up on that
    // message finds it.
    room.participants.push_back(scripted);
    broadcast(room, Json{{"type", "participantJoined"}, {"participant", participantJson(*scripted)}});
}

void RoomServer::addCaller(Room& room, const QString& identity, const QString& name, const QString& kind,
                           const QMap<QString, QString>& attributes) {
    // Checked here because addScripted takes the kind as it comes; "agent" is refused on this
    // path.
    if (kind != u"sip" && kind != u"standard")
        throw std::invalid_argument("kind must be \"sip\" or \"standard\"");
    addScripted(room, identity, name, kind, attributes);
}

// Only "pcm" is required: the rate falls back to 16000 and the speed to 1. The range of the speed
// is left to ScriptedVoice::say. For example, 32000 bytes at 16000 Hz are 16000 samples, so "ms"
// is 1000, or 500 at speed 2.
Json RoomServer::say(RoomParticipant& caller, const Json& move) {
    if (!caller.voice)
        throw std::invalid_argument("only a scripted participant says things through the control route");
    const QByteArray pcm = pcmField(move.value("pcm", Json()));
    const int rate = rateField(move.value("rate", Json(16000)));
    const Json speed = move.value("speed", Json(1.0));
    if (!speed.is_number())
        throw std::invalid_argument("speed must be a number");
    const ScriptedVoice::Planned planned = caller.voice->say(pcm, rate, speed.get<double>());
    return Json{{"ok", true}, {"startMs", planned.startMs}, {"ms", planned.ms}};
}

// Unlike say, a missing rate is refused here. Both fields are checked before anything is recorded
// or sent, and the text is passed on as received, which saves encoding the samples again.
void RoomServer::relayAudio(Room& room, RoomParticipant& participant, const Json& frame) {
    const Json text = frame.value("pcm", Json());
    const QByteArray pcm = pcmField(text);
    const int rate = rateField(frame.value("rate", Json()));
    sendAudio(room, participant, text, pcm, rate);
}

// Both connected and scripted speakers end up here, so their recordings and "audio" frames are
// made alike. The caller must pass `pcmText` and `pcm` holding the same samples, because one is
// sent and the other recorded.
void RoomServer::sendAudio(Room& room, RoomParticipant& speaker, const Json& pcmText, const QByteArray& pcm,
                           int rate) {
    speaker.audio.record(pcm, rate, standinClockMs());
    broadcast(room,
              Json{{"type", "audio"},
                   {"from", platform::toStdString(speaker.identity)},
                   {"pcm", pcmText},
                   {"rate", rate}},
              &speaker);
}

// Rooms and participants are kept after they end, so a name or identity can occur more than once;
// each loop runs to the end to take the last match. If that last participant sent nothing the
// result is empty, even when an earlier one of the same identity was heard.
QByteArray RoomServer::audioWav(const QString& roomName, const QString& identity) const {
    std::shared_ptr<Room> latest;
    for (const auto& room : _rooms) {
        if (room->name == roomName)
            latest = room;
    }
    if (!latest)
        return {};
    std::shared_ptr<RoomParticipant> found;
    for (const auto& participant : latest->participants) {
        if (participant->identity == identity)
            found = participant;
    }
    if (!found || found->audio.empty())
        return {};
    return found->audio.wav();
}

Json RoomServer::listRooms(const QStringList& names) const {
    Json rooms = Json::array();
    for (const auto& room : _rooms) {
        // A closed room is skipped even when it is asked for by name, and an empty `names` means
        // no filter.
        if (room->closed || (!names.isEmpty() && !names.contains(room->name)))
            continue;
        // Participants that left are still in the list, so its size would count too many.
        int present = 0;
        for (const auto& participant : room->participants)
            present += participant->present ? 1 : 0;
        // int64 fields go out as texts in protobuf's JSON.
        rooms.push_back(Json{{"sid", platform::toStdString(room->sid)},
                             {"name", platform::toStdString(room->name)},
                             {"num_participants", present},
                             {"creation_time", std::to_string(room->creationTime)}});
    }
    return rooms;
}

} // namespace standin
