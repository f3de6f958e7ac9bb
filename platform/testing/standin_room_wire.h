#pragma once

// How the stand-in room client reads the room's frames, and runs the methods it registered; shared by
// standin_media_client.cpp's pieces.

#include "platform/json/json.h"
#include "platform/media/media_room.h"

#include <QMap>
#include <QString>

#include <optional>

namespace platform::testing::standin_wire {

ParticipantKind participantKindOf(const Json& participant);
// The stand-in sends every published track to every participant, so each one is subscribed.
MediaTrackPublication trackOf(const Json& track);
// A participant's wire form; its audio tracks are left out (audio reaches this side as audioReceived
// events, and the seam lists video tracks only).
MediaParticipant participantOf(const Json& participant);
QMap<QString, QString> attributesOf(const Json& value);

// What a registered method gave: its answer, or the message of what it threw.
struct MethodOutcome {
    QString answer{};
    std::optional<QString> error{};
};

// Runs `handler` for one call; never throws.
QCoro::Task<MethodOutcome> runRegisteredMethod(RpcMethodHandler handler, QString caller, QString payload);

} // namespace platform::testing::standin_wire
