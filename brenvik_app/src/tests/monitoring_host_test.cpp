/*
 * Starts error monitoring against a local HTTP peer that plays the collector, and follows an error
 * from capture through the queue on disk to the request that arrives. The fixture points the dsn
 * at the peer's port and the queue at a temporary directory. Hosts made in one test share the same
 * preferences, which is how consent withdrawn under one host reaches the next.
 */
#include "brenvik_app/src/monitoring_host.h"

#include "brenvik_app_monitoring/native_event_queue.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::HttpPeer;
using platform::testing::runTask;
using platform::testing::waitForSignals;

namespace {

// Start needs a body to run; an empty one leaves just the launch of monitoring under test.
QCoro::Task<void> nothing() {
    co_return;
}

class MonitoringHostTest : public ::testing::Test {
protected:
    // Requests get an empty JSON object as their answer, so an upload succeeds without further
    // setup.
    MonitoringHostTest() { peer.otherwise(HttpPeer::json(Json::object())); }

    std::unique_ptr<MonitoringHost> makeHost() {
        MonitoringHost::Options options;
        // The parts of this dsn come back later: "pub" as the key in the auth header, 42 in the
        // request path, and host and 42 in the queue folder.
        options.config.dsn = "http://pub@127.0.0.1:" + QString::number(peer.port()) + "/42";
        options.config.version = "2.0.0";
        options.config.buildNumber = "7";
        options.config.buildRegion = [] { return ServerRegion::uk; };
        options.queue.cacheRoot = dir.path() + "/cache";
        // The peer speaks plain http, so the queue is told to require that scheme.
        options.queue.requiredScheme = "http";
        options.channels = &channels;
        return std::make_unique<MonitoringHost>(prefs, options);
    }
    void start(MonitoringHost& host) {
        AppMonitoring::Body body = [] { return nothing(); };
        runTask(host.app().start(body));
    }
    QString queueFolder() const { return dir.path() + "/cache/brenvik-errors/127.0.0.1/42"; }

    QTemporaryDir dir;
    Prefs prefs{KeyValueStore::open(dir.path() + "/prefs.json")};
    // Hosts keep a pointer to this member, so a host must not outlive the fixture.
    platform::MethodChannels channels;
    HttpPeer peer;
};

} // namespace

TEST_F(MonitoringHostTest, AnErrorReachesTheCollectorScrubbedWithTheCollectorHeaders) {
    auto host = makeHost();
    start(*host);
    ASSERT_TRUE(host->plugin()->events());
    // The spy is attached before the error is captured, so the upload signal cannot be missed.
    QSignalSpy finished(host->plugin()->events().get(), &NativeEventQueue::uploadFinished);
    host->app().monitoring().log("info", nullptr, QString("opened orders of alice@example.com"));
    host->app().monitoring().captureError(
        std::make_exception_ptr(std::runtime_error("card 4111 1111 1111 1111 of alice@example.com")));
    ASSERT_TRUE(waitForSignals(finished, 1));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // A delivered event leaves nothing behind in the queue folder.
    EXPECT_TRUE(QDir(queueFolder()).isEmpty());
    ASSERT_EQ(peer.seen().size(), 1u);
    const auto& request = peer.seen()[0];
    EXPECT_EQ(request.target, "/api/42/store/");
    EXPECT_EQ(request.header("x-sentry-auth"), "Sentry sentry_version=7, sentry_key=pub");
    const Json body = Json::parse(request.body.toStdString());
    EXPECT_EQ(body["release"], "business@2.0.0+7");
    EXPECT_EQ(body["environment"], "production");
    EXPECT_EQ(body["exception"]["values"][0]["type"], "runtime_error");
    // The whole message is replaced, not just the card number and the address in it; the exception
    // type is kept.
    EXPECT_EQ(body["exception"]["values"][0]["value"], "[redacted]");
    // Searches the raw request, so the address logged before the error is covered too, and no
    // field named "user" may appear.
    for (const char* secret : {"alice", "4111", "user"})
        EXPECT_EQ(request.body.indexOf(secret), -1) << secret;
}

TEST_F(MonitoringHostTest, WithdrawnConsentIsStoredUnscopedAndClosesTheQueue) {
    auto host = makeHost();
    start(*host);
    ASSERT_TRUE(host->plugin()->events());
    runTask(host->app().setUserAllowed(false));
    // Read through store() with the plain key: consent carries no region prefix.
    EXPECT_EQ(prefs.store().getBool("brenvik.error_monitoring_allowed"), std::optional<bool>(false));
    EXPECT_FALSE(host->plugin()->events());
    // Withdrawing consent removes the folder itself, with whatever was queued in it.
    EXPECT_FALSE(QDir(queueFolder()).exists());

    // the next launch does not start monitoring at all
    host.reset();
    // The first host is destroyed before this one is built, because both would use the same
    // channels and queue folder.
    auto next = makeHost();
    start(*next);
    EXPECT_FALSE(next->app().enabled());
    EXPECT_FALSE(next->plugin()->events());
}
