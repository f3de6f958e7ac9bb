#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/ui/tests/market_summary_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace brenvik::market_summary_testing {
namespace {

using namespace std::chrono_literals;

// These paths serve both to aim faults and to count recorded requests, so they have to match what
// the client sends: with a different path a fault would not strike and a count would stay at 0.
const QString bakeryRequests = QStringLiteral("/api/t/biz_bakery/market/requests");
const QString bakeryNotify = QStringLiteral("/api/t/biz_bakery/market/notify");
const QString cafeNotify = QStringLiteral("/api/t/biz_cafe/market/notify");
// The overview's subtitle as long as no check has succeeded, which keeps "not known" apart from "0
// waiting".
const QString unavailable = QStringLiteral("Request status unavailable — tap to check");

// Returns a copy, so the result does not depend on the list it was found in. An unknown id records
// a failure without ending the test and yields an empty Workspace, because a fatal ASSERT cannot
// be used in a function that returns a value.
Workspace managed(CloudSession& session, const QString& id) {
    for (const Workspace& workspace : session.managedWorkspaces()) {
        if (workspace.id == id)
            return workspace;
    }
    ADD_FAILURE() << "no workspace " << id.toStdString();
    return {};
}

// Tries every trigger that makes the card check for an owner, in both of its forms, then the
// switch, and expects neither a visible item nor a call to the market.
TEST_F(MarketSummaryTest, NothingShowsAndNothingIsAskedWithoutWebsiteOrders) {
    struct Row {
        const char* account;
        bool inWorkspace;
    };
    // A driver (whose drivers-only business the session never enters), and a person kept to one section
    // even with the orders permission.
    for (const Row& row : {Row{"acct_driver", false}, Row{"acct_section", true}}) {
        SCOPED_TRACE(row.account);
        signedInAs(QString::fromLatin1(row.account));
        ASSERT_EQ(session->workspace().has_value(), row.inWorkspace);
        // Counting starts here, so requests made while signing in are not taken for the views'
        // own.
        cloud->clearRequests();
        for (bool overview : {true, false}) {
            MarketRequestsCardModel* model = showCard(overview);
            ASSERT_TRUE(model);
            // Set directly and not through giveCardSession, which would wait its full 10 s for a
            // check that must not come.
            card->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
            QCoreApplication::processEvents();
            marketRequestsChanged().bump();
            // Just past the 20 s after which the card's periodic check falls due.
            advanceBoth(21s);
            QCoreApplication::processEvents();
            harness->grab();
            EXPECT_FALSE(model->shown());
            EXPECT_FALSE(card->isVisible());
            // Being invisible is not enough: the card must also give up its height, gap included,
            // or the page would keep an empty strip.
            EXPECT_EQ(card->height(), 0);
        }
        MarketNotifyPanelModel* notify = showPanel();
        ASSERT_TRUE(notify);
        QCoreApplication::processEvents();
        harness->grab();
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(notify->loadedFor().isEmpty());
        // Covers both forms of the card and the switch together, since the log is not cleared
        // between them.
        EXPECT_EQ(marketCalls(), 0);
    }
}

TEST_F(MarketSummaryTest, TheBannerShowsOnlyWhileRequestsWait) {
    readyAs(ownerId);
    MarketRequestsCardModel* model = showCard(false);
    ASSERT_TRUE(model);
    ASSERT_TRUE(giveCardSession(*model));
    // Handing over the session costs a single request.
    EXPECT_EQ(countOf("GET", bakeryRequests), 1);
    EXPECT_EQ(model->waiting(), 0);
    EXPECT_FALSE(card->isVisible());

    addRequest(Json{{"kind", "order"}});
    // An answered request does not wait.
    addRequest(Json{{"kind", "order"}, {"status", "accepted"}});
    // checkAfter starts listening before it runs the bump, so a check that ended at once would
    // still be noticed.
    ASSERT_TRUE(checkAfter(*model, [] { marketRequestsChanged().bump(); }));
    harness->grab();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(textOf(QStringLiteral("market-requests-banner-title")),
              QStringLiteral("1 request from Brenvik is waiting"));
    EXPECT_EQ(textOf(QStringLiteral("market-requests-banner-text")),
              QStringLiteral("Accept or decline each one. Not answered in time, they lapse and the customer "
                             "isn’t charged."));
    EXPECT_EQ(harness->property(QStringLiteral("market-requests-badge"), "text").toString(),
              QStringLiteral("1"));
    EXPECT_EQ(harness->property(QStringLiteral("market-requests-open"), "label").toString(),
              QStringLiteral("Open"));
    // The card and its gap below.
    EXPECT_EQ(card->height(), harness->find(QStringLiteral("market-requests-banner"))->height() + 16);

    // The periodic check finds the new ones without a change notice.
    addRequest(Json{{"kind", "booking"}});
    addRequest(Json{{"kind", "order_change"}});
    // Nobody bumps here; moving the clock by the 20 s period is what starts the check. The one
    // order still waiting plus the booking and the order change give 3.
    ASSERT_TRUE(checkAfter(*model, [this] { advanceBoth(20s); }));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("market-requests-banner-title")),
              QStringLiteral("3 requests from Brenvik are waiting"));

    // Open goes to the requests page and checks again once it is closed.
    const int before = countOf("GET", bakeryRequests);
    // The fixture's opener only records its argument and finishes, which to the card is a page
    // closed straight away, so the check on return follows without further input.
    ASSERT_TRUE(checkAfter(*model, [this] { harness->click(QStringLiteral("market-requests-open")); }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], card);
    EXPECT_EQ(countOf("GET", bakeryRequests), before + 1);
}

TEST_F(MarketSummaryTest, TheOverviewCountsLiveRefundAndMissedRequests) {
    readyAs(ownerId);
    // The test moves five minutes on and counts today's orders: begin in a UK day that lasts that long.
    const QTimeZone uk("Europe/London");
    // Works out the seconds to the next London midnight through the time zone, so days of 23 or 25
    // hours come out right. At 23:55 that leaves 300, below 600, and the clock moves 360 s to
    // 00:01. The extra minute also keeps times a second in the past, such as at(-1), within the
    // new day.
    const QDateTime ukNow = QDateTime::fromMSecsSinceEpoch(clock.nowMs(), uk);
    const qint64 leftToday = ukNow.secsTo(ukNow.date().addDays(1).startOfDay(uk));
    if (leftToday < 600)
        advanceBoth(std::chrono::seconds(leftToday + 60));
    // Two live orders (the stand-in dates them now).
    addRequest(Json{{"kind", "order"}, {"status", "waiting"}});
    // A request without a status is as live as one marked waiting.
    addRequest(Json{{"kind", "order"}});
    // A refund asked for, and one already answered.
    addRequest(Json{{"kind", "order_cancellation"}, {"order_id", "ord_1"}, {"created_at", at(-7200)}});
    // The open refund was asked for two hours ago, which shortly after midnight is yesterday:
    // refunds count until answered, whatever their day.
    addRequest(Json{{"kind", "order_cancellation"}, {"order_id", "ord_2"}, {"status", "accepted"}});
    // Three orders of today nobody answered in time.
    addRequest(Json{{"kind", "order"}, {"status", "expired"}});
    // The capital is deliberate input: the status has to be recognised whatever its case.
    addRequest(Json{{"kind", "order"}, {"status", "Lapsed"}});
    // Carries no status that says it lapsed; an expiry one second in the past is enough to make it
    // a missed order.
    addRequest(Json{{"kind", "order"}, {"expires_at", at(-1)}});
    // None of these counts.
    addRequest(Json{{"kind", "order"}, {"status", "lapsed"}, {"created_at", at(-2 * 86400)}});
    // Answered requests are neither waiting nor missed, and the lapsed order above is left out
    // because it dates from two days ago.
    addRequest(Json{{"kind", "order"}, {"status", "accepted"}});
    addRequest(Json{{"kind", "booking"}, {"status", "declined"}});

    MarketRequestsCardModel* model = showCard(true);
    ASSERT_TRUE(model);
    // No session has been handed over yet, so there are no counts to show.
    EXPECT_EQ(model->subtitle(), unavailable);
    ASSERT_TRUE(giveCardSession(*model));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(textOf(QStringLiteral("market-requests-title")),
              QStringLiteral("Requests and latest problems"));
    EXPECT_EQ(textOf(QStringLiteral("market-requests-subtitle")),
              QStringLiteral("2 waiting · 1 refunds asked · 3 missed orders today"));

    // Five minutes on, by the device's clock, both live orders have lapsed unanswered.
    ASSERT_TRUE(checkAfter(*model, [this] { advanceBoth(301s); }));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("market-requests-subtitle")),
              QStringLiteral("0 waiting · 1 refunds asked · 5 missed orders today"));

    // Tapping the row opens the page, and a check follows its closing.
    ASSERT_TRUE(checkAfter(*model, [this] { harness->click(QStringLiteral("market-requests-overview")); }));
    EXPECT_EQ(opened.size(), 1u);

    // Another business starts from nothing: its cancellation counts only as a refund asked.
    addRequest(Json{{"kind", "order_cancellation"}, {"order_id", "ord_9"}}, QStringLiteral("biz_cafe"));
    // The card keeps the same session object; opening another workspace in it is enough to start a
    // check. The bakery's 5 missed orders must not carry over.
    ASSERT_TRUE(checkAfter(*model, [this] {
        runTask(session->openWorkspace(managed(*session, QStringLiteral("biz_cafe")), std::nullopt));
    }));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("market-requests-subtitle")),
              QStringLiteral("0 waiting · 1 refunds asked · 0 missed orders today"));
}

TEST_F(MarketSummaryTest, AFailedCheckKeepsWhatTheCardShows) {
    readyAs(ownerId);
    addRequest(Json{{"kind", "order"}});
    // Set before the card gets its session, so that the very first check fails.
    cloud->fault(answerWith(bakeryRequests, 500, Json{{"error", "boom"}}));
    MarketRequestsCardModel* model = showCard(true);
    ASSERT_TRUE(model);
    // True here means that the check ended, not that it succeeded: checked is emitted after a
    // failure as well.
    ASSERT_TRUE(giveCardSession(*model));
    EXPECT_EQ(countOf("GET", bakeryRequests), 1);
    // With no earlier counts to keep, the card has to say that the status is unknown and not show
    // zeros.
    EXPECT_FALSE(model->loaded());
    EXPECT_EQ(textOf(QStringLiteral("market-requests-subtitle")), unavailable);

    cloud->clearFaults();
    ASSERT_TRUE(checkAfter(*model, [] { marketRequestsChanged().bump(); }));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("market-requests-subtitle")),
              QStringLiteral("1 waiting · 0 refunds asked · 0 missed orders today"));

    // Later failures leave the last counts, whatever went wrong.
    const std::vector<CloudStandin::Fault> faults = {
        answerWith(bakeryRequests, 503, Json{{"error", "down"}}),
        answerWith(bakeryRequests, 200, Json::parse(R"({"requests": [{"items": "many"}]})")),
        [] {
            // Built by hand in a lambda called on the spot, since a dropped connection has no
            // status or body to give answerWith. Together the three faults cover an error status,
            // a 200 whose body has the wrong shape, and no answer at all.
            CloudStandin::Fault dropped;
            dropped.path = bakeryRequests;
            dropped.kind = CloudStandin::FaultKind::reset;
            return dropped;
        }(),
    };
    for (const CloudStandin::Fault& fault : faults) {
        // Removes the previous fault, so each round meets exactly one.
        cloud->clearFaults();
        cloud->fault(fault);
        // One more order each round makes a kept count distinguishable from a fresh one: a check
        // that got through would show 2, then 3, then 4 waiting, not 1.
        addRequest(Json{{"kind", "order"}});
        ASSERT_TRUE(checkAfter(*model, [] { marketRequestsChanged().bump(); }));
        harness->grab();
        EXPECT_EQ(textOf(QStringLiteral("market-requests-subtitle")),
                  QStringLiteral("1 waiting · 0 refunds asked · 0 missed orders today"));
    }

    // The banner keeps its count the same way.
    cloud->clearFaults();
    MarketRequestsCardModel* banner = showCard(false);
    ASSERT_TRUE(banner);
    ASSERT_TRUE(giveCardSession(*banner));
    EXPECT_EQ(banner->waiting(), 4);
    cloud->fault(answerWith(bakeryRequests, 500, Json{{"error", "boom"}}));
    ASSERT_TRUE(checkAfter(*banner, [] { marketRequestsChanged().bump(); }));
    EXPECT_EQ(banner->waiting(), 4);
    // A failed check must not hide a banner that still has requests to announce.
    EXPECT_TRUE(card->isVisible());
}

TEST_F(MarketSummaryTest, TheSwitchReadsAndChangesTheSetting) {
    readyAs(ownerId);
    MarketNotifyPanelModel* notify = showPanel();
    ASSERT_TRUE(notify);
    // showPanel does not wait for the answer to the read, so the loading state can be looked at
    // here.
    harness->grab();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(shown(QStringLiteral("market-notify-loading")));
    EXPECT_EQ(textOf(QStringLiteral("market-notify-loading")),
              QStringLiteral("Loading notification settings…"));
    // Until the setting is known the switch takes no input, as its position would mean nothing
    // yet.
    EXPECT_FALSE(harness->property(QStringLiteral("market-notify-switch"), "enabled").toBool());
    ASSERT_TRUE(until(*notify, [&] { return notify->loaded(); }));
    EXPECT_EQ(notify->loadedFor(), QStringLiteral("biz_bakery"));
    EXPECT_FALSE(shown(QStringLiteral("market-notify-loading")));
    EXPECT_EQ(textOf(QStringLiteral("market-notify-title")),
              QStringLiteral("Notify me of new orders and bookings"));
    EXPECT_EQ(
        textOf(QStringLiteral("market-notify-text")),
        QStringLiteral("From Brenvik, with Accept and Decline on the notification. Just for you, in this "
                       "business."));
    EXPECT_FALSE(harness->property(QStringLiteral("market-notify-switch"), "checked").toBool());
    // Fatal, because a click on a disabled switch would do nothing and the checks below would fail
    // for the wrong reason.
    ASSERT_TRUE(harness->property(QStringLiteral("market-notify-switch"), "enabled").toBool());

    cloud->clearRequests();
    harness->click(QStringLiteral("market-notify-switch"));
    // The switch moves at once and the request follows; saving() holds until the answer is in.
    EXPECT_TRUE(notify->saving());
    EXPECT_TRUE(harness->property(QStringLiteral("market-notify-switch"), "checked").toBool());
    ASSERT_TRUE(until(*notify, [&] { return !notify->saving(); }));
    EXPECT_TRUE(notify->enabled());
    const std::vector<Json> sent = recorded("PUT", bakeryNotify);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], Json({{"enabled", true}}));
    // The stand-in keeps it for this person and business.
    EXPECT_TRUE(runTask(fetchMarketNotify(session->api(), QStringLiteral("biz_bakery"))));
}

TEST_F(MarketSummaryTest, TurningOnOfflineFlipsBackWithTheErrorInASnackBar) {
    readyAs(ownerId);
    MarketNotifyPanelModel* notify = showPanel();
    ASSERT_TRUE(notify);
    ASSERT_TRUE(until(*notify, [&] { return notify->loaded(); }));
    CloudStandin::Fault offline;
    // Reading and writing share one path, so the method confines the fault to the change and
    // leaves reads working.
    offline.method = "PUT";
    offline.path = bakeryNotify;
    offline.kind = CloudStandin::FaultKind::reset;
    cloud->fault(offline);
    cloud->clearRequests();

    // Keeps enabled() as it was at each change notice. Its first entry shows that the switch did
    // turn on before it went back, which the final state alone could not tell.
    std::vector<bool> shownOn;
    QObject::connect(notify, &MarketNotifyPanelModel::changed, notify,
                     [&] { shownOn.push_back(notify->enabled()); });
    harness->click(QStringLiteral("market-notify-switch"));
    EXPECT_TRUE(notify->enabled());
    EXPECT_TRUE(harness->property(QStringLiteral("market-notify-switch"), "checked").toBool());
    // No input while the change is under way: neither a click nor a direct toggle sends anything more.
    EXPECT_FALSE(harness->property(QStringLiteral("market-notify-switch"), "enabled").toBool());
    harness->click(QStringLiteral("market-notify-switch"));
    // Bypasses the view, so it is the model itself that has to refuse a change during another one.
    notify->toggle(false);
    EXPECT_TRUE(notify->enabled());

    ASSERT_TRUE(until(*notify, [&] { return !notify->saving(); }));
    EXPECT_FALSE(notify->enabled());
    EXPECT_FALSE(harness->property(QStringLiteral("market-notify-switch"), "checked").toBool());
    EXPECT_TRUE(harness->property(QStringLiteral("market-notify-switch"), "enabled").toBool());
    EXPECT_EQ(harness->property(QStringLiteral("snacks"), "text").toString(),
              transportMessage(QStringLiteral("connection")));
    // A lower bound only: how many times a dropped PUT is sent is not what this test settles.
    EXPECT_GE(countOf("PUT", bakeryNotify), 1);
    EXPECT_EQ(shownOn.front(), true);
    // The panel shows no read error for a failed change.
    EXPECT_FALSE(shown(QStringLiteral("market-notify-error")));
}

TEST_F(MarketSummaryTest, AFailedReadShowsTheErrorWithRetry) {
    readyAs(ownerId);
    cloud->fault(answerWith(bakeryNotify, 403,
                            Json{{"error", {{"code", "forbidden"}, {"message", "Not in this business."}}}}));
    MarketNotifyPanelModel* notify = showPanel();
    ASSERT_TRUE(notify);
    // Waits for the error, since loaded() stays false after a failed read.
    ASSERT_TRUE(until(*notify, [&] { return !notify->error().isEmpty(); }));
    EXPECT_FALSE(notify->loaded());
    EXPECT_TRUE(shown(QStringLiteral("market-notify-error")));
    EXPECT_FALSE(shown(QStringLiteral("market-notify-loading")));
    EXPECT_FALSE(harness->property(QStringLiteral("market-notify-switch"), "enabled").toBool());
    ASSERT_TRUE(shown(QStringLiteral("market-notify-retry")));
    EXPECT_EQ(harness->property(QStringLiteral("market-notify-retry"), "label").toString(),
              QStringLiteral("Retry"));

    cloud->clearFaults();
    harness->click(QStringLiteral("market-notify-retry"));
    // The old error goes as soon as the retry starts, before its answer arrives.
    EXPECT_TRUE(notify->error().isEmpty());
    ASSERT_TRUE(until(*notify, [&] { return notify->loaded(); }));
    EXPECT_FALSE(shown(QStringLiteral("market-notify-error")));
    EXPECT_TRUE(harness->property(QStringLiteral("market-notify-switch"), "enabled").toBool());
    // The refused read and the retry, with nothing repeated in between.
    EXPECT_EQ(countOf("GET", bakeryNotify), 2);
}

TEST_F(MarketSummaryTest, AnotherBusinessDropsTheLateAnswerOfTheFirst) {
    readyAs(ownerId);
    // The bakery is on while the cafe is off, so a bakery answer wrongly applied to the cafe would
    // show as an enabled switch.
    runTask(setMarketNotify(session->api(), QStringLiteral("biz_bakery"), true));
    // The bakery's answer comes after the switch; the cafe's after that.
    cloud->fault(holdAnswers(bakeryNotify, 1500ms));
    // The bakery's answer lands about 1.5 s in, while the cafe's is still held. That gap is when a
    // late answer could be mistaken for the current one.
    cloud->fault(holdAnswers(cafeNotify, 3000ms));
    MarketNotifyPanelModel* notify = showPanel();
    ASSERT_TRUE(notify);
    // The model's state at one change notice; the whole run is kept because a wrong state might
    // last only until the cafe's answer replaces it.
    struct Seen {
        QString loadedFor;
        bool loaded;
        bool enabled;
    };
    std::vector<Seen> seen;
    QObject::connect(notify, &MarketNotifyPanelModel::changed, notify, [&] {
        seen.push_back({notify->loadedFor(), notify->loaded(), notify->enabled()});
    });
    // loadedFor() names the business as soon as its read begins, so this returns while the answer
    // is still held.
    ASSERT_TRUE(until(*notify, [&] { return notify->loadedFor() == u"biz_bakery"; }));

    runTask(session->openWorkspace(managed(*session, QStringLiteral("biz_cafe")), std::nullopt));
    ASSERT_TRUE(until(*notify, [&] { return notify->loadedFor() == u"biz_cafe"; }));
    // Guards the premise: had the bakery's answer arrived before the switch, there would be no
    // late answer to drop.
    for (const Seen& s : seen)
        ASSERT_FALSE(s.loaded) << "the bakery answered before the switch: the test proves nothing";
    EXPECT_FALSE(notify->loaded());
    EXPECT_TRUE(shown(QStringLiteral("market-notify-loading")));

    ASSERT_TRUE(until(*notify, [&] { return notify->loaded(); }));
    EXPECT_EQ(notify->loadedFor(), QStringLiteral("biz_cafe"));
    EXPECT_FALSE(notify->enabled());
    // Loaded and enabled together could only be the bakery's setting, so no notice may have shown
    // both.
    for (const Seen& s : seen)
        EXPECT_FALSE(s.loaded && s.enabled) << s.loadedFor.toStdString();
    EXPECT_EQ(countOf("GET", bakeryNotify), 1);
}

struct PictureCase {
    const char* name;
    Look look;
    const char* wording;
};

// Saves six pictures, three looks at two widths, each with both card forms and the switch. The
// session is passed in with the load, not handed over afterwards, and the models are not put on
// the test's timers.
TEST_F(MarketSummaryTest, Pictures) {
    readyAs(ownerId);
    addRequest(Json{{"kind", "order"}});
    addRequest(Json{{"kind", "booking"}});
    addRequest(Json{{"kind", "order_cancellation"}, {"order_id", "ord_1"}});
    // The Persian case has to stay last: the text checks after the loop read the views that the
    // final round leaves loaded.
    const PictureCase looks[] = {
        {"light", Look{false, false}, "en"},
        {"dark", Look{true, false}, "en"},
        {"persian-rtl", Look{false, true}, "faDigits"},
    };
    const QString views = QStringLiteral(
        "MarketRequestsCard { objectName: \"tile\"; width: parent.width; overview: true; session: "
        "cloudSession; "
        "wording: \"%1\" }\n"
        "MarketRequestsCard { objectName: \"banner\"; width: parent.width; session: cloudSession; "
        "wording: \"%1\" }\n"
        "MarketNotifyPanel { objectName: \"notify\"; width: parent.width; session: cloudSession; "
        "wording: \"%1\" }");
    for (const PictureCase& c : looks) {
        SCOPED_TRACE(c.name);
        for (int width : {720, 420}) {
            QQuickItem* root = harness->load(
                views.arg(QString::fromLatin1(c.wording)), {width, 480}, c.look,
                {{QStringLiteral("cloudSession"), QVariant::fromValue<QObject*>(session.get())}});
            ASSERT_TRUE(root) << harness->errors().toStdString();
            // Looked up again in each round, because every load builds new views with new models.
            auto* tile =
                harness->find(QStringLiteral("tile"))->property("model").value<MarketRequestsCardModel*>();
            auto* banner =
                harness->find(QStringLiteral("banner"))->property("model").value<MarketRequestsCardModel*>();
            auto* notify =
                harness->find(QStringLiteral("notify"))->property("model").value<MarketNotifyPanelModel*>();
            ASSERT_TRUE(until(*tile, [&] { return tile->loaded(); }));
            // All three have to have their data before the picture is taken, or it would catch a
            // loading state.
            ASSERT_TRUE(until(*banner, [&] { return banner->waiting() > 0; }));
            ASSERT_TRUE(until(*notify, [&] { return notify->loaded(); }));
            // The width fills the first place and the look the second, as in
            // market-summary-720-light.
            savePicture(QStringLiteral("market-summary-%1-%2").arg(width).arg(QString::fromLatin1(c.name)));
        }
    }
    // The Persian wording reached the views, with Persian digits and the product's Persian name.
    EXPECT_EQ(textOf(QStringLiteral("market-requests-banner-title")),
              QStringLiteral("۳ درخواست از برنویک در انتظار است"));
    // The same three requests are counted in two ways: the banner takes the cancellation as
    // waiting and says 3, while the overview lists it apart as a refund and says 2 and 1.
    const QString persianCounts = QStringLiteral("۲ در انتظار، ۱ درخواست بازپرداخت، "
                                                 "۰ سفارش ازدست‌رفتهٔ امروز");
    EXPECT_EQ(textOf(QStringLiteral("market-requests-subtitle")), persianCounts);
}

} // namespace
} // namespace brenvik::market_summary_testing
