/*
 * Turns the text fields of a push message into a call and back, and derives the labels and the
 * kind of call from them. Nothing is cached, so the answers follow the fields as they stand.
 */
#include "brenvik_app/src/calls/incoming_call.h"

namespace brenvik {

std::optional<IncomingCall> IncomingCall::fromData(const QMap<QString, QString>& data) {
    if (data.value(QStringLiteral("type")) != u"incoming_call")
        return std::nullopt;
    IncomingCall call;
    call.room = data.value(QStringLiteral("room"));
    call.tenant = data.value(QStringLiteral("tenant"));
    // Room and tenant are required; the remaining fields may be missing and then stay empty.
    if (call.room.isEmpty() || call.tenant.isEmpty())
        return std::nullopt;
    call.caller = data.value(QStringLiteral("caller"));
    call.line = data.value(QStringLiteral("line"));
    call.kind = data.value(QStringLiteral("kind"));
    call.video = data.value(QStringLiteral("video")) == u"1";
    return call;
}

QString IncomingCall::callerName() const {
    return caller.isEmpty() ? QStringLiteral("Unknown caller") : caller;
}

bool IncomingCall::isCustomerCall() const {
    return kind == u"customer";
}

bool IncomingCall::isTeamCall() const {
    // Kind and room must both fit: kind "team" in a room "line-3" is not a team call.
    return (kind == u"team" || kind == u"customer") && room.startsWith(u"team-");
}

QString IncomingCall::lineLabel() const {
    if (line.isEmpty())
        return {};
    return isTeamCall() ? line : QStringLiteral("on ") + line;
}

QMap<QString, QString> IncomingCall::toMap() const {
    // The map has no "type", so fromData() refuses it unless the caller adds one.
    return {{QStringLiteral("room"), room},
            {QStringLiteral("tenant"), tenant},
            {QStringLiteral("caller"), caller},
            {QStringLiteral("line"), line},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("video"), video ? QStringLiteral("1") : QString()}};
}

} // namespace brenvik
