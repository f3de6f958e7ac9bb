/*
 * Checks how orders placed without an account reach the app's order list or, after sign-in, the
 * account. claimGuestOrders sends the stored orders in one request and forgets them unless the
 * failure is temporary. rememberGuestOrder holds a single pending order and fetches it, by its
 * stored token when signed out or through the account when signed in, then passes it to the
 * adoptOrder hook. The other hooks tell the claims object whether the app is signed in or loading
 * and which generation of data it holds. The fixture records what the hooks receive.
 */
#include "brenvik_app/src/market/guest_order_claims.h"

#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"
#include "brenvik_app/src/secure_vault.h"
#include "platform/testing/memory_secure_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using brenvik::SecureVault;
using brenvik::market::GuestOrderClaims;
using brenvik::market::GuestOrders;
using brenvik::market::MarketOrder;
using brenvik::market::PendingGuestOrder;
using brenvik::market::api_testing::MarketApiStandinTest;
using platform::testing::runTask;

const QString guestClaimsHarbourToken = QStringLiteral("gt_harbour_guest_0001");
const QString guestClaimsNoodleToken = QStringLiteral("gt_noodle_guest_0002");

// Every message logged while a test runs.
QStringList& guestClaimsLogLines() {
    static QStringList lines;
    return lines;
}
// Qt takes a plain function as its message handler, which can't carry a fixture pointer. The lines
// therefore go to a static list.
void guestClaimsKeepLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    guestClaimsLogLines().append(message);
}

// Plays the part of the app around the claims object: the flags are what its hooks report, and the
// list and counter keep what it hands back.
class GuestOrderClaimsTest : public MarketApiStandinTest {
protected:
    GuestOrderClaimsTest() {
        // The list outlives each test, so lines from an earlier one have to be removed first.
        guestClaimsLogLines().clear();
        _previousHandler = qInstallMessageHandler(guestClaimsKeepLog);
    }
    // The handler is global to the process; left in place, it would go on swallowing the messages
    // of later tests.
    ~GuestOrderClaimsTest() override { qInstallMessageHandler(_previousHandler); }

    // Shared with the vault, so a test can see whether tokens are left behind in it.
    std::shared_ptr<platform::testing::MemorySecureStore> keyring =
        std::make_shared<platform::testing::MemorySecureStore>();
    GuestOrders guestOrders{prefs, std::make_shared<SecureVault>(prefs, keyring)};
    bool signedIn = false;
    bool loading = false;
    int generation = 0;
    // The flag beside each order says whether its basket is to be put back.
    std::vector<std::pair<MarketOrder, bool>> adopted;
    int reloads = 0;
    // Declared after the guest orders and the values its hooks read, so it is built after them and
    // destroyed before them.
    std::unique_ptr<GuestOrderClaims> claims = makeClaims();

    std::unique_ptr<GuestOrderClaims> makeClaims() {
        GuestOrderClaims::Hooks hooks;
        hooks.signedIn = [this] { return signedIn; };
        hooks.loading = [this] { return loading; };
        hooks.generation = [this] { return generation; };
        hooks.adoptOrder = [this](MarketOrder order, bool putBack) { adopted.emplace_back(order, putBack); };
        hooks.reloadOrders = [this] { ++reloads; };
        return std::make_unique<GuestOrderClaims>(*market, guestOrders, hooks);
    }

    // Signing in replaces the market client, so the claims object that uses the old one is dropped
    // first and a new one is made afterwards. The new object starts without a pending order.
    void signInAs(const QString& account) {
        claims.reset();
        signIn(account);
        signedIn = true;
        claims = makeClaims();
    }

    void storeGuestOrders() {
        runTask(guestOrders.add(QStringLiteral("ord_g1"), guestClaimsHarbourToken));
        runTask(guestOrders.add(QStringLiteral("ord_g2"), guestClaimsNoodleToken));
    }

    std::vector<Json> claimRequests() { return sent("POST", "/api/market/guest/claim"); }

private:
    QtMessageHandler _previousHandler = nullptr;
};

TEST_F(GuestOrderClaimsTest, SignedInTheStoredOrdersAreClaimedInOneRequestAndForgotten) {
    runTask(guestOrders.add(QStringLiteral("ord_g2"), guestClaimsNoodleToken));
    runTask(guestOrders.add(QStringLiteral("ord_gone"), QStringLiteral("gt_unknown_token")));
    signInAs(QStringLiteral("acct_admin"));
    runTask(claims->claimGuestOrders());
    ASSERT_EQ(claimRequests().size(), 1u);
    EXPECT_TRUE(guestOrders.isEmpty());
    // The tokens must go as well as the order ids.
    EXPECT_TRUE(keyring->items.isEmpty());
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(claims->claimingGuestOrders());
    // The account holds the claimed order now.
    const std::vector<MarketOrder> orders = runTask(market->orders());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].id, QStringLiteral("ord_g2"));
}

TEST_F(GuestOrderClaimsTest, NothingIsSentSignedOutOrWithNoStoredOrders) {
    storeGuestOrders();
    runTask(claims->claimGuestOrders());
    EXPECT_TRUE(claimRequests().empty());
    EXPECT_EQ(guestOrders.orderIds().size(), 2u);

    // The first half had orders but no account; this half has an account but no orders. Either one
    // missing is enough to send nothing.
    runTask(guestOrders.clear());
    signInAs(QStringLiteral("acct_admin"));
    runTask(claims->claimGuestOrders());
    EXPECT_TRUE(claimRequests().empty());
}

TEST_F(GuestOrderClaimsTest, AnEmptyClaimForgetsTheOrdersWithoutReloading) {
    storeGuestOrders();
    signInAs(QStringLiteral("acct_admin"));
    answerOnce("POST", QStringLiteral("/api/market/guest/claim"), Json{{"claimed", Json::array()}});
    runTask(claims->claimGuestOrders());
    EXPECT_TRUE(guestOrders.isEmpty());
    // The order list is reloaded only when the answer names at least one claimed order, since
    // otherwise the account has nothing new.
    EXPECT_EQ(reloads, 0);
}

TEST_F(GuestOrderClaimsTest, RefusalsForGoodForgetTheOrdersAndOtherFailuresKeepThem) {
    struct GuestClaimFailure {
        const char* name = "";
        platform::testing::CloudStandin::FaultKind kind = platform::testing::CloudStandin::FaultKind::answer;
        int status = 0;
        bool kept = false;
    };
    using Kind = platform::testing::CloudStandin::FaultKind;
    // 403 and 404 mean that the service will not hand the orders over, so they are forgotten. With
    // 429, a 5xx status or no answer a later try may work, so both stay.
    const GuestClaimFailure failures[] = {
        {"403", Kind::answer, 403, false}, {"404", Kind::answer, 404, false},
        {"429", Kind::answer, 429, true},  {"500", Kind::answer, 500, true},
        {"503", Kind::answer, 503, true},  {"no answer", Kind::reset, 0, true},
    };
    signInAs(QStringLiteral("acct_admin"));
    for (const GuestClaimFailure& failure : failures) {
        SCOPED_TRACE(failure.name);
        storeGuestOrders();
        platform::testing::CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = QStringLiteral("/api/market/guest/claim");
        fault.kind = failure.kind;
        fault.status = failure.status;
        fault.body = QByteArrayLiteral("{\"error\":{\"code\":\"refused\",\"message\":\"No.\"}}");
        cloud->fault(fault);
        runTask(claims->claimGuestOrders());
        cloud->clearFaults();
        EXPECT_EQ(guestOrders.orderIds().size(), failure.kept ? 2 : 0);
        EXPECT_FALSE(claims->claimingGuestOrders());
        // The kept cases leave two orders behind. Clearing them gives each failure the same start,
        // so the expected count of 2 or 0 belongs to that failure alone.
        runTask(guestOrders.clear());
    }
    EXPECT_EQ(reloads, 0);
    // What was logged names the statuses, never a token.
    ASSERT_FALSE(guestClaimsLogLines().filter(QStringLiteral("status 403")).isEmpty());
    for (const QString& line : guestClaimsLogLines()) {
        EXPECT_FALSE(line.contains(guestClaimsHarbourToken)) << line.toStdString();
        EXPECT_FALSE(line.contains(guestClaimsNoodleToken)) << line.toStdString();
    }
}

TEST_F(GuestOrderClaimsTest, ASecondClaimWhileOneRunsReturnsAtOnce) {
    storeGuestOrders();
    signInAs(QStringLiteral("acct_admin"));
    // The call runs up to its first wait before it returns, so the claim is already marked as
    // running when the second one starts.
    QCoro::Task<void> first = claims->claimGuestOrders();
    EXPECT_TRUE(claims->claimingGuestOrders());
    runTask(claims->claimGuestOrders());
    runTask(std::move(first));
    EXPECT_EQ(claimRequests().size(), 1u);
    EXPECT_FALSE(claims->claimingGuestOrders());
}

TEST_F(GuestOrderClaimsTest, SignedOutThePendingOrderIsFetchedWithItsTokenAndItsBasketPutBack) {
    storeGuestOrders();
    runTask(claims->rememberGuestOrder(QStringLiteral("ord_g1"), true));
    EXPECT_FALSE(claims->pendingGuestOrder());
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(adopted[0].first.id, QStringLiteral("ord_g1"));
    EXPECT_TRUE(adopted[0].second);
    const std::vector<Json> fetches = sent("GET", "/api/market/guest/orders/");
    ASSERT_EQ(fetches.size(), 1u);
    // The guest's token identifies the order, so the request carries no account authorization.
    EXPECT_FALSE(hasAuthorization(fetches[0]));

    // Paid already: nothing to put back, whatever the link said.
    runTask(claims->rememberGuestOrder(QStringLiteral("ord_g2"), true));
    ASSERT_EQ(adopted.size(), 2u);
    EXPECT_FALSE(adopted[1].second);
}

TEST_F(GuestOrderClaimsTest, SignedOutWithoutATokenTheOrderStaysPendingUntilSignIn) {
    // No token is stored for this order and there is no session, so it can't be asked for yet and
    // no request may be tried.
    runTask(claims->rememberGuestOrder(QStringLiteral("ord_1001"), false));
    EXPECT_EQ(claims->pendingGuestOrder(), (PendingGuestOrder{QStringLiteral("ord_1001"), false}));
    EXPECT_TRUE(cloud->requests().empty());

    // Copied out first, because signInAs replaces the claims object and the pending order would go
    // with it.
    const std::optional<PendingGuestOrder> pending = claims->pendingGuestOrder();
    signInAs(brenvik::standin_client::ownerId);
    runTask(claims->rememberGuestOrder(pending->orderId, pending->cancelled));
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(adopted[0].first.paymentStatus, QStringLiteral("paid"));
    EXPECT_EQ(sent("GET", "/api/market/orders/ord_1001").size(), 1u);
}

TEST_F(GuestOrderClaimsTest, WhileLoadingTheOrderWaitsAndIsFetchedWhenLoadingEnds) {
    storeGuestOrders();
    loading = true;
    runTask(claims->rememberGuestOrder(QStringLiteral("ord_g1"), false));
    EXPECT_TRUE(claims->pendingGuestOrder());
    EXPECT_TRUE(cloud->requests().empty());
    loading = false;
    // The end of loading is not noticed by itself here: the flag is only read when asked, so this
    // call is what starts the fetch.
    runTask(claims->claimPendingGuestOrder());
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_FALSE(adopted[0].second);
}

TEST_F(GuestOrderClaimsTest, AnAnswerAfterAResetIsDroppedAndAFailedFetchIsNotRetried) {
    storeGuestOrders();
    QCoro::Task<void> fetching = claims->rememberGuestOrder(QStringLiteral("ord_g1"), true);
    // The session's data is reset while the answer is on its way.
    ++generation;
    runTask(std::move(fetching));
    EXPECT_TRUE(adopted.empty());
    EXPECT_FALSE(claims->pendingGuestOrder());

    // A refused fetch ends quietly; the record is gone, so nothing asks again.
    runTask(guestOrders.add(QStringLiteral("ord_g2"), QStringLiteral("gt_wrong_token")));
    runTask(claims->rememberGuestOrder(QStringLiteral("ord_g2"), false));
    EXPECT_FALSE(claims->pendingGuestOrder());
    // Removes the refused fetch from the record, so that a request seen below could only be a
    // retry.
    cloud->clearRequests();
    runTask(claims->claimPendingGuestOrder());
    EXPECT_TRUE(cloud->requests().empty());
    EXPECT_TRUE(adopted.empty());
    for (const QString& line : guestClaimsLogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("gt_wrong_token"))) << line.toStdString();
}

TEST_F(GuestOrderClaimsTest, DotIdsNeverReachARequestPath) {
    signInAs(brenvik::standin_client::ownerId);
    // In a URL path "." and ".." are steps, not names, so such an id would turn the request to
    // another path. The app is signed in and not loading, which leaves the id itself as the only
    // reason to send nothing and keep nothing pending.
    for (const QString& id : {QStringLiteral("."), QStringLiteral("..")}) {
        runTask(claims->rememberGuestOrder(id, false));
        EXPECT_FALSE(claims->pendingGuestOrder());
    }
    EXPECT_TRUE(cloud->requests().empty());
    EXPECT_TRUE(adopted.empty());
}

TEST_F(GuestOrderClaimsTest, AResetDropsThePendingOrder) {
    // No token is stored in this test, so the order stays pending and gives the reset something to
    // drop.
    runTask(claims->rememberGuestOrder(QStringLiteral("ord_g1"), false));
    ASSERT_TRUE(claims->pendingGuestOrder());
    claims->reset();
    EXPECT_FALSE(claims->pendingGuestOrder());
}

} // namespace
