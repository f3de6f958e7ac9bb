/*
 * Checks how the cloud's connector help is read, how a video is chosen for a device and what
 * loading gives when the request fails. Reading is lenient: a value of the wrong type or an
 * unacceptable address is dropped, and the rest is kept. The loading tests talk to an HttpPeer
 * that serves its queued answers in order.
 */
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/connectors/connector_help.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// Only the JSON value true counts as listed; "true" and 1 do not. Videos are judged one by one: a
// null `phone` is dropped while the https `desktop` beside it stays. An address without a host is
// dropped too.
TEST(ConnectorHelp, ReadsListedAndOnlyHttpsVideos) {
    struct Row {
        const char* json;
        bool listed;
        QMap<QString, QString> videos;
    };
    const QString phone = QStringLiteral("https://videos.example/phone.mp4");
    const Row rows[] = {
        {R"J({"listed": true, "videos": {"phone": "https://videos.example/phone.mp4"}})J",
         true,
         {{QStringLiteral("phone"), phone}}},
        {R"J({"listed": "true"})J", false, {}},
        {R"J({"listed": 1, "videos": []})J", false, {}},
        {R"J({"videos": {"phone": "http://videos.example/phone.mp4", "desktop": "javascript:alert(1)"}})J",
         false,
         {}},
        {R"J({"videos": {"desktop": "https:///no-host", "phone": 7, "tablet": "file:///etc/passwd"}})J",
         false,
         {}},
        {R"J({"videos": {"desktop": "https://videos.example/phone.mp4", "phone": null}})J",
         false,
         {{QStringLiteral("desktop"), phone}}},
        {R"J([1, 2])J", false, {}},
        {R"J("listed")J", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        // The last two rows are an array and a string at the top level, which must give the
        // default help rather than throw.
        const ConnectorHelp help = ConnectorHelp::fromJson(Json::parse(row.json));
        EXPECT_EQ(help.listed, row.listed);
        EXPECT_EQ(help.videos, row.videos);
    }
}

// With both videos each device gets its own; with one, both kinds of device get that one; with
// none, there is no offer.
TEST(ConnectorHelp, ThePhoneVideoForPhonesTheDesktopOneForDesktopsEachFallingBack) {
    const QString phone = QStringLiteral("https://v.example/p");
    const QString desktop = QStringLiteral("https://v.example/d");
    struct Row {
        QMap<QString, QString> videos;
        bool onPhone;
        std::optional<QString> offered;
    };
    const Row rows[] = {
        {{{QStringLiteral("phone"), phone}, {QStringLiteral("desktop"), desktop}}, true, phone},
        {{{QStringLiteral("phone"), phone}, {QStringLiteral("desktop"), desktop}}, false, desktop},
        {{{QStringLiteral("desktop"), desktop}}, true, desktop},
        {{{QStringLiteral("phone"), phone}}, false, phone},
        {{}, true, std::nullopt},
    };
    for (const Row& row : rows) {
        ConnectorHelp help;
        help.videos = row.videos;
        EXPECT_EQ(help.videoFor(row.onPhone), row.offered);
    }
}

class ConnectorHelpLoad : public ::testing::Test {
protected:
    // Declared before `api`, whose initializer reads the peer's address: members are initialized
    // in the order of their declaration.
    HttpPeer peer;
    ControlApi api{QUrl(peer.url())};
};

TEST_F(ConnectorHelpLoad, AsksTheCloudAndReadsItsAnswer) {
    peer.then(HttpPeer::json(Json{{"listed", true}, {"videos", {{"desktop", "https://v.example/d"}}}}));
    const ConnectorHelp help = runTask(loadConnectorHelp(api));
    // Stops here when no request came, since the next lines index the first one.
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].method, "GET");
    EXPECT_EQ(peer.seen()[0].target, "/api/me/connectors");
    EXPECT_TRUE(help.listed);
    EXPECT_EQ(help.videoFor(false), QStringLiteral("https://v.example/d"));
}

// Covers three ways to fail: an error status with a JSON body, a 200 whose body is not JSON, and a
// connection dropped without an answer. None may throw, because the help is an extra and the
// custom steps work without it.
TEST_F(ConnectorHelpLoad, AnyFailureGivesTheUnlistedHelpWithoutVideos) {
    peer.then(HttpPeer::json(Json{{"error", {{"code", "internal_error"}, {"message", "down"}}}}, 500));
    peer.then(HttpPeer::raw("<html>not json</html>", 200, "text/html"));
    peer.then(HttpPeer::hangUp());
    // One load for each queued answer, so `i` in the trace tells which failure it was.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runTask(loadConnectorHelp(api)), ConnectorHelp{});
    }
}

} // namespace
} // namespace brenvik
