/*
 * Turns one request to place a call into a running OutboundCall and, when asked, waits for its
 * outcome. planFor first checks the trunk and request fields and folds them into a DialPlan;
 * createSipParticipant adds the room and the participant object, then moves the plan into the
 * call. Nothing is dialled until that plan has passed every check, so a refused request leaves no
 * call behind. The call reports back through its settled signal, and codeForStatus maps a failed
 * call's SIP status to the error code.
 */
#include "tools/standins/livekit/sip_participant.h"

#include "tools/standins/livekit/outbound_call.h"
#include "tools/standins/livekit/sip_registry.h"
#include "tools/standins/livekit/twirp.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>

namespace standin {

namespace {

// The twirp code the SIP service gives a failed call's final status.
QString codeForStatus(int status) {
    // Statuses are grouped by what the caller can conclude: the number does not exist or is
    // incomplete (404, 484, 604), the callee is busy (486, 600), the call was refused or lacked
    // credentials (401, 403, 407, 603), or nobody picked up in time (408, 480, 487).
    switch (status) {
    case 404:
    case 484:
    case 604:
        return "not_found";
    case 486:
    case 600:
        return "resource_exhausted";
    case 401:
    case 403:
    case 407:
    case 603:
        return "permission_denied";
    case 408:
    case 480:
    case 487:
        return "deadline_exceeded";
    // Takes the rest, such as 500 or 503.
    default:
        return "unavailable";
    }
}

// A protobuf Duration in JSON ("30s", "1.5s").
std::chrono::milliseconds durationOr(const Json& value, std::chrono::milliseconds fallback) {
    // "1.5s" loses its suffix, parses as 1.5 and gives 1500 ms. Zero, negative and unparsable
    // texts, like values that are not strings, give the fallback.
    if (!value.is_string())
        return fallback;
    QString text = platform::toQString(value.get<std::string>());
    bool ok = text.endsWith(u's');
    const double seconds = text.chopped(ok ? 1 : 0).toDouble(&ok);
    return ok && seconds > 0 ? std::chrono::milliseconds(qint64(seconds * 1000)) : fallback;
}

// Checks and gathers what the call needs from the stored trunk and the request. Room and
// participant are left for createSipParticipant to fill in.
DialPlan planFor(const Json& trunk, const Json& request) {
    DialPlan plan;
    const QString transport = textField(trunk, "transport");
    if (transport == u"SIP_TRANSPORT_TLS")
        throw TwirpError("unimplemented", "this media server dials over UDP and TCP only");
    // Names other than the TCP one, "SIP_TRANSPORT_AUTO" included, end up as UDP here.
    plan.tcp = transport == u"SIP_TRANSPORT_TCP";
    const QString address = textField(trunk, "address");
    const qsizetype colon = address.lastIndexOf(u':');
    bool portOk = colon < 0;
    plan.host = colon < 0 ? address : address.left(colon);
    if (colon >= 0)
        plan.port = quint16(address.mid(colon + 1).toUInt(&portOk));
    if (!portOk || plan.host.isEmpty() || plan.port == 0)
        throw TwirpError("invalid_argument", QStringLiteral("invalid trunk address ") + address);
    // The number becomes the user part of a SIP URI, so "@", ":", ";" and spaces must stay out:
    // "+4412" passes, "bob@host" does not.
    static const QRegularExpression notDialable(QStringLiteral("[^0-9A-Za-z+*#._-]"));
    const QString to = textField(request, "sip_call_to");
    if (to.isEmpty() || to.contains(notDialable))
        throw TwirpError("invalid_argument", "sip_call_to must be a number");
    plan.to = "sip:" + to.toUtf8() + '@' + address.toUtf8();
    QString from = textField(request, "sip_number");
    const QStringList numbers = textListField(trunk, "numbers");
    // A number in the request wins over the trunk's; without one the trunk's first number is shown
    // to the callee.
    plan.fromUser = (from.isEmpty() && !numbers.isEmpty() ? numbers.first() : from).toUtf8();
    plan.user = textField(trunk, "auth_username").toUtf8();
    plan.password = textField(trunk, "auth_password").toUtf8();
    // The trunk's headers come first, then the request's. They are appended, not merged, so a name
    // in both gives two entries.
    for (const Json& headers : {textMapField(trunk, "headers"), textMapField(request, "headers")}) {
        for (auto it = headers.begin(); it != headers.end(); ++it)
            plan.headers.append({QByteArray::fromStdString(it.key()), QByteArray::fromStdString(it.value())});
    }
    // A line break would end the field and start another one in the message, and a colon in a name
    // would move the split between name and value. Values may hold colons, as in "sip:bob@host".
    for (const auto& header : plan.headers) {
        if (header.first.contains('\r') || header.first.contains('\n') || header.second.contains('\r') ||
            header.second.contains('\n') || header.first.contains(':'))
            throw TwirpError("invalid_argument", "headers must be single-line SIP fields");
    }
    plan.ringing = durationOr(request.value("ringing_timeout", Json()), std::chrono::seconds(60));
    return plan;
}

} // namespace

// Both parameters are taken by value because the coroutine can suspend: its frame must own them
// until it resumes.
QCoro::Task<Json> createSipParticipant(std::shared_ptr<ServerState> state, Json request) {
    const QString trunkId = textField(request, "sip_trunk_id");
    const std::optional<Json> trunk = state->registry.outboundTrunk(trunkId);
    if (!trunk)
        throw TwirpError("not_found", QStringLiteral("requested sip trunk does not exist: ") + trunkId);
    DialPlan plan = planFor(*trunk, request);
    plan.room = textField(request, "room_name");
    if (plan.room.isEmpty())
        throw TwirpError("invalid_argument", "room_name is required");
    QString identity = textField(request, "participant_identity");
    if (identity.isEmpty())
        identity = QStringLiteral("sip_") + textField(request, "sip_call_to");
    Json attributes = textMapField(request, "participant_attributes");
    // Has to be read before the plan is moved into the call further down.
    attributes["sip.callID"] = plan.callId.toStdString();
    attributes["sip.phoneNumber"] = platform::toStdString(textField(request, "sip_call_to"));
    attributes["sip.trunkID"] = platform::toStdString(trunkId);
    attributes["sip.callStatus"] = "active";
    // Made once, so that the participant in the room and the info returned to the client carry the
    // same id.
    const QString participantId = newId("PA_");
    plan.participant = Json{{"sid", platform::toStdString(participantId)},
                            {"identity", platform::toStdString(identity)},
                            {"state", "ACTIVE"},
                            {"joined_at", std::to_string(QDateTime::currentSecsSinceEpoch())},
                            {"name", platform::toStdString(textField(request, "participant_name"))},
                            {"kind", "SIP"},
                            {"attributes", attributes}};

    // The call can be destroyed while this coroutine is suspended; QPointer then turns null
    // instead of dangling.
    QPointer<OutboundCall> call = new OutboundCall(std::move(plan), state);
    // Built before any waiting, since the call may be gone afterwards. The room name is read from
    // the request again because the plan has been moved from.
    const Json info{{"participant_id", platform::toStdString(participantId)},
                    {"participant_identity", platform::toStdString(identity)},
                    {"room_name", platform::toStdString(textField(request, "room_name"))},
                    {"sip_call_id", call->callId().toStdString()}};
    call->start();
    // Only a JSON true waits. Absent, null and false return at once, while the phone may still be
    // ringing.
    if (request.value("wait_until_answered", Json(false)) != true)
        co_return info;
    // The signal may already have fired during start(); waiting for it then would never end.
    if (!call->isSettled())
        co_await qCoro(call.data(), &OutboundCall::settled);
    // The pointer is tested again after the wait, before each use of the call.
    if (call && call->answered())
        co_return info;
    if (!call)
        throw TwirpError("unavailable", "INVITE failed: the call ended");
    // Gives, for example, "INVITE failed: sip status: 486 Busy Here", followed by the detail in
    // parentheses when there is one.
    QString msg = QStringLiteral("INVITE failed: sip status: %1 %2")
                      .arg(call->status())
                      .arg(QString::fromUtf8(call->reason()));
    if (!call->detail().isEmpty())
        msg += QStringLiteral(" (") + call->detail() + QStringLiteral(")");
    // The status code travels as text ("486") because twirp metadata maps strings to strings.
    throw TwirpError(codeForStatus(call->status()), msg,
                     Json{{"sip_status_code", std::to_string(call->status())},
                          {"sip_status", call->reason().toStdString()}});
}

} // namespace standin
