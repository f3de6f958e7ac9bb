/*
 * Sets up a customer session that can be started, signed in and started again within one test.
 * SetUp reads the Harbour place and gives the owner's account an order and a booking, and
 * startSession then builds the client, the sign-in keeper and the session in that order.
 * Preferences, secure store and clock outlive these three, so what one session stored is there for
 * the next. The helpers that use the session need startSession to have run first.
 */
#pragma once

// The customer session against the cloud stand-in, shared by the session's test files.

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/market/customer_session.h"
#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"
#include "brenvik_app/src/prefs.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/memory_secure_store.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik::market {

// Reaches the baskets set aside while an order is paid, which nothing in the app fills yet.
struct CustomerSessionProbe {
    static void holdBasket(CustomerSession& session, const QString& orderId, BasketPtr basket) {
        session._heldBaskets.insert(orderId, std::move(basket));
    }
    static bool holds(const CustomerSession& session, const QString& orderId) {
        return session._heldBaskets.contains(orderId);
    }
    // Can be asked from inside a listener, to catch a load that has just begun.
    static bool loadingMine(const CustomerSession& session) { return session._mineLoad != nullptr; }
};

inline const QString kSessionHarbour = QStringLiteral("place_harbour");

class CustomerSessionStandinTest : public api_testing::MarketApiStandinTest {
protected:
    void SetUp() override {
        const Json book = Json::parse(
            standin_client::standinFileBytes(
                platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/customer_market.json")))
                .toStdString());
        for (const Json& place : book.at("places")) {
            if (textOf(place.at("id")) == kSessionHarbour)
                harbour = std::make_shared<const Place>(Place::fromJson(place, clock));
        }
        // The helpers below dereference this place, so a missing id ends the test here.
        ASSERT_TRUE(harbour);
        cloud->control("POST", QStringLiteral("/_standin/customer/account"),
                       Json{{"account", "acct_owner"},
                            {"orders", Json::array({Json{{"id", "order_1"}, {"status", "Delivered"}}})},
                            {"bookings", Json::array({Json{{"id", "booking_1"}, {"status", "Confirmed"}}})}});
    }

    // The session was built on the sign-in keeper, so it has to go first.
    void TearDown() override {
        session.reset();
        auth.reset();
    }

    // A new run of the app: its own client and sign-in keeper over the same preferences and secure store.
    CustomerSession& startSession() {
        // Replacing sessionApi destroys the old client, which the old session and keeper were
        // built on, so both are released before that.
        session.reset();
        auth.reset();
        sessionApi = apiAt(cloud->url());
        auth = std::make_unique<Auth>(*sessionApi, prefs, secrets, clock, timers);
        CustomerSession::Options options;
        options.clock = &clock;
        options.timers = &timers;
        session = std::make_unique<CustomerSession>(*sessionApi, prefs, *auth,
                                                    std::make_shared<PrefsVault>(prefs), options);
        return *session;
    }

    void signInSession() {
        platform::testing::runTask(session->finishSignIn(signInAs(*sessionApi, standin_client::ownerId)));
    }

    // Lays a lasting answer of "me" with that status.
    void failMe(int status) {
        platform::testing::CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = QStringLiteral("/api/me");
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = QByteArray(R"({"error":{"code":"x","message":"No."}})");
        cloud->fault(fault);
    }

    // Two lines, soup with a note and the aiAdded flag, then one large fish. Each call makes a new
    // object, so tests can tell baskets apart by pointer.
    BasketPtr harbourBasket() {
        auto basket = std::make_shared<Basket>(harbour);
        basket->add(*findDish(*harbour, QStringLiteral("dish_soup")), false, 2, {},
                    QStringLiteral("no onion"));
        basket->lines.front().aiAdded = true;
        basket->add(*findDish(*harbour, QStringLiteral("dish_fish")), true, 1);
        return basket;
    }

    // Reads the stored text past the session; no value means that the key is absent.
    std::optional<QString> guestDocument() const {
        return prefs.server().getString(QString::fromLatin1(CustomerSession::guestBasketKey));
    }

    PlacePtr harbour{};
    // Belongs to the test and not to a session, so secrets last across startSession.
    std::shared_ptr<platform::testing::MemorySecureStore> secrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    // Members are destroyed in reverse order, so the client declared here outlasts the keeper and
    // the session.
    std::unique_ptr<ControlApi> sessionApi{};
    std::unique_ptr<Auth> auth{};
    std::unique_ptr<CustomerSession> session{};
};

} // namespace brenvik::market
