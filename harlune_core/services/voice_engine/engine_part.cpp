/*
 * Turns the two enums into fixed text; the log tag is built from the part's name, so changing a
 * name changes the tag with it.
 */
#include "harlune_core/services/voice_engine/engine_part.h"

namespace harlune {

QString partName(EnginePart part) {
    // With no default case, a compiler that checks enum switches can warn when a new part has no
    // name here.
    switch (part) {
    case EnginePart::redis:
        return QStringLiteral("redis");
    case EnginePart::livekit:
        return QStringLiteral("livekit");
    case EnginePart::sip:
        return QStringLiteral("sip");
    case EnginePart::bridge:
        return QStringLiteral("bridge");
    case EnginePart::gateway:
        return QStringLiteral("gateway");
    case EnginePart::whisper:
        return QStringLiteral("whisper");
    case EnginePart::accurate:
        return QStringLiteral("accurate");
    case EnginePart::agent:
        return QStringLiteral("agent");
    }
    // Reached only by a value outside the listed parts, for which partTag gives "[]".
    return {};
}

QString partTag(EnginePart part) {
    return u'[' + partName(part) + u']';
}

QString toString(PartState state) {
    switch (state) {
    case PartState::missing:
        return QStringLiteral("PartState.missing");
    case PartState::stopped:
        return QStringLiteral("PartState.stopped");
    case PartState::starting:
        return QStringLiteral("PartState.starting");
    case PartState::running:
        return QStringLiteral("PartState.running");
    case PartState::failed:
        return QStringLiteral("PartState.failed");
    }
    return {};
}

} // namespace harlune
