#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/root/app_links.h"
#include "brenvik_app/src/root/tests/fake_link_host.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace brenvik;
using namespace brenvik::links_testing;
using platform::testing::runTask;

namespace {

class GrowthEventToTheCloud : public PendingLinksTest {
protected:
    // Static because it supplies the argument that the cloud member is built with, while the
    // fixture is still being constructed.
    static platform::testing::CloudStandin::Options standin() {
        platform::testing::CloudStandin::Options options;
        options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
        options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
        return options;
    }

    // The growth events the stand-in was sent, with the status it answered.
    std::vector<Json> eventsSent() {
        std::vector<Json> sent;
        for (const Json& request : cloud.requests()) {
            // Other requests are left out, so index 0 is the first growth event whatever else was
            // sent.
            if (request.value("method", std::string()) == "POST" &&
                request.value("path", std::string()) == "/api/market/growth/events")
                sent.push_back(request);
        }
        return sent;
    }

    QTemporaryDir dir;
    FakeLinkHost host{dir.path()};
    platform::testing::CloudStandin cloud{standin()};
    platform::http::HttpClient http;
};

TEST_F(GrowthEventToTheCloud, ALinkClickReachesTheCloudAsTheRootSendsIt) {
    const QString sig = QStringLiteral("AbCdEfGhIjKlMnOpQrStU_");
    runTask(AppLinks::opened(host, "https://food.example.test/open/place/cafe?s=" + sig + "&ch=website"));
    ASSERT_EQ(host.growthEvents.size(), 1u);

    ControlApi::Options options;
    // The API gets a bare pointer to the client, which the fixture holds until the test body is
    // over.
    options.client = &http;
    options.app = QStringLiteral("business");
    // Signed out: the click is sent without a token.
    AppLinks::postGrowthEvent(std::make_shared<ControlApi>(cloud.url(), options), host.growthEvents[0]);
    // The post is not awaited, so the test polls for up to ten seconds. It also waits for the
    // status, because a request without its answer is not enough for the checks below.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !eventsSent().empty() && eventsSent()[0].contains("status"); }, 10'000));
    const Json sent = eventsSent()[0];
    // The stand-in checks the body against the route's contract and answers 400 for anything else.
    EXPECT_EQ(sent.value("status", 0), 200) << sent.dump();
    // The whole body is compared, so a field that was added, lost or changed on the way fails
    // here.
    EXPECT_EQ(sent.value("body", Json()), host.growthEvents[0]);
    EXPECT_EQ(sent["body"].value("site", std::string()), "cafe");
}

} // namespace
