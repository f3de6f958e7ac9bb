#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// What the engine's pages do with the media rooms of calls, talks and rings, wherever the media server
// runs: join a room, send the voice agent in, ask whether a room exists, end a call by deleting its room.
class CallRoomsApi {
public:
    virtual ~CallRoomsApi() = default;

    // An access token to join `room` as `identity`, shown as `name`. Listening in uses `hidden`; taking a
    // call over uses `canUpdateOwnMetadata`.
    [[nodiscard]] virtual QCoro::Task<QString> joinToken(bool canPublish, QString identity, QString name,
                                                         QString room, bool canUpdateOwnMetadata = false,
                                                         bool hidden = false) = 0;
    // Dispatches the voice agent into `room` with `metadata`.
    [[nodiscard]] virtual QCoro::Task<void> sendAgent(QString room, QString metadata) = 0;
    [[nodiscard]] virtual QCoro::Task<bool> roomExists(QString room) = 0;
    // Deletes the room, which ends the call for everyone in it.
    [[nodiscard]] virtual QCoro::Task<void> endCall(QString room) = 0;
    // The media server's address that room clients connect to ("ws://...").
    virtual QString url() const = 0;
    // Nullopt when live voice runs; otherwise the reason to show.
    virtual std::optional<QString> unavailableReason() const = 0;
};

} // namespace harlune
