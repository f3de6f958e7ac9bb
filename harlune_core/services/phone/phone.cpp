/*
 * Places outbound calls through the media server's SIP service and looks up who is in a room.
 * Requests to both services pass through twirp, which only sends; its callers make the token and
 * judge the answer. A call first gets the line's outbound trunk, then asks for a participant to be
 * dialled into the room. sipWithin turns refusals into errors worded for people, while inRoom
 * turns them into false.
 */
#include "harlune_core/services/phone/phone.h"

#include "harlune_core/services/phone/error_text.h"
#include "harlune_core/services/phone/phone_pending.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/async/timeout_error.h"

namespace harlune {

namespace {

const QString kAppIdentity = QStringLiteral("harlune-app");

// Only ASCII digits count: "+49 30" passes, while "+" or digits of other scripts alone do not.
bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// What a refusal says: the twirp error's "msg", else the body as it came.
QString refusalText(const QByteArray& body) {
    if (const auto parsed = platform::parseJson(body); parsed && parsed->is_object()) {
        const auto msg = parsed->find("msg");
        if (msg != parsed->end() && msg->is_string())
            return platform::stringOf(*msg);
    }
    return QString::fromUtf8(body);
}

} // namespace

Phone::Phone(VoiceEngine& voice)
    : _voice(voice) {}

Phone::~Phone() = default;

QCoro::Task<platform::http::ClientResponse> Phone::twirp(QString path, Json body, QString token,
                                                         std::chrono::milliseconds timeout) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(_livekitUrl + path);
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = timeout;
    co_return co_await _client.send(std::move(request));
}

QCoro::Task<Json> Phone::sip(QString method, Json request) {
    co_return co_await sipWithin(std::move(method), std::move(request), _twirpTimeout);
}

// The time limit is a parameter because a ringing call may take far longer than an ordinary
// request.
QCoro::Task<Json> Phone::sipWithin(QString method, Json request, std::chrono::milliseconds timeout) {
    TokenGrants grants;
    grants.sipAdmin = true;
    // The token's 300 s outlast both default limits, 15 s for a plain request and 120 s for a
    // ringing call.
    grants.ttl = std::chrono::seconds(300);
    const QString token = _voice.secrets().token(kAppIdentity, grants);
    const platform::http::ClientResponse answer =
        co_await twirp(QStringLiteral("/twirp/livekit.SIP/") + method, std::move(request), token, timeout);
    // A refusal is worded for people whatever its body; only a success must carry an object.
    if (answer.status != 200)
        throw PhoneError(errorText(refusalText(answer.body)));
    // An empty body is a success without details and becomes an empty object, so callers can look
    // up fields without a special case.
    if (answer.body.isEmpty())
        co_return Json::object();
    Json object = answer.json();
    if (!object.is_object())
        throw platform::http::ClientError(QStringLiteral("The SIP service's answer was not a JSON object."));
    co_return object;
}

QCoro::Task<void> Phone::call(Json line, QString name, QString number, QString room) {
    if (!_voice.canPhone())
        throw PhoneError(QStringLiteral("Phone calling isn’t running. Start live voice (Settings → Voice) — "
                                        "phone calling must be installed."));
    // Tested before the trunk is fetched, so a number that cannot be dialled does not cause a
    // trunk to be created.
    if (!hasDigit(number))
        throw PhoneError(QStringLiteral("That phone number has no digits to call."));
    const QString trunkId = co_await outboundTrunk(line);
    Json request = Json::object();
    request["sip_trunk_id"] = platform::toStdString(trunkId);
    request["sip_call_to"] = platform::toStdString(number);
    request["room_name"] = platform::toStdString(room);
    // Each placed call joins under this fixed identity, so inRoom(room, "callee") tells whether
    // the called person is there.
    request["participant_identity"] = "callee";
    request["participant_name"] = platform::toStdString(name);
    // The answer comes only once the callee picks up, which is why the request below runs with
    // _answerTimeout instead of _twirpTimeout.
    request["wait_until_answered"] = true;
    // Only the dialling is inside the try: a time-out while the trunk is being set up passes on
    // unchanged and is not reported as an unanswered call.
    try {
        co_await sipWithin(QStringLiteral("CreateSIPParticipant"), std::move(request), _answerTimeout);
    } catch (const platform::TimeoutError&) {
        throw PhoneError(QStringLiteral("No one answered."));
    }
}

QCoro::Task<bool> Phone::inRoom(QString room, QString identity) {
    TokenGrants grants;
    grants.room = room;
    grants.sipAdmin = true;
    grants.ttl = std::chrono::seconds(60);
    Json body = Json::object();
    body["room"] = platform::toStdString(room);
    // Made before the request: a token that cannot be made is a fault to report, not an empty room.
    const QString token = _voice.secrets().token(kAppIdentity, grants);
    // From here on a refusal, a malformed answer, a time-out or a lost connection all give false,
    // so false does not prove that the participant has left.
    try {
        const platform::http::ClientResponse answer =
            co_await twirp(QStringLiteral("/twirp/livekit.RoomService/ListParticipants"), std::move(body),
                           token, _twirpTimeout);
        if (answer.status != 200)
            co_return false;
        const auto parsed = platform::parseJson(answer.body);
        if (!parsed || !parsed->is_object())
            co_return false;
        const auto participants = parsed->find("participants");
        if (participants == parsed->end() || !participants->is_array())
            co_return false;
        const std::string wanted = platform::toStdString(identity);
        for (const Json& participant : *participants) {
            // A participant without "identity" yields null, which never equals the wanted text;
            // the comparison is exact and case-sensitive.
            if (participant.is_object() && participant.value("identity", Json()) == wanted)
                co_return true;
        }
        co_return false;
    } catch (const std::exception&) {
        co_return false;
    }
}

// Call it when the media server has been restarted: the kept ids would name trunks it does not
// have. Dropping the flights as well makes the next caller start a new trunk instead of waiting
// for one begun on the earlier server.
void Phone::reset() {
    _trunkIds.clear();
    _linesSetUp.clear();
    _trunkFlights.clear();
    _inboundTrunks.clear();
    ++_generation;
}

} // namespace harlune
