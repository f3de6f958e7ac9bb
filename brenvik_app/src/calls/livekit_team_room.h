#pragma once

#include "brenvik_app/src/calls/team_room.h"

#include "platform/media/media_room.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace brenvik {

class LiveKitVideo;

// A team call's room on the real-time media server: the microphone on once connected, the video of a
// video call, and the call's data messages ("brenvik.call": {"state": "ringing"}, {"ended": code}).
class LiveKitTeamRoom final : public TeamRoom {
public:
    using RoomMaker = std::function<std::unique_ptr<platform::MediaRoom>()>;
    static inline const QString kDataTopic = QStringLiteral("brenvik.call");

    // Rooms from `makeRoom`; the platform's media client with its room options when empty.
    explicit LiveKitTeamRoom(RoomMaker makeRoom = {});
    ~LiveKitTeamRoom() override;

    QCoro::Task<void> connect(RoomEntry entry, bool video) override;
    QCoro::Task<void> teardown() override;

    bool hasRemoteParticipant() const override;
    bool ended() const override { return _ended; }
    bool ringing() const override { return _ringing; }
    std::optional<QString> endReason() const override { return _endReason; }
    CallVideo* video() const override;
    QCoro::Task<void> setMicrophoneEnabled(bool on) override;

private:
    void onData(const QByteArray& payload, const QString& topic);

    std::unique_ptr<platform::MediaRoom> _room;
    std::unique_ptr<platform::MediaRoomListener> _events{};
    std::unique_ptr<LiveKitVideo> _video{};
    bool _ended = false;
    bool _tornDown = false;
    bool _ringing = false;
    std::optional<QString> _endReason{};
};

} // namespace brenvik
