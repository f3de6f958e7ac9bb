/*
 * Implements the call rooms on top of two things: the voice engine, which signs the tokens, and
 * the media server's HTTP API. Dispatching an agent, looking for a room and deleting one all go
 * through twirp, which signs, sends and checks a single request. Join tokens and the address are
 * made locally without asking the media server.
 */
#include "harlune_core/services/phone/local_rooms.h"

#include "harlune_core/services/voice_engine/phone_error.h"
#include "harlune_core/services/voice_engine/voice_engine.h"

#include <utility>

namespace harlune {

namespace {

const QString kRoomsIdentity = QStringLiteral("harlune-app");

QString noVoiceHere() {
    return QStringLiteral("Calls are joined on the main computer.");
}

// The answer's "msg" when it is a JSON object carrying one as text.
std::optional<QString> refusalMessage(const QByteArray& body) {
    // A body that is not JSON, not an object or has no text "msg" gives nullopt, so the caller can
    // fall back to its own wording.
    const std::optional<Json> parsed = platform::parseJson(body);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const auto msg = parsed->find("msg");
    if (msg == parsed->end() || !msg->is_string())
        return std::nullopt;
    return platform::stringOf(*msg);
}

} // namespace

LocalRooms::LocalRooms(Lookup lookup)
    : _lookup(std::move(lookup)) {}

// The lookup is asked anew on each call, so an engine that appears or goes away later is noticed.
// An empty lookup function counts as no engine.
VoiceEngine& LocalRooms::roomOrThrow() const {
    VoiceEngine* voice = _lookup ? _lookup() : nullptr;
    if (!voice)
        throw StateError(noVoiceHere());
    return *voice;
}

QCoro::Task<Json> LocalRooms::twirp(QString service, QString method, Json body, QString room) {
    // The engine is used only before the co_await below, so the reference need not stay valid
    // while the request is under way.
    VoiceEngine& voice = roomOrThrow();
    TokenGrants grants;
    grants.room = room;
    grants.sipAdmin = true;
    grants.ttl = std::chrono::seconds(60);
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(_mediaUrl + QStringLiteral("/twirp/livekit.") + service + QLatin1Char('/') + method);
    request.setHeader("Authorization", "Bearer " + voice.secrets().token(kRoomsIdentity, grants).toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = _timeout;
    const platform::http::ClientResponse answer = co_await _client.send(std::move(request));
    // The status is checked before the body is parsed, so a refusal with a plain-text or empty
    // body still becomes a PhoneError, such as "LiveKit ListRooms failed (503)".
    if (answer.status != 200) {
        throw PhoneError(
            refusalMessage(answer.body)
                .value_or(QStringLiteral("LiveKit %1 failed (%2)").arg(method).arg(answer.status)));
    }
    if (answer.body.isEmpty())
        co_return Json::object();
    const std::optional<Json> object = platform::parseJson(answer.body);
    if (!object || !object->is_object())
        throw PhoneError(QStringLiteral("LiveKit %1 gave an answer that is not a JSON object.").arg(method));
    co_return *object;
}

QCoro::Task<QString> LocalRooms::joinToken(bool canPublish, QString identity, QString name, QString room,
                                           bool canUpdateOwnMetadata, bool hidden) {
    VoiceEngine& voice = roomOrThrow();
    TokenGrants grants;
    grants.name = name;
    grants.room = room;
    grants.canPublish = canPublish;
    // Data follows the same switch as media: someone who joins only to listen can send neither.
    grants.canPublishData = canPublish;
    grants.canUpdateOwnMetadata = canUpdateOwnMetadata;
    grants.hidden = hidden;
    co_return voice.secrets().token(identity, grants);
}

QCoro::Task<void> LocalRooms::sendAgent(QString room, QString metadata) {
    Json body = Json::object();
    body["room"] = platform::toStdString(room);
    body["agent_name"] = "";
    body["metadata"] = platform::toStdString(metadata);
    co_await twirp(QStringLiteral("AgentDispatchService"), QStringLiteral("CreateDispatch"), std::move(body),
                   room);
}

QCoro::Task<bool> LocalRooms::roomExists(QString room) {
    Json body = Json::object();
    // The request names just this room, so a non-empty "rooms" list means it exists; a missing or
    // empty list, as in {}, means it does not.
    body["names"] = Json::array({platform::toStdString(room)});
    const Json answer =
        co_await twirp(QStringLiteral("RoomService"), QStringLiteral("ListRooms"), std::move(body), room);
    const auto rooms = answer.find("rooms");
    co_return rooms != answer.end() && rooms->is_array() && !rooms->empty();
}

QCoro::Task<void> LocalRooms::endCall(QString room) {
    // Checked first because twirp would throw StateError here. An engine that exists but is not
    // ready still gets the request sent.
    if (!_lookup || !_lookup())
        co_return;
    Json body = Json::object();
    body["room"] = platform::toStdString(room);
    co_await twirp(QStringLiteral("RoomService"), QStringLiteral("DeleteRoom"), std::move(body), room);
}

QString LocalRooms::url() const {
    // Only the main computer runs a media server; whether it is up plays no part in its address.
    roomOrThrow();
    QUrl address(_mediaUrl);
    address.setScheme(address.scheme() == QLatin1String("https") ? QStringLiteral("wss")
                                                                 : QStringLiteral("ws"));
    return address.toString();
}

std::optional<QString> LocalRooms::unavailableReason() const {
    const VoiceEngine* voice = _lookup ? _lookup() : nullptr;
    if (!voice)
        return noVoiceHere();
    // Unlike url(), this also asks whether the engine is running, so a stopped one has an address
    // and a reason at once.
    if (voice->ready())
        return std::nullopt;
    return QStringLiteral("Live voice isn’t running (Settings → Voice & hearing).");
}

} // namespace harlune
