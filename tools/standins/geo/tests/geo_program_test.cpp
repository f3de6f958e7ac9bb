/*
 * Runs the geo program as a real process and checks its command line, its start message and the
 * fixtures it serves. startGeo launches it and reads the port from its output, and fetch then
 * sends requests to that port. The refusal cases instead let the program run to its end and look
 * at its exit code and both output streams.
 */
#include "platform/http/http_client.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::testing::runTask;
using namespace std::chrono_literals;

// Starts the program and gives its port, 0 when it did not say it listens.
int startGeo(platform::testing::ProgramPeer& peer, const QStringList& arguments) {
    peer.start(platform::testing::buildPath(QStringLiteral(GEO_STANDIN_PATH)), arguments);
    // Waiting for the newline means the whole port number has arrived before it is parsed.
    if (!peer.waitFor("\n"))
        return 0;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\n"))
            .match(QString::fromUtf8(peer.output()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

platform::http::ClientResponse fetch(int port, const QString& target) {
    platform::http::HttpClient client;
    platform::http::ClientRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(target));
    // Shorter than the 15 s given to runTask, so a slow answer hits the request's own limit first.
    request.timeout = 10s;
    return runTask(client.send(request), 15s);
}

TEST(GeoProgram, SaysWhereItListensAndServesTheBuiltInArea) {
    platform::testing::ProgramPeer peer;
    // Port 0 lets the system pick a free port, so the real number is known only from the output.
    const int port = startGeo(peer, {"--port", "0"});
    ASSERT_GT(port, 0) << peer.output().toStdString();
    const platform::http::ClientResponse answer = fetch(port, "/postcodes.io/postcodes/YO17HH");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json()["result"]["postcode"], "YO1 7HH");
}

TEST(GeoProgram, ServesAnotherFixtureFile) {
    QTemporaryDir folder;
    QFile file(folder.filePath("area.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"postcodes":[{"postcode":"AB1 2CD","lat":57.1,"lng":-2.1,"adminDistrict":"Aberdeen"}]})");
    // Closing writes out buffered data, so the other process finds the whole file.
    file.close();
    platform::testing::ProgramPeer peer;
    const int port = startGeo(peer, {"--port", "0", "--fixture", file.fileName()});
    ASSERT_GT(port, 0) << peer.output().toStdString();
    EXPECT_EQ(fetch(port, "/postcodes.io/postcodes/AB12CD").json()["result"]["admin_district"], "Aberdeen");
    // The given file replaces the built-in area: the postcode served in the test above is unknown
    // here.
    EXPECT_EQ(fetch(port, "/postcodes.io/postcodes/YO17HH").status, 404);
}

TEST(GeoProgram, RefusesBadArguments) {
    QTemporaryDir folder;
    QFile junk(folder.filePath("junk.json"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("{ not json");
    junk.close();
    // `message` is only a part that the error must contain. 70000 is above the highest port,
    // 65535, and missing.json is never created.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--port", "x"}, "--port"},
        {{"--port", "70000"}, "--port"},
        {{"--fixture", folder.filePath("missing.json")}, "missing.json"},
        {{"--fixture", junk.fileName()}, "not JSON"},
        {{"--colour", "blue"}, "colour"},
        {{"extra"}, "extra"},
    };
    for (const auto& c : cases) {
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(GEO_STANDIN_PATH));
        command.arguments = c.arguments;
        const platform::CapturedRun run = runTask(platform::runAndCapture(command, 10s), 15s);
        EXPECT_EQ(run.exit.code, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
        // Errors go to standard error alone, so a caller waiting for the port line gets nothing to
        // misread.
        EXPECT_TRUE(run.standardOutput.isEmpty());
    }
}

} // namespace
