/*
 * Turns the room's JSON into the media types the client hands out, and runs a registered method to
 * a plain outcome. participantOf() builds on participantKindOf() and trackOf(), and absent fields
 * fall back to defaults instead of ending the parse. The functions share no state, so their order
 * of calls is free.
 */
#include "platform/testing/standin_room_wire.h"

namespace platform::testing::standin_wire {

ParticipantKind participantKindOf(const Json& participant) {
    const QString kind = stringOf(participant.value("kind", Json()));
    if (kind == u"agent")
        return ParticipantKind::agent;
    return kind == u"sip" ? ParticipantKind::sip : ParticipantKind::other;
}

MediaTrackPublication trackOf(const Json& track) {
    MediaTrackPublication out;
    out.sid = stringOf(track.value("sid", Json()));
    out.subscribed = true;
    out.kind =
        stringOf(track.value("kind", Json())) == u"audio" ? MediaTrackKind::audio : MediaTrackKind::video;
    out.muted = track.value("muted", false);
    const int width = track.value("width", 0);
    const int height = track.value("height", 0);
    // Both sides must be positive: a track sent as 640 by 0, or without a size, keeps the default
    // dimensions.
    if (width > 0 && height > 0)
        out.dimensions = QSize(width, height);
    return out;
}

MediaParticipant participantOf(const Json& participant) {
    MediaParticipant out;
    out.identity = stringOf(participant.value("identity", Json()));
    out.kind = participantKindOf(participant);
    for (const Json& track : participant.value("tracks", Json::array())) {
        // Audio reaches this side as audioReceived events; the seam lists video tracks only.
        if (stringOf(track.value("kind", Json())) != u"audio")
            out.videoTracks.append(trackOf(track));
    }
    return out;
}

QCoro::Task<MethodOutcome> runRegisteredMethod(RpcMethodHandler handler, QString caller, QString payload) {
    MethodOutcome outcome;
    try {
        // The handler is called inside the try as well, so a throw before it hands back its task
        // ends in the outcome just like one raised while awaiting.
        auto answering = handler(caller, payload);
        outcome.answer = co_await std::move(answering);
    } catch (const UserError& error) {
        outcome.error = error.message();
    } catch (const std::exception& error) {
        outcome.error = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

QMap<QString, QString> attributesOf(const Json& value) {
    QMap<QString, QString> out;
    // Null or any other non-object gives an empty map.
    if (!value.is_object())
        return out;
    for (auto it = value.begin(); it != value.end(); ++it)
        out.insert(toQString(it.key()), stringOf(it.value()));
    return out;
}

} // namespace platform::testing::standin_wire
