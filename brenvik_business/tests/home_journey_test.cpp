// The owner's home page in the program as brenvik_business starts it, against the cloud stand-in hosting a
// real engine: what waits for the business shows at the top of Home and is answered from there.

#include "brenvik_business/tests/started_program.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

using harlune::ui::testing::waitUntil;

// A customer's order from the market, made now, that waits ten minutes for the business's answer.
void marketOrderWaits(testing::RemoteEngine& remote, const char* id) {
    const QDateTime answerBy = QDateTime::currentDateTimeUtc().addSecs(600);
    const Json request{{"id", id},
                       {"kind", "order"},
                       {"status", "waiting"},
                       {"expires_at", answerBy.toString(Qt::ISODateWithMs).toStdString()}};
    remote.cloud().control("POST", QStringLiteral("/_standin/market-request"),
                           Json{{"business", platform::toStdString(remote.tenant())}, {"request", request}});
}

// The request's status as the cloud holds it now; empty when it does not list it.
QString requestStatus(testing::RemoteEngine& remote, const QString& id) {
    const ControlApi api(remote.cloud().url());
    std::unique_ptr<ControlApi> owner = makeControlApi(api, remote.accessToken());
    const std::vector<MarketRequest> requests =
        platform::testing::runTask(loadMarketRequests(*owner, remote.tenant()), 20s);
    for (const MarketRequest& request : requests) {
        if (request.id == id)
            return request.status;
    }
    return {};
}

// The program leaves an idle Home for My business once it knows the business is set up; the owner goes
// back to Home from the side bar.
void goHome(StartedProgram& program) {
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("business-hub")) != nullptr; }, 30s));
    ASSERT_TRUE(program.waitShown(QStringLiteral("nav-home")));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("nav-home")));
    ASSERT_TRUE(program.waitShown(QStringLiteral("business-home-page")));
}

TEST(HomeJourney, AWaitingMarketOrderShowsOnHomeAndAcceptingItOnTheRequestsPageAcceptsIt) {
    harlune::ui::testing::QmlFaults faults;
    testing::RemoteEngine remote;
    marketOrderWaits(remote, "mr_home");
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(goHome(*program));

    // The banner of the waiting request stands in the top part of Home.
    ASSERT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("market-requests-banner")) != nullptr; }, 30s));
    QQuickItem* top = program->shown(QStringLiteral("home-top"));
    ASSERT_NE(top, nullptr);
    EXPECT_NE(harlune::ui::testing::findItem(top, QStringLiteral("market-requests-banner")), nullptr);
    EXPECT_NE(program->shown(QStringLiteral("business-home-page")), nullptr);
    program->shot(QStringLiteral("home-market-banner"));

    // Its button opens the requests page, with the order's card and the alerts tile above it.
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("market-requests-open")));
    const bool listed = program->waitShown(QStringLiteral("market-request-mr_home"));
    if (!listed)
        program->shot(QStringLiteral("home-market-request-missing"));
    ASSERT_TRUE(listed);
    EXPECT_NE(program->shown(QStringLiteral("open-order-alerts")), nullptr);
    QQuickItem* card = program->shown(QStringLiteral("market-request-mr_home"));
    QQuickItem* accept = harlune::ui::testing::findItem(card, QStringLiteral("market-request-accept"));
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(waitUntil([&] { return accept->isEnabled(); }, 10s));
    EXPECT_EQ(requestStatus(remote, QStringLiteral("mr_home")), QStringLiteral("waiting"));
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(accept));

    // The cloud takes the answer: the order is accepted and leaves the waiting list.
    ASSERT_TRUE(waitUntil(
        [&] { return requestStatus(remote, QStringLiteral("mr_home")) == QStringLiteral("accepted"); }, 30s));
    EXPECT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("market-request-mr_home")) == nullptr; }, 30s));
    program->shot(QStringLiteral("home-market-accepted"));
    EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
}

TEST(HomeJourney, ACallOnTheEngineShowsInTheLiveCallsOfHome) {
    harlune::ui::testing::QmlFaults faults;
    testing::RemoteEngine remote;
    std::unique_ptr<RemoteModel> engine = remote.makeModel();
    ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
    // The business's phone line is connected, so Home shows what runs on it.
    platform::testing::runTask(
        engine->call(QStringLiteral("db.insert"), Json::array({"lines", Json{{"provider", "sip"},
                                                                             {"label", "Shop line"},
                                                                             {"number", "+441632960000"},
                                                                             {"config", "{}"},
                                                                             {"status", "connected"}}})),
        20s);
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(goHome(*program));
    const bool connected =
        waitUntil([&] { return program->shown(QStringLiteral("home-answering")) != nullptr; }, 30s);
    if (!connected)
        program->shot(QStringLiteral("home-line-missing"));
    ASSERT_TRUE(connected);
    // No call yet: the live part shows nothing.
    EXPECT_EQ(program->shown(QStringLiteral("business-live-calls")), nullptr);

    // A call comes in on the engine and the owner takes it over from another device.
    const QString room = QStringLiteral("call_+447700900123_home");
    platform::testing::runTask(
        engine->call(QStringLiteral("liveTakeover"), Json::array({platform::toStdString(room), "Olivia"})),
        20s);
    ASSERT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("live-status-") + room) != nullptr; }, 30s));
    QQuickItem* live = program->shown(QStringLiteral("home-live"));
    ASSERT_NE(live, nullptr);
    EXPECT_NE(harlune::ui::testing::findItem(live, QStringLiteral("live-status-") + room), nullptr);
    EXPECT_GT(live->height(), 0);
    program->shot(QStringLiteral("home-live-call"));
    EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
}

} // namespace
} // namespace brenvik
