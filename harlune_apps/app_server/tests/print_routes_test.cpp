/*
 * Sends print requests through a loopback server as callers with different roles, then checks the
 * status, the error text and what was left behind. The fixture owns the app data, the routes and
 * the server, and the server reaches the other two through lambdas, so a request sees whatever
 * those pointers hold at that moment. Settings are checked in the live spec and in the specs
 * handed to the store callback; prints are checked in the job table and in the job list the route
 * returns. Table-driven cases run in order against one server, so jobs and settings left by one
 * row are still there for the next.
 */
#include "harlune_apps/app_server/print_routes.h"

#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/app_server/tests/route_family_loopback.h"
#include "harlune_apps/print/tests/print_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::print_routes_test {
namespace {

using route_family_loopback::Answer;
using route_family_loopback::errorOf;
using route_family_loopback::FamilyServer;
using route_family_loopback::jsonOf;
using route_family_loopback::staffEntry;

// The ids matter as well as the roles: Dan is 3, so an order whose driver is "site-9" belongs to
// somebody else. The "pin" caller is not in this list; its prints are signed "Staff" and it may do
// what a manager does.
Json printTeam() {
    return Json::array(
        {staffEntry(1, "Mona", "manager", {"manager"}), staffEntry(2, "Kit", "kitchen", {"kitchen"}),
         staffEntry(3, "Dan", "driver", {"driver"}), staffEntry(4, "Wes", "waiter", {"waiter"})});
}

class PrintRoutesTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        use(printSiteSpec(threePrinters()));
        // Storing a spec only appends it to saved, so saved.back() is what the routes last asked
        // to keep. The lambda reads its captured this through the closure, so the fixture must
        // outlive any task it starts.
        routes = std::make_unique<PrintRoutes>([this](AppSpec spec) -> QCoro::Task<void> {
            if (storeFails)
                throw std::runtime_error("disk full");
            saved.push_back(std::move(spec));
            co_return;
        });
        // The server gets a function that returns the data, not a reference to it. use() replaces
        // the whole AppData object, and a reference taken here would dangle after the next use().
        site =
            std::make_unique<FamilyServer>(*db, clock, printTeam(), [this]() -> AppData& { return *data; });
        site->router->addBeforeLimits([this](ApiRequest call) { return routes->routes(std::move(call)); });
    }
    void TearDown() override {
        // The server goes first because its callbacks use data and routes and it was built on the
        // base fixture's db and clock. Tearing down the base first would leave it holding things
        // that are already gone.
        site.reset();
        PrintTest::TearDown();
    }
    // Replaces the AppData object instead of changing it, so references taken from the old one are
    // invalid after this call.
    void use(const AppSpec& spec) { data = std::make_unique<AppData>(appData(spec)); }

    std::unique_ptr<AppData> data;
    std::unique_ptr<PrintRoutes> routes;
    std::unique_ptr<FamilyServer> site;
    // One entry for each store call that got through, in call order.
    std::vector<AppSpec> saved;
    bool storeFails = false;
};

TEST_F(PrintRoutesTest, CallersAndPaths) {
    struct Case {
        const char* who;
        QByteArray method;
        const char* path;
        int status;
        std::string error;
    };
    // The rows fix which check wins. A path with the wrong method is 404 even for Kit, who has few
    // rights, while a right path with too low a role is 403. The last row passes both checks and
    // fails only at looking up the printer, hence 409.
    const std::vector<Case> cases{
        {"visitor", "GET", "_print", 403, "Only the manager can do that."},
        {"visitor", "GET", "_print/ticket?id=1", 403, "Only the manager can do that."},
        {"Kit", "PUT", "_print/settings", 403, "Only the manager can do that."},
        {"Wes", "POST", "_print/test", 403, "Only the manager can do that."},
        {"pin", "POST", "_print", 404, "Not found"},
        {"pin", "GET", "_print/settings", 404, "Not found"},
        {"Kit", "DELETE", "_print/order", 404, "Not found"},
        {"pin", "POST", "_print/test", 409, "That printer isn’t there any more."},
    };
    for (const Case& each : cases) {
        // "gone" is the id of no printer in the setup. The same body also goes to the rows refused
        // earlier, where its content makes no difference.
        const Answer answer = site->send(each.method, QString::fromLatin1(each.path), site->as(each.who),
                                         each.method == "GET" ? Json() : Json{{"printer", "gone"}});
        EXPECT_EQ(answer.status, each.status)
            << each.who << " " << each.method.constData() << " " << each.path;
        EXPECT_EQ(errorOf(answer), each.error) << each.path;
    }
    // "_printers" is no print path: the router goes on and nothing here answers.
    EXPECT_EQ(site->send("GET", QStringLiteral("_printers"), site->as("pin")).status, 404);

    const Json kitchen = jsonOf(site->send("GET", QStringLiteral("_print"), site->as("Kit")));
    EXPECT_EQ(kitchen["manage"], false);
    EXPECT_EQ(kitchen["print_orders"], true);
    ASSERT_EQ(kitchen["printers"].size(), 3u);
    // The whole object is compared, so an extra field in the kitchen's view fails here too.
    EXPECT_EQ(kitchen["printers"][1], (Json{{"id", "bar"},
                                            {"name", "Bar"},
                                            {"link", "network"},
                                            {"address", "192.168.1.51"},
                                            {"paper", 80},
                                            {"auto", false}}));
    const Json manager = jsonOf(site->send("GET", QStringLiteral("_print"), site->as("Mona")));
    EXPECT_EQ(manager["manage"], true);
    // Names are compared in the order they come out of the reply. Sorted by name they would start
    // with "jobs", so this also holds the reply to the order in which its fields were put in.
    std::vector<std::string> keys;
    for (const auto& [key, value] : manager.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"printers", "print_orders", "manage", "jobs"}));
}

TEST_F(PrintRoutesTest, SettingsAreReadWholeBeforeAnyIsStored) {
    std::vector<Json> seven;
    // Ids run from p0 to p6, all different, so the case that expects p0 to p5 shows that the
    // seventh is dropped because of the count and not as a duplicate.
    for (int i = 0; i < 7; ++i)
        seven.push_back(printerEntry(("p" + std::to_string(i)).c_str(), "P", "192.168.1.60"));
    Json twice = Json::array({printerEntry("bar", "First"), printerEntry("bar", "Second")});

    struct Case {
        std::string label;
        Json body;
        int status;
        std::vector<std::string> ids;
        // Empty means the setting is absent, which is how "orders print" is stored. The one value
        // ever expected in the spec is "no".
        std::optional<std::string> printOrders;
    };
    // Each row's ids and printOrders describe the state after that row, built on all rows before
    // it. "no" is stored by "print_orders false", survives both refused bodies and the ignored
    // object, and is cleared by "print_orders true". Moving a row changes what the later ones must
    // expect. In the bad printer row the valid "ok" comes first and print_orders is true, yet
    // neither is applied. A value of the wrong type for the whole setting is ignored with 200,
    // while a wrong entry inside the list gives 400.
    const std::vector<Case> cases{
        {"seven keep six",
         Json{{"printers", seven}},
         200,
         {"p0", "p1", "p2", "p3", "p4", "p5"},
         std::nullopt},
        {"one id twice keeps the first", Json{{"printers", twice}}, 200, {"bar"}, std::nullopt},
        {"print_orders as text changes nothing", Json{{"print_orders", "no"}}, 200, {"bar"}, std::nullopt},
        {"print_orders false", Json{{"print_orders", false}}, 200, {"bar"}, "no"},
        {"one bad printer changes nothing",
         Json{{"printers", Json::array({printerEntry("ok", "Ok"), printerEntry("x", "Bad", "8.8.8.8")})},
              {"print_orders", true}},
         400,
         {"bar"},
         "no"},
        {"a list where an object belongs",
         Json{{"printers", Json::array({Json::array({"kitchen"})})}},
         400,
         {"bar"},
         "no"},
        {"printers as an object change nothing", Json{{"printers", Json::object()}}, 200, {"bar"}, "no"},
        {"print_orders true", Json{{"print_orders", true}}, 200, {"bar"}, std::nullopt},
        {"an empty list removes the setting", Json{{"printers", Json::array()}}, 200, {}, std::nullopt},
    };
    for (const Case& each : cases) {
        const Answer answer =
            site->send("PUT", QStringLiteral("_print/settings"), site->as("pin"), each.body);
        // Stops the test at the first wrong status, because the following rows depend on the state
        // this one should have left.
        ASSERT_EQ(answer.status, each.status) << each.label << " " << answer.body.toStdString();
        if (each.status == 400) {
            EXPECT_EQ(errorOf(answer),
                      "A printer isn’t right: check its name and address (a printer in the shop, "
                      "like 192.168.1.50).")
                << each.label;
        }
        // Reads the printers back through the print queue's own reader, so the ids are the ones
        // printing would work with, not just what the reply claims.
        std::vector<std::string> ids;
        for (const PrinterSetup& printer : PrintQueue::printersOf(data->spec().site))
            ids.push_back(printer.id.toStdString());
        EXPECT_EQ(ids, each.ids) << each.label;
        const std::string* stored = data->spec().siteValue("print_orders");
        // siteValue returns a null pointer when the key is absent. Turning it into an optional
        // lets "absent" and "no" be compared in one step without reading through null.
        EXPECT_EQ(stored ? std::optional<std::string>(*stored) : std::nullopt, each.printOrders)
            << each.label;
        // After an accepted change three views must agree: the spec handed to the store, the live
        // spec and the reply. The reply's flag is the inverse of the stored one: absent gives
        // true, "no" gives false.
        if (each.status == 200) {
            ASSERT_FALSE(saved.empty());
            EXPECT_EQ(saved.back().site, data->spec().site) << each.label;
            EXPECT_EQ(jsonOf(answer)["print_orders"], !each.printOrders.has_value()) << each.label;
            EXPECT_EQ(jsonOf(answer)["printers"].size(), each.ids.size()) << each.label;
        }
    }
    // The last row sent an empty list. The key itself must be gone, not kept with an empty list as
    // its value, and a later read still answers with an array.
    EXPECT_EQ(data->spec().siteValue("printers"), nullptr);
    EXPECT_EQ(jsonOf(site->send("GET", QStringLiteral("_print"), site->as("pin")))["printers"],
              Json::array());
}

TEST_F(PrintRoutesTest, OrdersPrintByIdWithTheSectionsRights) {
    const qint64 id = takeawayOrder();
    const qint64 elsewhere = takeawayOrder({{"_driver", {{"user", "site-9"}, {"name", "Eve"}}}});
    struct Case {
        const char* who;
        Json id;
        int status;
        std::string error;
    };
    // Text and integer ids both work. A fraction, a list, a missing id and 1e308, which fits no
    // 64-bit integer, must be refused as unreadable with 400. A readable id without a record is
    // 409, and so is another driver's delivery.
    const std::vector<Case> cases{
        {"pin", Json(std::to_string(id)), 200, ""},
        {"Kit", Json(id), 200, ""},
        {"pin", Json("twelve"), 400, "Which order?"},
        {"pin", Json(static_cast<double>(id) + 0.5), 400, "Which order?"},
        {"pin", Json(1e308), 400, "Which order?"},
        {"pin", Json(Json::array({id})), 400, "Which order?"},
        {"pin", Json(), 400, "Which order?"},
        {"pin", Json(99999), 409, "That order isn’t there any more."},
        {"Dan", Json(elsewhere), 409, "That delivery isn’t yours."},
    };
    for (const Case& each : cases) {
        // A null id in the table stands for a body without the key, so that row tests a missing id
        // and not an explicit null.
        Json body{{"printer", "front"}, {"table", "orders"}};
        if (!each.id.is_null())
            body["id"] = each.id;
        const Answer answer = site->send("POST", QStringLiteral("_print/order"), site->as(each.who), body);
        EXPECT_EQ(answer.status, each.status)
            << each.who << " " << each.id.dump() << " " << answer.body.toStdString();
        EXPECT_EQ(errorOf(answer), each.error) << each.id.dump();
        if (each.status == 200) {
            EXPECT_TRUE(jsonOf(answer)["job"].is_number_integer());
        }
    }
    // The kitchen's print is the kitchen ticket, the manager's the full one.
    const Json jobs = jsonOf(site->send("GET", QStringLiteral("_print"), site->as("pin")))["jobs"];
    // Nine requests were sent and two accepted, so a third job would mean a refused request had
    // still queued something.
    ASSERT_EQ(jobs.size(), 2u) << jobs.dump();
    // The list puts the newest first: Kit printed second and stands at 0. The query below sorts by
    // id, oldest first, so there Kit's job is at index 1.
    EXPECT_EQ(jobs[0]["by"], "Kit");
    EXPECT_EQ(jobs[1]["by"], "Staff");
    const QList<DbRow> styles = db->select(QStringLiteral("SELECT style FROM print_jobs ORDER BY id"));
    ASSERT_EQ(styles.size(), 2);
    EXPECT_NE(styles[0].text(QStringLiteral("style")), QStringLiteral("kitchen"));
    EXPECT_EQ(styles[1].text(QStringLiteral("style")), QStringLiteral("kitchen"));
}

TEST_F(PrintRoutesTest, OrdersPrintAndPreviewByTheNumberTheCustomerKnows) {
    // The day is asked of the app itself, so the orders stored by hand below carry the same day as
    // orders it would number now.
    const QString today = platform::testing::runTask(OrderNumbers::of(*data)->today());
    // Bookings first, so no order's record id is its number.
    for (int i = 0; i < 3; ++i)
        store(QStringLiteral("bookings"), Json{{"name", "Ann"}});
    const qint64 first = takeawayOrder({{"_no", 1}, {"_day", today.toStdString()}});
    const qint64 second = takeawayOrder({{"name", "Bo Second"}, {"_no", 2}, {"_day", today.toStdString()}});
    // If both values were 2, a route that mistook the number for a record id would pass every row
    // below.
    ASSERT_NE(second, 2) << "the record id must differ from the number";
    struct Case {
        const char* label;
        Json named;
        int status;
        std::string error;
        // Holds the record id the new job must point to; 0 means nothing may be queued, so it also
        // serves as the flag for the count check.
        qint64 printed;
    };
    // In the third row the id and the number name different orders, and the id must win. Number 7
    // is readable but unused, so it is 409, while "two" is unreadable, so it is 400.
    const std::vector<Case> cases{
        {"a number", Json{{"number", 2}}, 200, "", second},
        {"a number as text", Json{{"number", "2"}}, 200, "", second},
        {"an id comes first", Json{{"id", first}, {"number", 2}}, 200, "", first},
        {"a number no order has", Json{{"number", 7}}, 409, "That order isn’t there any more.", 0},
        {"a number that is no number", Json{{"number", "two"}}, 400, "Which order?", 0},
    };
    for (const Case& each : cases) {
        Json body{{"printer", "front"}, {"table", "orders"}};
        body.update(each.named);
        // Jobs pile up over the rows, so each row compares with the count just before it: one more
        // when accepted, the same when refused.
        const size_t before = storedJobs().size();
        const Answer answer = site->send("POST", QStringLiteral("_print/order"), site->as("pin"), body);
        EXPECT_EQ(answer.status, each.status) << each.label << " " << answer.body.toStdString();
        EXPECT_EQ(errorOf(answer), each.error) << each.label;
        const QList<DbRow> jobs = storedJobs();
        ASSERT_EQ(jobs.size(), before + (each.printed ? 1 : 0)) << each.label;
        if (each.printed) {
            EXPECT_EQ(jobs.back().integer(QStringLiteral("row_id")), each.printed) << each.label;
        }
    }
    const Json listed = jsonOf(site->send("GET", QStringLiteral("_print"), site->as("pin")))["jobs"];
    ASSERT_FALSE(listed.empty());
    // The accepted rows printed second, second and first, in that order. The newest job is
    // therefore the one for first, listed with its record id and its number 1.
    EXPECT_EQ(listed[0]["order"], (Json{{"table", "orders"}, {"id", first}, {"number", 1}}));

    const Answer ticket =
        site->send("GET", QStringLiteral("_print/ticket?table=orders&number=2"), site->as("Kit"));
    ASSERT_EQ(ticket.status, 200) << ticket.body.toStdString();
    EXPECT_EQ(jsonOf(ticket)["title"], "Order #2");
    // This name is on the second order only, so finding it shows that the number led to the right
    // record and not just to a right title.
    EXPECT_NE(jsonOf(ticket)["html"].get<std::string>().find("Bo Second"), std::string::npos);
    const Answer missing =
        site->send("GET", QStringLiteral("_print/ticket?table=orders&number=7"), site->as("pin"));
    EXPECT_EQ(missing.status, 409);
    EXPECT_EQ(errorOf(missing), "That order isn’t there any more.");
}

TEST_F(PrintRoutesTest, TicketPreviewIsSizedAndInert) {
    // The customer's name is markup that would run script if it reached the page unescaped.
    const qint64 id = takeawayOrder({{"name", "<img src=x onerror=alert(1)>"}});
    struct Case {
        const char* query;
        const char* width;
    };
    // "58mm" and a bare 76 are both read as widths. 200 and "wide" give 80, the same as no paper
    // at all, so a bad width never fails the preview.
    const std::vector<Case> cases{{"&paper=58mm", "@page{size:58mm"},
                                  {"&paper=200", "@page{size:80mm"},
                                  {"&paper=wide", "@page{size:80mm"},
                                  {"", "@page{size:80mm"},
                                  {"&paper=76", "@page{size:76mm"}};
    for (const Case& each : cases) {
        const Answer answer = site->send(
            "GET",
            QStringLiteral("_print/ticket?table=orders&id=%1%2").arg(id).arg(QLatin1String(each.query)),
            site->as("pin"));
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const Json body = jsonOf(answer);
        const std::string html = body["html"];
        EXPECT_NE(html.find(each.width), std::string::npos) << each.query;
        // The searched text stops before the closing quote, so the policy may carry further
        // directives. Inline styles have to be allowed because the page size is set by a style in
        // the page itself.
        EXPECT_NE(html.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                            "style-src 'unsafe-inline'"),
                  std::string::npos);
        EXPECT_EQ(html.find("<img"), std::string::npos);
        EXPECT_FALSE(body["title"].get<std::string>().empty());
    }
    // "1e3" must not be read as 1000: an id in a query is plain digits or it is refused.
    for (const char* query :
         {"?table=orders", "?table=orders&id=x", "?table=orders&id=1e3", "?table=orders&id=.."}) {
        const Answer answer =
            site->send("GET", QStringLiteral("_print/ticket") + QLatin1String(query), site->as("Kit"));
        EXPECT_EQ(answer.status, 400) << query;
        EXPECT_EQ(errorOf(answer), "Which order?");
    }
    const Answer gone =
        site->send("GET", QStringLiteral("_print/ticket?table=orders&id=424242"), site->as("pin"));
    EXPECT_EQ(gone.status, 409);
    EXPECT_EQ(errorOf(gone), "That order isn’t there any more.");
}

} // namespace
} // namespace harlune::testing::print_routes_test
