#pragma once

#include "platform/core/user_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// What went wrong in the real-time media client, so that callers word it for people without reading the
// client's own messages.
enum class MediaFailure {
    connect, // signalling or media transport could not be reached
    publish, // a local track could not be added to the room
    timeout, // the media client gave up waiting
    other,
};

// A failure of the real-time media client; the message is the client's own.
class MediaError : public UserError {
public:
    explicit MediaError(QString message, MediaFailure kind = MediaFailure::other)
        : UserError(std::move(message))
        , _kind(kind) {}

    MediaFailure kind() const noexcept { return _kind; }

private:
    MediaFailure _kind = MediaFailure::other;
};

// The kind of a room participant as the media server reports it.
enum class ParticipantKind { agent, sip, other };

// What a published track carries.
enum class MediaTrackKind { video, audio };

// Which camera of the device captures.
enum class CameraPosition { front, back };

// One track a remote participant published, as this side sees it.
struct MediaTrackPublication {
    QString sid{};
    // This side receives the track (it is subscribed and its media is present).
    bool subscribed = false;
    MediaTrackKind kind = MediaTrackKind::video;
    bool muted = false;
    // As the publisher announced them; none when it did not.
    std::optional<QSize> dimensions{};

    bool operator==(const MediaTrackPublication&) const = default;
};

// A remote participant as the room reports it at the moment of asking.
struct MediaParticipant {
    QString identity{};
    ParticipantKind kind = ParticipantKind::other;
    // 0 (silent) to 1.
    double audioLevel = 0;
    bool speaking = false;
    // Its video track publications in the order it published them.
    QList<MediaTrackPublication> videoTracks{};

    bool operator==(const MediaParticipant&) const = default;
};

// How this side's camera is captured when its track is made.
struct CameraCaptureOptions {
    QSize size{1280, 720};
    int frameRate = 30;
    // Bits per second at most.
    int maxBitrate = 1'700'000;
    CameraPosition position = CameraPosition::front;

    bool operator==(const CameraCaptureOptions&) const = default;
};

// This side's published camera.
struct LocalCameraTrack {
    QString sid{};
    bool muted = false;
    CameraPosition position = CameraPosition::front;
    std::optional<QSize> dimensions{};

    bool operator==(const LocalCameraTrack&) const = default;
};

// This side's participant in a connected room.
struct LocalParticipantState {
    double audioLevel = 0;
    bool speaking = false;
};

// Whose words a transcription segment holds.
enum class TranscriptSpeaker { person, agent };

// One message of the room's transcription stream: the whole text of its segment so far.
struct MediaTranscription {
    QString segmentId{};
    TranscriptSpeaker speaker = TranscriptSpeaker::person;
    // The participant whose speech it is.
    QString participantIdentity{};
    QString text{};
    bool final = false;

    bool operator==(const MediaTranscription&) const = default;
};

// A piece of mono audio: signed 16-bit little-endian samples.
struct AudioFrame {
    QByteArray pcm{};
    int sampleRate = 16000;

    // Whole milliseconds of sound it holds.
    int durationMs() const { return sampleRate > 0 ? int(qint64(pcm.size() / 2) * 1000 / sampleRate) : 0; }
    bool operator==(const AudioFrame&) const = default;
};

// Answers a remote procedure call made to this side: given the caller's identity and the payload, gives
// the answer; an exception's message goes back as the call's error.
using RpcMethodHandler = std::function<QCoro::Task<QString>(QString caller, QString payload)>;

// Capture settings of a microphone track.
struct MicrophoneOptions {
    bool echoCancellation = true;
    bool noiseSuppression = true;
    bool autoGainControl = true;

    bool operator==(const MicrophoneOptions&) const = default;
};

// A captured microphone, published to at most one room.
class MicrophoneTrack {
public:
    virtual ~MicrophoneTrack() = default;
    // Ends the capture; stopping twice is harmless.
    virtual QCoro::Task<void> stop() = 0;
};

// How a room publishes and receives media; a real client applies them, this platform only keeps them.
struct MediaRoomOptions {
    CameraCaptureOptions camera{};
    // The camera stops capturing while its track is muted.
    bool stopCameraWhileMuted = true;
    MicrophoneOptions microphone{};
    QString videoCodec = QStringLiteral("vp8");
    bool simulcast = true;
    // Sent as well for receivers that cannot decode the main codec.
    QString backupVideoCodec = QStringLiteral("vp8");
    // Discontinuous transmission: silence is not sent.
    bool audioDtx = true;
    // Redundant audio packets against loss.
    bool audioRed = true;
    bool adaptiveStream = false;
    bool dynacast = false;

    bool operator==(const MediaRoomOptions&) const = default;
};

// The room's events. Handlers run on the event loop, never inside a call the listener's owner made.
struct MediaRoomHandlers {
    std::function<void()> roomDisconnected{};
    std::function<void(MediaParticipant joined)> participantConnected{};
    // This side now receives `track` of `participant` (the participant as it is after the change).
    std::function<void(MediaParticipant participant, MediaTrackPublication track)> trackSubscribed{};
    std::function<void(MediaParticipant participant, MediaTrackPublication track)> trackUnsubscribed{};
    std::function<void(MediaParticipant participant, MediaTrackPublication track)> trackMuted{};
    std::function<void(MediaParticipant participant, MediaTrackPublication track)> trackUnmuted{};
    // A new picture of a track (this side's camera or a remote one) is in latestFrame().
    std::function<void(QString trackSid)> frameReceived{};
    std::function<void(QByteArray payload, QString topic, std::optional<MediaParticipant> from)>
        dataReceived{};
    std::function<void(MediaParticipant left)> participantDisconnected{};
    // A participant's attributes changed; `attributes` holds all of them as they are now.
    std::function<void(MediaParticipant participant, QMap<QString, QString> attributes)> attributesChanged{};
    std::function<void(MediaTranscription message)> transcriptionReceived{};
    // A piece of a remote participant's microphone audio, in the order it was spoken.
    std::function<void(MediaParticipant from, AudioFrame frame)> audioReceived{};
};

// One registration of handlers on a room; no handler runs once dispose() has begun.
class MediaRoomListener {
public:
    virtual ~MediaRoomListener() = default;
    virtual QCoro::Task<void> dispose() = 0;
};

// One client of a media room: connects with a join token, reports who is in the room and how loud they
// are, publishes this side's microphone, sets its own attributes and sends data packets.
class MediaRoom {
public:
    virtual ~MediaRoom() = default;

    // MediaError (MediaFailure::connect) when the server or its media cannot be reached.
    [[nodiscard]] virtual QCoro::Task<void> connect(QString url, QString token) = 0;
    [[nodiscard]] virtual QCoro::Task<void> disconnect() = 0;
    // Frees the client; it is not used again.
    virtual void dispose() = 0;

    [[nodiscard]] virtual std::unique_ptr<MediaRoomListener> listen(MediaRoomHandlers handlers) = 0;

    virtual bool isConnected() const = 0;
    virtual QList<MediaParticipant> remoteParticipants() const = 0;
    // None until connected.
    virtual std::optional<LocalParticipantState> localParticipant() const = 0;

    // MediaError (MediaFailure::publish) when the track cannot be added.
    [[nodiscard]] virtual QCoro::Task<void> publishMicrophone(MicrophoneTrack& track) = 0;
    [[nodiscard]] virtual QCoro::Task<void> setMicrophoneEnabled(bool on) = 0;
    [[nodiscard]] virtual QCoro::Task<void> setAttributes(QMap<QString, QString> attributes) = 0;
    // To the whole room.
    [[nodiscard]] virtual QCoro::Task<void> sendData(QByteArray payload, QString topic, bool reliable) = 0;
    // Calls `method` on the participant `destination` and gives its answer. MediaError of the timeout kind
    // when no answer comes within `responseTimeout`; MediaError with the callee's message when it fails.
    [[nodiscard]] virtual QCoro::Task<QString> performRpc(QString destination, QString method,
                                                          QString payload,
                                                          std::chrono::milliseconds responseTimeout) = 0;

    // Publishes this side's camera (made with `options` the first time) or unmutes it when on, mutes it
    // when off. MediaError when there is no camera or no room; clients without cameras always fail.
    [[nodiscard]] virtual QCoro::Task<void> setCameraEnabled(bool on, CameraCaptureOptions options = {});
    // None before the camera was first published.
    virtual std::optional<LocalCameraTrack> localCameraTrack() const { return std::nullopt; }
    // Moves the camera track to the other camera and gives the new position; MediaError without a camera
    // track, the position unchanged.
    [[nodiscard]] virtual QCoro::Task<CameraPosition> switchCamera();
    // The newest picture of a track, this side's or a remote one; null before the first.
    virtual QImage latestFrame(const QString& trackSid) const;

    // This side's spoken audio, for programs that speak into a room rather than from a microphone. The
    // first frame publishes the audio track. Frames are played out in real time from a queue; writing
    // completes once the queue holds at most `audioLeadMs()` of audio not yet played, so a writer that
    // awaits each write keeps pace with real time. MediaError when not connected or without audio.
    [[nodiscard]] virtual QCoro::Task<void> writeAudio(AudioFrame frame);
    // Drops the queued audio that has not been played yet (the track stays published).
    virtual void clearAudio();
    // Milliseconds of written audio not yet played.
    virtual int queuedAudioMs() const;
    static constexpr int audioLeadMs() { return 100; }
    // Answers calls of `method` made to this side by other participants, from now on.
    virtual void registerRpcMethod(QString method, RpcMethodHandler handler);
    // Sends a segment of the room's transcription (the whole text of the segment so far) to everybody.
    [[nodiscard]] virtual QCoro::Task<void> publishTranscription(MediaTranscription message);
};

// The platform's real-time media client: makes room clients and microphone tracks.
class MediaClient {
public:
    virtual ~MediaClient() = default;
    virtual std::unique_ptr<MediaRoom> makeRoom() = 0;
    // A room that publishes and receives as `options` say; clients that cannot apply them make a plain one.
    virtual std::unique_ptr<MediaRoom> makeRoomWith(MediaRoomOptions options);
    // Fails when the microphone cannot be opened (its message says why, "denied" when refused).
    [[nodiscard]] virtual QCoro::Task<std::unique_ptr<MicrophoneTrack>>
    makeMicrophoneTrack(MicrophoneOptions options) = 0;
};

// This platform's media client. Without one built in, rooms fail to connect with a MediaError of the
// connect kind that says so.
std::unique_ptr<MediaClient> makeMediaClient();

// Whether makeMediaClient() gives a client that can really join rooms (Node.js and the installed media
// transport helper are there).
bool mediaTransportAvailable();

} // namespace platform
