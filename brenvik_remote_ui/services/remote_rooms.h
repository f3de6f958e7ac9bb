#pragma once

#include "harlune_core/services/phone/call_rooms_api.h"

#include <QString>

namespace brenvik {

class RemoteLink;

// The media rooms of the engine's calls over the link ("callRooms."); what it knows of the media server
// comes from the state's "rooms".
class RemoteRooms : public harlune::CallRoomsApi {
public:
    // Until the first state arrives.
    static QString connectingText();

    explicit RemoteRooms(RemoteLink& link)
        : _link(link) {}

    QCoro::Task<QString> joinToken(bool canPublish, QString identity, QString name, QString room,
                                   bool canUpdateOwnMetadata = false, bool hidden = false) override;
    QCoro::Task<void> sendAgent(QString room, QString metadata) override;
    QCoro::Task<bool> roomExists(QString room) override;
    QCoro::Task<void> endCall(QString room) override;
    // The state's "rooms"."notReady".
    std::optional<QString> unavailableReason() const override;
    // The media server's address for clients; empty while unknown.
    QString url() const override;

private:
    RemoteLink& _link;
};

} // namespace brenvik
