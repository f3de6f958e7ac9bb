/*
 * Builds the whole server stack of a small café app inside the test process and talks to it over
 * HTTP. A test passes an AppSpec to serve(), which creates the stores, guards, routes and router
 * in order of dependency and starts the loopback server last. Requests from send() then pass
 * through answerGuarded() to the router, and anything the router leaves unanswered becomes a 404.
 * The routes' waits, consent calls and failure lines land in vectors on the fixture, so tests can
 * check them. The helpers need serve() to have run first, because they use the server or the
 * customer store it creates.
 */
#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/customer_routes.h"
#include "harlune_apps/app_server/offer_routes.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/staff_sign_in.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/app_server/tests/spec_builders.h"
#include "harlune_apps/orders/staff_store.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A café site with customer accounts served on loopback by a router holding the customer and offer
// routes, for the tests of those routes.
namespace harlune::testing::customer_site {

using api_loopback::Answer;
using api_loopback::ApiLoopback;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// Shared by both stores and by the fixture's `secret` member, so signatures agree unless a test
// changes that member.
inline const QString kSiteSecret = QStringLiteral("table-key-of-the-cafe-app-0123456789");
inline const QString kSitePin = QStringLiteral("4321");
// signUp() gives this password to each account it creates, so a test can sign in again with it.
inline const QByteArray kPassword = "correct horse 1";

// A café: a public menu, orders with lines, a hidden total and payment, and bookings.
inline AppSpec cafeWithAccounts(bool accounts = true) {
    using namespace spec_builders;
    AppSpec spec;
    spec.name = "Cafe";
    spec.features.website = true;
    // These four order fields are managerOnly, yet the customer's own view shows total, payment
    // and delivery_fee and withholds only kitchen_note. Marking all four lets a test tell the two
    // treatments apart.
    FieldSpec total = fieldOf("total", "money");
    total.managerOnly = true;
    FieldSpec payment = fieldOf("payment", "text");
    payment.managerOnly = true;
    FieldSpec kitchenNote = fieldOf("kitchen_note", "text");
    kitchenNote.managerOnly = true;
    FieldSpec deliveryFee = fieldOf("delivery_fee", "money");
    deliveryFee.managerOnly = true;
    // Positions matter: tests drop bookings with pop_back() and orders by erasing index 1, so a
    // new table must not shift these.
    spec.tables = {
        tableOf("menu", true, false, {fieldOf("price", "money"), fieldOf("name", "text")}),
        tableOf(
            "orders", false, true,
            {fieldOf("name", "text"), fieldOf("items", "links", "menu", true),
             choiceOf("status", {"New", "Preparing", "Ready", "Delivered", "Done", "Cancelled by customer"}),
             fieldOf("address", "text"), total, payment, kitchenNote, deliveryFee}),
        tableOf("bookings", false, true,
                {fieldOf("name", "text"), fieldOf("day", "date"), fieldOf("at", "time"),
                 choiceOf("status", {"Booked", "Seated"})}),
    };
    // With `accounts` false this entry is left out, and a test can turn accounts on by another
    // site entry instead.
    if (accounts)
        spec.site.emplace_back("extras", "accounts");
    return spec;
}

// What the site's server is made of, and a real client.
class CustomerSiteTest : public AppDataTest {
protected:
    // Takes things down from the user to the used: the server's handler calls the router, whose
    // lambdas call the route objects, which hold the guards and customers, which in turn rest on
    // data. The base TearDown() comes last because these objects were built on its db and clock.
    // Leaving the work to the member destructors would be too late, as they run after TearDown().
    void TearDown() override {
        server.reset();
        router.reset();
        offerRoutes.reset();
        customerRoutes.reset();
        signIn.reset();
        guards.reset();
        staff.reset();
        customers.reset();
        data.reset();
        AppDataTest::TearDown();
    }

    // May be called again within a test to serve a different spec. The database is kept, so
    // accounts signed up earlier, and their session tokens, still work on the new site.
    void serve(AppSpec spec) {
        // The app id 1 must match what tests write by hand, such as the "app.1.loyalty" setting
        // and the app_id of rows inserted with SQL.
        data = std::make_unique<AppData>(SqliteRowStore::of(*db), *db, 1, std::move(spec), clock);
        customers = std::make_unique<CustomerStore>(*data, kSiteSecret);
        staff = std::make_unique<StaffStore>(*db, 1, kSiteSecret, clock);
        guards = std::make_unique<RequestGuards>(clock);
        // The injected pause finishes at once, so staff sign-in never holds up a test.
        signIn = std::make_unique<StaffSignIn>(
            *guards, *staff, [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
        router = std::make_unique<ApiRouter>(*guards, *staff, *signIn, [] { return kSitePin; });
        // The secret is handed over as a lambda that reads the member at each call, so a test can
        // change `secret` after serve(). The CustomerStore above keeps the constant it was built
        // with.
        customerRoutes = std::make_unique<CustomerRoutes>(
            *guards, *customers, clock, [this] { return secret; },
            [this](std::chrono::milliseconds wait) -> QCoro::Task<void> {
                // Records the length of the wait and returns immediately, so a test can check the
                // delay without sitting through it.
                pauses.push_back(wait);
                co_return;
            });
        customerRoutes->consentHook = [this](Customer customer, bool on,
                                             QString source) -> QCoro::Task<void> {
            // One line per consent change: customer 3 switching on from source "signup" is stored
            // as "3 on signup".
            consents.push_back(QString::number(customer.id) + (on ? " on " : " off ") + source);
            co_return;
        };
        offerRoutes = std::make_unique<OfferRoutes>(*guards, *customers, [this] { return secret; });
        // The lambdas look up the route objects through `this` when a request arrives, not when
        // they are registered.
        router->addBeforeLimits([this](ApiRequest call) { return customerRoutes->routes(std::move(call)); });
        router->addBeforeLimits([this](ApiRequest call) { return offerRoutes->routes(std::move(call)); });
        // Started last, so whatever the handler reaches through `this` exists before the first
        // request can come in.
        server = std::make_unique<ApiLoopback>(
            [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                SiteHandler handler = [this](platform::http::Request inner,
                                             SiteReply reply) -> QCoro::Task<void> {
                    // "/api/" is five characters long, so "/api/_customer/orders" reaches the
                    // router as "_customer/orders".
                    const bool answered = co_await router->api(inner, reply, inner.path().mid(5), *data);
                    if (!answered)
                        sendJson(reply, 404, Json{{"error", "Not found"}});
                };
                FailureLog log = [this](const QString& line) { failures.push_back(line); };
                co_return co_await answerGuarded(std::move(request), std::move(handler),
                                                 QStringLiteral("Cafe"), std::move(log));
            });
    }

    // One request under "/api/"; redirects are answers here, never followed.
    Answer send(const QByteArray& method, const QString& path, const Headers& headers = {},
                const QByteArray& body = {}) {
        return api_loopback::sendRequest(server->url(QStringLiteral("/api/") + path), method, headers, body,
                                         nullptr, false);
    }
    // The pin in "x-key" is the same one the router's pin lambda returns, which is what makes this
    // a manager's request.
    Answer asManager(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        return send(method, path, {{"x-key", kSitePin.toUtf8()}}, body);
    }
    // The request's "cookie" field for a session token.
    static Headers signedIn(const QByteArray& token) { return {{"cookie", "hl_cust=" + token}}; }

    // Parses without exceptions: a body that is not JSON gives a discarded value, so check the
    // status first if the body may be something else.
    static Json jsonOf(const Answer& answer) {
        return Json::parse(answer.body.toStdString(), nullptr, false);
    }
    // The token the answer's "hl_cust" cookie sets ("" when it clears it), and "(none)" without one.
    static QByteArray cookieSet(const Answer& answer) {
        // Several Set-Cookie headers can arrive joined by newlines in one value, hence the split.
        // In "hl_cust=abc; Path=/" the token starts at 8 and the semicolon is at 11, so three
        // characters are taken; "hl_cust=; Path=/" gives an empty token.
        for (const auto& [name, value] : answer.headers) {
            if (name.compare("set-cookie", Qt::CaseInsensitive) != 0)
                continue;
            for (const QByteArray& line : value.split('\n'))
                if (line.startsWith("hl_cust="))
                    return line.mid(8, line.indexOf(';') - 8);
        }
        return "(none)";
    }

    // Signs up through the route; the session token.
    QByteArray signUp(const std::string& email, const std::string& name = "Ann Lee") {
        const Json body{{"name", name}, {"email", email}, {"password", kPassword.toStdString()}};
        const Answer answer =
            send("POST", QStringLiteral("_customer/signup"), {}, QByteArray::fromStdString(body.dump()));
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. After a refused sign-up the test goes on with whatever cookieSet() finds,
        // possibly "(none)".
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return cookieSet(answer);
    }
    // Runs the store's coroutine to its end on the spot. An unknown address fails the test and
    // gives a default Customer, so later checks on its id are meaningless.
    Customer customerByEmail(const QString& email) {
        std::optional<Customer> found = platform::testing::runTask(customers->byEmail(email));
        EXPECT_TRUE(found) << email.toStdString();
        return found.value_or(Customer{});
    }

    // Read by the customer and offer routes at each use; change it to see how they behave under
    // another secret.
    QString secret = kSiteSecret;
    std::vector<std::chrono::milliseconds> pauses;
    std::vector<QString> consents;
    std::vector<QString> failures;
    // Declared in the order serve() fills them, so plain destruction, which runs in reverse, also
    // removes the server first.
    std::unique_ptr<AppData> data;
    std::unique_ptr<CustomerStore> customers;
    std::unique_ptr<StaffStore> staff;
    std::unique_ptr<RequestGuards> guards;
    std::unique_ptr<StaffSignIn> signIn;
    std::unique_ptr<ApiRouter> router;
    std::unique_ptr<CustomerRoutes> customerRoutes;
    std::unique_ptr<OfferRoutes> offerRoutes;
    std::unique_ptr<ApiLoopback> server;
};

} // namespace harlune::testing::customer_site
