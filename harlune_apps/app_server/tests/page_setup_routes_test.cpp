/*
 * Sends requests to a loopback server and checks what the `_spec` and `_screen/board` answers hold
 * for a visitor, a manager and different staff members. SetUp stores a team and builds the staff,
 * guard, sign-in and router objects; each test then calls serve with a site layout, which adds the
 * data, screen and page routes and starts the server. A request passes through answerGuarded into
 * the router, and a path that no route takes becomes a 404. The staff store, guards and data share
 * one manual clock, so the lockout is tested by moving time and not by waiting.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/page_setup_routes.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/staff_sign_in.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/app_server/tests/spec_builders.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/site_services/screen/screen_board.h"
#include "harlune_apps/store/tests/row_store_fixture.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::page_setup_routes_test {
namespace {

using namespace harlune::testing::spec_builders;

using api_loopback::Answer;
using api_loopback::ApiLoopback;
using platform::http::Request;
using platform::http::Response;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// Given to the staff store, and also the starting value of customerSecret, so the customers switch
// can be on until a test swaps in a shorter secret.
const QString kSecret = QStringLiteral("table-key-of-the-cafe-app-0123456789");
// A request that carries this in x-key is answered as the manager, without any member cookie.
const QString kPin = QStringLiteral("4321");
constexpr qint64 kApp = 1;
// The three escaped bytes are UTF-8 for U+202E, the right-to-left override. Together with the tag,
// the quote and the script scheme they make a name that any stripping or HTML escaping on the way
// would change.
const char* const kHostile = "<script>alert(1)</script>\" onload=x \xE2\x80\xAE javascript:x";

// A café with a public menu, orders that may be delivered, and bookings.
AppSpec cafe() {
    AppSpec spec;
    spec.name = "Cafe";
    spec.features.website = true;
    // Tests rely on these names: a member's section must name "orders" and "bookings" back, and
    // the kitchen's statuses are checked against New, Preparing and Ready out of the five listed
    // here.
    spec.tables = {
        tableOf("menu", true, false, {fieldOf("name", "text"), fieldOf("price", "money")}),
        tableOf("dining_tables", false, false, {fieldOf("name", "text")}),
        tableOf("orders", false, true,
                {fieldOf("name", "text"), fieldOf("items", "links", "menu", true),
                 choiceOf("type", {"Collect", "Deliver"}),
                 choiceOf("status", {"New", "Preparing", "Ready", "Out for delivery", "Delivered"}),
                 fieldOf("address", "text"), fieldOf("postcode", "text")}),
        tableOf("bookings", false, true,
                {fieldOf("name", "text"), fieldOf("day", "date"), fieldOf("at", "time"),
                 fieldOf("table", "link", "dining_tables"), choiceOf("status", {"Booked", "Seated"})}),
    };
    return spec;
}

// A notice board: no orders, no menu, no deliveries.
AppSpec board() {
    AppSpec spec;
    spec.name = "Board";
    spec.features.website = true;
    spec.tables = {tableOf("notes", true, true, {fieldOf("note", "text")})};
    return spec;
}

Json memberEntry(qint64 id, std::string name, const char* role, Json sections) {
    return Json{{"id", id},       {"name", name},         {"email", "m" + std::to_string(id) + "@cafe.test"},
                {"role", role},   {"sections", sections}, {"active", true},
                {"hash", ""},     {"salt", ""},           {"version", 1},
                {"created", 1000}};
}

// Tests pick members by id, so the ids must stay as they are: 2 has the hostile name, 3 has two
// sections, 4 may add orders, and 5 has a section without a label of its own.
Json team() {
    return Json::array(
        {memberEntry(1, "Mona", "manager", {"manager"}), memberEntry(2, kHostile, "kitchen", {"kitchen"}),
         memberEntry(3, "Kac", "kitchen", {"kitchen", "counter"}),
         memberEntry(4, "Wes", "waiter", {"waiter"}), memberEntry(5, "Bo", "barista", {"barista"})});
}

class PageSetupRoutesTest : public RowStoreTest {
protected:
    void SetUp() override {
        RowStoreTest::SetUp();
        // The team is written straight into the settings under the staff store's key, so no
        // sign-up requests are needed before a test can use a member.
        db->setSetting(StaffStore::settingKey(kApp), platform::dumpJsonQ(team()));
        staff = std::make_unique<StaffStore>(*db, kApp, kSecret, clock);
        guards = std::make_unique<RequestGuards>(clock);
        // The wait passed in finishes at once, so a delay during sign-in costs the tests no real
        // time.
        signIn = std::make_unique<StaffSignIn>(
            *guards, *staff, [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
        router = std::make_unique<ApiRouter>(*guards, *staff, *signIn, [] { return kPin; });
    }

    // Goes from the outside in: the server first, so that no request can reach the rest, then the
    // router and the routes it calls, then the objects those were built on. The base TearDown
    // comes last because the staff store and the data were built on db.
    void TearDown() override {
        server.reset();
        router.reset();
        routes.reset();
        screen.reset();
        signIn.reset();
        guards.reset();
        staff.reset();
        data.reset();
        RowStoreTest::TearDown();
    }

    // Call this once per test: every call adds a handler to the same router, so a second one would
    // register the routes twice.
    void serve(AppSpec spec) {
        data = std::make_unique<AppData>(SqliteRowStore::of(*db), *db, kApp, std::move(spec), clock);
        screen = std::make_unique<ScreenBoard>(*data);
        // The secret is handed over as a callback and not as a value, so a test can change
        // customerSecret while the server runs.
        routes = std::make_unique<PageSetupRoutes>(*screen, [this] { return customerSecret; });
        router->addBeforeLimits([this](ApiRequest call) { return routes->routes(std::move(call)); });
        server = std::make_unique<ApiLoopback>([this](Request request) -> QCoro::Task<Response> {
            SiteHandler handler = [this](Request inner, SiteReply reply) -> QCoro::Task<void> {
                // mid(5) drops "/api/", so "/api/_screen/board" reaches the router as
                // "_screen/board". The 404 may be sent only when the router reports false, as
                // otherwise the request would be answered twice.
                const bool answered = co_await router->api(inner, reply, inner.path().mid(5), *data);
                if (!answered)
                    sendJson(reply, 404, Json{{"error", "Not found"}});
            };
            co_return co_await answerGuarded(std::move(request), std::move(handler), QStringLiteral("Cafe"));
        });
    }

    // Makes the cookie a signed-in member sends, with a fresh token from the staff store. An
    // unknown id marks the test as failed but does not stop it, and the cookie is then empty.
    QByteArray cookieOf(qint64 id) {
        for (const StaffMember& member : platform::testing::runTask(staff->all()))
            if (member.id == id)
                return "hl_staff=" + staff->token(member).toUtf8();
        ADD_FAILURE() << "no member " << id;
        return {};
    }

    // Parsing runs with exceptions off, so a body that is not JSON comes back as a discarded value
    // instead of throwing. The status check is not fatal either, and the caller goes on.
    Json spec(const Headers& headers, const QByteArray& method = "GET", const QByteArray& body = {}) {
        const Answer answer = server->send(method, QStringLiteral("/api/_spec"), headers, body);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return Json::parse(answer.body.toStdString(), nullptr, false);
    }

    Answer boardWith(const Headers& headers) {
        return server->send("GET", QStringLiteral("/api/_screen/board"), headers);
    }

    // Takes only the key from the code object and reads the setting itself, so that looking cannot
    // create a code. An empty string means none is stored.
    QString storedCode() { return db->getSetting(screen->code().key()).value_or(QString()); }

    // Stands still until a test advances it, so wrong codes sent in a row all carry the same time.
    platform::ManualClock clock{1'780'000'000'000};
    QString customerSecret = kSecret;
    std::unique_ptr<StaffStore> staff;
    std::unique_ptr<RequestGuards> guards;
    std::unique_ptr<StaffSignIn> signIn;
    std::unique_ptr<ApiRouter> router;
    std::unique_ptr<AppData> data;
    std::unique_ptr<ScreenBoard> screen;
    std::unique_ptr<PageSetupRoutes> routes;
    std::unique_ptr<ApiLoopback> server;
};

TEST_F(PageSetupRoutesTest, VisitorSeesNoStaffSwitches) {
    serve(cafe());
    const Json answer = spec({});
    // These two are sent as an explicit false, while the staff keys below are left out altogether,
    // so a reader of the answer must test those for presence.
    EXPECT_EQ(answer["manager"], false);
    EXPECT_EQ(answer["accounts"], false);
    EXPECT_EQ(answer["offers"], true);
    for (const char* key : {"screen", "languages", "me", "section", "deliveries", "receipts", "availability",
                            "customers", "pay", "improvePhotos"})
        EXPECT_FALSE(answer.contains(key)) << key;
    // A visitor asking does not make the screen code.
    EXPECT_TRUE(storedCode().isEmpty());
}

TEST_F(PageSetupRoutesTest, ManagerGetsCodeLanguagesAndSwitches) {
    serve(cafe());
    const Json first = spec({{"x-key", kPin.toUtf8()}});
    EXPECT_EQ(first["manager"], true);
    // The manager's first request creates the code, so the one in the answer and the one in the
    // settings must agree.
    const std::string code = first["screen"]["code"].get<std::string>();
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(QString::fromStdString(code), storedCode());
    // Compared as dumped text, so the order en, fa, ar is checked too. A JSON type that sorts its
    // keys would put ar first and fail.
    EXPECT_EQ(first["languages"].dump(),
              R"j({"en":"English","fa":"فارسی (Persian)","ar":"العربية (Arabic)"})j");
    EXPECT_EQ(first["deliveries"], true);
    EXPECT_EQ(first["availability"], true);
    EXPECT_EQ(first["improvePhotos"], true);
    // The PIN stands for no particular member, so there is nobody to describe and no section to
    // show.
    EXPECT_FALSE(first.contains("me"));
    EXPECT_FALSE(first.contains("section"));
    // Later calls keep the code; any method, and a body is never read.
    const Json later = spec({{"x-key", kPin.toUtf8()}}, "POST", "{not json");
    EXPECT_EQ(later["screen"]["code"], code);
}

TEST_F(PageSetupRoutesTest, SiteWithoutOrdersOrMenuHasNoOrderSwitches) {
    serve(board());
    // Asks as the manager, so a missing key must come from the site's layout and not from the
    // caller's role.
    const Json answer = spec({{"x-key", kPin.toUtf8()}});
    for (const char* key : {"offers", "deliveries", "availability", "customers"})
        EXPECT_FALSE(answer.contains(key)) << key;
}

TEST_F(PageSetupRoutesTest, CustomersFollowTheSigningSecret) {
    AppSpec spec = cafe();
    // The plain café sends no customers key, as the visitor test shows. This entry turns it on,
    // provided that the secret is long enough.
    spec.site.emplace_back("extras", "accounts");
    serve(spec);
    // this-> is needed because the local variable spec hides the method of the same name.
    EXPECT_EQ(this->spec({})["customers"], true);
    // Five characters are too few for a secret, so the key disappears without the site being
    // served again.
    customerSecret = QStringLiteral("short");
    EXPECT_FALSE(this->spec({}).contains("customers"));
}

TEST_F(PageSetupRoutesTest, KitchenMemberGetsItsSectionAndHostileNameAsTyped) {
    serve(cafe());
    const Json answer = spec({{"cookie", cookieOf(2)}});
    EXPECT_EQ(answer["manager"], false);
    // The answer is JSON, so the name gets only JSON escaping, which parsing undoes; it must
    // compare equal to the text as stored.
    EXPECT_EQ(answer["me"]["name"], kHostile);
    EXPECT_EQ(answer["me"]["role"], "kitchen");
    EXPECT_EQ(answer["me"]["section"], "Kitchen");
    // The kitchen gets the availability switch, but not the deliveries switch or the screen code
    // that the manager receives.
    EXPECT_EQ(answer["availability"], true);
    EXPECT_FALSE(answer.contains("deliveries"));
    EXPECT_FALSE(answer.contains("screen"));
    const Json& section = answer["section"];
    EXPECT_EQ(section["role"], "kitchen");
    EXPECT_EQ(section["orders"], "orders");
    EXPECT_EQ(section["bookings"], "bookings");
    // A role that may add nothing gets an empty list and not a missing key.
    EXPECT_EQ(section["adds"], Json::array());
    // Fatal because the loop below walks this array. The check for emptiness keeps that loop from
    // passing with nothing to look at.
    ASSERT_TRUE(section["statuses"]["orders"].is_array());
    EXPECT_FALSE(section["statuses"]["orders"].empty());
    for (const Json& status : section["statuses"]["orders"])
        EXPECT_TRUE(status == "Preparing" || status == "Ready" || status == "New") << status.dump();
    EXPECT_FALSE(section.contains("choices"));
    EXPECT_TRUE(section["tables"].is_array());
}

TEST_F(PageSetupRoutesTest, WaiterMayAddOrders) {
    serve(cafe());
    const Json answer = spec({{"cookie", cookieOf(4)}});
    EXPECT_FALSE(answer.contains("availability"));
    // at(0) throws on an empty list, whereas operator[] with an index past the end of a const
    // array is undefined.
    EXPECT_EQ(answer["section"]["adds"].at(0), "orders");
    EXPECT_EQ(answer["me"]["section"], "Waiting staff");
}

TEST_F(PageSetupRoutesTest, UnknownSectionIsShownByTheRoleItself) {
    serve(cafe());
    const Json answer = spec({{"cookie", cookieOf(5)}});
    // With no label for the section, its raw id is shown, and its tables are an empty list and not
    // null.
    EXPECT_EQ(answer["me"]["section"], "barista");
    EXPECT_EQ(answer["section"]["role"], "barista");
    EXPECT_EQ(answer["section"]["tables"], Json::array());
}

TEST_F(PageSetupRoutesTest, MemberWithTwoSectionsGetsChoices) {
    serve(cafe());
    const Json first = spec({{"cookie", cookieOf(3)}});
    // The choices keep the order stored on the member, and the first of them is in use until a
    // request names another.
    EXPECT_EQ(first["section"]["choices"].dump(),
              R"([{"id":"kitchen","label":"Kitchen"},{"id":"counter","label":"Counter / till"}])");
    EXPECT_EQ(first["me"]["section"], "Kitchen");
    // x-section names the section wanted, and the label, the role and the switches in the answer
    // all follow it.
    const Json counter = spec({{"cookie", cookieOf(3)}, {"x-section", "counter"}});
    EXPECT_EQ(counter["me"]["section"], "Counter / till");
    EXPECT_EQ(counter["section"]["role"], "counter");
    EXPECT_EQ(counter["availability"], true);
}

TEST_F(PageSetupRoutesTest, ScreenBoardTakesTheTrimmedCodeOnly) {
    serve(cafe());
    // No manager has asked for `_spec` in this test, so the code is obtained from the code object
    // directly.
    const QByteArray code = platform::testing::runTask(screen->code().current()).toUtf8();
    const Answer right = boardWith({{"x-screen-code", " " + code + " "}});
    EXPECT_EQ(right.status, 200) << right.body.toStdString();
    const Json board = Json::parse(right.body.toStdString(), nullptr, false);
    EXPECT_TRUE(board["preparing"].is_array());
    EXPECT_TRUE(board["ready"].is_array());
    EXPECT_TRUE(right.header("content-type").startsWith("application/json"));
    EXPECT_EQ(right.header("cache-control"), "no-store");

    struct Case {
        const char* name;
        Headers headers;
    };
    // Take care when adding cases: after five counted wrong codes the answer turns from 401 into
    // 429, as the next test shows.
    const std::vector<Case> wrong = {
        {"missing", {}},
        {"empty", {{"x-screen-code", ""}}},
        {"one digit off", {{"x-screen-code", code.left(5) + (code.endsWith('0') ? "1" : "0")}}},
        {"longer", {{"x-screen-code", code + "0"}}},
        {"markup", {{"x-screen-code", "<script>" + code}}},
    };
    for (const Case& c : wrong) {
        const Answer answer = boardWith(c.headers);
        EXPECT_EQ(answer.status, 401) << c.name;
        EXPECT_EQ(answer.body.toStdString(), R"({"error":"That isn’t this screen’s code."})") << c.name;
    }
}

TEST_F(PageSetupRoutesTest, FifthWrongCodeLocksOutEvenTheRightOne) {
    serve(cafe());
    const QByteArray code = platform::testing::runTask(screen->code().current()).toUtf8();
    // Changes the last digit only, so 123450 becomes 123451 and 123457 becomes 123450. The result
    // can never equal the real code.
    const QByteArray bad = code.endsWith('0') ? code.left(5) + "1" : code.left(5) + "0";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(boardWith({{"x-screen-code", bad}}).status, 401) << i;
    // A right code in between does not clear the count.
    EXPECT_EQ(boardWith({{"x-screen-code", code}}).status, 200);
    // The fifth wrong code still gets the ordinary 401; the lock shows only on the request after
    // it.
    EXPECT_EQ(boardWith({{"x-screen-code", bad}}).status, 401);
    const Answer locked = boardWith({{"x-screen-code", code}});
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body.toStdString(), R"({"error":"Too many wrong codes. Try again in 15 minutes."})");
    // Fifteen minutes after the oldest wrong code, one fewer is counted and the right code works.
    clock.advance(std::chrono::minutes(15));
    // The clock has moved by exactly fifteen minutes, so a wrong code of that age must already
    // have stopped counting.
    EXPECT_EQ(boardWith({{"x-screen-code", code}}).status, 200);
}

} // namespace
} // namespace harlune::testing::page_setup_routes_test
