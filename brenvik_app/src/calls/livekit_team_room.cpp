/*
 * Joins one media room for a team call, switches the microphone on, starts the video when asked,
 * and turns room events and data messages into flags that listeners read after a notification. A
 * connect passes through several waits, and a teardown, a disconnection or the destruction of the
 * object can come during any of them, so the flags and a guarded pointer are tested again after
 * the waits. Teardown goes in a fixed order: video, listener, then the room.
 */
#include "brenvik_app/src/calls/livekit_team_room.h"

#include "brenvik_app/src/calls/livekit_video.h"

#include "platform/json/json.h"

#include <QPointer>

#include <utility>

namespace brenvik {

namespace {

// Lets a listener go after its room's owner has gone; the listener runs no handler once this began.
QCoro::Task<void> disposeTeamRoomEvents(std::unique_ptr<platform::MediaRoomListener> events) {
    try {
        auto disposing = events->dispose();
        co_await std::move(disposing);
    } catch (...) {
    }
}

} // namespace

LiveKitTeamRoom::LiveKitTeamRoom(RoomMaker makeRoom)
    : _room(makeRoom ? makeRoom() : platform::makeMediaClient()->makeRoomWith(platform::MediaRoomOptions{})) {
}

LiveKitTeamRoom::~LiveKitTeamRoom() {
    _ended = true;
    // The task owns the listener and is not awaited, so it can finish after this object has gone.
    if (_events)
        disposeTeamRoomEvents(std::move(_events));
    // The video holds a reference to the room, so it has to go before the room is disposed of.
    _video.reset();
    if (!_tornDown)
        _room->dispose();
}

QCoro::Task<void> LiveKitTeamRoom::connect(RoomEntry entry, bool video) {
    // Becomes null when this object is destroyed during a wait; it must be tested before a member
    // is touched again.
    QPointer<LiveKitTeamRoom> self(this);
    platform::MediaRoomHandlers handlers;
    handlers.participantConnected = [this](platform::MediaParticipant) { notifyListeners(); };
    handlers.trackSubscribed = [this](platform::MediaParticipant, platform::MediaTrackPublication) {
        notifyListeners();
    };
    handlers.trackUnsubscribed = [this](platform::MediaParticipant, platform::MediaTrackPublication) {
        notifyListeners();
    };
    handlers.participantDisconnected = [this](platform::MediaParticipant) {
        // Once the room itself has gone, its disconnection says so.
        if (!_tornDown && _room->isConnected())
            notifyListeners();
    };
    handlers.dataReceived = [this](QByteArray payload, QString topic,
                                   std::optional<platform::MediaParticipant>) { onData(payload, topic); };
    handlers.roomDisconnected = [this] {
        // Set before the notification, so that listeners already read ended() as true.
        _ended = true;
        notifyListeners();
    };
    // Listening starts before the connect, so that events arriving while it runs are not missed.
    _events = _room->listen(std::move(handlers));

    auto connecting = _room->connect(entry.url, entry.token);
    co_await std::move(connecting);
    // A teardown or disconnection during the connect has set _ended; going on would open the
    // microphone for a call that is over.
    if (!self || _ended)
        co_return;
    auto microphone = _room->setMicrophoneEnabled(true);
    co_await std::move(microphone);
    if (!self || _ended || !video)
        co_return;
    _video = std::make_unique<LiveKitVideo>(*_room);
    _video->changes().addListener([this] { notifyListeners(); });
    LiveKitVideo* made = _video.get();
    auto starting = made->start();
    co_await std::move(starting);
    // A teardown moves _video out while start() waits. The pointers then differ, and `made` may
    // already be freed, so it is compared but not used.
    if (!self || _video.get() != made)
        co_return;
    auto camera = made->setCameraOn(true);
    co_await std::move(camera);
}

QCoro::Task<void> LiveKitTeamRoom::teardown() {
    // A second call returns at once and does not wait for the first to finish.
    if (_tornDown)
        co_return;
    _tornDown = true;
    // Makes a connect() still under way stop after its current wait.
    _ended = true;
    QPointer<LiveKitTeamRoom> self(this);
    if (std::unique_ptr<LiveKitVideo> video = std::move(_video)) {
        try {
            auto disposing = video->dispose();
            co_await std::move(disposing);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    // The listener goes before the disconnect, so leaving on our own side does not come back as a
    // roomDisconnected event.
    if (std::unique_ptr<platform::MediaRoomListener> events = std::move(_events)) {
        auto disposing = disposeTeamRoomEvents(std::move(events));
        co_await std::move(disposing);
    }
    if (!self)
        co_return;
    try {
        auto leaving = _room->disconnect();
        co_await std::move(leaving);
    } catch (...) {
    }
    // The client object itself stays until this room goes: a connect may still be running inside it.
    if (self)
        _room->dispose();
}

bool LiveKitTeamRoom::hasRemoteParticipant() const {
    return !_tornDown && !_room->remoteParticipants().isEmpty();
}

CallVideo* LiveKitTeamRoom::video() const {
    return _video.get();
}

QCoro::Task<void> LiveKitTeamRoom::setMicrophoneEnabled(bool on) {
    if (_tornDown)
        co_return;
    auto switching = _room->setMicrophoneEnabled(on);
    co_await std::move(switching);
}

void LiveKitTeamRoom::onData(const QByteArray& payload, const QString& topic) {
    if (topic != kDataTopic)
        return;
    const std::optional<Json> message = platform::parseJson(payload);
    if (!message || !message->is_object())
        return;
    // The code is just kept, without a notification: after {"ended": "busy"} endReason() is "busy"
    // while ended() stays false until the room disconnects or is torn down.
    if (const auto ended = message->find("ended"); ended != message->end() && ended->is_string())
        _endReason = QString::fromStdString(ended->get<std::string>());
    // Listeners hear of ringing once; a repeated message changes nothing.
    if (const auto state = message->find("state"); state != message->end() && state->is_string() &&
                                                   state->get<std::string>() == "ringing" && !_ringing) {
        _ringing = true;
        notifyListeners();
    }
}

} // namespace brenvik
