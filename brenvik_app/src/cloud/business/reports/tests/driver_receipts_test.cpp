// The drivers' receipt switch and orders panel over a real cloud session on the stand-in: what they read,
// what they send, the newest load winning, the correction by an encoded id, and their wording.

#include "brenvik_app/src/cloud/business/reports/driver_receipts.h"

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace driver_receipt_cases {

using platform::testing::CloudStandin;
using session_testing::SessionTest;

// Must be the same business as seed's default, or a panel on it would load none of the seeded
// orders.
const QString kReceiptTenant = QStringLiteral("biz_bakery");

// Builds on the session and cloud of SessionTest; a test signs in first, since openPanel hands the
// current session to the panel.
class DriverReceiptsTest : public SessionTest {
protected:
    // The clear flag makes a second call for the same business replace its orders, which the
    // totals test relies on.
    void seed(const Json& orders, const char* business = "biz_bakery") {
        cloud->control("POST", QStringLiteral("/_standin/driver-receipt-orders"),
                       Json{{"business", business}, {"clear", true}, {"orders", orders}});
    }
    std::unique_ptr<DriverReceiptOrdersPanel> openPanel(bool canCorrect = false,
                                                        const QString& wording = QStringLiteral("en")) {
        auto panel = std::make_unique<DriverReceiptOrdersPanel>();
        panel->setWording(wording);
        panel->setCanCorrect(canCorrect);
        panel->setSession(session.get());
        panel->setTenant(kReceiptTenant);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns the panel. Waiting here means tests start with the opening load finished and its
        // request recorded.
        EXPECT_TRUE(settle(*panel));
        return panel;
    }
    bool settle(DriverReceiptOrdersPanel& panel) {
        // Returns at once when nothing is loading, so it belongs after the call that starts a
        // load; qWaitFor runs the event loop meanwhile and gives false after 20 seconds.
        return QTest::qWaitFor([&] { return !panel.loading(); }, 20000);
    }
    // The query of every orders request the stand-in saw, in order.
    QStringList orderQueries() {
        QStringList queries;
        for (const Json& request : cloud->requests()) {
            const QString path = platform::toQString(request.value("path", std::string()));
            // Seeding posts to a path with the same ending, so the method is checked as well; a
            // correction's path ends in the order's id and does not match.
            if (path.endsWith(QStringLiteral("/driver-receipt-orders")) &&
                request.value("method", std::string()) == "GET")
                queries << platform::dumpJsonQ(request.value("query", Json()));
        }
        return queries;
    }
    static QStringList titlesOf(const QVariantList& rows) {
        QStringList titles;
        for (const QVariant& row : rows)
            titles << row.toMap().value("title").toString();
        return titles;
    }
};

TEST_F(DriverReceiptsTest, TheSwitchShowsOnlyTheServicesAnswer) {
    signInToWorkspace(QStringLiteral("acct_owner"), kReceiptTenant);
    DriverReceiptSetting setting;
    // Without a session and a tenant the setting is still unknown, and the switch counts as busy
    // instead of showing a settled off.
    EXPECT_TRUE(setting.busy());
    setting.setSession(session.get());
    setting.setTenant(kReceiptTenant);
    ASSERT_TRUE(waitOn(setting, [&] { return !setting.busy(); }));
    EXPECT_FALSE(setting.enabled());
    setting.flip(true);
    // The switch does not move ahead of the service: right after flip it still shows off, and on
    // follows with the answer.
    EXPECT_FALSE(setting.enabled());
    ASSERT_TRUE(waitOn(setting, [&] { return !setting.busy(); }));
    EXPECT_TRUE(setting.enabled());

    // Anything but the boolean true reads as off, even after it was on.
    cloud->fault({.method = "GET",
                  .path = QStringLiteral("/api/t/{tenant}/driver-receipt-settings"),
                  .kind = CloudStandin::FaultKind::answer,
                  .count = 1,
                  .body = R"({"enabled": "true"})"});
    // The fault answers one GET with "true" as text, while the setting saved by the first flip
    // stays on in the service.
    setting.retry();
    ASSERT_TRUE(waitOn(setting, [&] { return !setting.busy(); }));
    EXPECT_FALSE(setting.enabled());

    // A failure keeps the switch and offers "Try again", which reads the setting again.
    cloud->fault({.method = "PUT",
                  .path = QStringLiteral("/api/t/{tenant}/driver-receipt-settings"),
                  .kind = CloudStandin::FaultKind::answer,
                  .count = 1,
                  .status = 500,
                  .body = R"({"error": {"code": "broken", "message": "Try later."}})"});
    setting.flip(true);
    ASSERT_TRUE(waitOn(setting, [&] { return !setting.busy(); }));
    EXPECT_FALSE(setting.enabled());
    EXPECT_FALSE(setting.error().isEmpty());
    setting.retry();
    ASSERT_TRUE(waitOn(setting, [&] { return !setting.busy(); }));
    // On comes from the first flip, which was saved; neither the faked GET answer nor the failed
    // PUT changed it, and this good read also clears the error.
    EXPECT_TRUE(setting.enabled());
    EXPECT_EQ(setting.error(), QString());
}

TEST_F(DriverReceiptsTest, NoOrdersAndNoFilterShowNothingAndAFilterIsSentAsItsQuery) {
    signInToWorkspace(QStringLiteral("acct_owner"), kReceiptTenant);
    seed(Json::array());
    const auto panel = openPanel();
    EXPECT_FALSE(panel->shown());
    panel->choosePlatform(QStringLiteral("Deliveroo"));
    ASSERT_TRUE(settle(*panel));
    // With a filter chosen the panel stays visible although it is empty, so that the filter can
    // still be changed.
    EXPECT_TRUE(panel->shown());
    EXPECT_EQ(panel->emptyText(), QStringLiteral("None from this app yet."));
    panel->choosePlatform(QStringLiteral("All platforms"));
    ASSERT_TRUE(settle(*panel));
    const QStringList queries = orderQueries();
    // One request from opening and one for each choice, so an extra load fails here too.
    ASSERT_EQ(queries.size(), 3);
    EXPECT_FALSE(queries[0].contains(QStringLiteral("platform")));
    EXPECT_TRUE(queries[1].contains(QStringLiteral("Deliveroo"))) << queries[1].toStdString();
    EXPECT_FALSE(queries[2].contains(QStringLiteral("platform")));
    EXPECT_FALSE(panel->shown());
}

TEST_F(DriverReceiptsTest, TotalsRowsAndTheNoteAtExactlyOneHundred) {
    signInToWorkspace(QStringLiteral("acct_owner"), kReceiptTenant);
    Json orders = Json::array();
    // 99 orders of 1250 pence make 123750, shown as £1237.50; the one from Other brings the list
    // to exactly 100, where the note appears.
    for (int i = 0; i < 99; ++i)
        orders.push_back(
            Json{{"platform", "Just Eat"}, {"platform_ref", "J" + std::to_string(i)}, {"total_pence", 1250}});
    orders.push_back(Json{{"platform", "Other"}, {"platform_ref", "4471"}, {"total_pence", 305}});
    seed(orders);
    auto panel = openPanel();
    ASSERT_EQ(panel->rows().size(), 100);
    EXPECT_EQ(
        panel->latestNote(),
        QStringLiteral("Showing the latest 100 receipt orders. Platform totals cover all saved receipts."));
    EXPECT_EQ(panel->reportLines(),
              (QStringList{"From Just Eat: 99 orders · £1237.50", "From Other: 1 order · £3.05"}));
    EXPECT_EQ(panel->rows()[0].toMap().value("title").toString(), QStringLiteral("From Other · 4471"));
    EXPECT_EQ(panel->rows()[0].toMap().value("subtitle").toString(),
              QStringLiteral("£3.05 · Paid on that platform"));

    const auto persian = openPanel(false, QStringLiteral("fa"));
    // The reference is wrapped in U+2066 and U+2069, a left-to-right isolate, so the right-to-left
    // text around it does not reorder it.
    const QString isolatedRef = QChar(0x2066) + QStringLiteral("۴۴۷۱") + QChar(0x2069);
    EXPECT_EQ(persian->rows()[0].toMap().value("title").toString(),
              QStringLiteral("از سایر ، ") + isolatedRef);
    EXPECT_TRUE(persian->reportLines()[0].startsWith(QStringLiteral("از Just Eat: ")));

    // One more: the service still lists 100, the note stays; one fewer, and it goes.
    seed(Json::array({Json{{"platform", "Deliveroo"}, {"platform_ref", "D1"}, {"total_pence", 100}}}));
    panel->load();
    ASSERT_TRUE(settle(*panel));
    EXPECT_EQ(panel->latestNote(), QString());
    EXPECT_EQ(panel->reportLines(), (QStringList{"From Deliveroo: 1 order · £1.00"}));
}

TEST_F(DriverReceiptsTest, OnlyTheNewestLoadChangesThePanel) {
    signInToWorkspace(QStringLiteral("acct_owner"), kReceiptTenant);
    seed(Json::array({Json{{"platform", "Just Eat"}, {"platform_ref", "J1"}, {"total_pence", 100}},
                      Json{{"platform", "Deliveroo"}, {"platform_ref", "D1"}, {"total_pence", 200}}}));
    const auto panel = openPanel();
    // The first filter's answer comes late, after the second's.
    CloudStandin::Fault late;
    // The fault is set after the panel has opened, so the single delay falls on the first filter's
    // request and the second's answer overtakes it.
    late.method = "GET";
    late.path = QStringLiteral("/api/t/{tenant}/driver-receipt-orders");
    late.kind = CloudStandin::FaultKind::delay;
    late.delay = std::chrono::milliseconds(1500);
    late.count = 1;
    cloud->fault(late);
    const int finished = panel->loadsFinished();
    panel->choosePlatform(QStringLiteral("Just Eat"));
    panel->choosePlatform(QStringLiteral("Deliveroo"));
    // Counts both finished loads: loading() could already be false after the newer answer, before
    // the late one had its chance to overwrite the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->loadsFinished() == finished + 2; }, 20000));
    EXPECT_FALSE(panel->loading());
    EXPECT_EQ(panel->filterValue(), QStringLiteral("Deliveroo"));
    EXPECT_EQ(titlesOf(panel->rows()), (QStringList{"From Deliveroo · D1"}));
}

TEST_F(DriverReceiptsTest, CorrectingSendsTheEncodedIdAndOnlyWhereAllowed) {
    signInToWorkspace(QStringLiteral("acct_owner"), kReceiptTenant);
    seed(Json::array(
        {Json{{"id", "r/1 ?x#y"}, {"platform", "Other"}, {"platform_ref", "Z9"}, {"total_pence", 100}}}));
    const auto reports = openPanel(false);
    // Forgets the opening requests, so the empty list below speaks for the refused correction
    // alone.
    cloud->clearRequests();
    reports->correctPlatform(QStringLiteral("r/1 ?x#y"), QStringLiteral("Deliveroo"));
    EXPECT_FALSE(reports->loading());
    EXPECT_TRUE(cloud->requests().empty());

    const auto history = openPanel(true);
    history->correctPlatform(QStringLiteral("r/1 ?x#y"), QStringLiteral("Deliveroo"));
    EXPECT_TRUE(history->loading());
    ASSERT_TRUE(settle(*history));
    EXPECT_EQ(history->error(), QString());
    // The reference Z9 under its new platform shows that the correction found the order by its
    // encoded id.
    EXPECT_EQ(titlesOf(history->rows()), (QStringList{"From Deliveroo · Z9"}));
    // Unencoded, the slash would split the path segment, ? would start the query and # the
    // fragment; the tenant is encoded the same way.
    EXPECT_EQ(driverReceiptOrderPath(QStringLiteral("biz/1"), QStringLiteral("r/1 ?x#y")),
              QStringLiteral("/api/t/biz%2F1/driver-receipt-orders/r%2F1%20%3Fx%23y"));

    // A refused correction keeps the list and shows why.
    history->correctPlatform(QStringLiteral("gone"), QStringLiteral("Other"));
    ASSERT_TRUE(settle(*history));
    // No seeded order has the id "gone", so the service refuses; the row from before must survive.
    EXPECT_FALSE(history->error().isEmpty());
    EXPECT_EQ(titlesOf(history->rows()), (QStringList{"From Deliveroo · Z9"}));
}

TEST_F(DriverReceiptsTest, AnotherBusinessDropsTheFilterAndLoadsAgain) {
    signInToWorkspace(QStringLiteral("acct_owner"), kReceiptTenant);
    // The two businesses hold different platforms, so the titles at the end tell which one
    // answered, and a filter carried over would leave the list empty.
    seed(Json::array({Json{{"platform", "Just Eat"}, {"platform_ref", "J1"}, {"total_pence", 100}}}));
    seed(Json::array({Json{{"platform", "Uber Eats"}, {"platform_ref", "U1"}, {"total_pence", 100}}}),
         "biz_cafe");
    const auto panel = openPanel();
    panel->choosePlatform(QStringLiteral("Just Eat"));
    ASSERT_TRUE(settle(*panel));
    panel->setTenant(QStringLiteral("biz_cafe"));
    EXPECT_FALSE(panel->platform());
    ASSERT_TRUE(settle(*panel));
    EXPECT_EQ(titlesOf(panel->rows()), (QStringList{"From Uber Eats · U1"}));
}

} // namespace driver_receipt_cases
} // namespace
} // namespace brenvik
