#pragma once

#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_remote_ui/model/call_line.h"

#include "platform/async/owned_work.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class TeamRoom;

// The line of team calls: one media room per call this device placed, kept from joining until this side
// or the other leaves; then only the end-reason code the room received is kept. Listeners are told of
// every change of any call's room.
class TeamCallLine final : public platform::Notifier, public CallLine {
public:
    using RoomFactory = std::function<std::shared_ptr<TeamRoom>()>;

    // Rooms from `makeRoom`; a LiveKitTeamRoom on the platform's media client when empty.
    explicit TeamCallLine(RoomFactory makeRoom = {}, QObject* parent = nullptr);
    ~TeamCallLine() override;

    // True once the other side is in the room; false when joining fails or the room ends first. `api`
    // (the client that placed the call) is told when this side ends the call.
    QCoro::Task<bool> join(QString tenant, QString room, RoomEntry entry, std::shared_ptr<TeamCallsApi> api,
                           bool video);

    platform::Notifier::ListenerId addListener(platform::Notifier::Listener listener) override {
        return platform::Notifier::addListener(std::move(listener));
    }
    void removeListener(platform::Notifier::ListenerId id) override {
        platform::Notifier::removeListener(id);
    }

    bool isConnected(const QString& room) const override;
    bool isMuted(const QString& room) const override;
    bool hasEnded(const QString& room) const override;
    bool isRinging(const QString& room) const override;
    std::optional<QString> endReason(const QString& room) const override;
    CallVideo* videoFor(const QString& room) const override;
    std::optional<QString> notice(const QString&) const override { return std::nullopt; }
    QCoro::Task<void> setMuted(QString room, bool muted) override;
    QCoro::Task<void> hangUp(QString room) override;

private:
    struct Joining;
    struct Call {
        std::shared_ptr<TeamCallsApi> api{};
        bool muted = false;
        std::shared_ptr<TeamRoom> room{};
        QString tenant{};
        platform::Notifier::ListenerId listener = 0;
        std::shared_ptr<Joining> joining{};
    };

    void changed(const QString& name, const std::shared_ptr<TeamRoom>& room, Joining& joining);
    // Only while the kept call of that name is this very room.
    QCoro::Task<void> leave(QString name, std::shared_ptr<TeamRoom> room, bool tellService);

    RoomFactory _makeRoom;
    QHash<QString, Call> _calls{};
    QHash<QString, std::optional<QString>> _ended{};
    // Last: the leaves and tear-downs under way end before the rest of the line goes.
    platform::OwnedWork _work;
};

} // namespace brenvik
