#pragma once

#include "platform/json/json.h"
#include "platform/media/media_room.h"
#include "platform/media/rtc_node_media_client.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>
#include <vector>

namespace platform {

class RtcHelperLink;

namespace detail {
struct RtcNodeListening;
} // namespace detail

// A media room joined through one helper process (see RtcHelperLink): the helper starts with connect()
// and ends with disconnect(), dispose() or the room's destruction. Microphone tracks capture nothing here:
// what the room carries of this side is the audio written with writeAudio().
class RtcNodeRoom final : public QObject, public MediaRoom {
    Q_OBJECT
public:
    RtcNodeRoom(RtcNodePlaces places, MediaRoomOptions options);
    ~RtcNodeRoom() override;

    QCoro::Task<void> connect(QString url, QString token) override;
    QCoro::Task<void> disconnect() override;
    void dispose() override;
    std::unique_ptr<MediaRoomListener> listen(MediaRoomHandlers handlers) override;

    bool isConnected() const override { return _connected; }
    QList<MediaParticipant> remoteParticipants() const override { return _participants; }
    std::optional<LocalParticipantState> localParticipant() const override;

    QCoro::Task<void> publishMicrophone(MicrophoneTrack& track) override;
    QCoro::Task<void> setMicrophoneEnabled(bool on) override;
    QCoro::Task<void> setAttributes(QMap<QString, QString> attributes) override;
    QCoro::Task<void> sendData(QByteArray payload, QString topic, bool reliable) override;
    QCoro::Task<QString> performRpc(QString destination, QString method, QString payload,
                                    std::chrono::milliseconds responseTimeout) override;

    QCoro::Task<void> writeAudio(AudioFrame frame) override;
    void clearAudio() override;
    int queuedAudioMs() const override;
    void registerRpcMethod(QString method, RpcMethodHandler handler) override;
    QCoro::Task<void> publishTranscription(MediaTranscription message) override;

    // The running helper's process id, 0 without one (for tests that check none is left behind).
    qint64 helperPid() const;

private:
    QCoro::Task<Json> send(Json request, MediaFailure whenOut = MediaFailure::other);
    QCoro::Task<void> closeLink();
    QCoro::Task<void> answerRpc(qint64 call, QString caller, QString method, QString payload);
    void onEvent(const Json& event);
    void onHelperStopped(const QString& why);
    void leftRoom();
    void tell(const std::function<void(const MediaRoomHandlers&)>& call);
    MediaParticipant& remember(const Json& participant);
    std::optional<MediaParticipant> known(const QString& identity) const;
    // 0 (silence) to 1 (full scale), from the samples' root mean square.
    static double loudnessOf(const QByteArray& pcm);

    RtcNodePlaces _places;
    MediaRoomOptions _options;
    std::unique_ptr<RtcHelperLink> _link;
    bool _connected = false;
    QString _identity;
    bool _disposed = false;
    bool _microphoneOn = true;
    QList<MediaParticipant> _participants;
    QMap<QString, QMap<QString, QString>> _attributes;
    std::vector<std::shared_ptr<detail::RtcNodeListening>> _listeners;
    QMap<QString, RpcMethodHandler> _rpcHandlers;
    LocalParticipantState _local;
    // What the helper last said it held unplayed, and since when.
    int _queuedMs = 0;
    QElapsedTimer _queuedSince;
};

} // namespace platform
