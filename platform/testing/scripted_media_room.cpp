/*
 * Imitates a media room in memory, so that a test can stand in for both the server and the other
 * participants. The client hands the code under test thin room, listener and microphone objects,
 * while the state behind them is held through shared pointers and outlives them. Calls from the
 * code are recorded in that state and answered from its scripted failures and values, several of
 * them after waiting at a gate. In the other direction, the test changes the room's participants,
 * tracks or connection and the active listeners' handlers are called. Scripted values set on the
 * client reach a room when it is made.
 */
#include "platform/testing/scripted_media_room.h"

#include <QCoroSignal>

#include <algorithm>

namespace platform::testing {

namespace {

class ScriptedMicrophone final : public MicrophoneTrack {
public:
    explicit ScriptedMicrophone(std::shared_ptr<ScriptedMicrophoneState> state)
        : _state(std::move(state)) {}

    // Completes at once, without a gate or a scripted failure; the mark stays readable in the
    // shared state after the track object is gone.
    QCoro::Task<void> stop() override {
        _state->stopped = true;
        co_return;
    }

    const std::shared_ptr<ScriptedMicrophoneState>& state() const { return _state; }

private:
    std::shared_ptr<ScriptedMicrophoneState> _state;
};

class ScriptedListener final : public MediaRoomListener {
public:
    ScriptedListener(std::shared_ptr<ScriptedMediaRoom> room,
                     std::shared_ptr<ScriptedMediaRoom::Listening> entry)
        : _room(std::move(room))
        , _entry(std::move(entry)) {}
    // Dropping the listener without dispose() silences it too, but listenersDisposed is not
    // raised, so a test can tell the two apart.
    ~ScriptedListener() override { _entry->active = false; }

    // Repeated calls are harmless: the second finds the entry inactive and returns, so two calls
    // raise listenersDisposed by one.
    QCoro::Task<void> dispose() override {
        // Copies in the coroutine's own frame, because the listener may be destroyed while
        // dispose() is held at the gate. The other gated operations copy _room for the same
        // reason.
        auto room = _room;
        auto entry = _entry;
        if (!entry->active)
            co_return;
        // Cleared before the gate, so that no event reaches the handlers while the disposal is
        // still waiting; the count goes up after it.
        entry->active = false;
        co_await room->listenerDisposeGate.pass();
        ++room->listenersDisposed;
    }

private:
    std::shared_ptr<ScriptedMediaRoom> _room;
    std::shared_ptr<ScriptedMediaRoom::Listening> _entry;
};

// The object the code under test holds; the scripted state stays with the client for the test to read.
class ScriptedRoomClient final : public MediaRoom {
public:
    explicit ScriptedRoomClient(std::shared_ptr<ScriptedMediaRoom> room)
        : _room(std::move(room)) {}
    ~ScriptedRoomClient() override { _room->released = true; }

    // The address, token and count are recorded before the gate, so a test can read them while the
    // connect is held. The scripted failure comes before the check for a disconnect, and a connect
    // that throws leaves the connected state and participants as they were.
    QCoro::Task<void> connect(QString url, QString token) override {
        auto room = _room;
        room->url = url;
        room->token = token;
        ++room->connects;
        // Compares counts rather than a flag, so an earlier disconnect does not matter. With
        // disconnects at 1 beforehand, a disconnect during the wait makes it 2 and this connect
        // throws.
        const int disconnectsBefore = room->disconnects;
        co_await room->connectGate.pass();
        if (room->connectFailure)
            std::rethrow_exception(room->connectFailure);
        if (room->disconnects != disconnectsBefore)
            throw MediaError(QStringLiteral("the client disconnected while connecting"),
                             MediaFailure::connect);
        room->connected = true;
        room->participants = room->participantsOnConnect;
        room->local = room->localOnConnect;
    }

    // The room counts as disconnected before the gate, so isConnected() is already false while the
    // call is held and stays false when disconnectFailure is thrown.
    QCoro::Task<void> disconnect() override {
        auto room = _room;
        ++room->disconnects;
        room->connected = false;
        room->local.reset();
        co_await room->disconnectGate.pass();
        if (room->disconnectFailure)
            std::rethrow_exception(room->disconnectFailure);
    }

    void dispose() override { _room->disposed = true; }

    std::unique_ptr<MediaRoomListener> listen(MediaRoomHandlers handlers) override {
        auto entry = std::make_shared<ScriptedMediaRoom::Listening>();
        entry->handlers = std::move(handlers);
        // Entries stay in the room's list after disposal; the active flag decides whether they are
        // still told anything.
        _room->listeners.push_back(entry);
        ++_room->listenersMade;
        return std::make_unique<ScriptedListener>(_room, entry);
    }

    bool isConnected() const override { return _room->connected; }
    QList<MediaParticipant> remoteParticipants() const override {
        // The room's list is not emptied by a disconnect, so it is hidden here instead.
        if (!_room->connected)
            return {};
        return QList<MediaParticipant>(_room->participants.begin(), _room->participants.end());
    }
    std::optional<LocalParticipantState> localParticipant() const override { return _room->local; }

    QCoro::Task<void> publishMicrophone(MicrophoneTrack& track) override {
        auto room = _room;
        auto* scripted = dynamic_cast<ScriptedMicrophone*>(&track);
        // Taken before the gate, since the track is held by reference and may be gone after the
        // wait. A track of another class gives null and is published without being marked.
        auto state = scripted ? scripted->state() : nullptr;
        co_await room->publishGate.pass();
        if (room->publishFailure)
            std::rethrow_exception(room->publishFailure);
        if (state)
            state->published = true;
    }

    QCoro::Task<void> setMicrophoneEnabled(bool on) override {
        // Recorded before the failure is thrown, so a failed switch still shows up as an attempt.
        // setAttributes and performRpc keep the same order.
        _room->microphoneSwitches.push_back(on);
        if (_room->switchFailure)
            std::rethrow_exception(_room->switchFailure);
        co_return;
    }

    QCoro::Task<void> setAttributes(QMap<QString, QString> attributes) override {
        _room->attributes.push_back(attributes);
        if (_room->attributesFailure)
            std::rethrow_exception(_room->attributesFailure);
        co_return;
    }

    QCoro::Task<void> sendData(QByteArray payload, QString topic, bool reliable) override {
        // Here the failure comes first, so `sent` holds just the payloads that went through.
        if (_room->sendFailure)
            std::rethrow_exception(_room->sendFailure);
        _room->sent.push_back(SentData{payload, topic, reliable});
        co_return;
    }

    QCoro::Task<QString> performRpc(QString destination, QString method, QString payload,
                                    std::chrono::milliseconds timeout) override {
        // The timeout is recorded for the test to check; no waiting is done with it.
        _room->rpcCalls.push_back(ScriptedRpcCall{destination, method, payload, timeout});
        if (_room->rpcFailure)
            std::rethrow_exception(_room->rpcFailure);
        // A copy: co_return would move the room's answer out of it, leaving the next call none.
        QString answer = _room->rpcAnswer;
        co_return answer;
    }

    QCoro::Task<void> setCameraEnabled(bool on, CameraCaptureOptions options) override {
        auto room = _room;
        room->cameraSwitches.push_back(ScriptedCameraSwitch{on, options});
        co_await room->cameraGate.pass();
        if (room->cameraFailure)
            std::rethrow_exception(room->cameraFailure);
        // Asked after the gate, so a disconnect made while the switch was held makes it fail.
        if (!room->connected)
            throw MediaError(QStringLiteral("not connected to the room"), MediaFailure::publish);
        // A track, once made, is kept and muted or unmuted. Its position and size come from the
        // first switch on; later options are recorded in cameraSwitches but do not change it.
        // Switching off before any track exists makes none.
        if (room->camera) {
            room->camera->muted = !on;
        } else if (on) {
            room->camera =
                LocalCameraTrack{QStringLiteral("TR_local_camera"), false, options.position, options.size};
        }
    }

    std::optional<LocalCameraTrack> localCameraTrack() const override { return _room->camera; }

    QCoro::Task<CameraPosition> switchCamera() override {
        auto room = _room;
        ++room->cameraFlips;
        // The same gate as setCameraEnabled, so closing it holds both operations.
        co_await room->cameraGate.pass();
        if (room->cameraFlipFailure)
            std::rethrow_exception(room->cameraFlipFailure);
        if (!room->camera)
            throw MediaError(QStringLiteral("there is no camera track to switch"));
        room->camera->position =
            room->camera->position == CameraPosition::front ? CameraPosition::back : CameraPosition::front;
        co_return room->camera->position;
    }

    // A track without a picture gives a null QImage.
    QImage latestFrame(const QString& trackSid) const override { return _room->frames.value(trackSid); }

private:
    std::shared_ptr<ScriptedMediaRoom> _room;
};

// Calls `call` for each listener still active when its turn comes (one may dispose another meanwhile).
template <typename Call>
void tellListeners(ScriptedMediaRoom& room, Call call) {
    // A copy, since a handler may call listen() and grow the room's list during the loop. A
    // listener added that way hears nothing of the current event.
    const auto listeners = room.listeners;
    for (const auto& entry : listeners) {
        if (entry->active)
            call(entry->handlers);
    }
}

} // namespace

void ScriptedGate::open() {
    // Cleared before the signal, so a caller that is woken and comes to the gate again passes
    // straight through.
    _closed = false;
    emit opened();
}

QCoro::Task<void> ScriptedGate::pass() {
    if (!_closed)
        co_return;
    ++_waiting;
    // One signal frees the waiter without another look at the flag: a gate opened and closed again
    // at once still lets through those who were waiting.
    co_await qCoro(this, &ScriptedGate::opened);
    --_waiting;
}

// Adds the participant silently; arrive() is the one that tells the listeners.
void ScriptedMediaRoom::join(const MediaParticipant& participant) {
    participants.push_back(participant);
}

void ScriptedMediaRoom::arrive(const MediaParticipant& participant) {
    join(participant);
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.participantConnected)
            handlers.participantConnected(participant);
    });
}

namespace {

// Gives the first match, or null. The pointer points into the vector and is invalid once
// participants are added or removed.
MediaParticipant* scriptedParticipant(std::vector<MediaParticipant>& participants, const QString& identity) {
    for (MediaParticipant& participant : participants) {
        if (participant.identity == identity)
            return &participant;
    }
    return nullptr;
}

} // namespace

void ScriptedMediaRoom::publishVideo(const QString& identity, const MediaTrackPublication& track) {
    MediaParticipant* participant = scriptedParticipant(participants, identity);
    if (!participant)
        return;
    participant->videoTracks.append(track);
    // A copy made after the append, so it includes the new track. Handlers get this copy because
    // they may change the participants and leave the pointer dangling.
    const MediaParticipant now = *participant;
    if (!track.subscribed)
        return;
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.trackSubscribed)
            handlers.trackSubscribed(now, track);
    });
}

void ScriptedMediaRoom::changeVideo(const QString& identity, const MediaTrackPublication& track) {
    MediaParticipant* participant = scriptedParticipant(participants, identity);
    if (!participant)
        return;
    for (MediaTrackPublication& kept : participant->videoTracks) {
        if (kept.sid != track.sid)
            continue;
        // Puts the new state in place and keeps the old one, and the difference decides who is
        // told. Going from unmuted to muted with the same subscription calls trackMuted alone;
        // when both differ, the mute handler comes first.
        const MediaTrackPublication was = std::exchange(kept, track);
        const MediaParticipant now = *participant;
        tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
            if (was.muted != track.muted) {
                const auto& told = track.muted ? handlers.trackMuted : handlers.trackUnmuted;
                if (told)
                    told(now, track);
            }
            if (was.subscribed != track.subscribed) {
                const auto& told = track.subscribed ? handlers.trackSubscribed : handlers.trackUnsubscribed;
                if (told)
                    told(now, track);
            }
        });
        // Has to leave the loop here, because the handlers may have changed the very list it
        // walks.
        return;
    }
}

void ScriptedMediaRoom::unpublishVideo(const QString& identity, const QString& sid) {
    MediaParticipant* participant = scriptedParticipant(participants, identity);
    if (!participant)
        return;
    for (qsizetype at = 0; at < participant->videoTracks.size(); ++at) {
        if (participant->videoTracks[at].sid != sid)
            continue;
        // Taken out before the copy below, so the listeners see a participant who no longer has
        // the track, with the removed track beside it.
        const MediaTrackPublication gone = participant->videoTracks.takeAt(at);
        const MediaParticipant now = *participant;
        if (!gone.subscribed)
            return;
        tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
            if (handlers.trackUnsubscribed)
                handlers.trackUnsubscribed(now, gone);
        });
        return;
    }
}

void ScriptedMediaRoom::showFrame(const QString& sid, const QImage& picture) {
    // Stored before the listeners are told: they receive just the sid and can fetch the picture
    // through latestFrame().
    frames.insert(sid, picture);
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.frameReceived)
            handlers.frameReceived(sid);
    });
}

void ScriptedMediaRoom::leave(const QString& identity) {
    const auto found = std::find_if(participants.begin(), participants.end(),
                                    [&](const MediaParticipant& p) { return p.identity == identity; });
    if (found == participants.end())
        return;
    // Copied first, as erase() invalidates the iterator.
    const MediaParticipant left = *found;
    participants.erase(found);
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.participantDisconnected)
            handlers.participantDisconnected(left);
    });
}

// Tells no listener; the code sees the new level the next time it asks for remoteParticipants().
void ScriptedMediaRoom::setAudio(const QString& identity, double level, bool speaking) {
    for (MediaParticipant& participant : participants) {
        if (participant.identity == identity) {
            participant.audioLevel = level;
            participant.speaking = speaking;
        }
    }
}

void ScriptedMediaRoom::receive(const QByteArray& payload, const QString& topic, const QString& identity) {
    std::optional<MediaParticipant> from;
    for (const MediaParticipant& participant : participants) {
        if (participant.identity == identity)
            from = participant;
    }
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.dataReceived)
            handlers.dataReceived(payload, topic, from);
    });
}

// Passes the values on without storing them in the room's participants.
void ScriptedMediaRoom::changeAttributes(const MediaParticipant& participant,
                                         const QMap<QString, QString>& current) {
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.attributesChanged)
            handlers.attributesChanged(participant, current);
    });
}

void ScriptedMediaRoom::transcribe(const MediaTranscription& message) {
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.transcriptionReceived)
            handlers.transcriptionReceived(message);
    });
}

// Does not count as a disconnect by the code: `disconnects` stays the same, so a connect held at
// its gate is not failed by it. The flag falls first, so handlers already see isConnected() as
// false.
void ScriptedMediaRoom::drop() {
    connected = false;
    tellListeners(*this, [&](const MediaRoomHandlers& handlers) {
        if (handlers.roomDisconnected)
            handlers.roomDisconnected();
    });
}

ScriptedMediaClient::ScriptedMediaClient() = default;
ScriptedMediaClient::~ScriptedMediaClient() = default;

std::unique_ptr<MediaRoom> ScriptedMediaClient::makeRoom() {
    return std::make_unique<ScriptedRoomClient>(makeScripted());
}

std::unique_ptr<MediaRoom> ScriptedMediaClient::makeRoomWith(MediaRoomOptions options) {
    auto room = makeScripted();
    room->options = options;
    return std::make_unique<ScriptedRoomClient>(room);
}

// Copies the script as it stands now; changing the client later does not alter rooms already made.
// A held room has its own closed gate, so the test frees it through that room, not through the
// client.
std::shared_ptr<ScriptedMediaRoom> ScriptedMediaClient::makeScripted() {
    auto room = std::make_shared<ScriptedMediaRoom>();
    room->participantsOnConnect = participantsOnConnect;
    room->localOnConnect = localOnConnect;
    room->connectFailure = connectFailure;
    room->publishFailure = publishFailure;
    room->attributesFailure = attributesFailure;
    if (holdConnect)
        room->connectGate.close();
    if (holdPublish)
        room->publishGate.close();
    _rooms.push_back(room);
    return room;
}

QCoro::Task<std::unique_ptr<MicrophoneTrack>>
ScriptedMediaClient::makeMicrophoneTrack(MicrophoneOptions options) {
    co_await microphoneGate.pass();
    // Read after the gate, so a test can still set the failure while the call is held. A failed
    // call adds nothing to microphones().
    if (microphoneFailure)
        std::rethrow_exception(microphoneFailure);
    auto state = std::make_shared<ScriptedMicrophoneState>();
    state->options = options;
    _microphones.push_back(state);
    co_return std::make_unique<ScriptedMicrophone>(state);
}

} // namespace platform::testing

#include "moc_scripted_media_room.cpp"
