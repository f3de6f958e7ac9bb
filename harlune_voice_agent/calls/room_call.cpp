/*
 * Turns a media room's name into a RoomCall. The name is tried as an incoming phone call, then as
 * an outbound one, then as a talk in the app, and the first form that fits settles the result. A
 * name of none of these forms gives nullopt.
 */
#include "harlune_voice_agent/calls/room_call.h"

#include <QRegularExpression>

namespace harlune::voice {

std::optional<RoomCall> RoomCall::of(const QString& room) {
    static const QRegularExpression incomingNumber(QStringLiteral("^pstn-in-\\d+-_(\\+?\\d{6,})_"));
    static const QRegularExpression outbound(QStringLiteral("^pstn-out-(\\d+)(?:-|$)"));
    static const QRegularExpression talk(QStringLiteral("^talk-(owner|caller)-([a-z]+)-[A-Za-z0-9_+-]+$"));
    static const QRegularExpression talkNumber(
        QStringLiteral("^talk-caller-[a-z]+-[a-z0-9]+_(\\+?\\d{6,})_$"));
    RoomCall call;
    call.room = room;
    // The prefix alone is enough, so a name without a readable number still counts as a phone
    // call, with number left empty: "pstn-in-7-_+123456_x" gives "+123456", "pstn-in-7" gives
    // none.
    if (room.startsWith(QLatin1String("pstn-in-"))) {
        call.phone = true;
        if (const QRegularExpressionMatch match = incomingNumber.match(room); match.hasMatch())
            call.number = match.captured(1);
        return call;
    }
    if (const QRegularExpressionMatch match = outbound.match(room); match.hasMatch()) {
        call.phone = true;
        call.mode = QStringLiteral("outbound#") + match.captured(1);
        return call;
    }
    if (const QRegularExpressionMatch match = talk.match(room); match.hasMatch()) {
        call.mode = match.captured(1);
        // An empty language stands for "auto", so callers have one value to test.
        call.language = match.captured(2) == u"auto" ? QString() : match.captured(2);
        if (const QRegularExpressionMatch number = talkNumber.match(room); number.hasMatch())
            call.number = number.captured(1);
        return call;
    }
    return std::nullopt;
}

} // namespace harlune::voice
