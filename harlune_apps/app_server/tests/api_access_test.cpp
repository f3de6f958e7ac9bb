/*
 * Tests who a request counts as and what that caller may do, by sending real requests over
 * loopback through the router. A "_whoami" route added for the tests answers with the caller the
 * router worked out and also keeps it in the fixture, where the access tests take it to question
 * ApiAccess directly. The later tests check the router's gates: the paths open without a website,
 * and the limits on writes, uploads and looks. Time comes from a manual clock, so sessions and
 * limits run out only when a test advances it.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_access.h"
#include "harlune_apps/app_server/api_caller.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/staff_sign_in.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/app_server/tests/spec_builders.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/store/tests/row_store_fixture.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::api_access_test {
namespace {

using namespace harlune::testing::spec_builders;

using api_loopback::Answer;
using api_loopback::ApiLoopback;
using platform::http::Request;
using platform::http::Response;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// Signs the staff tokens of this app; a store built with other text makes signatures that are
// refused here.
const QString kSecret = QStringLiteral("table-key-of-the-cafe-app-0123456789");
const QString kPin = QStringLiteral("4321");
constexpr qint64 kApp = 1;
// In milliseconds, a fixed start that keeps token expiries the same from run to run.
constexpr qint64 kStart = 1'780'000'000'000;

// A café: a public menu, private dining tables, orders and bookings visitors add but cannot see, and a
// private table nobody outside sees.
AppSpec cafe(bool website = true) {
    // In tableOf the first flag opens a table for everyone to read and the second lets visitors
    // add to it. That is why the visitor row of the matrix reads "menu" alone and adds only to
    // "orders" and "bookings".
    AppSpec spec;
    spec.name = "Cafe";
    spec.features.website = website;
    spec.tables = {
        tableOf("menu", true, false, {fieldOf("name", "text"), fieldOf("price", "money")}),
        tableOf("dining_tables", false, false, {fieldOf("name", "text")}),
        tableOf("orders", false, true,
                {fieldOf("name", "text"), fieldOf("items", "links", "menu", true),
                 choiceOf("status", {"New", "Preparing", "Ready", "Out for delivery", "Delivered"}),
                 choiceOf("payment", {"Unpaid", "Paid"}), fieldOf("notes", "text")}),
        tableOf("bookings", false, true,
                {fieldOf("name", "text"), fieldOf("day", "date"), fieldOf("at", "time"),
                 fieldOf("table", "link", "dining_tables"), choiceOf("status", {"Booked", "Seated"})}),
        tableOf("secrets", false, false, {fieldOf("note", "text")}),
    };
    return spec;
}

// One member in the form the store keeps in its setting. The version is also the second part of
// the member's token, so a token signed for version 1 no longer fits once the stored version
// differs.
Json memberEntry(qint64 id, const char* name, const char* role, Json sections, bool active = true,
                 qint64 version = 1) {
    return Json{{"id", id},
                {"name", name},
                {"email", std::string(name) + "@cafe.test"},
                {"role", role},
                {"sections", std::move(sections)},
                {"active", active},
                {"hash", ""},
                {"salt", ""},
                {"version", version},
                {"created", 1000}};
}

// The team every test starts with: one member per kind of caller.
Json team() {
    // The odd ones carry the edge cases: Cara has two sections, so she can switch between them;
    // Noa has none, so her role must stand in; Ivy is inactive, so even a well-signed token must
    // not let her in.
    return Json::array(
        {memberEntry(1, "Mona", "manager", {"manager"}), memberEntry(2, "Kim", "kitchen", {"kitchen"}),
         memberEntry(3, "Cara", "counter", {"counter", "waiter"}),
         memberEntry(4, "Wes", "waiter", {"waiter"}), memberEntry(5, "Dev", "driver", {"driver"}),
         memberEntry(6, "Noa", "counter", Json::array()),
         memberEntry(7, "Ivy", "kitchen", {"kitchen"}, false)});
}

Json callerJson(const ApiCaller& caller) {
    // Spells out the whole caller, with null for each part that is unset, so a test that compares
    // the object also notices a field that changed unexpectedly.
    Json json = Json::object();
    json["member"] = caller.member ? Json(caller.member->id) : Json();
    json["manager"] = caller.manager;
    json["section"] = caller.section ? Json(caller.section->toStdString()) : Json();
    Json sections = Json::array();
    for (const QString& section : caller.sections)
        sections.push_back(section.toStdString());
    json["sections"] = sections;
    json["by"] = caller.byName.toStdString();
    json["actor"] = caller.actor.toStdString();
    json["driver"] = caller.driver
                         ? Json::array({caller.driver->id.toStdString(), caller.driver->name.toStdString()})
                         : Json();
    json["receipts"] = caller.receipts;
    json["staff"] = caller.staff();
    json["delivery"] = caller.deliverySection().toStdString();
    return json;
}

class ApiAccessTest : public RowStoreTest {
protected:
    void SetUp() override {
        RowStoreTest::SetUp();
        // Written before the store is built, so the store finds this team whenever it first reads
        // the setting.
        db->setSetting(StaffStore::settingKey(kApp), platform::dumpJsonQ(team()));
        staff = std::make_unique<StaffStore>(*db, kApp, kSecret, clock);
        guards = std::make_unique<RequestGuards>(clock);
        // The pause returns at once; otherwise each wrong PIN would hold a test up for 600 ms and
        // each wrong password for 400 ms.
        signIn = std::make_unique<StaffSignIn>(
            *guards, *staff, [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
        // The PIN is handed over as a function, so the router gets the fixture's present value
        // each time it asks.
        router = std::make_unique<ApiRouter>(*guards, *staff, *signIn, [this] { return pin; });
        // Shows the caller of "/whoami"; everything under "/api/" goes through the router.
        router->addAfterLimits([this](ApiRequest call) -> QCoro::Task<bool> {
            if (call.path != QStringLiteral("_whoami"))
                co_return false;
            // Kept beside the JSON answer because ApiAccess needs the real object, not its printed
            // form.
            lastCaller = call.caller;
            sendJson(call.reply, 200, callerJson(call.caller));
            co_return true;
        });
        // A family that claims its posts before the write limit counts them.
        router->addBeforeLimits([](ApiRequest call) -> QCoro::Task<bool> {
            if (call.path != QStringLiteral("_accept") || call.request.method() != "POST")
                co_return false;
            sendJson(call.reply, 200, Json{{"decided", true}});
            co_return true;
        });
    }

    void TearDown() override {
        // Taken down from the user to the used: the server's handler calls the router, and the
        // sign-in holds references to the guards and the store, so none of them may go while
        // something can still reach it.
        server.reset();
        router.reset();
        signIn.reset();
        guards.reset();
        staff.reset();
        RowStoreTest::TearDown();
    }

    // Starts the server over an app with the given layout.
    void serve(AppSpec spec, platform::http::ServerLimits limits = {}) {
        // The data comes before the server because the handler uses it for every request. The
        // guards and the store are made in SetUp, so serve only chooses the layout and the server
        // limits.
        data = std::make_unique<AppData>(SqliteRowStore::of(*db), *db, kApp, std::move(spec), clock);
        server = std::make_unique<ApiLoopback>(
            [this](Request request) -> QCoro::Task<Response> {
                SiteHandler handler = [this](Request inner, SiteReply reply) -> QCoro::Task<void> {
                    const QString path = inner.path();
                    if (!path.startsWith(QStringLiteral("/api/"))) {
                        sendJson(reply, 404, Json{{"error", "Not found"}});
                        co_return;
                    }
                    // Drops the five characters of "/api/", so "/api/t/menu" reaches the router as
                    // "t/menu" and "/api/_whoami" as "_whoami".
                    const bool answered = co_await router->api(inner, reply, path.mid(5), *data);
                    // No record routes are added in this fixture, so a request that passes every
                    // gate ends in this 404. The limit tests below therefore read 404 as "let
                    // through" and 429 as "refused".
                    if (!answered)
                        sendJson(reply, 404, Json{{"error", "Not found"}});
                };
                co_return co_await answerGuarded(std::move(request), std::move(handler),
                                                 QStringLiteral("Cafe"));
            },
            limits);
    }

    StaffMember memberWithId(qint64 id) {
        // Read from the store each time, so a token made from the result carries the member's
        // version as it is now.
        for (const StaffMember& found : platform::testing::runTask(staff->all()))
            if (found.id == id)
                return found;
        // Marks the test as failed but lets it run on with an empty member, since a function that
        // returns a value can't use the ASSERT macros.
        ADD_FAILURE() << "no member " << id;
        return {};
    }
    QByteArray tokenOf(qint64 id) { return staff->token(memberWithId(id)).toUtf8(); }
    QByteArray cookieOf(qint64 id) { return "hl_staff=" + tokenOf(id); }

    Json whoami(const Headers& headers) {
        // Goes through the router like any other request, so lastCaller is set anew as a side
        // effect; several tests call this for that alone.
        const Answer answer = server->send("GET", QStringLiteral("/api/_whoami"), headers);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        // Parsing without exceptions: a body that isn't JSON gives a discarded value, and the
        // comparison fails instead of the test ending in a throw.
        return Json::parse(answer.body.toStdString(), nullptr, false);
    }

    // Shared by the store, the guards and the data, so one advance moves session expiries and
    // limit windows together.
    platform::ManualClock clock{kStart};
    QString pin = kPin;
    // The caller of the latest "_whoami" request; it is stale until whoami is called with the
    // headers under test.
    ApiCaller lastCaller;
    std::unique_ptr<StaffStore> staff;
    std::unique_ptr<RequestGuards> guards;
    std::unique_ptr<StaffSignIn> signIn;
    std::unique_ptr<ApiRouter> router;
    std::unique_ptr<AppData> data;
    std::unique_ptr<ApiLoopback> server;
};

// ---- the caller context ---------------------------------------------------------------------------

TEST_F(ApiAccessTest, CallerContextOfEveryKindOfCaller) {
    serve(cafe());
    struct Case {
        const char* name;
        Headers headers;
        const char* expected;
    };
    // The rows fix which sign wins. The PIN makes a manager of anyone, yet Kim's name and actor
    // stay on the record. "x-section" counts only when it is among the member's sections: Cara
    // gets "waiter", but asking for "driver" leaves her in her role. "x-visitor: 1" sets aside
    // both cookie and PIN, while any other value of it does nothing.
    const std::vector<Case> cases = {
        {"manager by PIN",
         {{"x-key", "4321"}},
         R"({"member":null,"manager":true,"section":null,"sections":[],"by":"Staff","actor":"pin","driver":null,"receipts":true,"staff":true,"delivery":"manager"})"},
        {"wrong PIN is a visitor",
         {{"x-key", "4322"}},
         R"({"member":null,"manager":false,"section":null,"sections":[],"by":"Staff","actor":"pin","driver":null,"receipts":false,"staff":false,"delivery":"staff"})"},
        {"manager role without PIN",
         {{"Cookie", cookieOf(1)}},
         R"({"member":1,"manager":true,"section":null,"sections":[],"by":"Mona","actor":"site-1","driver":null,"receipts":true,"staff":true,"delivery":"manager"})"},
        {"kitchen",
         {{"Cookie", cookieOf(2)}},
         R"({"member":2,"manager":false,"section":"kitchen","sections":["kitchen"],"by":"Kim","actor":"site-2","driver":null,"receipts":true,"staff":true,"delivery":"kitchen"})"},
        {"kitchen member with the PIN acts as manager",
         {{"Cookie", cookieOf(2)}, {"x-key", "4321"}},
         R"({"member":2,"manager":true,"section":null,"sections":[],"by":"Kim","actor":"site-2","driver":null,"receipts":true,"staff":true,"delivery":"manager"})"},
        {"counter in its role",
         {{"Cookie", cookieOf(3)}},
         R"({"member":3,"manager":false,"section":"counter","sections":["counter","waiter"],"by":"Cara","actor":"site-3","driver":null,"receipts":true,"staff":true,"delivery":"counter"})"},
        {"counter asking for its other section",
         {{"Cookie", cookieOf(3)}, {"x-section", "waiter"}},
         R"({"member":3,"manager":false,"section":"waiter","sections":["counter","waiter"],"by":"Cara","actor":"site-3","driver":null,"receipts":true,"staff":true,"delivery":"waiter"})"},
        {"asking for a section not its own",
         {{"Cookie", cookieOf(4)}, {"x-section", "manager"}},
         R"({"member":4,"manager":false,"section":"waiter","sections":["waiter"],"by":"Wes","actor":"site-4","driver":null,"receipts":true,"staff":true,"delivery":"waiter"})"},
        {"driver",
         {{"Cookie", cookieOf(5)}},
         R"({"member":5,"manager":false,"section":"driver","sections":["driver"],"by":"Dev","actor":"site-5","driver":["site-5","Dev"],"receipts":true,"staff":true,"delivery":"driver"})"},
        {"counter asking to drive",
         {{"Cookie", cookieOf(3)}, {"x-section", "driver"}},
         R"({"member":3,"manager":false,"section":"counter","sections":["counter","waiter"],"by":"Cara","actor":"site-3","driver":null,"receipts":true,"staff":true,"delivery":"counter"})"},
        {"member without sections acts in its role",
         {{"Cookie", cookieOf(6)}},
         R"({"member":6,"manager":false,"section":"counter","sections":[],"by":"Noa","actor":"site-6","driver":null,"receipts":true,"staff":true,"delivery":"counter"})"},
        {"visitor",
         {},
         R"({"member":null,"manager":false,"section":null,"sections":[],"by":"Staff","actor":"pin","driver":null,"receipts":false,"staff":false,"delivery":"staff"})"},
        {"x-visitor with a cookie and the PIN",
         {{"x-visitor", "1"}, {"Cookie", cookieOf(1)}, {"x-key", "4321"}},
         R"({"member":null,"manager":false,"section":null,"sections":[],"by":"Staff","actor":"pin","driver":null,"receipts":false,"staff":false,"delivery":"staff"})"},
        {"x-visitor other than 1 changes nothing",
         {{"x-visitor", "0"}, {"Cookie", cookieOf(2)}},
         R"({"member":2,"manager":false,"section":"kitchen","sections":["kitchen"],"by":"Kim","actor":"site-2","driver":null,"receipts":true,"staff":true,"delivery":"kitchen"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(whoami(c.headers), Json::parse(c.expected)) << c.name;
}

TEST_F(ApiAccessTest, StaffTokensThatDoNotSignAnyoneIn) {
    serve(cafe());
    const QByteArray good = tokenOf(2);
    // The parts are the member id, the version, the expiry in milliseconds and the signature. The
    // count is asserted next because the cases index into the list.
    const QList<QByteArray> parts = good.split('.');
    ASSERT_EQ(parts.size(), 4);
    // The same member, app and clock, so the secret is the one thing that differs from the good
    // token.
    const QByteArray otherSignature =
        StaffStore(*db, kApp, QStringLiteral("another-apps-secret-0123456789"), clock)
            .token(memberWithId(2))
            .toUtf8()
            .split('.')
            .last();
    struct Case {
        const char* name;
        QByteArray token;
    };
    // Most cases change one part and keep the rest of a good token, so the signature has to cover
    // the id, the version and the expiry: moving the expiry by a single millisecond must already
    // break it. Ivy's token is signed properly and fails only because she is inactive.
    const std::vector<Case> cases = {
        {"another member's id", "3." + parts[1] + "." + parts[2] + "." + parts[3]},
        {"a raised version", parts[0] + ".2." + parts[2] + "." + parts[3]},
        {"a later expiry",
         parts[0] + "." + parts[1] + "." + QByteArray::number(parts[2].toLongLong() + 1) + "." + parts[3]},
        {"a signature of another secret", parts[0] + "." + parts[1] + "." + parts[2] + "." + otherSignature},
        {"a signature cut short", parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3].left(10)},
        {"no signature", parts[0] + "." + parts[1] + "." + parts[2] + "."},
        {"three parts", parts[0] + "." + parts[1] + "." + parts[2]},
        {"five parts", good + ".x"},
        {"garbage", "not-a-token"},
        {"an inactive member's", tokenOf(7)},
    };
    // The control: the untouched token signs Kim in, so the nulls that follow come from the
    // changes and not from a broken set-up.
    ASSERT_EQ(whoami({{"Cookie", "hl_staff=" + good}})["member"], Json(2));
    for (const Case& c : cases)
        EXPECT_EQ(whoami({{"Cookie", "hl_staff=" + c.token}})["member"], Json()) << c.name;
}

TEST_F(ApiAccessTest, StaffTokenEndsAtItsExpiryAndWithANewVersion) {
    serve(cafe());
    const QByteArray cookie = cookieOf(2);
    // The token was made at the start time, so this lands exactly on its expiry, which still
    // counts as signed in. One millisecond more ends it.
    clock.advance(std::chrono::seconds(StaffStore::sessionSeconds));
    EXPECT_EQ(whoami({{"Cookie", cookie}})["member"], Json(2)) << "the last millisecond of the session";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(whoami({{"Cookie", cookie}})["member"], Json()) << "expired";

    // Made after the clock moved, so the new session has its full time left and can only end
    // through the change of role below.
    const QByteArray fresh = cookieOf(4);
    ASSERT_EQ(whoami({{"Cookie", fresh}})["member"], Json(4));
    // The manager moves Wes to the counter: his earlier session stops at once.
    ASSERT_EQ(platform::testing::runTask(staff->save(QStringLiteral("wes@cafe.test"), QStringLiteral("Wes"),
                                                     QStringLiteral("counter"), {.id = 4})),
              std::nullopt);
    // The cookie is the one that worked a moment ago and no time has passed, so the save alone has
    // ended the session.
    EXPECT_EQ(whoami({{"Cookie", fresh}})["member"], Json());
    // Switched off, or removed: no session either.
    const QByteArray kim = cookieOf(2);
    ASSERT_EQ(platform::testing::runTask(staff->save(QStringLiteral("kim@cafe.test"), QStringLiteral("Kim"),
                                                     QStringLiteral("kitchen"), {.id = 2, .active = false})),
              std::nullopt);
    EXPECT_EQ(whoami({{"Cookie", kim}})["member"], Json());
    // Taken while Dev is still in the store, since a token can't be made for a member who has been
    // removed.
    const QByteArray dev = cookieOf(5);
    platform::testing::runTask(staff->remove(5));
    EXPECT_EQ(whoami({{"Cookie", dev}})["member"], Json());
}

TEST_F(ApiAccessTest, HugeStaffCookieIsRefusedQuickly) {
    serve(cafe());
    // The server's own header limits answer a 100 kB cookie before any route runs.
    const Answer refused = server->send("GET", QStringLiteral("/api/_whoami"),
                                        {{"Cookie", "hl_staff=" + QByteArray(100 * 1024, 'a')}});
    // Any 4xx will do: the test asks that the server refuses the request, not which code it picks.
    EXPECT_GE(refused.status, 400);
    EXPECT_LT(refused.status, 500);
    // A long token that fits is still not one: a good token with more after it.
    const Json caller = whoami({{"Cookie", "hl_staff=" + tokenOf(2) + QByteArray(12 * 1024, 'a')}});
    // The 12 kB token gets past the header limits, as whoami expects a 200, so it is the token
    // check that turns it down. Here the extra text lengthens the signature; the padded one below
    // adds a fifth part instead.
    EXPECT_EQ(caller["member"], Json());
    EXPECT_EQ(caller["staff"], Json(false));
    const Json padded = whoami({{"Cookie", "hl_staff=" + tokenOf(2) + "." + QByteArray(12 * 1024, '1')}});
    EXPECT_EQ(padded["member"], Json());
}

// ---- the access matrix ----------------------------------------------------------------------------

TEST_F(ApiAccessTest, AccessMatrixRowByRow) {
    serve(cafe());
    const AppSpec spec = cafe();
    struct Column {
        const char* name;
        std::function<bool(const ApiAccess&)> ask;
    };
    // The order matters: each column is matched by position with one digit of every row below, so
    // a new column needs a new digit in each expected string. The columns for "nope" make sure
    // that a table the layout doesn't have is refused even to the manager.
    const std::vector<Column> columns = {
        {"accept", [](const ApiAccess& a) { return a.allows(ApiGroup::Accept); }},
        {"availability", [](const ApiAccess& a) { return a.allows(ApiGroup::Availability); }},
        {"team", [](const ApiAccess& a) { return a.allows(ApiGroup::Team); }},
        {"staff accounts", [](const ApiAccess& a) { return a.allows(ApiGroup::StaffAccounts); }},
        {"menu routes", [](const ApiAccess& a) { return a.allows(ApiGroup::Menu); }},
        {"site admin", [](const ApiAccess& a) { return a.allows(ApiGroup::SiteAdmin); }},
        {"overview", [](const ApiAccess& a) { return a.allows(ApiGroup::Overview); }},
        {"occupancy", [](const ApiAccess& a) { return a.allows(ApiGroup::Occupancy, "bookings"); }},
        {"places of menu", [](const ApiAccess& a) { return a.allows(ApiGroup::Places, "menu"); }},
        {"places of secrets", [](const ApiAccess& a) { return a.allows(ApiGroup::Places, "secrets"); }},
        {"stays of bookings", [](const ApiAccess& a) { return a.allows(ApiGroup::Stays, "bookings"); }},
        {"stays of secrets", [](const ApiAccess& a) { return a.allows(ApiGroup::Stays, "secrets"); }},
        {"places of no table", [](const ApiAccess& a) { return a.allows(ApiGroup::Places, "nope"); }},
        {"read orders", [](const ApiAccess& a) { return a.mayRead("orders"); }},
        {"read bookings", [](const ApiAccess& a) { return a.mayRead("bookings"); }},
        {"read menu", [](const ApiAccess& a) { return a.mayRead("menu"); }},
        {"read dining tables", [](const ApiAccess& a) { return a.mayRead("dining_tables"); }},
        {"read secrets", [](const ApiAccess& a) { return a.mayRead("secrets"); }},
        {"read no table", [](const ApiAccess& a) { return a.mayRead("nope"); }},
        {"add orders", [](const ApiAccess& a) { return a.mayAdd("orders"); }},
        {"add bookings", [](const ApiAccess& a) { return a.mayAdd("bookings"); }},
        {"add menu", [](const ApiAccess& a) { return a.mayAdd("menu"); }},
        {"delete orders", [](const ApiAccess& a) { return a.mayDelete("orders"); }},
        {"delete no table", [](const ApiAccess& a) { return a.mayDelete("nope"); }},
    };
    struct Row {
        const char* name;
        Headers headers;
        // One digit per column.
        const char* expected;
    };
    // Read a row by position: the visitor's ones stand at 8, 10, 15, 19 and 20, counted from 0,
    // which are places of menu, stays of bookings, read menu, add orders and add bookings. The
    // manager's zeros are the team column and the three for "nope". Staff don't simply get more
    // than visitors: the kitchen may not add orders, though a visitor may.
    const std::vector<Row> rows = {
        {"manager by PIN", {{"x-key", "4321"}}, "110111111111011111011110"},
        {"manager member", {{"Cookie", cookieOf(1)}}, "110111111111011111011110"},
        {"kitchen", {{"Cookie", cookieOf(2)}}, "010000001010010110000000"},
        {"counter", {{"Cookie", cookieOf(3)}}, "010000001010011110011000"},
        {"counter as waiter", {{"Cookie", cookieOf(3)}, {"x-section", "waiter"}}, "000000001010011110010000"},
        {"waiter", {{"Cookie", cookieOf(4)}}, "000000001010011110010000"},
        {"driver", {{"Cookie", cookieOf(5)}}, "000000001010010110000000"},
        {"member without sections", {{"Cookie", cookieOf(6)}}, "010000001010011110011000"},
        {"visitor", {}, "000000001010000100011000"},
        {"x-visitor with cookie and PIN",
         {{"x-visitor", "1"}, {"Cookie", cookieOf(1)}, {"x-key", "4321"}},
         "000000001010000100011000"},
    };
    for (const Row& row : rows) {
        // Catches a row with too few or too many digits before the loop below indexes into it.
        ASSERT_EQ(std::strlen(row.expected), columns.size()) << row.name;
        // The answer is dropped on purpose; the request is sent so that the rights are asked for a
        // caller the router itself built from these headers.
        whoami(row.headers);
        const ApiCaller caller = lastCaller;
        const ApiAccess access(spec, caller);
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_EQ(columns[i].ask(access), row.expected[i] == '1') << row.name << ": " << columns[i].name;
    }
}

TEST_F(ApiAccessTest, StaffChangesOnlyTheirSectionsFieldsAndStatuses) {
    serve(cafe());
    const AppSpec spec = cafe();
    const QString cantChange = QStringLiteral("Your section can’t change that.");
    struct Case {
        const char* name;
        Headers headers;
        const char* table;
        const char* body;
        std::optional<QString> refusal;
    };
    // Two refusals are told apart: one sentence for a field the section may not touch, and one
    // that names the status it may not set. One field out of bounds refuses the whole change, so
    // "status" with "notes" fails although "Ready" alone passes. The manager's "Gone" is not among
    // the choices of the status field and still passes, because this check is about the caller's
    // rights, not about valid values.
    const std::vector<Case> cases = {
        {"manager changes anything",
         {{"x-key", "4321"}},
         "orders",
         R"({"notes":"x","status":"Gone"})",
         std::nullopt},
        {"visitor changes nothing", {}, "orders", R"({"status":"Ready"})", kOnlyManagerSentence},
        {"kitchen sets its status",
         {{"Cookie", cookieOf(2)}},
         "orders",
         R"({"status":"Ready"})",
         std::nullopt},
        {"kitchen cannot deliver",
         {{"Cookie", cookieOf(2)}},
         "orders",
         R"({"status":"Delivered"})",
         QStringLiteral("Your section can’t set “Delivered”.")},
        {"kitchen with another field",
         {{"Cookie", cookieOf(2)}},
         "orders",
         R"({"status":"Ready","notes":"x"})",
         cantChange},
        {"an empty change", {{"Cookie", cookieOf(2)}}, "orders", R"({})", cantChange},
        {"a change that is no object", {{"Cookie", cookieOf(2)}}, "orders", R"(["status"])", cantChange},
        {"kitchen marks paid", {{"Cookie", cookieOf(2)}}, "orders", R"({"payment":"Paid"})", cantChange},
        {"counter marks paid", {{"Cookie", cookieOf(3)}}, "orders", R"({"payment":"Paid"})", std::nullopt},
        {"counter sets any status",
         {{"Cookie", cookieOf(3)}},
         "orders",
         R"({"status":"Delivered"})",
         std::nullopt},
        {"waiter seats a booking",
         {{"Cookie", cookieOf(4)}},
         "bookings",
         R"({"table":3,"status":"Seated"})",
         std::nullopt},
        {"kitchen and bookings", {{"Cookie", cookieOf(2)}}, "bookings", R"({"status":"Seated"})", cantChange},
        {"driver on the way",
         {{"Cookie", cookieOf(5)}},
         "orders",
         R"({"status":"Out for delivery"})",
         std::nullopt},
        {"driver back to the kitchen",
         {{"Cookie", cookieOf(5)}},
         "orders",
         R"({"status":"Preparing"})",
         QStringLiteral("Your section can’t set “Preparing”.")},
        {"status of markup is quoted as given",
         {{"Cookie", cookieOf(2)}},
         "orders",
         R"({"status":"</script><b>"})",
         QStringLiteral("Your section can’t set “</script><b>”.")},
        {"a private table", {{"Cookie", cookieOf(3)}}, "secrets", R"({"note":"x"})", cantChange},
    };
    for (const Case& c : cases) {
        whoami(c.headers);
        const ApiCaller caller = lastCaller;
        const ApiAccess access(spec, caller);
        // An empty optional means the change is allowed, so the comparison covers both the verdict
        // and the exact sentence.
        EXPECT_EQ(access.changeRefusal(c.table, Json::parse(c.body)), c.refusal) << c.name;
    }
}

// ---- the gates of the router ----------------------------------------------------------------------

TEST_F(ApiAccessTest, WithoutAWebsiteVisitorsReachOnlyTheOpenPaths) {
    // The same café with its website switched off, the one thing that sets this test's layout
    // apart.
    serve(cafe(false));
    const QByteArray noWebsite = R"({"error":"This business has no website."})";
    const QByteArray notFound = R"({"error":"Not found"})";
    struct Case {
        const char* name;
        QByteArray method;
        const char* path;
        Headers headers;
        int status;
        QByteArray body;
    };
    // The status alone isn't enough, since a closed path and an open path that nothing answers
    // both give 404; the body shows which it was. The path with ".." begins like the open team
    // path but must be treated as the closed one it leads to.
    const std::vector<Case> cases = {
        {"visitor record path", "GET", "/api/t/menu", {}, 404, noWebsite},
        {"visitor record post", "POST", "/api/t/orders", {}, 404, noWebsite},
        {"x-visitor with the PIN",
         "GET",
         "/api/t/menu",
         {{"x-visitor", "1"}, {"x-key", "4321"}},
         404,
         noWebsite},
        {"a step out of the team path", "POST", "/api/_team/../t/orders", {}, 404, noWebsite},
        {"the set-up", "GET", "/api/_spec", {}, 404, notFound},
        {"the screen board", "GET", "/api/_screen/board", {}, 404, notFound},
        {"the team",
         "POST",
         "/api/_team/invite",
         {},
         403,
         R"({"error":"Only the owner or an admin (or someone they let manage the team) can change the team."})"},
        {"staff sign-out", "POST", "/api/_staff_logout", {}, 200, R"({"ok":true})"},
        {"manager by PIN", "GET", "/api/t/menu", {{"x-key", "4321"}}, 404, notFound},
        {"kitchen member", "GET", "/api/t/menu", {{"Cookie", cookieOf(2)}}, 404, notFound},
    };
    for (const Case& c : cases) {
        const Answer answer = server->send(c.method, QString::fromLatin1(c.path), c.headers,
                                           c.method == "POST" ? QByteArray("{}") : QByteArray());
        // The manager and the kitchen member get the plain "Not found", which shows that the gate
        // let them pass and only the route was lacking.
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, c.body) << c.name;
    }
    // The staff sign-in is open too: a wrong password, not the no-website answer.
    const Answer staffSignIn = server->send("POST", QStringLiteral("/api/_staff_login"), {},
                                            R"({"email":"kim@cafe.test","password":"nope nope"})");
    EXPECT_EQ(staffSignIn.status, 403);
}

TEST_F(ApiAccessTest, WriteLimitCountsOutsideWritesOnly) {
    serve(cafe());
    const QByteArray limited =
        R"({"error":"You’ve sent a lot just now. Please wait a few minutes and try again."})";
    // Relayed by a front on this computer: the sender is elsewhere.
    const Headers outside = {{"x-hl-host", "cafe.example"}};
    auto post = [&](const char* path, Headers headers) {
        return server->send("POST", QString::fromLatin1(path), headers, "{}");
    };
    // Each of these loops sends 25 requests, more than the 20 writes allowed, so a kind that was
    // counted by mistake would run into 429 within its own loop.
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(post("/api/t/orders", {}).status, 404) << "loopback write " << i;
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(post("/api/t/orders", {{"x-hl-host", "cafe.example"}, {"x-key", "4321"}}).status, 404)
            << "manager write " << i;
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(post("/api/_accept", outside).status, 200) << "claimed before the limit " << i;
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(server->send("GET", QStringLiteral("/api/t/orders"), outside).status, 404) << "read " << i;
    // Exactly 20 pass, which also proves that none of the loops above used up any of the
    // allowance.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(post("/api/t/orders", outside).status, 404) << "write " << i;
    const Answer refused = post("/api/t/orders", outside);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, limited);
    // A PUT to another path is refused as well: the bucket belongs to the sender, not to one
    // method or route.
    EXPECT_EQ(server->send("PUT", QStringLiteral("/api/t/orders/1"), outside, "{}").status, 429);
    // Uploads have their own bucket; the pin sign-in is never counted.
    EXPECT_EQ(post("/api/_upload", outside).status, 404);
    // 403 is the wrong-PIN answer to a body without a "pin", so the request got through to the
    // sign-in although the write bucket is full.
    EXPECT_EQ(post("/api/_login", outside).status, 403);
    // The clock has stood still until now, so all the writes fell in the same instant and leave
    // the window together.
    clock.advance(std::chrono::seconds(601));
    EXPECT_EQ(post("/api/t/orders", outside).status, 404) << "the window has passed";
}

TEST_F(ApiAccessTest, UploadLimitIsTenAnHour) {
    serve(cafe());
    const Headers outside = {{"x-hl-host", "cafe.example"}};
    // Ten uploads fill the bucket; the next one is refused at the same clock time.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(server->send("POST", QStringLiteral("/api/_upload"), outside, "{}").status, 404) << i;
    EXPECT_EQ(server->send("POST", QStringLiteral("/api/_upload"), outside, "{}").status, 429);
    EXPECT_EQ(server->send("POST", QStringLiteral("/api/t/orders"), outside, "{}").status, 404)
        << "other writes still go";
    // The two steps close in on the edge: refused after 3599 seconds, let through after 3601. The
    // refused try in between doesn't start the hour again.
    clock.advance(std::chrono::seconds(3599));
    EXPECT_EQ(server->send("POST", QStringLiteral("/api/_upload"), outside, "{}").status, 429);
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(server->send("POST", QStringLiteral("/api/_upload"), outside, "{}").status, 404);
}

TEST_F(ApiAccessTest, LookLimitCountsPlacesStaysAndPlans) {
    serve(cafe());
    const Headers outside = {{"x-hl-host", "cafe.example"}};
    const char* paths[] = {"/api/_places/menu", "/api/_stay/bookings", "/api/_plan"};
    // The three paths take turns, 40 requests each, so the limit of 120 can only be reached if
    // they share one bucket.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(server->send("GET", QString::fromLatin1(paths[i % 3]), outside).status, 404) << i;
    // The 121st look goes to a path not used before, which shows that a plan for a single table
    // counts in the same bucket.
    const Answer refused = server->send("GET", QStringLiteral("/api/_plan/bookings"), outside);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(
        refused.body,
        QByteArray(R"({"error":"That’s a lot of looking just now. Please wait a minute and try again."})"));
    EXPECT_EQ(server->send("GET", QStringLiteral("/api/_plan"), {}).status, 404) << "this computer";
    EXPECT_EQ(server
                  ->send("GET", QStringLiteral("/api/_places/menu"),
                         {{"x-hl-host", "cafe.example"}, {"x-key", "4321"}})
                  .status,
              404)
        << "the manager";
    // Sent while the look bucket is still full, so ordinary record reads are shown to stay outside
    // it.
    EXPECT_EQ(server->send("GET", QStringLiteral("/api/t/menu"), outside).status, 404) << "other reads";
}

} // namespace
} // namespace harlune::testing::api_access_test
