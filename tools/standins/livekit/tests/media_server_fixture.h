/*
 * Starts a media server process for each test and gives the test two ways to talk to it: sdk()
 * runs a list of steps through a Node script, and post() sends one raw HTTP request. SetUp()
 * writes a config file holding the port and the API key, then waits for the server's log line, so
 * the first request finds it running. Both ways depend on that port, and sdk() signs with the same
 * secret by default. A derived fixture that overrides SetUp() must call this one first.
 */
#pragma once

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/run_task.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace standin::testing {

using namespace std::chrono_literals;

inline const QString apiSecret = QStringLiteral("test-secret-for-the-media-server-standin");

// ASSERT_TRUE expands to a plain return, so this has to return void, and a failed open ends only
// this function, not the caller. The QFile closes on return, which puts the text on disk before
// another process is started to read it.
inline void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A JSON body as sent.
inline QByteArray body(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

// The media server stand-in on a free loopback port with the API key "harlune".
class MediaServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        port = platform::testing::freePort();
        const QString config = folder.filePath("livekit.yaml");
        writeFile(config,
                  "port: " + QByteArray::number(port) + "\nkeys:\n  harlune: " + apiSecret.toUtf8() + "\n");
        server.start(platform::testing::buildPath(QStringLiteral(LIVEKIT_SERVER_STANDIN_PATH)),
                     {"--config", config});
        ASSERT_TRUE(server.waitFor("starting LiveKit server")) << server.output().constData();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    // Runs the steps with LiveKit's server SDK (see sdk_calls.mjs); one result object per step.
    std::vector<Json> sdk(const Json& steps, const QString& secret = apiSecret) const {
        // The script gets the steps as one JSON argument and the server's address and key through
        // its environment. Passing another secret makes the SDK sign tokens the server should
        // refuse.
        platform::ProcessCommand command;
        command.program = QStandardPaths::findExecutable("node");
        command.arguments = {"sdk_calls.mjs", platform::dumpJsonQ(steps)};
        command.workingDirectory = platform::testing::sourcePath(QStringLiteral(LIVEKIT_FIXTURES));
        command.environment = {
            {"LIVEKIT_URL", url()}, {"LIVEKIT_API_KEY", "harlune"}, {"LIVEKIT_API_SECRET", secret}};
        if (!QFileInfo::exists(platform::testing::sourcePath(
                QStringLiteral(LIVEKIT_FIXTURES "/node_modules/livekit-server-sdk")))) {
            ADD_FAILURE() << "livekit-server-sdk is not installed; run scripts/deps.sh";
            return {};
        }
        // The inner limit of 150 s is shorter than the outer 160 s, so the process run can report
        // its own timeout first.
        const platform::CapturedRun run =
            platform::testing::runTask(platform::runAndCapture(command, 150s), 160s);
        EXPECT_TRUE(run.exit.succeeded()) << run.standardError.constData();
        std::vector<Json> results;
        // Each non-blank output line is one result. A line that isn't JSON is kept as a JSON
        // string, so stray output shows up in the results and in the count.
        for (const QByteArray& line : run.standardOutput.split('\n')) {
            if (!line.trimmed().isEmpty())
                results.push_back(platform::parseJson(line).value_or(Json(line.toStdString())));
        }
        // This check doesn't stop the test, so callers assert the size again before they index.
        EXPECT_EQ(results.size(), steps.size()) << run.standardError.constData();
        return results;
    }

    // One twirp call made by hand: the status and the JSON answer.
    std::pair<int, Json> post(const QString& method, const QByteArray& body, const QString& token) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(url() + "/twirp/" + method);
        request.body = body;
        request.setHeader("Content-Type", "application/json");
        // An empty token sends no Authorization header at all, which is how a test makes an
        // unauthenticated call.
        if (!token.isEmpty())
            request.setHeader("Authorization", "Bearer " + token.toUtf8());
        const platform::http::ClientResponse answer = platform::testing::runTask(client.send(request));
        return {answer.status, platform::parseJson(answer.body).value_or(Json())};
    }

    // The room's participants once a hang-up has been dealt with: the service answers the BYE first and
    // lets the participant leave after, so this asks again for a few seconds until the room is empty.
    std::pair<int, Json> participantsAfterHangUp(const QByteArray& askRoom, const QString& token) {
        QDeadlineTimer deadline(std::chrono::seconds(5));
        std::pair<int, Json> seen = post("livekit.RoomService/ListParticipants", askRoom, token);
        // A status other than 200 ends the loop at once. After five seconds the last answer is
        // returned as it is, so the caller's own check reports a participant who never left.
        while (seen.first == 200 && !seen.second["participants"].empty() && !deadline.hasExpired()) {
            QTest::qWait(50);
            seen = post("livekit.RoomService/ListParticipants", askRoom, token);
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the server object goes before the folder that
    // holds its config file.
    QTemporaryDir folder;
    quint16 port = 0;
    platform::testing::ProgramPeer server;
    platform::http::HttpClient client;
};

} // namespace standin::testing
