/*
 * Follows a customer session through its less common paths: payments that end, guest orders that
 * return from paying, growth codes redeemed at sign-in, and guest baskets restored at start. Most
 * tests are tables of cases that start a new session each time over the same preferences, so state
 * that must not carry over is removed or overwritten first. Held baskets are placed through
 * CustomerSessionProbe, and results are read from the session or from the preferences it writes.
 */
#include "brenvik_app/src/market/customer_session.h"
#include "brenvik_app/src/market/growth_code.h"
#include "brenvik_app/src/market/growth_codes.h"
#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/place_arrival.h"
#include "brenvik_app/src/market/tests/customer_session_fixture.h"

#include <QDateTime>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::market {
namespace {

using platform::testing::runTask;

// The status is taken as written, so callers can try spellings such as "Payment failed" and
// "payment_failed".
MarketOrder sessionPathsOrder(const char* id, const char* status) {
    MarketOrder order;
    order.id = QString::fromLatin1(id);
    order.kind = QStringLiteral("order");
    order.status = QString::fromLatin1(status);
    return order;
}

TEST_F(CustomerSessionStandinTest, APaidOrderLeavesThePayOrdersOfItsAccount) {
    const QString account = QStringLiteral("acct_pay");
    const QString key = CustomerSession::payOrdersKey(account);
    // Entries are split at their first "=", so "o1=checkout=1" gives the value "checkout=1", and
    // one without "=" is skipped. The list is written before the session learns its account, so it
    // has to be read from the preferences.
    runTask(prefs.server().setStringList(
        key, {QStringLiteral("o1=checkout=1"), QStringLiteral("no_value"), QStringLiteral("o2=b")}));
    CustomerSession& held = startSession();
    held.setAccountId(account);
    const QMap<QString, QString> read{{QStringLiteral("o1"), QStringLiteral("checkout=1")},
                                      {QStringLiteral("o2"), QStringLiteral("b")}};
    EXPECT_EQ(held.payOrders(), read);

    // Still awaiting payment: kept.
    held.upsertOrder(sessionPathsOrder("o1", "Awaiting payment"));
    EXPECT_EQ(held.payOrders(), read);

    held.upsertOrder(sessionPathsOrder("o1", "Delivered"));
    EXPECT_EQ(held.payOrders().keys(), QStringList({QStringLiteral("o2")}));
    // The session changes at once, but its write to the preferences may land later, hence the
    // wait. The rewritten list no longer has the unreadable entry either.
    ASSERT_TRUE(QTest::qWaitFor(
        [this, &key] { return prefs.server().getStringList(key) == QStringList({QStringLiteral("o2=b")}); },
        5'000));

    // The last one gone, the key goes too.
    held.upsertOrder(sessionPathsOrder("o2", "Payment failed"));
    EXPECT_TRUE(held.payOrders().isEmpty());
    ASSERT_TRUE(
        QTest::qWaitFor([this, &key] { return !prefs.server().getStringList(key).has_value(); }, 5'000));
}

// While an order is being paid, its basket is held under the order's id. A paid order clears the
// place's slot if the held basket is still in it, a failed one returns the basket if the slot is
// empty, and a basket the customer has begun since is left alone in both cases.
TEST_F(CustomerSessionStandinTest, AnEndedPaymentPutsItsHeldBasketBackOnlyWhenItFailedIntoAnEmptySlot) {
    enum class SessionSlot { empty, held, other };
    struct HeldCase {
        // Shown when a case fails.
        const char* name = "";
        const char* status = "";
        // Which basket the place holds before the order's new status arrives.
        SessionSlot slot = SessionSlot::empty;
        // Which basket the place holds afterwards.
        SessionSlot after = SessionSlot::empty;
    };
    const std::vector<HeldCase> cases = {
        {"paid, still shown", "Delivered", SessionSlot::held, SessionSlot::empty},
        {"paid, replaced meanwhile", "Delivered", SessionSlot::other, SessionSlot::other},
        {"failed into an empty slot", "payment_failed", SessionSlot::empty, SessionSlot::held},
        {"cancelled into an empty slot", "Cancelled", SessionSlot::empty, SessionSlot::held},
        {"declined into an empty slot", "Declined", SessionSlot::empty, SessionSlot::held},
        {"failed over a new basket", "Payment failed", SessionSlot::other, SessionSlot::other},
        {"still awaiting payment", "awaiting_payment", SessionSlot::held, SessionSlot::held},
    };
    for (const HeldCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Without this, the new session could restore the guest basket stored by the case before.
        runTask(prefs.server().remove(QString::fromLatin1(CustomerSession::guestBasketKey)));
        CustomerSession& held = startSession();
        const BasketPtr aside = harbourBasket();
        const BasketPtr other = std::make_shared<Basket>(harbour);
        other->add(*findDish(*harbour, QStringLiteral("dish_fish")), false, 3);
        CustomerSessionProbe::holdBasket(held, QStringLiteral("o1"), aside);
        // The very object that is held also goes into the slot, as when the basket is still on
        // show during payment.
        if (item.slot == SessionSlot::held) {
            held.putBasket(aside);
        } else if (item.slot == SessionSlot::other) {
            held.putBasket(other);
        }
        held.upsertOrder(sessionPathsOrder("o1", item.status));
        const BasketPtr now = held.basket(kSessionHarbour);
        const BasketPtr expected =
            item.after == SessionSlot::held ? aside : (item.after == SessionSlot::other ? other : nullptr);
        // Baskets are compared by pointer, so an equal copy would not pass.
        EXPECT_EQ(now, expected);
        // Every status that ends the payment releases the held basket, even when it was not put
        // back. Only the awaiting case keeps it.
        EXPECT_EQ(CustomerSessionProbe::holds(held, QStringLiteral("o1")),
                  QString::fromLatin1(item.status) == QStringLiteral("awaiting_payment"));
    }
}

TEST_F(CustomerSessionStandinTest, ACancelledPaymentOfAGuestOrderPutsItsBasketBack) {
    // The stand-in's guest order "ord_g1" still awaits payment.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "returned");
        runTask(prefs.server().remove(QString::fromLatin1(CustomerSession::guestBasketKey)));
        CustomerSession& guest = startSession();
        runTask(guest.guestOrders().add(QStringLiteral("ord_g1"), QStringLiteral("gt_harbour_guest_0001")));
        const BasketPtr aside = harbourBasket();
        CustomerSessionProbe::holdBasket(guest, QStringLiteral("ord_g1"), aside);
        // Remembering comes first, because the claim works on the order that was remembered. After
        // it the order is in the session's list.
        runTask(guest.rememberGuestOrder(QStringLiteral("ord_g1"), cancelled));
        runTask(guest.claimPendingGuestOrder());
        ASSERT_FALSE(guest.orders().empty());
        EXPECT_EQ(guest.orders().front().id, QStringLiteral("ord_g1"));
        EXPECT_EQ(guest.basket(kSessionHarbour), cancelled ? aside : nullptr);
        // The order still awaits payment, so the basket stays set aside for it.
        EXPECT_TRUE(CustomerSessionProbe::holds(guest, QStringLiteral("ord_g1")));
    }
}

TEST_F(CustomerSessionStandinTest, AUsedCodeReloadsMyDataAndARefusedOneDoesNot) {
    struct CodeCase {
        const char* name = "";
        const char* code = "";
        bool reloads = false;
    };
    const std::vector<CodeCase> cases = {
        {"a restaurant's code", "HARBOUR10", true},
        {"a code nobody has", "NOBODY99", false},
    };
    for (const CodeCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Waiting at sign-in, the code is redeemed by the runs that follow it.
        startSession();
        runTask(saveGrowthCode(prefs, QString::fromLatin1(item.code)));
        bool published = false;
        bool reloadStarted = false;
        // Added after the session's own listener, so this one sees what the session did with the result.
        session->growth().addListener([this, &published, &reloadStarted] {
            published = true;
            reloadStarted = CustomerSessionProbe::loadingMine(*session);
        });
        // Requests are counted from here, so the two reads expected below are the one of the
        // sign-in and the one the code caused.
        cloud->clearRequests();
        signInSession();
        ASSERT_TRUE(QTest::qWaitFor([&published] { return published; }, 10'000));
        ASSERT_TRUE(session->growth().result());
        // A refused code is published too, but with an empty inner result. Waiting for the
        // publication therefore works for both cases.
        EXPECT_EQ(session->growth().result()->result.has_value(), item.reloads);
        EXPECT_EQ(reloadStarted, item.reloads);
        if (item.reloads) {
            // The sign-in read my data once; the used code reads it again.
            EXPECT_TRUE(
                QTest::qWaitFor([this] { return sent("GET", "/api/market/me/prefs").size() == 2u; }, 10'000));
        }
    }
}

// The basket itself comes back in all three cases; what differs is whether the arrival stored
// beside it is taken up.
TEST_F(CustomerSessionStandinTest, AGuestBasketBringsBackOnlyItsWebsiteArrival) {
    struct ArrivalCase {
        const char* name = "";
        const char* link = "";
        bool kept = false;
    };
    // The second case is a well-formed link whose source is not the website, so it is dropped for
    // what it says. The third is dropped because it cannot be read as a link, and neither may cost
    // the customer the basket.
    const std::vector<ArrivalCase> cases = {
        {"from the place's website", "website", true},
        {"from the place's page", "place", false},
        {"not a link", "", false},
    };
    // Taken from the clock the session is given, so the document's time agrees with the session's
    // idea of now.
    const QString at = QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs);
    for (const ArrivalCase& item : cases) {
        SCOPED_TRACE(item.name);
        PlaceArrival arrival;
        arrival.place = QStringLiteral("harbour-cafe");
        arrival.source = QString::fromLatin1(item.link);
        Json entry = harbourBasket()->toJson();
        entry["arrival"] =
            arrival.source.isEmpty() ? std::string("nothing here") : platform::toStdString(arrival.link());
        const Json document{{"at", platform::toStdString(at)}, {"baskets", Json::array({entry})}};
        // Must be stored before startSession, since the session under test is expected to have the
        // basket as soon as it is started.
        runTask(prefs.server().setString(QString::fromLatin1(CustomerSession::guestBasketKey),
                                         platform::dumpJsonQ(document)));
        CustomerSession& restored = startSession();
        ASSERT_TRUE(restored.basket(kSessionHarbour));
        ASSERT_EQ(restored.arrivals().size(), item.kept ? 1 : 0);
        if (item.kept) {
            // Arrivals are found by the place's id, "place_harbour", although the link itself
            // names the place "harbour-cafe".
            EXPECT_EQ(restored.arrivals().value(kSessionHarbour).link(), arrival.link());
            EXPECT_EQ(restored.arrivals().value(kSessionHarbour).source, QStringLiteral("website"));
        }
    }
}

} // namespace
} // namespace brenvik::market
