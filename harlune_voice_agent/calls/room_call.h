#pragma once

#include <QString>

#include <optional>

namespace harlune::voice {

// What a media room's name says about the call in it, as the rest of the system names rooms.
struct RoomCall {
    QString room;
    // "caller", "owner", or "outbound#" and the call task's id.
    QString mode = QStringLiteral("caller");
    // The language the name asks for; empty when it names none.
    QString language;
    // The caller's number when the name holds one.
    QString number;
    // A phone call (slots, recording); the others are talks in the app.
    bool phone = false;

    // None for rooms the agent does not answer.
    static std::optional<RoomCall> of(const QString& room);
};

} // namespace harlune::voice
