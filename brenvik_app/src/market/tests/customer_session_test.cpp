#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/cloud/sign_in_records.h"
#include "brenvik_app/src/cloud/sign_in_texts.h"
#include "brenvik_app/src/market/basket_sync.h"
#include "brenvik_app/src/market/customer_session.h"
#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/market/tests/customer_session_fixture.h"
#include "platform/testing/memory_secure_store.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace brenvik::market {
namespace {

using platform::testing::runTask;

TEST_F(CustomerSessionStandinTest, SignInAndTheNextStartLoadTheCustomersData) {
    CustomerSession& first = startSession();
    ASSERT_FALSE(first.isSignedIn());
    signInSession();
    EXPECT_EQ(first.accountId(), standin_client::ownerId);
    ASSERT_TRUE(first.account());
    EXPECT_EQ(first.account()->email, standin_client::ownerEmail);
    EXPECT_EQ(lastEmail(prefs), standin_client::ownerEmail);
    ASSERT_TRUE(first.mine().dietPrefs());
    EXPECT_EQ(first.mine().dietPrefs()->allergies, QStringList({"nuts", "sesame"}));
    // The lists may arrive after signInSession() has returned, so the test waits for both before
    // front() is called; front() on an empty list would be undefined.
    ASSERT_TRUE(
        QTest::qWaitFor([&first] { return !first.orders().empty() && !first.bookings().empty(); }, 10'000));
    EXPECT_EQ(first.orders().front().id, "order_1");
    EXPECT_EQ(first.bookings().front().id, "booking_1");

    // The next start restores the stored sign-in and loads everything again.
    CustomerSession& next = startSession();
    // Until refresh() has run, a stored sign-in shows up as loading without an account id. Code
    // that reads accountId() this early must cope with an empty one.
    EXPECT_TRUE(next.loading());
    EXPECT_FALSE(next.accountId());
    runTask(next.refresh(), std::chrono::seconds(20));
    EXPECT_FALSE(next.loading());
    EXPECT_TRUE(next.isSignedIn());
    EXPECT_EQ(next.accountId(), standin_client::ownerId);
    ASSERT_TRUE(next.mine().dietPrefs());
    ASSERT_TRUE(QTest::qWaitFor([&next] { return !next.orders().empty(); }, 10'000));
}

// The link is laid down after the session has started and before its refresh(), which must consume
// it whether it succeeds or not. A link left in place would be tried again by the next refresh.
TEST_F(CustomerSessionStandinTest, ThePendingSignInLinkIsTakenByTheFirstRefresh) {
    struct LinkCase {
        const char* name = "";
        bool validToken = false;
        QString token{};
        std::optional<QString> error{};
        bool signedIn = false;
        bool problem = false;
        std::optional<QString> problemCode{};
    };
    const std::vector<LinkCase> cases = {
        {"a valid token", true, {}, std::nullopt, true, false, std::nullopt},
        {"a spent token", false, QStringLiteral("not-a-token"), std::nullopt, false, true, std::nullopt},
        {"a browser error",
         false,
         {},
         QStringLiteral("access_denied"),
         false,
         true,
         QStringLiteral("access_denied")},
    };
    for (const LinkCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Nothing saved from an earlier case.
        secrets = std::make_shared<platform::testing::MemorySecureStore>();
        CustomerSession& started = startSession();
        EmailLink link;
        link.token = item.validToken ? cloud->loginLinkToken(standin_client::ownerId) : item.token;
        link.error = item.error;
        pendingSignInLink() = link;
        runTask(started.refresh(), std::chrono::seconds(20));
        EXPECT_FALSE(pendingSignInLink());
        EXPECT_FALSE(started.loading());
        EXPECT_EQ(started.isSignedIn(), item.signedIn);
        EXPECT_EQ(started.accountId().has_value(), item.signedIn);
        EXPECT_EQ(started.problem().has_value(), item.problem);
        // A refused token gives a problem without a code, while a browser error hands its own code
        // on. So problem() can be set while problemCode() is empty, and the two are checked apart.
        EXPECT_EQ(started.problemCode(), item.problemCode);
        if (item.error) {
            EXPECT_EQ(started.problem(), signInErrorText(*item.error));
        }
    }
}

// Being signed in and knowing the account are separate states. After a 500 or 503 the sign-in
// survives although accountId() is empty; after a 401 or 403 the sign-in ends and the secure store
// is emptied too.
TEST_F(CustomerSessionStandinTest, OnlyARefusedSignInEndsItDuringRefresh) {
    struct MeCase {
        const char* name = "";
        int status = 0;
        bool staysSignedIn = false;
    };
    const std::vector<MeCase> cases = {
        {"a server fault", 500, true},
        {"an unavailable server", 503, true},
        {"a refused token", 401, false},
        {"a forbidden account", 403, false},
    };
    for (const MeCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Faults from the previous case have to go first, or the sign-in that prepares this case
        // could meet them.
        cloud->clearFaults();
        startSession();
        signInSession();
        ASSERT_TRUE(session->isSignedIn());
        CustomerSession& next = startSession();
        // The fault is set after the sign-in has been stored and before refresh(), so it strikes
        // the restored session and not the preparation.
        failMe(item.status);
        runTask(next.refresh(), std::chrono::seconds(20));
        EXPECT_FALSE(next.loading());
        EXPECT_EQ(next.isSignedIn(), item.staysSignedIn);
        EXPECT_FALSE(next.accountId());
        if (!item.staysSignedIn) {
            EXPECT_TRUE(secrets->items.isEmpty()) << secrets->items.keys().join(", ").toStdString();
        }
    }
}

TEST_F(CustomerSessionStandinTest, AnAccountChangeDropsTheAnswersOfLoadsStartedBefore) {
    startSession();
    signInSession();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !session->orders().empty(); }, 10'000));
    session->putBasket(harbourBasket());

    // The same account again changes nothing.
    const int before = session->generation();
    session->setAccountId(standin_client::ownerId);
    EXPECT_EQ(session->generation(), before);
    EXPECT_EQ(session->baskets().size(), 1u);

    // Emptying the orders first gives the check at the end its meaning: orders found there could
    // only have come from the late load.
    session->resetData();
    EXPECT_TRUE(session->orders().empty());
    auto orders = session->loadOrders();
    auto me = session->loadMe();
    session->setAccountId(QStringLiteral("acct_other"));
    // The count moves by two between the first reading and here, across resetData() and the switch
    // to another id; from 3 it would reach 5. Both loads were made before the switch.
    EXPECT_EQ(session->generation(), before + 2);
    EXPECT_TRUE(session->baskets().empty());
    // The old loads are finished under the new account. Their answers must be dropped: the orders
    // stay empty, and the id stays acct_other and does not fall back to the owner's.
    runTask(std::move(orders));
    runTask(std::move(me));
    EXPECT_TRUE(session->orders().empty());
    EXPECT_EQ(session->accountId(), QStringLiteral("acct_other"));
}

TEST_F(CustomerSessionStandinTest, SignOutForgetsTheAccountAndItsBaskets) {
    startSession();
    signInSession();
    const QString basketsKey = BasketSync::prefsKey(standin_client::ownerId);
    // Plants a stored basket document for this account, so that its removal by signOut() can be
    // seen whether or not the basket below has been saved.
    runTask(prefs.server().setString(basketsKey, QStringLiteral("{}")));
    session->putBasket(harbourBasket());
    runTask(session->signOut());
    EXPECT_FALSE(session->isSignedIn());
    EXPECT_FALSE(session->accountId());
    EXPECT_FALSE(session->account());
    EXPECT_TRUE(session->baskets().empty());
    // The stored document may disappear a little after signOut() has finished, hence the wait in
    // place of a direct check.
    EXPECT_TRUE(
        QTest::qWaitFor([this, &basketsKey] { return !prefs.server().getString(basketsKey); }, 5'000));
    // A guest without baskets keeps no guest document either.
    EXPECT_FALSE(guestDocument());
}

// The age limit includes its end: at exactly 24 hours, 86,400,000 ms after writing, the basket is
// still restored.
TEST_F(CustomerSessionStandinTest, AGuestBasketLastsADayWithItsNotesAndFlags) {
    struct AgeCase {
        const char* name = "";
        std::chrono::seconds age{};
        bool restored = false;
    };
    const std::vector<AgeCase> cases = {
        {"23 hours old", std::chrono::hours(23), true},
        {"exactly a day old", std::chrono::hours(24), true},
        {"25 hours old", std::chrono::hours(25), false},
    };
    const qint64 writtenAt = clock.nowMs();
    for (const AgeCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Each round begins at the same moment again. Without this the ages would add up, and the
        // second case would write its basket 23 hours late.
        clock.setNowMs(writtenAt);
        CustomerSession& guest = startSession();
        guest.putBasket(harbourBasket());
        guest.changed();
        // The document must be stored before the clock moves on, since its age is reckoned from
        // the time it was written.
        ASSERT_TRUE(QTest::qWaitFor([this] { return guestDocument().has_value(); }, 5'000));

        clock.setNowMs(writtenAt + std::chrono::milliseconds(item.age).count());
        CustomerSession& later = startSession();
        // The basket is expected as soon as the session has started, without a refresh(); a
        // guest's baskets come from the preferences and not from the cloud.
        ASSERT_EQ(later.baskets().size(), item.restored ? 1u : 0u);
        if (item.restored) {
            const BasketPtr restored = later.basket(kSessionHarbour);
            ASSERT_TRUE(restored);
            ASSERT_EQ(restored->lines.size(), 2u);
            EXPECT_EQ(restored->lines[0].note(), QStringLiteral("no onion"));
            EXPECT_TRUE(restored->lines[0].aiAdded);
            EXPECT_EQ(restored->lines[0].qty, 2);
            EXPECT_TRUE(restored->lines[1].large());
        }

        // Emptied, the guest's baskets leave no document behind.
        later.removeBasket(kSessionHarbour);
        // In the 25-hour round there was no basket to remove, yet the document must be gone here
        // as well, so that the next round's wait sees a new one.
        later.changed();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !guestDocument().has_value(); }, 5'000));
    }
}

TEST_F(CustomerSessionStandinTest, AnUnreadableGuestDocumentRestoresNothing) {
    // The third document carries the current time, so it cannot be turned down for its age, but
    // only because its baskets are an object where a list is expected.
    const QString at = QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs);
    const std::vector<QString> documents = {
        QStringLiteral("not json"),
        QStringLiteral(R"({"at":"yesterday","baskets":[]})"),
        QStringLiteral(R"({"at":"%1","baskets":{}})").arg(at),
    };
    for (const QString& document : documents) {
        SCOPED_TRACE(document.toStdString());
        runTask(prefs.server().setString(QString::fromLatin1(CustomerSession::guestBasketKey), document));
        EXPECT_TRUE(startSession().baskets().empty());
    }
}

// For orders, a new id goes to the front and a known id is replaced where it stands: a gives [a],
// b gives [b, a], and a again leaves [b, a] with the new status.
TEST_F(CustomerSessionStandinTest, AnUpsertedOrderGoesFirstOrTakesItsOldPlace) {
    CustomerSession& held = startSession();
    const auto sessionOrder = [](const char* id, const char* kind, const char* status) {
        MarketOrder order;
        order.id = QString::fromLatin1(id);
        order.kind = QString::fromLatin1(kind);
        order.status = QString::fromLatin1(status);
        return order;
    };
    int notified = 0;
    held.addListener([&notified] { ++notified; });
    held.upsertOrder(sessionOrder("a", "order", "Placed"));
    held.upsertOrder(sessionOrder("b", "order", "Placed"));
    held.upsertOrder(sessionOrder("a", "order", "Ready"));
    ASSERT_EQ(held.orders().size(), 2u);
    EXPECT_EQ(held.orders()[0].id, "b");
    EXPECT_EQ(held.orders()[1].id, "a");
    EXPECT_EQ(held.orders()[1].status, "Ready");

    // The kind decides the list, so bookings leave the two orders untouched. Their sequence
    // differs from that of orders: the updated t1 stands at the front, where the order rule would
    // have left it behind t2.
    held.upsertOrder(sessionOrder("t1", "booking", "Confirmed"));
    held.upsertOrder(sessionOrder("t2", "booking", "Confirmed"));
    held.upsertOrder(sessionOrder("t1", "booking", "Seated"));
    ASSERT_EQ(held.bookings().size(), 2u);
    EXPECT_EQ(held.bookings()[0].id, "t1");
    EXPECT_EQ(held.bookings()[0].status, "Seated");
    EXPECT_EQ(held.orders().size(), 2u);
    // Each of the six upserts notifies once, replacements included.
    EXPECT_EQ(notified, 6);
}

TEST_F(CustomerSessionStandinTest, TheGuestOrdersAndReceiptClaimsKeepOnlyTheNewest) {
    CustomerSession& guest = startSession();
    // Two more than the limit are added, so order_1 and order_2 drop out and order_3 is the oldest
    // left, whatever the limit is. The last id below, order_22, does depend on it and fits a limit
    // of 20.
    for (int index = 1; index <= GuestOrders::limit + 2; ++index)
        runTask(guest.guestOrders().add(QStringLiteral("order_%1").arg(index),
                                        QStringLiteral("token_%1").arg(index)));
    const QStringList kept = guest.guestOrders().orderIds();
    ASSERT_EQ(kept.size(), GuestOrders::limit);
    EXPECT_EQ(kept.front(), QStringLiteral("order_3"));
    EXPECT_EQ(kept.back(), QStringLiteral("order_22"));

    // Signed out, a receipt waits for the sign-in; the oldest beyond ten drop out.
    for (int index = 1; index <= 12; ++index)
        runTask(guest.claimTable(QStringLiteral("claim_%1").arg(index)));
    // Reads the stored list by its literal key, so renaming that key fails here. A missing list
    // becomes an empty one and fails the size check, which stops the test before front().
    const QStringList claims =
        prefs.server().getStringList(QStringLiteral("brenvik.table.claims")).value_or(QStringList());
    ASSERT_EQ(claims.size(), 10);
    EXPECT_EQ(claims.front(), QStringLiteral("claim_3"));
    EXPECT_EQ(claims.back(), QStringLiteral("claim_12"));
    // Waiting claims are not counted as claimed, and no request may go out while nobody is signed
    // in.
    EXPECT_EQ(guest.claimedReceipts(), 0);
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/market/receipts/claim")).empty());
}

} // namespace
} // namespace brenvik::market
