#pragma once

#include "platform/json/json.h"
#include "platform/media/media_room.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/run_task.h"
#include "platform/testing/standin_media_client.h"
#include "tools/standins/livekit/access_token.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace standin::testing {

using namespace std::chrono_literals;

inline const QString kSecret = QStringLiteral("media-room-test-secret");

// Claims of a join token for `room` as the engine writes them.
inline Json joinClaims(const QString& identity, const QString& room, const QString& name = {}) {
    return Json{{"sub", platform::toStdString(identity)},
                {"name", platform::toStdString(name.isEmpty() ? identity : name)},
                {"video", Json{{"room", platform::toStdString(room)}, {"roomJoin", true}}}};
}

// Everything a listener heard, as one line per event in arrival order, with the details kept aside.
struct Heard {
    QStringList lines;
    std::vector<QMap<QString, QString>> attributes;
    std::vector<platform::MediaParticipant> changed;
    std::vector<platform::MediaTranscription> transcriptions;
    std::vector<QByteArray> data;
    std::vector<std::optional<platform::MediaParticipant>> dataFrom;
    std::vector<platform::MediaParticipant> left;
    // Audio is kept apart from `lines`: it comes in many small frames.
    QByteArray audio;
    std::vector<platform::AudioFrame> audioFrames;
    std::vector<platform::MediaParticipant> speakers;

    platform::MediaRoomHandlers handlers() {
        platform::MediaRoomHandlers out;
        out.roomDisconnected = [this] { lines.append(QStringLiteral("disconnected")); };
        out.dataReceived = [this](QByteArray payload, QString topic,
                                  std::optional<platform::MediaParticipant> from) {
            lines.append(QStringLiteral("data ") + topic);
            data.push_back(payload);
            dataFrom.push_back(from);
        };
        out.participantDisconnected = [this](platform::MediaParticipant participant) {
            lines.append(QStringLiteral("left ") + participant.identity);
            left.push_back(participant);
        };
        out.attributesChanged = [this](platform::MediaParticipant participant, QMap<QString, QString> all) {
            lines.append(QStringLiteral("attributes ") + participant.identity);
            changed.push_back(participant);
            attributes.push_back(all);
        };
        out.audioReceived = [this](platform::MediaParticipant from, platform::AudioFrame frame) {
            audio.append(frame.pcm);
            audioFrames.push_back(frame);
            speakers.push_back(from);
        };
        out.transcriptionReceived = [this](platform::MediaTranscription message) {
            lines.append(QStringLiteral("transcription ") + message.segmentId);
            transcriptions.push_back(message);
        };
        return out;
    }

    // Runs the event loop until `count` events arrived.
    [[nodiscard]] bool waitFor(qsizetype count) {
        return QTest::qWaitFor([&] { return lines.size() >= count; }, 5000);
    }
};

// A room client joined to the stand-in, with its listener.
struct Member {
    std::unique_ptr<platform::MediaRoom> room;
    std::unique_ptr<platform::MediaRoomListener> listener;
    Heard heard;
};

// The stand-in on a free port (key "harlune") and a client with short time-outs.
class MediaRoomTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ready) << server.errors.constData(); }

    QString token(const QString& identity, const QString& room, int ttlSeconds = 300) const {
        return signToken(QStringLiteral("harlune"), kSecret, joinClaims(identity, room), ttlSeconds);
    }

    // A client in `room` as `identity`, listening; fails the test when it cannot join.
    std::unique_ptr<Member> join(const QString& identity, const QString& room) {
        auto member = std::make_unique<Member>();
        member->room = client->makeRoom();
        member->listener = member->room->listen(member->heard.handlers());
        platform::testing::runTask(member->room->connect(server.url(), token(identity, room)));
        return member;
    }

    // Runs the event loop until the stand-in reports `identity` in `room` as present or not.
    [[nodiscard]] bool presentIs(const QString& room, const QString& identity, bool present) {
        return QTest::qWaitFor(
            [&] {
                const Json found = server.participant(room, identity);
                return found.is_object() && found.value("present", !present) == present;
            },
            5000);
    }

    platform::testing::MediaRoomProcess server{
        platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)), QStringLiteral("harlune"),
        kSecret};
    std::shared_ptr<platform::MediaClient> client =
        platform::testing::makeStandinMediaClient({.connectTimeout = 2s, .requestTimeout = 2s});
};

} // namespace standin::testing
