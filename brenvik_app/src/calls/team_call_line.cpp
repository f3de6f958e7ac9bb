/*
 * Carries placed calls from joining to leaving. join enters a call in _calls under its room name,
 * connects the media room and waits on a Joining, which changed settles from what the room
 * reports. leave moves the call from _calls to _ended, tells the listeners, then the service if
 * asked, and tears the room down. Coroutines here may outlive the line, so they hold the room
 * themselves and look at a QPointer before touching members after a wait.
 */
#include "brenvik_app/src/calls/team_call_line.h"

#include "brenvik_app/src/calls/calls_log.h"
#include "brenvik_app/src/calls/livekit_team_room.h"

#include "platform/async/wakeup.h"

#include <QPointer>

#include <utility>

namespace brenvik {

// A join's answer, decided once.
struct TeamCallLine::Joining {
    std::optional<bool> result{};
    // Set once the other side has been seen in the room. From then on an empty room means that
    // side left, not that it has yet to come.
    bool answered = false;
    platform::Wakeup decided{};

    // The first answer stands: after decide(true), the decide(false) of a later leave changes
    // nothing.
    void decide(bool value) {
        if (result)
            return;
        result = value;
        decided.wake();
    }
};

TeamCallLine::TeamCallLine(RoomFactory makeRoom, QObject* parent)
    : platform::Notifier(parent)
    , _makeRoom(makeRoom ? std::move(makeRoom)
                         : RoomFactory([] { return std::make_shared<LiveKitTeamRoom>(); })) {}

TeamCallLine::~TeamCallLine() {
    for (const Call& call : std::as_const(_calls)) {
        // The listener captures this, so it must not stay on a room that others may still hold.
        call.room->removeListener(call.listener);
        // A join still waiting answers false.
        call.joining->decide(false);
    }
}

QCoro::Task<bool> TeamCallLine::join(QString tenant, QString room, RoomEntry entry,
                                     std::shared_ptr<TeamCallsApi> api, bool video) {
    // A room joined again no longer counts as ended, and its old end reason goes with the entry.
    _ended.remove(room);
    const std::shared_ptr<TeamRoom> media = _makeRoom();
    if (const auto earlier = _calls.find(room); earlier != _calls.end()) {
        // The same room joined again: the earlier client goes.
        const std::shared_ptr<TeamRoom> old = earlier->room;
        // Removed before the tear-down, so the old room's last notices are not taken for changes
        // of the new call.
        old->removeListener(earlier->listener);
        earlier->joining->decide(false);
        _calls.erase(earlier);
        _work.start(old->teardown());
    }
    auto joining = std::make_shared<Joining>();

    Call call;
    call.api = std::move(api);
    call.room = media;
    call.tenant = tenant;
    call.joining = joining;
    // The room keeps the listener; a listener holding the room strongly would form a cycle and
    // keep it alive.
    const std::weak_ptr<TeamRoom> weakRoom = media;
    // The room's changes are followed after the join answered too: the other side may leave later.
    call.listener = media->addListener([this, room, weakRoom, joining] {
        if (const std::shared_ptr<TeamRoom> changedRoom = weakRoom.lock())
            changed(room, changedRoom, *joining);
    });
    const platform::Notifier::ListenerId listener = call.listener;
    // Entered before connecting, so that a hang-up or a notice during the connect finds the call.
    _calls.insert(room, std::move(call));

    QPointer<TeamCallLine> self(this);
    bool connected = false;
    try {
        auto connecting = media->connect(std::move(entry), video);
        co_await std::move(connecting);
        connected = true;
    } catch (...) {
        qCWarning(lcBrenvikCalls).noquote()
            << "[team call] joining failed: " + platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return false;
    if (!connected) {
        media->removeListener(listener);
        joining->decide(false);
        auto leaving = leave(room, media, true);
        co_await std::move(leaving);
        co_return false;
    }
    // The other side may have been in the room already, so its state is read once here without
    // waiting for a further notice.
    changed(room, media, *joining);
    // The result is looked at before each wait, since it may have been decided already.
    while (!joining->result)
        co_await joining->decided.wait();
    const bool answered = *joining->result;
    co_return answered && !self.isNull();
}

// Sorts a notice into three cases: the other side is there, the call is over, or neither. With
// nobody there yet and the room still open, as when the callee's device rings, the join keeps
// waiting and just the listeners hear of it.
void TeamCallLine::changed(const QString& name, const std::shared_ptr<TeamRoom>& room, Joining& joining) {
    if (room->hasRemoteParticipant() && !room->ended()) {
        joining.answered = true;
        joining.decide(true);
    } else if (room->ended() || joining.answered) {
        joining.decide(false);
        // The other side left a room that is still connected: the service hears this side ends too.
        _work.start(leave(name, room, !room->ended()));
    }
    notifyListeners();
}

QCoro::Task<void> TeamCallLine::leave(QString name, std::shared_ptr<TeamRoom> room, bool tellService) {
    const auto kept = _calls.find(name);
    // Repeated notices of one end, or a late one from a room since replaced, stop here, so a call
    // is left once.
    if (kept == _calls.end() || kept->room != room)
        co_return;
    // Copied because the erase destroys the entry, while its client and tenant are needed below.
    const Call call = *kept;
    _calls.erase(kept);
    // A join still waiting for the other side answers that it did not get through.
    call.joining->decide(false);
    // Stored before the listeners are told, so they already find the room ended and its reason.
    _ended.insert(name, room->endReason());
    QPointer<TeamCallLine> self(this);
    notifyListeners();
    if (tellService) {
        try {
            auto ending = call.api->end(call.tenant, name);
            co_await std::move(ending);
        } catch (...) {
            qCWarning(lcBrenvikCalls).noquote()
                << "[team call] ending failed: " + platform::failureMessage(std::current_exception());
        }
    }
    try {
        auto tearing = room->teardown();
        co_await std::move(tearing);
    } catch (...) {
    }
    // A leave that ran through at once may have started inside the room's own notice of its end: the room
    // goes on a later turn, once it is done telling its listeners.
    if (self) {
        auto keepRoom = [room] {};
        QMetaObject::invokeMethod(this, std::move(keepRoom), Qt::QueuedConnection);
    }
}

QCoro::Task<void> TeamCallLine::hangUp(QString room) {
    const auto kept = _calls.constFind(room);
    if (kept == _calls.cend())
        co_return;
    auto leaving = leave(room, kept->room, true);
    co_await std::move(leaving);
}

QCoro::Task<void> TeamCallLine::setMuted(QString room, bool muted) {
    const auto kept = _calls.find(room);
    if (kept == _calls.end())
        co_return;
    kept->muted = muted;
    // Held separately, as the entry may be erased while the microphone switch runs.
    const std::shared_ptr<TeamRoom> media = kept->room;
    auto switching = media->setMicrophoneEnabled(!muted);
    co_await std::move(switching);
}

bool TeamCallLine::isConnected(const QString& room) const {
    const auto kept = _calls.constFind(room);
    return kept != _calls.cend() && kept->room->hasRemoteParticipant() && !kept->room->ended();
}

bool TeamCallLine::isMuted(const QString& room) const {
    const auto kept = _calls.constFind(room);
    return kept != _calls.cend() && kept->muted;
}

bool TeamCallLine::hasEnded(const QString& room) const {
    return _ended.contains(room);
}

bool TeamCallLine::isRinging(const QString& room) const {
    const auto kept = _calls.constFind(room);
    return kept != _calls.cend() && kept->room->ringing();
}

std::optional<QString> TeamCallLine::endReason(const QString& room) const {
    // An unknown room and one that ended without a code both give none; hasEnded tells them apart.
    return _ended.value(room);
}

CallVideo* TeamCallLine::videoFor(const QString& room) const {
    const auto kept = _calls.constFind(room);
    return kept != _calls.cend() ? kept->room->video() : nullptr;
}

} // namespace brenvik
