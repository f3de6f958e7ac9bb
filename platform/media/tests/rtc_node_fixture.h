/*
 * Runs the media room tests against a helper process started with Node, and records what the room
 * reports back. A test opens a room, which attaches a recording listener and then joins, makes the
 * fake helper write protocol lines, and compares the recorded events. The recorder is shared by
 * the whole test, so events from several rooms opened in one test collect in the same lists.
 * Tear-down drops the listener and the room and then waits for the child processes to go, so a
 * leftover helper fails the test that started it.
 */
#pragma once

#include "platform/json/json.h"
#include "platform/media/media_room.h"
#include "platform/media/rtc_node_media_client.h"
#include "platform/media/rtc_node_room.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/child_processes.h"
#include "platform/testing/run_task.h"

#include <QByteArray>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace platform::rtc_testing {

using namespace std::chrono_literals;

inline QString nodeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

// A join token as LiveKit's server SDKs sign one (HS256, "iss" the key name).
inline QString joinToken(const QString& keyName, const QString& secret, const QString& identity,
                         const QString& room) {
    // JWT segments are base64url without padding; the standard alphabet's '+', '/' and trailing
    // '=' would make the token malformed.
    const auto encoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    // One clock reading serves both time claims, so the token is valid from this second and for
    // exactly 300 seconds.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const Json claims{{"sub", toStdString(identity)},
                      {"name", toStdString(identity)},
                      {"video", Json{{"room", toStdString(room)}, {"roomJoin", true}}},
                      {"iss", toStdString(keyName)},
                      {"nbf", now},
                      {"exp", now + 300}};
    const QByteArray head =
        QByteArray::fromStdString(dumpJson(Json{{"alg", "HS256"}, {"typ", "JWT"}})).toBase64(encoding) + '.' +
        QByteArray::fromStdString(dumpJson(claims)).toBase64(encoding);
    // The signature covers the encoded header and claims with the dot between them, so both must
    // be final, byte for byte, before this hash is taken.
    const QByteArray signature =
        QMessageAuthenticationCode::hash(head, secret.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(encoding);
    return QString::fromLatin1(head + '.' + signature);
}

// What a listener heard, one line per event in arrival order, with the details kept aside.
struct RtcHeard {
    QStringList lines;
    // Filled by joined, left, attributes and audio events but not by data or transcriptions, so an
    // index here need not match the same index in lines.
    std::vector<MediaParticipant> participants;
    std::vector<QMap<QString, QString>> attributes;
    std::vector<QByteArray> data;
    std::vector<MediaTranscription> transcriptions;
    std::vector<AudioFrame> audio;

    // The handlers hold a pointer to this object, so it must stay in place and outlive the
    // listener they are given to.
    MediaRoomHandlers handlers() {
        MediaRoomHandlers out;
        out.roomDisconnected = [this] { lines.append(QStringLiteral("disconnected")); };
        out.participantConnected = [this](MediaParticipant joined) {
            lines.append(QStringLiteral("joined ") + joined.identity);
            participants.push_back(joined);
        };
        out.participantDisconnected = [this](MediaParticipant left) {
            lines.append(QStringLiteral("left ") + left.identity);
            participants.push_back(left);
        };
        out.attributesChanged = [this](MediaParticipant who, QMap<QString, QString> all) {
            lines.append(QStringLiteral("attributes ") + who.identity);
            participants.push_back(who);
            attributes.push_back(all);
        };
        // Data may come without a sender, which is written as "-": topic "chat" from agent-1 gives
        // "data chat agent-1", and from nobody "data chat -".
        out.dataReceived = [this](QByteArray payload, QString topic, std::optional<MediaParticipant> from) {
            lines.append(QStringLiteral("data ") + topic + u' ' +
                         (from ? from->identity : QStringLiteral("-")));
            data.push_back(payload);
        };
        out.transcriptionReceived = [this](MediaTranscription message) {
            lines.append(QStringLiteral("transcription ") + message.segmentId);
            transcriptions.push_back(message);
        };
        out.audioReceived = [this](MediaParticipant from, AudioFrame frame) {
            lines.append(QStringLiteral("audio ") + from.identity);
            participants.push_back(from);
            audio.push_back(frame);
        };
        return out;
    }

    // Runs the event loop until at least count lines are in, and returns false on time-out. Extra
    // lines also satisfy it, so a test that allows no others compares the whole list afterwards.
    [[nodiscard]] bool waitFor(qsizetype count, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return lines.size() >= count; }, timeoutMs);
    }
};

// Rooms of the fake helper (tests/fixtures/fake_media_helper.mjs), which answers the line protocol
// without a media server.
class RtcNodeFakeHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (nodeProgram().isEmpty())
            GTEST_SKIP() << "Node.js is not installed";
    }
    void TearDown() override {
        // The listener goes first because its handlers write into heard, which is declared last
        // and so would be destroyed before it.
        listener.reset();
        room.reset();
        EXPECT_TRUE(testing::waitForChildProcesses()) << "a helper outlived its room";
    }

    RtcNodePlaces places() const {
        RtcNodePlaces out;
        out.node = nodeProgram();
        out.helperFolder = platform::testing::sourcePath(QStringLiteral(RTC_FAKE_HELPER_DIR));
        out.script = QStringLiteral("fake_media_helper.mjs");
        out.connectTimeout = 5s;
        out.requestTimeout = 2s;
        return out;
    }

    // A room of the fake helper, joined (or not, for `url`s that make the fake fail), and listened to.
    void open(const QString& url = QStringLiteral("ws://fake"), RtcNodePlaces where = {}) {
        // A default-constructed where has an empty node path, which selects places(); a caller's
        // own value must therefore name a node program to be used.
        room = std::make_unique<RtcNodeRoom>(where.node.isEmpty() ? places() : where, MediaRoomOptions{});
        // Listening starts before the join, so events that arrive while connecting are recorded
        // too.
        listener = room->listen(heard.handlers());
        if (url.isEmpty())
            return;
        testing::runTask(room->connect(url, QStringLiteral("token")));
    }

    // Makes the fake write `line` as its own output.
    void emitLine(const QByteArray& line) {
        // The topic "emit" marks the payload as output for the fake rather than as a message.
        // Tests then wait on heard for the resulting event.
        testing::runTask(room->sendData(line, QStringLiteral("emit"), true));
    }
    void emitEvent(const Json& event) { emitLine(QByteArray::fromStdString(dumpJson(event))); }

    std::unique_ptr<RtcNodeRoom> room;
    std::unique_ptr<MediaRoomListener> listener;
    RtcHeard heard;
};

} // namespace platform::rtc_testing
