#include "platform/media/media_room.h"

#include "platform/media/rtc_node_media_client.h"

namespace platform {

namespace {

QString noMediaClient() {
    return QStringLiteral("no real-time media client is built into this program on this computer");
}

QString notInRoom() {
    return QStringLiteral("not connected to the call’s room");
}

QString noAudio() {
    return QStringLiteral("this media client cannot speak into a room");
}

QString noCamera() {
    return QStringLiteral("this media client has no camera");
}

class QuietListener final : public MediaRoomListener {
public:
    QCoro::Task<void> dispose() override { co_return; }
};

// Nothing is captured: the room's connect is what reports the missing client.
class IdleMicrophone final : public MicrophoneTrack {
public:
    QCoro::Task<void> stop() override { co_return; }
};

class MissingRoom final : public MediaRoom {
public:
    QCoro::Task<void> connect(QString, QString) override {
        throw MediaError(noMediaClient(), MediaFailure::connect);
        co_return;
    }
    QCoro::Task<void> disconnect() override { co_return; }
    void dispose() override {}
    std::unique_ptr<MediaRoomListener> listen(MediaRoomHandlers) override {
        return std::make_unique<QuietListener>();
    }
    bool isConnected() const override { return false; }
    QList<MediaParticipant> remoteParticipants() const override { return {}; }
    std::optional<LocalParticipantState> localParticipant() const override { return std::nullopt; }
    QCoro::Task<void> publishMicrophone(MicrophoneTrack&) override {
        throw MediaError(notInRoom(), MediaFailure::publish);
        co_return;
    }
    QCoro::Task<void> setMicrophoneEnabled(bool) override {
        throw MediaError(notInRoom());
        co_return;
    }
    QCoro::Task<void> setAttributes(QMap<QString, QString>) override {
        throw MediaError(notInRoom());
        co_return;
    }
    QCoro::Task<void> sendData(QByteArray, QString, bool) override {
        throw MediaError(notInRoom());
        co_return;
    }
    QCoro::Task<QString> performRpc(QString, QString, QString, std::chrono::milliseconds) override {
        throw MediaError(notInRoom());
        co_return QString();
    }
    QCoro::Task<void> setCameraEnabled(bool, CameraCaptureOptions) override {
        throw MediaError(noMediaClient(), MediaFailure::connect);
        co_return;
    }
    QCoro::Task<CameraPosition> switchCamera() override {
        throw MediaError(noMediaClient(), MediaFailure::connect);
        co_return CameraPosition::front;
    }
};

class MissingMediaClient final : public MediaClient {
public:
    std::unique_ptr<MediaRoom> makeRoom() override { return std::make_unique<MissingRoom>(); }
    QCoro::Task<std::unique_ptr<MicrophoneTrack>> makeMicrophoneTrack(MicrophoneOptions) override {
        co_return std::make_unique<IdleMicrophone>();
    }
};

} // namespace

QCoro::Task<void> MediaRoom::setCameraEnabled(bool, CameraCaptureOptions) {
    throw MediaError(noCamera(), MediaFailure::publish);
    co_return;
}

QCoro::Task<CameraPosition> MediaRoom::switchCamera() {
    throw MediaError(noCamera());
    co_return CameraPosition::front;
}

QImage MediaRoom::latestFrame(const QString&) const {
    return {};
}

QCoro::Task<void> MediaRoom::writeAudio(AudioFrame) {
    throw MediaError(noAudio(), MediaFailure::publish);
    co_return;
}

void MediaRoom::clearAudio() {}

int MediaRoom::queuedAudioMs() const {
    return 0;
}

void MediaRoom::registerRpcMethod(QString, RpcMethodHandler) {}

QCoro::Task<void> MediaRoom::publishTranscription(MediaTranscription) {
    throw MediaError(notInRoom());
    co_return;
}

std::unique_ptr<MediaRoom> MediaClient::makeRoomWith(MediaRoomOptions) {
    return makeRoom();
}

std::unique_ptr<MediaClient> makeMediaClient() {
    if (std::optional<RtcNodePlaces> places = installedRtcNodePlaces())
        return makeRtcNodeMediaClient(std::move(*places));
    return std::make_unique<MissingMediaClient>();
}

bool mediaTransportAvailable() {
    return installedRtcNodePlaces().has_value();
}

} // namespace platform
