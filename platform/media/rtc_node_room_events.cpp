/*
 * Turns a room's JSON events into updates of its record of participants and attributes, and then
 * into handler calls. onEvent() picks a branch by the event's name. Where the event carries a
 * participant object, remember() first writes it into _participants and _attributes, and only then
 * does tell() run the handlers, so they meet the room as it is after the event. What handlers
 * receive are local copies, not references into _participants. known() looks up the same record by
 * identity.
 */
#include "platform/media/rtc_node_room.h"

#include "platform/async/start_guarded.h"

namespace platform {

namespace {

MediaTrackPublication publicationOf(const Json& track) {
    MediaTrackPublication out;
    out.sid = stringOf(track.value("sid", Json()));
    // Only the exact text "audio" makes an audio track; another kind counts as video.
    out.kind =
        stringOf(track.value("kind", Json())) == u"audio" ? MediaTrackKind::audio : MediaTrackKind::video;
    out.subscribed = track.value("subscribed", false);
    out.muted = track.value("muted", false);
    const Json width = track.value("width", Json());
    const Json height = track.value("height", Json());
    // Both sizes are needed: a width of 640 with no height leaves the dimensions at their default.
    if (width.is_number_integer() && height.is_number_integer())
        out.dimensions = QSize(width.get<int>(), height.get<int>());
    return out;
}

ParticipantKind participantKindOf(const Json& kind) {
    const QString name = stringOf(kind);
    if (name == u"agent")
        return ParticipantKind::agent;
    if (name == u"sip")
        return ParticipantKind::sip;
    return ParticipantKind::other;
}

// Keeps only string values: {"a": "1", "b": 2} gives one entry, a = "1". Something other than an
// object gives an empty map.
QMap<QString, QString> textMapOf(const Json& object) {
    QMap<QString, QString> out;
    if (!object.is_object())
        return out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().is_string())
            out.insert(toQString(it.key()), toQString(it.value().get<std::string>()));
    }
    return out;
}

} // namespace

// Finds the participant by identity, or appends a new one, then overwrites what the event
// describes. Kind, video tracks and attributes are replaced, not merged, so an event without
// "tracks" empties videoTracks. The fields speaking and audioLevel are left alone here and survive
// for a known participant. The reference points into _participants and holds only until that list
// changes, so callers copy it.
MediaParticipant& RtcNodeRoom::remember(const Json& participant) {
    const QString identity = stringOf(participant.value("identity", Json()));
    qsizetype at = -1;
    for (qsizetype i = 0; i < _participants.size(); ++i) {
        if (_participants[i].identity == identity)
            at = i;
    }
    if (at < 0) {
        _participants.append(MediaParticipant{.identity = identity});
        at = _participants.size() - 1;
    }
    MediaParticipant& known = _participants[at];
    known.kind = participantKindOf(participant.value("kind", Json()));
    known.videoTracks.clear();
    for (const Json& track : participant.value("tracks", Json::array())) {
        // Audio publications are parsed too, but not kept in the record.
        MediaTrackPublication publication = publicationOf(track);
        if (publication.kind == MediaTrackKind::video)
            known.videoTracks.append(publication);
    }
    _attributes.insert(identity, textMapOf(participant.value("attributes", Json::object())));
    return known;
}

// Gives a copy, so the result stays valid when the list changes later; an unknown identity gives
// nullopt.
std::optional<MediaParticipant> RtcNodeRoom::known(const QString& identity) const {
    for (const MediaParticipant& participant : _participants) {
        if (participant.identity == identity)
            return participant;
    }
    return std::nullopt;
}

void RtcNodeRoom::onEvent(const Json& event) {
    const QString name = stringOf(event.value("event", Json()));
    // An rpcRequest is let through even before the room counts as connected; other events are
    // dropped until then.
    if (!_connected && name != u"rpcRequest")
        return;
    const Json who = event.value("participant", Json());
    if (name == u"participantConnected" && who.is_object()) {
        // Copied, as a handler that changes the room could otherwise leave a reference into
        // _participants dangling.
        const MediaParticipant joined = remember(who);
        tell([&](const MediaRoomHandlers& h) {
            if (h.participantConnected)
                h.participantConnected(joined);
        });
    } else if (name == u"participantDisconnected" && who.is_object()) {
        // Taken in before it is removed, so the handlers get the participant as this last event
        // describes it. The copy must exist before removeIf() destroys the list's element. Someone
        // not known until now is added and removed again, and the handlers still hear of it.
        MediaParticipant left = remember(who);
        _participants.removeIf([&](const MediaParticipant& p) { return p.identity == left.identity; });
        _attributes.remove(left.identity);
        tell([&](const MediaRoomHandlers& h) {
            if (h.participantDisconnected)
                h.participantDisconnected(left);
        });
    } else if (name == u"attributesChanged" && who.is_object()) {
        const MediaParticipant changed = remember(who);
        // The whole map after the change, not just the entries that differ.
        const QMap<QString, QString> all = _attributes.value(changed.identity);
        tell([&](const MediaRoomHandlers& h) {
            if (h.attributesChanged)
                h.attributesChanged(changed, all);
        });
    } else if (name == u"trackSubscribed" || name == u"trackUnsubscribed" || name == u"trackMuted" ||
               name == u"trackUnmuted") {
        if (!who.is_object())
            return;
        const MediaParticipant participant = remember(who);
        const MediaTrackPublication track = publicationOf(event.value("track", Json::object()));
        tell([&](const MediaRoomHandlers& h) {
            // The last arm stands for trackUnmuted only because the condition above admits just
            // these four names; a fifth name added there needs its own arm here.
            const auto& handler = name == u"trackSubscribed"     ? h.trackSubscribed
                                  : name == u"trackUnsubscribed" ? h.trackUnsubscribed
                                  : name == u"trackMuted"        ? h.trackMuted
                                                                 : h.trackUnmuted;
            if (handler)
                handler(participant, track);
        });
    } else if (name == u"dataReceived") {
        // Bytes travel as base64 inside the JSON text: "aGk=" arrives as "hi".
        const QByteArray payload =
            QByteArray::fromBase64(QByteArray::fromStdString(event.value("payload", std::string())));
        const QString topic = stringOf(event.value("topic", Json()));
        const Json from = event.value("from", Json());
        // Stays empty when the event names no participant object; the data is still delivered.
        std::optional<MediaParticipant> sender;
        if (from.is_object())
            sender = remember(from);
        tell([&](const MediaRoomHandlers& h) {
            if (h.dataReceived)
                h.dataReceived(payload, topic, sender);
        });
    } else if (name == u"audio") {
        // Here "from" is a plain identity, not a participant object as in dataReceived, so
        // remember() is not used.
        const QString identity = stringOf(event.value("from", Json()));
        AudioFrame frame{QByteArray::fromBase64(QByteArray::fromStdString(event.value("pcm", std::string()))),
                         event.value("rate", 16000)};
        // For an identity not in the list, the handlers still get the frame, with a participant
        // holding only that identity; the list does not grow.
        MediaParticipant from{.identity = identity};
        for (MediaParticipant& participant : _participants) {
            if (participant.identity == identity) {
                // The level is stored before the copy is taken, so the handlers' participant
                // carries the loudness of this very frame.
                participant.audioLevel = loudnessOf(frame.pcm);
                from = participant;
            }
        }
        tell([&](const MediaRoomHandlers& h) {
            if (h.audioReceived)
                h.audioReceived(from, frame);
        });
    } else if (name == u"activeSpeakers") {
        QStringList speakers;
        for (const Json& speaker : event.value("speakers", Json::array()))
            speakers.append(stringOf(speaker));
        // The event lists all current speakers: whoever is absent from it stops speaking, and an
        // empty list silences everyone. No handler is called for this.
        for (MediaParticipant& participant : _participants)
            participant.speaking = speakers.contains(participant.identity);
        _local.speaking = speakers.contains(_identity);
    } else if (name == u"transcriptionReceived") {
        MediaTranscription message;
        message.segmentId = stringOf(event.value("segmentId", Json()));
        message.speaker = stringOf(event.value("speaker", Json())) == u"agent" ? TranscriptSpeaker::agent
                                                                               : TranscriptSpeaker::person;
        // Here "participant" holds an identity string, so the object read into `who` above plays
        // no part.
        message.participantIdentity = stringOf(event.value("participant", Json()));
        message.text = stringOf(event.value("text", Json()));
        message.final = event.value("final", false);
        tell([&](const MediaRoomHandlers& h) {
            if (h.transcriptionReceived)
                h.transcriptionReceived(message);
        });
    } else if (name == u"rpcRequest") {
        const Json call = event.value("call", Json());
        // A request without an integer call number is dropped here without an answer.
        if (call.is_number_integer())
            startGuarded(this, answerRpc(call.get<qint64>(), stringOf(event.value("caller", Json())),
                                         stringOf(event.value("method", Json())),
                                         stringOf(event.value("payload", Json()))));
    } else if (name == u"disconnected") {
        // leftRoom() runs and closeLink() is started before the handlers hear of the end. The
        // check at the top lets this branch run only while _connected is set.
        leftRoom();
        startGuarded(this, closeLink());
        tell([](const MediaRoomHandlers& h) {
            if (h.roomDisconnected)
                h.roomDisconnected();
        });
    }
}

} // namespace platform
