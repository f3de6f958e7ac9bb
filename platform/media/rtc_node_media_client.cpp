/*
 * Finds Node.js and the helper folder on this machine, and makes the media client whose rooms use
 * them. installedRtcNodePlaces() checks that the files are there; its result, or places filled in
 * by hand, goes to makeRtcNodeMediaClient(). The client keeps the places and gives each room its
 * own copy, so a room does not depend on the client staying alive. No process is started here:
 * that happens when a room connects.
 */
#include "platform/media/rtc_node_media_client.h"

#include "platform/media/rtc_node_room.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// Nothing is captured: what a room carries of this side is the audio written into it.
class UncapturedMicrophone final : public MicrophoneTrack {
public:
    QCoro::Task<void> stop() override { co_return; }
};

class RtcNodeMediaClient final : public MediaClient {
public:
    explicit RtcNodeMediaClient(RtcNodePlaces places)
        : _places(std::move(places)) {}

    std::unique_ptr<MediaRoom> makeRoom() override { return makeRoomWith(MediaRoomOptions{}); }
    std::unique_ptr<MediaRoom> makeRoomWith(MediaRoomOptions options) override {
        return std::make_unique<RtcNodeRoom>(_places, std::move(options));
    }
    QCoro::Task<std::unique_ptr<MicrophoneTrack>> makeMicrophoneTrack(MicrophoneOptions) override {
        co_return std::make_unique<UncapturedMicrophone>();
    }

private:
    RtcNodePlaces _places;
};

// The PATH wins; the fixed places help a process whose PATH lacks them. An empty string means that
// no Node.js was found.
QString installedNode() {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (!onPath.isEmpty())
        return onPath;
    for (const char* place : {"/usr/bin/node", "/opt/homebrew/bin/node", "/usr/local/bin/node"}) {
        const QFileInfo file(QString::fromLatin1(place));
        if (file.isFile() && file.isExecutable())
            return file.filePath();
    }
    return {};
}

QString chosenHelperFolder() {
    // Set but empty turns the transport off (tests of the client-less behaviour, a machine without it).
    if (qEnvironmentVariableIsSet("HL_MEDIA_HELPER_DIR"))
        return qEnvironmentVariable("HL_MEDIA_HELPER_DIR");
#ifdef HL_MEDIA_HELPER_SOURCE_DIR
    return QStringLiteral(HL_MEDIA_HELPER_SOURCE_DIR);
#else
    return {};
#endif
}

} // namespace

std::unique_ptr<MediaClient> makeRtcNodeMediaClient(RtcNodePlaces places) {
    return std::make_unique<RtcNodeMediaClient>(std::move(places));
}

std::optional<RtcNodePlaces> installedRtcNodePlaces() {
    const QString node = installedNode();
    const QString folder = chosenHelperFolder();
    if (node.isEmpty() || folder.isEmpty())
        return std::nullopt;
    // The script is looked for under its default name, and the package's own package.json stands
    // as proof that the dependency was installed.
    const QDir dir(folder);
    RtcNodePlaces places;
    if (!QFileInfo(dir.filePath(places.script)).isFile() ||
        !QFileInfo(dir.filePath(QStringLiteral("node_modules/@livekit/rtc-node/package.json"))).isFile())
        return std::nullopt;
    places.node = node;
    // The path is made absolute because the room uses the folder both as working directory and in
    // the script's path. A relative "helper" would make Node look for
    // helper/helper/livekit_transport.mjs.
    places.helperFolder = dir.absolutePath();
    return places;
}

} // namespace platform
