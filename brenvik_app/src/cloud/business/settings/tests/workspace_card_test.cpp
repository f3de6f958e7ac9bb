// The live restaurant card: which websites it keeps, and that only one management page opens at a time.

#include "brenvik_app/src/cloud/business/settings/restaurant_workspace_card.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "platform/async/wakeup.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace workspace_card_cases {

using platform::testing::runTask;
using session_testing::SessionTest;

const QString kCardTenant = QStringLiteral("biz_bakery");
// Used both to fake the list of sites and to count its reads, so it must name the same tenant as
// above.
const QString kBakerySites = QStringLiteral("/api/t/biz_bakery/sites");

// What the replaced opener saw: how often it was called, and the site and title of the latest
// call.
struct Openings {
    int count = 0;
    qint64 app = 0;
    QString title;
};

// Completes only when the test says so, as a page that is still opening.
QCoro::Task<void> openUntil(QPointer<platform::Wakeup> done) {
    // The wakeup belongs to the test, so it is held weakly; if it is already gone, the task ends
    // at once instead of waiting on it.
    if (done)
        co_await done->wait();
}

// Only saves and restores the static opener. A test that opens a page must install its own, or the
// card would use the real one.
class WorkspaceCardTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        _open = RestaurantWorkspaceCard::open;
    }
    void TearDown() override {
        // A test's opener captures that test's local variables by reference, so it must not remain
        // installed after the test.
        RestaurantWorkspaceCard::open = _open;
        SessionTest::TearDown();
    }
    // The card given the session once the sites answer is `sites`; waits for its read.
    std::unique_ptr<RestaurantWorkspaceCard> showCard(const std::optional<Json>& sites) {
        signInToWorkspace(QStringLiteral("acct_owner"), kCardTenant);
        if (sites)
            cloud->fault(answerWith(kBakerySites, 200, *sites));
        auto card = std::make_unique<RestaurantWorkspaceCard>();
        card->setSession(session.get());
        // Waits only until the request has been seen, not until the card has taken in the answer.
        // Tests therefore wait on sites() as well before they check rows.
        EXPECT_TRUE(waitFor([&] { return countOf("GET", kBakerySites) == 1; }));
        return card;
    }

private:
    RestaurantWorkspaceCard::Opener _open;
};

TEST_F(WorkspaceCardTest, KeepsOnlyTheRestaurantWorkspaceSitesInTheirOrder) {
    // Of the five entries only 12 and 31 stay: 7 has no flag, the plain string is not an object,
    // and 30 carries the text "true" instead of the boolean. A missing host does not matter, as 31
    // shows.
    auto card = showCard(Json::parse(R"({"sites": [
        {"app": 7, "host": "shop.test"}, {"app": 12, "host": "live.test", "restaurantWorkspace": true},
        "not a site", {"app": 30, "restaurantWorkspace": "true"}, {"app": 31, "restaurantWorkspace": true}]})"));
    ASSERT_TRUE(waitOn(*card, [&] { return !card->sites().empty(); }));
    QStringList keys;
    for (const QVariant& row : card->rows())
        keys << row.toMap().value(QStringLiteral("key")).toString();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("restaurant-workspace-12"),
                                 QStringLiteral("restaurant-workspace-31")}));
}

TEST_F(WorkspaceCardTest, AFailedReadLeavesTheCardEmpty) {
    signInToWorkspace(QStringLiteral("acct_owner"), kCardTenant);
    // Set before the card gets its session, so no earlier read can fill the rows.
    cloud->fault(answerWith(kBakerySites, 500, Json{{"error", "boom"}}));
    RestaurantWorkspaceCard card;
    card.setSession(session.get());
    // Running the load directly lets the test wait for its end; an empty card alone could also
    // mean that the answer has not come yet.
    runTask(card._load());
    EXPECT_TRUE(card.rows().isEmpty());
    // The stand-in's own sites carry no workspace flag: also nothing to show.
    cloud->clearFaults();
    runTask(card._load());
    EXPECT_TRUE(card.rows().isEmpty());
}

TEST_F(WorkspaceCardTest, WhileAPageOpensASecondTapDoesNothing) {
    auto card = showCard(Json::parse(R"({"sites": [{"app": 12, "restaurantWorkspace": true},
                                                   {"app": 13, "restaurantWorkspace": true}]})"));
    ASSERT_TRUE(waitOn(*card, [&] { return card->sites().size() == 2; }));
    platform::Wakeup finish;
    Openings openings;
    // Stands in for the management page: it notes the call and returns a task that stays open
    // until the test wakes it, which keeps the card in its opening state for as long as needed.
    RestaurantWorkspaceCard::open = [&](QPointer<QQuickItem>, QPointer<CloudSession> given, qint64 app,
                                        QString title) {
        ++openings.count;
        openings.app = app;
        openings.title = title;
        EXPECT_EQ(given.data(), session.get());
        return openUntil(QPointer<platform::Wakeup>(&finish));
    };
    // Changed after the card was loaded, to show that the title follows the wording in force at
    // the tap.
    card->setWording(QStringLiteral("fa"));
    card->openSite(12);
    EXPECT_TRUE(card->opening());
    // The tap is dropped, not queued: site 13 opens only after the first page is done and the test
    // taps again.
    card->openSite(13);
    EXPECT_EQ(openings.count, 1);
    EXPECT_EQ(openings.app, 12);
    EXPECT_EQ(openings.title, QStringLiteral("مدیریت زنده رستوران"));
    // Lets the first opening finish; the card must leave its opening state by itself before it
    // accepts another tap.
    finish.wake();
    ASSERT_TRUE(waitOn(*card, [&] { return !card->opening(); }));
    card->openSite(13);
    EXPECT_EQ(openings.count, 2);
    EXPECT_EQ(openings.app, 13);
    // The second page finishes opening before the test goes.
    finish.wake();
    EXPECT_TRUE(waitOn(*card, [&] { return !card->opening(); }));
}

TEST_F(WorkspaceCardTest, WithoutAWorkspaceNothingIsRead) {
    // This account is signed in through a stored sign-in and restore(), without choosing a
    // workspace as signInToWorkspace() does.
    storeSignIn(QStringLiteral("acct_fresh"));
    makeSession();
    restore();
    // Clears what restoring the session sent, so the log holds only requests made from here on.
    cloud->clearRequests();
    RestaurantWorkspaceCard card;
    card.setSession(session.get());
    runTask(card._load());
    EXPECT_TRUE(card.rows().isEmpty());
    // Empty rows alone would not prove the point, since a failed read gives the same; the log
    // shows that no site list was requested at all.
    for (const std::string& line : requestLines())
        EXPECT_EQ(line.find("/sites"), std::string::npos) << line;
}

} // namespace workspace_card_cases
} // namespace
} // namespace brenvik
