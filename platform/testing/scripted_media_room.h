#pragma once

#include "platform/media/media_room.h"

#include <QImage>
#include <QMap>
#include <QObject>

#include <exception>
#include <memory>
#include <vector>

namespace platform::testing {

// A point a scripted operation passes: open by default; while closed, callers wait there until the test
// opens it, so that a test can act while an operation is under way.
class ScriptedGate : public QObject {
    Q_OBJECT
public:
    void close() { _closed = true; }
    void open();
    bool isClosed() const { return _closed; }
    // Callers waiting at the gate now.
    int waiting() const { return _waiting; }

    QCoro::Task<void> pass();

signals:
    void opened();

private:
    bool _closed = false;
    int _waiting = 0;
};

// What happened to one microphone track the client made.
struct ScriptedMicrophoneState {
    MicrophoneOptions options{};
    bool stopped = false;
    bool published = false;
};

struct SentData {
    QByteArray payload;
    QString topic;
    bool reliable = false;
};

// One switch of the camera the code asked for.
struct ScriptedCameraSwitch {
    bool on = false;
    CameraCaptureOptions options{};
};

struct ScriptedRpcCall {
    QString destination;
    QString method;
    QString payload;
    std::chrono::milliseconds timeout{0};
};

// One room client: the test scripts its answers, moves its participants and reads what the code under
// test did with it. It outlives the client object the code holds, so a test can check it after disposal.
class ScriptedMediaRoom {
public:
    // Scripted answers: a failure thrown by the operation (after its gate), none by default.
    std::exception_ptr connectFailure;
    std::exception_ptr publishFailure;
    std::exception_ptr attributesFailure;
    std::exception_ptr sendFailure;
    std::exception_ptr disconnectFailure;
    // What a remote procedure call answers or throws.
    std::exception_ptr rpcFailure;
    QString rpcAnswer;
    // Switching the local microphone on or off.
    std::exception_ptr switchFailure;
    // Switching the camera on or off, and moving it to the other camera.
    std::exception_ptr cameraFailure;
    std::exception_ptr cameraFlipFailure;
    ScriptedGate cameraGate;
    ScriptedGate connectGate;
    ScriptedGate publishGate;
    ScriptedGate disconnectGate;
    ScriptedGate listenerDisposeGate;
    // Who is in the room once connected.
    std::vector<MediaParticipant> participantsOnConnect;
    LocalParticipantState localOnConnect{};

    // What the code did.
    QString url;
    QString token;
    int connects = 0;
    int disconnects = 0;
    bool disposed = false;
    // The code's client object is gone.
    bool released = false;
    int listenersMade = 0;
    int listenersDisposed = 0;
    std::vector<QMap<QString, QString>> attributes;
    std::vector<SentData> sent;
    std::vector<ScriptedRpcCall> rpcCalls;
    std::vector<bool> microphoneSwitches;
    std::vector<ScriptedCameraSwitch> cameraSwitches;
    int cameraFlips = 0;
    // What the room was made with; none when made without options.
    std::optional<MediaRoomOptions> options;

    // The room's side.
    bool connected = false;
    std::vector<MediaParticipant> participants;
    std::optional<LocalParticipantState> local;
    // This side's camera track once the code switched it on.
    std::optional<LocalCameraTrack> camera;
    // The newest picture of each track.
    QMap<QString, QImage> frames;

    void join(const MediaParticipant& participant);
    // Joins and tells the listeners.
    void arrive(const MediaParticipant& participant);
    // A participant publishes a video track (subscribed ones are told as subscribed), changes one of its
    // tracks in place (told as muted, unmuted, subscribed or unsubscribed), or takes one away.
    void publishVideo(const QString& identity, const MediaTrackPublication& track);
    void changeVideo(const QString& identity, const MediaTrackPublication& track);
    void unpublishVideo(const QString& identity, const QString& sid);
    // A new picture of a track, told to the listeners.
    void showFrame(const QString& sid, const QImage& picture);
    // Takes the participant out and tells the listeners.
    void leave(const QString& identity);
    void setAudio(const QString& identity, double level, bool speaking);
    // From a participant in the room, or from nobody known when `identity` names none.
    void receive(const QByteArray& payload, const QString& topic, const QString& identity);
    // A participant's attributes as they now are, told to the listeners.
    void changeAttributes(const MediaParticipant& participant, const QMap<QString, QString>& current);
    void transcribe(const MediaTranscription& message);
    // The server ends the room: disconnected, and the listeners told.
    void drop();

    // Active listeners: made and not yet disposed.
    int activeListeners() const { return listenersMade - listenersDisposed; }

    struct Listening {
        MediaRoomHandlers handlers;
        bool active = true;
    };
    std::vector<std::shared_ptr<Listening>> listeners;
};

// A media client whose rooms and microphones the test scripts. Each room made is scripted from `next`
// (which the test may set before the code asks) and kept in rooms().
class ScriptedMediaClient : public MediaClient {
public:
    ScriptedMediaClient();
    ~ScriptedMediaClient() override;

    // Copied into each room when it is made (participants, failures; gates stay open).
    std::vector<MediaParticipant> participantsOnConnect;
    LocalParticipantState localOnConnect{};
    // Failures of the rooms' operations, for every room made from now on.
    std::exception_ptr connectFailure;
    std::exception_ptr publishFailure;
    std::exception_ptr attributesFailure;
    // Making a microphone track: fails with this, after passing the gate.
    std::exception_ptr microphoneFailure;
    ScriptedGate microphoneGate;
    // Close to hold the connect of every room made from now on at its own gate.
    bool holdConnect = false;
    bool holdPublish = false;

    std::unique_ptr<MediaRoom> makeRoom() override;
    std::unique_ptr<MediaRoom> makeRoomWith(MediaRoomOptions options) override;
    QCoro::Task<std::unique_ptr<MicrophoneTrack>> makeMicrophoneTrack(MicrophoneOptions options) override;

    const std::vector<std::shared_ptr<ScriptedMediaRoom>>& rooms() const { return _rooms; }
    // The last room made; null before any.
    ScriptedMediaRoom* lastRoom() const { return _rooms.empty() ? nullptr : _rooms.back().get(); }
    const std::vector<std::shared_ptr<ScriptedMicrophoneState>>& microphones() const { return _microphones; }

private:
    std::vector<std::shared_ptr<ScriptedMediaRoom>> _rooms;
    std::shared_ptr<ScriptedMediaRoom> makeScripted();
    std::vector<std::shared_ptr<ScriptedMicrophoneState>> _microphones;
};

} // namespace platform::testing
