#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/tests/order_ringer_fixture.h"
#include "brenvik_app/src/cloud/order_alerts.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace brenvik::ringer_testing {
namespace {

using namespace std::chrono_literals;

// Body of the 403 answers that ask for a step-up. The device test's table plants it on the
// notifications and devices paths, where a handler counts whether it led to a prompt.
Json stepUpDemand() {
    return Json{{"error",
                 {{"code", "stepup_required"},
                  {"message", "Confirm it's you."},
                  {"area", "team"},
                  {"methods", Json::array({"email"})}}}};
}

// Looks the workspace up among those the session manages and returns a copy. An unknown id marks
// the test as failed but does not stop it, so the caller goes on with a default-made workspace.
Workspace workspaceOf(CloudSession& cloud, const QString& id) {
    for (const Workspace& workspace : cloud.managedWorkspaces()) {
        if (workspace.id == id)
            return workspace;
    }
    ADD_FAILURE() << "no workspace " << id.toStdString();
    return {};
}

TEST_F(RingerTest, TheFirstCheckTestsTheDeviceAndOpensThePageOnce) {
    bakeryReady();
    // Planted before the ringer has a session, so the first check already finds something to ring
    // for.
    addRequest(QStringLiteral("mr_1"));
    ASSERT_TRUE(showRinger());
    ASSERT_TRUE(giveSession());
    EXPECT_TRUE(ringer->ringing());
    // The page may take a few turns of the event loop to appear after the check has ended, so it
    // is waited for instead of being looked up once.
    EXPECT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("ring-page")));
    EXPECT_EQ(waitingIds(), QStringList{QStringLiteral("mr_1")});
    EXPECT_EQ(sounds.started(), 1);
    EXPECT_TRUE(sounds.playing());
    EXPECT_EQ(deviceTests(), 1);
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/market/notify")), 1);
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/notifications")), 1);
    // This device never registered for push: nothing to ask about it.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me/devices")), 0);

    // A change notice checks again at once, without a new device test, a second page or a second tone.
    addRequest(QStringLiteral("mr_2"), Json{{"kind", "booking"}});
    ASSERT_TRUE(checkAfter([] { marketRequestsChanged().bump(); }));
    EXPECT_EQ(waitingIds(), (QStringList{QStringLiteral("mr_1"), QStringLiteral("mr_2")}));
    EXPECT_EQ(shownText(QStringLiteral("ring-title")), QStringLiteral("2 requests"));
    EXPECT_EQ(deviceTests(), 1);
    EXPECT_EQ(sounds.started(), 1);

    // Every ten seconds; the device test holds for a minute of the same workspace.
    for (int tick = 1; tick <= 6; ++tick) {
        SCOPED_TRACE(tick);
        // Read anew on each tick: a tick that ran no check or two would miss the +1 below.
        const int before = fetches();
        ASSERT_TRUE(checkAfter([this] { advanceBoth(10s); }));
        EXPECT_EQ(fetches(), before + 1);
        EXPECT_EQ(deviceTests(), 1);
    }
    // The sixth tick came 60 seconds after the first device test and still used its answer. This
    // seventh one, at 70 seconds, is past the minute, so the device is tested a second time while
    // the tone plays on.
    ASSERT_TRUE(checkAfter([this] { advanceBoth(10s); }));
    EXPECT_EQ(deviceTests(), 2);
    EXPECT_EQ(sounds.started(), 1);
}

TEST_F(RingerTest, ChecksNeverOverlap) {
    bakeryReady();
    addRequest(QStringLiteral("mr_1"));
    ASSERT_TRUE(showRinger());
    // Held before the ringer has a session: telling the stand-in runs the event loop, where the first check
    // would otherwise reach the list first.
    cloud->fault(holdAnswers(QStringLiteral("/api/t/biz_bakery/market/requests"), 1500ms));
    // The spy has to exist before the session is set. giveSession would not do here, since it
    // returns once the check is over and the test needs to act in the middle of it.
    QSignalSpy checks(ringer, &OrderRinger::checked);
    ringer->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    // The first check is on its way to the held list while the notices and the timer ask for more.
    QTest::qWait(400);
    marketRequestsChanged().bump();
    marketRequestsChanged().bump();
    advanceBoth(10s);
    ASSERT_TRUE(checks.wait(10'000));
    // Time for a check that was put off instead of dropped to show itself: it would raise the
    // count of list fetches to two.
    QTest::qWait(300);
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(deviceTests(), 1);
    EXPECT_TRUE(ringer->ringing());
}

TEST_F(RingerTest, OnlyWaitingOrdersBookingsAndOrderChangesRing) {
    bakeryReady();
    addRequest(QStringLiteral("mr_order"));
    addRequest(QStringLiteral("mr_refund"), Json{{"kind", "order_cancellation"}, {"order_id", "ord_1"}});
    addRequest(QStringLiteral("mr_booking"), Json{{"kind", "booking"}});
    // addRequest fills in a status when the key is absent, so this empty one reaches the cloud as
    // it is and must not ring.
    addRequest(QStringLiteral("mr_unsent"), Json{{"status", ""}});
    addRequest(QStringLiteral("mr_done"), Json{{"status", "accepted"}});
    // Upper case on purpose: the status is compared without regard to case, so this request rings
    // like one that says waiting. The expected ids also keep the order in which the requests were
    // added.
    addRequest(QStringLiteral("mr_change"), Json{{"kind", "order_change"}, {"status", "WAITING"}});
    addRequest(QStringLiteral("mr_odd"), Json{{"kind", "gift"}});
    ASSERT_TRUE(showRinger());
    ASSERT_TRUE(giveSession());
    EXPECT_EQ(waitingIds(), (QStringList{QStringLiteral("mr_order"), QStringLiteral("mr_booking"),
                                         QStringLiteral("mr_change")}));
}

TEST_F(RingerTest, NothingIsAskedWhereThePersonMayNotSeeWebsiteOrders) {
    signedInAs(QStringLiteral("acct_section"));
    ASSERT_TRUE(session->workspace().has_value());
    cloud->clearRequests();
    ASSERT_TRUE(showRinger());
    // Set directly, because giveSession would wait up to ten seconds for a checked signal that
    // this test does not count on.
    ringer->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    QCoreApplication::processEvents();
    marketRequestsChanged().bump();
    // Long enough for two of the ten-second ticks, so the silence is not just the time before the
    // first one.
    advanceBoth(21s);
    QCoreApplication::processEvents();
    EXPECT_EQ(deviceTests(), 0);
    EXPECT_EQ(fetches(), 0);
    EXPECT_FALSE(ringer->ringing());
    EXPECT_EQ(sounds.started(), 0);
}

// What each of the device test's answers does to a ringing device: those that say no empty the list, close
// the page and stop the tone; the failures of all but the order alerts count as ringing, and the order
// alerts' failure ends the check with nothing changed.
TEST_F(RingerTest, TheDeviceTestDecidesWhetherTheDeviceKeepsRinging) {
    const QString tenant = bakeryReady();
    addRequest(QStringLiteral("mr_1"));
    int prompts = 0;
    // Refuses every step-up and counts it. The count is compared with zero after the last row, so
    // a check that prompts in whichever row fails the test.
    session->api().stepUp = [&prompts](StepUpChallenge) -> QCoro::Task<bool> {
        ++prompts;
        co_return false;
    };
    ControlApi& api = session->api();
    const auto put = [&api](const QString& path, const Json& body) {
        RequestOptions options;
        options.body = body;
        runTask(api.send("PUT", path, options));
    };
    const QString muted = QStringLiteral("/api/t/biz_bakery/notifications");
    const QString devices = QStringLiteral("/api/me/devices");
    // Captured by reference and filled by the POST further down, so deviceUpdates can be called
    // only after that; earlier it would build a path without an id.
    QString deviceId;
    const auto useDevice = [&](const QString& id) {
        runTask(prefs.server().setString("brenvik.push.device", id));
    };
    const auto deviceUpdates = [&](bool on) { put(devices + u'/' + deviceId, Json{{"orderUpdates", on}}); };
    {
        RequestOptions options;
        options.body = Json{{"platform", "linux"},
                            {"app", "business"},
                            {"fcmToken", "push-ring"},
                            {"voipToken", nullptr},
                            {"appVersion", "1.0.0"}};
        deviceId =
            QString::fromStdString(runTask(api.send("POST", devices, options)).value("id", std::string()));
        ASSERT_FALSE(deviceId.isEmpty());
    }
    // The rows run in this order and share state. No device id is stored until the fourth row,
    // whose undo turns order updates back on but leaves the id in place. The sixth row's unlisted
    // id then stays for the rows after it.
    const struct Row {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
        bool rings;
    } rows[] = {
        {"alerts do not ring",
         [&] {
             runTask(saveOrderAlerts(api, tenant, Json{{"ring", false}}));
         },
         [&] {
             runTask(saveOrderAlerts(api, tenant, Json{{"ring", true}}));
         },
         false},
        {"market notifications off", [&] { runTask(setMarketNotify(api, tenant, false)); },
         [&] { runTask(setMarketNotify(api, tenant, true)); }, false},
        {"muted",
         [&] {
             put(muted, Json{{"muted", true}});
         },
         [&] {
             put(muted, Json{{"muted", false}});
         },
         false},
        {"this device takes no order updates",
         [&] {
             useDevice(deviceId);
             deviceUpdates(false);
         },
         [&] { deviceUpdates(true); }, false},
        {"this device takes order updates", [&] { useDevice(deviceId); }, [] {}, true},
        {"this device is not listed", [&] { useDevice(QStringLiteral("dev_elsewhere")); }, [] {}, true},
        {"notifications demand a step-up", [&] { cloud->fault(answerWith(muted, 403, stepUpDemand())); },
         [] {}, true},
        {"devices demand a step-up", [&] { cloud->fault(answerWith(devices, 403, stepUpDemand())); }, [] {},
         true},
        {"market notifications fail",
         [&] {
             cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/market/notify"), 500, Json::object()));
         },
         [] {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new ringer for each row holds no earlier answer, so it must ring before the change is
        // made. This also proves that the undo of the row before has worked.
        ASSERT_TRUE(showRinger());
        ASSERT_TRUE(giveSession());
        ASSERT_TRUE(ringer->ringing());
        row.change();
        // Drops the first check's requests and those the change itself sent, so that the counts
        // below belong to the second check alone.
        cloud->clearRequests();
        // A minute on, the device is tested again.
        ASSERT_TRUE(checkAfter([this] { advanceBoth(61s); }));
        EXPECT_EQ(deviceTests(), 1);
        if (row.rings) {
            EXPECT_EQ(waitingIds(), QStringList{QStringLiteral("mr_1")});
            EXPECT_TRUE(ringer->ringing());
            EXPECT_TRUE(sounds.playing());
        } else {
            EXPECT_TRUE(waitingIds().isEmpty());
            EXPECT_TRUE(QTest::qWaitFor([this] { return !ringer->ringing(); }, 5000));
            EXPECT_FALSE(pageShown());
            EXPECT_FALSE(sounds.playing());
            // A device that may not ring ends the check before the list is fetched; the list is
            // emptied without asking the cloud.
            EXPECT_EQ(fetches(), 0);
        }
        // Faults go before the undo, whose own requests could otherwise be given the planted
        // answer.
        cloud->clearFaults();
        row.undo();
    }
    // A timer never prompts.
    EXPECT_EQ(prompts, 0);
}

TEST_F(RingerTest, AFailedOrderAlertsReadEndsTheCheckWithNothingChanged) {
    bakeryReady();
    addRequest(QStringLiteral("mr_1"));
    ASSERT_TRUE(showRinger());
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/order-alerts"), 500, Json::object()));
    // A check that fails still emits checked, or this would time out. Its request is counted below
    // although the answer was a 500.
    ASSERT_TRUE(giveSession());
    EXPECT_EQ(deviceTests(), 1);
    EXPECT_EQ(fetches(), 0);
    EXPECT_TRUE(waitingIds().isEmpty());
    EXPECT_FALSE(ringer->ringing());
    // The next check tests the device again.
    cloud->clearFaults();
    ASSERT_TRUE(checkAfter([this] { advanceBoth(10s); }));
    EXPECT_EQ(deviceTests(), 2);
    EXPECT_TRUE(ringer->ringing());
}

TEST_F(RingerTest, AWorkspaceSwitchDuringACheckStoresNothing) {
    bakeryReady();
    addRequest(QStringLiteral("mr_1"));
    ASSERT_TRUE(showRinger());
    const Workspace cafe = workspaceOf(*session, QStringLiteral("biz_cafe"));
    // The two places where a check waits for the cloud: the device test and the list. The switch
    // has to be noticed after either.
    const struct {
        const char* held;
    } phases[] = {{"/api/t/biz_bakery/order-alerts"}, {"/api/t/biz_bakery/market/requests"}};
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.held);
        // The phase before ended in the café, so the bakery is entered again before a new ringer
        // is loaded.
        runTask(session->enterWorkspace(workspaceOf(*session, QStringLiteral("biz_bakery"))));
        ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
        ASSERT_TRUE(showRinger());
        cloud->fault(holdAnswers(QString::fromLatin1(phase.held), 3000ms));
        cloud->clearRequests();
        QSignalSpy checks(ringer, &OrderRinger::checked);
        ringer->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        // Lets the check reach the held answer. The hold of three seconds leaves time to switch
        // workspaces before the answer arrives.
        QTest::qWait(400);
        runTask(session->enterWorkspace(cafe));
        ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_cafe"));
        // The check ends once the bakery's late answer is in, and that answer must neither fill
        // the list nor ring in the café.
        ASSERT_TRUE(checks.wait(10'000));
        EXPECT_TRUE(waitingIds().isEmpty());
        EXPECT_FALSE(ringer->ringing());
        EXPECT_EQ(sounds.started(), 0);
        cloud->clearFaults();
        // The café has no answer of its own yet: the next check tests the device there.
        ASSERT_TRUE(checkAfter([] { marketRequestsChanged().bump(); }));
        EXPECT_EQ(deviceTests(QStringLiteral("biz_cafe")), 1);
    }
}

TEST_F(RingerTest, ThePageClosesOnceNothingWaitsAndTheNextRequestRingsAgain) {
    const QString tenant = bakeryReady();
    addRequest(QStringLiteral("mr_1"));
    ASSERT_TRUE(showRinger());
    ASSERT_TRUE(giveSession());
    ASSERT_TRUE(ringer->ringing());
    // Answered on another device.
    runTask(answerMarketRequest(session->api(), tenant, QStringLiteral("mr_1"), true));
    ASSERT_TRUE(checkAfter([this] { advanceBoth(10s); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ringer->ringing(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !pageShown(); }, 5000));
    EXPECT_FALSE(sounds.playing());
    EXPECT_EQ(sounds.started(), 1);

    addRequest(QStringLiteral("mr_2"));
    ASSERT_TRUE(checkAfter([this] { advanceBoth(10s); }));
    EXPECT_TRUE(ringer->ringing());
    // The tone was stopped and starts anew, which makes two. In the first test a request added
    // while it was ringing left the count at one.
    EXPECT_EQ(sounds.started(), 2);
    // The control's name carries the request's id, so the page that opened is showing the new
    // request and not the answered one.
    EXPECT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("ring-accept-mr_2")));
}

TEST_F(RingerTest, ARingerTakenAwayClosesItsPageAndFallsSilent) {
    bakeryReady();
    addRequest(QStringLiteral("mr_1"));
    ASSERT_TRUE(showRinger());
    ASSERT_TRUE(giveSession());
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("ring-page")));
    delete ringer;
    // The fixture's pointer does not own the ringer and would dangle after the delete. From here
    // on checkAfter and waitingIds cannot be used, as both go through it.
    ringer = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([this] { return !pageShown(); }, 5000));
    EXPECT_FALSE(sounds.playing());
    // Nothing listens any more.
    const int before = fetches();
    marketRequestsChanged().bump();
    advanceBoth(10s);
    // No signal is left to wait for, so a short real wait gives a stray fetch the chance to be
    // counted.
    QTest::qWait(200);
    EXPECT_EQ(fetches(), before);
}

} // namespace
} // namespace brenvik::ringer_testing
