/*
 * Asks the media server for its rooms with one HTTP POST and turns the JSON answer into names and
 * participant counts. Failures leave as RoomListError, whose flag tells a refused key from every
 * other trouble, and VoiceAgent::run() ends on the first and polls again on the second. An object
 * without a "rooms" array is no failure: it gives an empty list.
 */
#include "harlune_voice_agent/agent/room_list.h"

#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QUrl>

namespace harlune::voice {

namespace {
constexpr std::chrono::milliseconds kListTimeout{3'000};
}

QCoro::Task<QList<ListedRoom>> listRooms(platform::http::HttpClient& http, QString serverUrl, QString token) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(serverUrl + QStringLiteral("/twirp/livekit.RoomService/ListRooms"));
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.body = "{}";
    request.timeout = kListTimeout;
    request.maxBodyBytes = 4 * 1024 * 1024;
    platform::http::ClientResponse response;
    try {
        auto sending = http.send(request);
        response = co_await std::move(sending);
    } catch (const std::exception&) {
        throw RoomListError(QStringLiteral("The media server could not be reached."), false);
    }
    if (response.status == 401 || response.status == 403)
        throw RoomListError(
            QStringLiteral("The media server refused the agent's key (status %1).").arg(response.status),
            true);
    // Parsed before the status is looked at, so an error page that is not JSON and a JSON body
    // with status 500 end in the same error.
    const std::optional<Json> answer = platform::parseJson(response.body);
    if (response.status != 200 || !answer || !answer->is_object())
        throw RoomListError(QStringLiteral("The media server's room list could not be read (status %1).")
                                .arg(response.status),
                            false);
    QList<ListedRoom> rooms;
    const Json& listed = platform::fields::member(*answer, "rooms");
    if (!listed.is_array())
        co_return rooms;
    for (const Json& room : listed) {
        ListedRoom entry;
        entry.name = platform::fields::textForm(platform::fields::member(room, "name"));
        entry.participants =
            int(platform::fields::truncatedInteger(platform::fields::member(room, "num_participants")));
        // Rooms are told apart by name alone from here on, so an entry without one is dropped.
        if (!entry.name.isEmpty())
            rooms.append(entry);
    }
    co_return rooms;
}

} // namespace harlune::voice
