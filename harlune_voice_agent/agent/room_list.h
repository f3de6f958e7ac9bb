#pragma once

#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace platform::http {
class HttpClient;
}

namespace harlune::voice {

// The media server turned the agent's listing down or could not be reached.
class RoomListError : public platform::UserError {
public:
    RoomListError(QString message, bool refused)
        : platform::UserError(std::move(message))
        , _refused(refused) {}

    // The server answered and refused the agent's key: trying again will not help.
    bool refused() const { return _refused; }

private:
    bool _refused = false;
};

// A room as the media server lists it.
struct ListedRoom {
    QString name;
    int participants = 0;
};

// The media server's rooms, from its room service ("livekit.RoomService/ListRooms") with a token that may
// list rooms.
QCoro::Task<QList<ListedRoom>> listRooms(platform::http::HttpClient& http, QString serverUrl, QString token);

} // namespace harlune::voice
