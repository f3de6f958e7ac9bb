#pragma once

#include "platform/json/json.h"
#include "tools/standins/media_room/participant_audio.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QWebSocket;

namespace standin {

class ScriptedVoice;

// A video or audio track a participant published; kept after it is taken away, for the report.
struct RoomTrack {
    QString sid;
    // "video" or "audio".
    QString kind = QStringLiteral("video");
    int width = 0;
    int height = 0;
    bool muted = false;
    bool published = true;
    // Frames passed on to the others, dropped over the rate limit, and refused as too big.
    int relayed = 0;
    int dropped = 0;
    int refused = 0;
    // The one-second window the rate limit counts in.
    qint64 windowStartMs = -1;
    int windowFrames = 0;
};

// One participant of a room, kept after it left so that a test can read what it did.
struct RoomParticipant {
    QString identity;
    QString name;
    // "agent" (the scripted agent or a client whose token marks it as one), "sip" (a phone caller) or
    // "standard".
    QString kind;
    QMap<QString, QString> attributes;
    // Every microphone switch it asked for, oldest first.
    QList<bool> microphone;
    std::vector<RoomTrack> tracks;
    bool present = true;
    // Null for the scripted participants, which live in the server.
    QPointer<QWebSocket> socket;
    // Everything it said into the room.
    ParticipantAudio audio;
    // A scripted participant's voice, moved by the control route's "say".
    std::shared_ptr<ScriptedVoice> voice;
};

// How the scripted agent answers one RPC method.
struct AgentAnswer {
    enum class Mode { answer, fail, never };
    Mode mode = Mode::answer;
    // The answer, or the error message when failing.
    QString text = QStringLiteral("ok");
};

// An RPC between two connected participants, waiting for the callee.
struct PendingCall {
    QPointer<QWebSocket> caller;
    qint64 callerRequest = 0;
    QString callee;
};

struct Room {
    QString name;
    QString sid;
    // Seconds since the epoch.
    qint64 creationTime = 0;
    bool closed = false;
    std::vector<std::shared_ptr<RoomParticipant>> participants;
    // {caller, destination, method, payload, timeoutMs} of every call made in the room.
    Json rpcCalls = Json::array();
    // By method; methods without an entry are not supported by the agent.
    QMap<QString, AgentAnswer> agentAnswers{{QStringLiteral("hl.interrupt"), AgentAnswer{}}};
    std::map<qint64, PendingCall> calls;

    std::shared_ptr<RoomParticipant> present(const QString& identity) const;
};

// The rooms of the stand-in: joins over WebSocket, frames from the participants, and the scripted
// participants (an agent, callers) moved by the control route. Everything runs on the event loop.
//
// Frames are JSON text. A participant sends "mic" {on}, "attributes" {attributes}, "data" {payload
// (base64), topic, reliable}, "rpc" {destination, method, payload, timeoutMs}, "rpcAnswer" {call, answer
// or error}, "publishTrack" {kind "video" (default) with width, height, or "audio"} (answered with the
// new track's "sid"), "muteTrack" {sid, muted}, "unpublishTrack" {sid}, "frame" {sid, jpeg (base64)},
// "audio" {pcm (base64 s16le mono), rate}, "transcription" {segmentId, speaker "agent"/"person",
// participant (default the sender), text, final} and "leave"; one with an "id" gets one "reply" {id,
// answer or error} (an "rpc" once the callee answered). The server sends "joined" {room, participant,
// participants}, "participantJoined", "participantLeft" {participant}, "attributesChanged" {participant,
// attributes: all of them}, "data" {from, payload, topic}, "transcription" {segmentId, speaker,
// participant, text, final}, "rpcRequest" {call, caller, method, payload}, "trackPublished",
// "trackMuted", "trackUnpublished" {participant, track}, "frame" {from, sid, jpeg}, "audio" {from, pcm,
// rate}, and "removed" or "roomClosed" before it closes the connection. A participant's wire form lists
// its published tracks {sid, kind, width, height, muted}. Frames of a track are passed on at most
// kFramesPerSecond in any second and only up to kMaxFrameBytes of picture; the rest are counted and
// dropped. Audio goes to every other present participant as it comes and is recorded per participant
// (ParticipantAudio) with its timing on the stand-in clock (room_clock.h); a scripted caller's says are
// recorded the same way. Unknown frames are ignored; a participant that left is sent nothing more.
class RoomServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kFramesPerSecond = 10;
    static constexpr qsizetype kMaxFrameBytes = 256 * 1024;

    // `claims` are the join token's, already verified: "sub", "name" and "video.room".
    void join(QWebSocket* socket, const Json& claims);

    // The room of that name that is open now, made when there is none.
    std::shared_ptr<Room> openRoom(const QString& name);
    // The open room of that name, null when there is none.
    std::shared_ptr<Room> findOpen(const QString& name) const;

    // Moves of the control route. Each throws on a bad request (std::invalid_argument, or a Json type
    // error for a field of the wrong type).
    void addAgent(Room& room, const QString& identity, const QString& name,
                  const QMap<QString, QString>& attributes);
    // A scripted caller of `kind` ("sip" or "standard") that can say things into the room.
    void addCaller(Room& room, const QString& identity, const QString& name, const QString& kind,
                   const QMap<QString, QString>& attributes);
    // Queues `pcm` for a scripted caller: {"pcm" (base64 s16le mono), "rate", "speed"}; gives {"startMs",
    // "ms"} (stand-in clock) of when it plays.
    Json say(RoomParticipant& caller, const Json& move);
    void setAttributes(Room& room, RoomParticipant& participant, const QMap<QString, QString>& changes);
    // To everybody present but `except` (a participant relaying its own transcription).
    void transcribe(Room& room, const Json& message, const RoomParticipant* except = nullptr);
    // A data packet from the server itself (no participant), as the service tells a call's state: {"text"
    // (UTF-8, sent as it is), "topic"?} to every participant present.
    void sendServerData(Room& room, const Json& message);
    // Takes a participant out; a connected one is told it was removed and its connection closes.
    void remove(Room& room, const std::shared_ptr<RoomParticipant>& participant);
    void close(Room& room);

    // Every room ever opened, for the control route's report.
    Json report() const;
    // What the participant of the latest room of that name sent, as a WAV file; empty when it sent none.
    QByteArray audioWav(const QString& roomName, const QString& identity) const;
    // The open rooms, all or those named, in the room service's form: {sid, name, num_participants
    // (present ones), creation_time}.
    Json listRooms(const QStringList& names) const;

private:
    void onFrame(const std::weak_ptr<Room>& room, const std::weak_ptr<RoomParticipant>& who,
                 const QString& text);
    void onRpc(Room& room, RoomParticipant& caller, qint64 request, const Json& frame);
    void onRpcAnswer(Room& room, const Json& frame);
    void leave(Room& room, const std::shared_ptr<RoomParticipant>& participant);
    // Track moves of a participant; each throws std::invalid_argument on a bad request.
    QString publishTrack(Room& room, RoomParticipant& participant, const Json& frame);
    void muteTrack(Room& room, RoomParticipant& participant, const Json& frame);
    void unpublishTrack(Room& room, RoomParticipant& participant, const Json& frame);
    void relayFrame(Room& room, RoomParticipant& participant, const Json& frame);
    void relayAudio(Room& room, RoomParticipant& participant, const Json& frame);
    // Records one piece of `speaker`'s audio and sends it to the others.
    void sendAudio(Room& room, RoomParticipant& speaker, const Json& pcmText, const QByteArray& pcm,
                   int rate);
    void addScripted(Room& room, const QString& identity, const QString& name, const QString& kind,
                     const QMap<QString, QString>& attributes);
    // To every present connected participant but `except`.
    void broadcast(const Room& room, const Json& frame, const RoomParticipant* except = nullptr);

    std::vector<std::shared_ptr<Room>> _rooms;
    qint64 _lastCall = 0;
    qint64 _lastTrack = 0;
    qint64 _lastRoom = 0;
};

// Attribute changes as sent: an object of texts (an empty text removes that attribute). Throws
// std::invalid_argument for anything else.
QMap<QString, QString> attributeChanges(const Json& value);

// The wire form of a participant as the others see it, with its published tracks.
Json participantJson(const RoomParticipant& participant);
Json trackJson(const RoomTrack& track);

// A frame to one socket; nothing when it is gone.
void sendFrame(QWebSocket* socket, const Json& frame);

} // namespace standin
