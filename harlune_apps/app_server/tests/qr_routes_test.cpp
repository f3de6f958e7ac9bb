/*
 * Sends requests to the QR studio paths over a loopback server and checks three gates, the web
 * address given as origin, the manager's right and the presence of an imaging service, and then
 * the links put on the cards. The fixture hands the routes functions, not values, for the imaging
 * service and the public address, so a test can change either between two requests without
 * building the routes again. Expected table links are made with the same function and secret the
 * app uses.
 */
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/qr_routes.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/app_server/tests/route_family_loopback.h"
#include "harlune_apps/site_services/photos/site_imaging.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::qr_routes_test {
namespace {

using route_family_loopback::Answer;
using route_family_loopback::errorOf;
using route_family_loopback::FamilyServer;
using route_family_loopback::jsonOf;
using route_family_loopback::staffEntry;

// Handed to the routes and used again for the expected links. Both sides must use the same value
// or no table link would match.
const QString kTableSecret = QStringLiteral("the-table-secret-of-luigi-0123456789");

// Dine-in tables, with table ordering switched off.
const char* const kRestaurant = R"({"name": "Luigi", "features": {"website": true},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "type": "text"},
     {"id": "price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "order_type", "type": "choice", "options": ["Collection", "Dine in"]},
     {"id": "table_no", "type": "link", "link": "tables"},
     {"id": "status", "type": "choice", "manager_only": true, "options": ["New", "Done"]}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}, {"id": "seats", "type": "number"}]}]})";

// An imaging service that is there but has no picture in any size. That differs from a null
// service, which makes the studio paths answer that there is no studio.
class NoSizes : public SiteImaging {
public:
    QCoro::Task<std::optional<QString>> sized(QString, QString, std::optional<int>) override {
        co_return std::nullopt;
    }
};

class QrRoutesTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        data = std::make_unique<AppData>(dataOf(kRestaurant));
        // The single table, numbered "3"; the card test expects exactly one table link, made for
        // this number.
        store(QStringLiteral("tables"), {{"number", "3"}, {"seats", 4}});
        // The routes call these functions when they need the value, which lets a test set imaging
        // to null or give a public address after this point.
        routes = std::make_unique<QrRoutes>([this]() -> SiteImaging* { return imaging; },
                                            [this] { return publicAddress; }, files.path(),
                                            [] { return kTableSecret; });
        site = std::make_unique<FamilyServer>(*db, clock,
                                              Json::array({staffEntry(1, "Mona", "manager", {"manager"}),
                                                           staffEntry(2, "Kit", "kitchen", {"kitchen"})}),
                                              [this]() -> AppData& { return *data; });
        site->router->addAfterLimits([this](ApiRequest call) { return routes->routes(std::move(call)); });
    }
    void TearDown() override {
        // The server's callbacks use routes and data, and it was built on the base fixture's db
        // and clock, so it must end before the base is torn down.
        site.reset();
        AppDataTest::TearDown();
    }

    // The query carries its own "?". The default caller passes as the manager, so tests that are
    // not about rights need not name one.
    Answer get(const QString& query, const char* who = "pin") {
        return site->send("GET", QStringLiteral("_qrstudio") + query, site->as(who));
    }

    // Declared before routes, so it is destroyed after them and the folder exists as long as they
    // do.
    QTemporaryDir files;
    NoSizes sizes;
    SiteImaging* imaging = &sizes;
    // Empty means the app has no public address, and the cards then lead to the origin of the
    // request.
    std::optional<QString> publicAddress;
    std::unique_ptr<AppData> data;
    std::unique_ptr<QrRoutes> routes;
    std::unique_ptr<FamilyServer> site;
};

TEST_F(QrRoutesTest, TheOriginMustBeASchemeAHostAndAPort) {
    struct Case {
        const char* origin;
        bool fits;
    };
    // Scheme, host and an optional port may be given, the scheme in either case. A path, a user
    // name, a query, a space or a colon without a port spoils it. "%0A" is an encoded line break;
    // a pattern ending in "$" can let one through at the end of the text, so it has its own row.
    const std::vector<Case> cases{
        {"http://192.168.1.20:8080", true},
        {"HTTPS://Luigi.example", true},
        {"http://luigi.local", true},
        {"http://192.168.1.20:8080/menu", false},
        {"http://owner@luigi.local", false},
        {"ftp://luigi.local", false},
        {"", false},
        {"javascript:alert(1)", false},
        {"http://luigi.local%0A", false},
        {"http://luigi.local:", false},
        {"http://lu igi.local", false},
        {"http://luigi.local:80?x=1", false},
    };
    for (const Case& each : cases) {
        const Answer answer = get(QStringLiteral("?origin=") + QLatin1String(each.origin));
        if (each.fits) {
            EXPECT_EQ(answer.status, 200) << each.origin << " " << answer.body.toStdString();
        } else {
            EXPECT_EQ(answer.status, 400) << each.origin;
            // Compares the whole reply, so the refused origin cannot be echoed back in another
            // field.
            EXPECT_EQ(jsonOf(answer), (Json{{"error", "Bad address."}})) << each.origin;
        }
    }
}

TEST_F(QrRoutesTest, OnlyTheManagerAndOnlyWithTheImagingService) {
    for (const char* who : {"visitor", "Kit"}) {
        const Answer answer = get(QStringLiteral("?origin=http://luigi.local"), who);
        EXPECT_EQ(answer.status, 403) << who;
        EXPECT_EQ(errorOf(answer), "Only the manager can do that.");
    }
    EXPECT_EQ(get(QStringLiteral("?origin=http://luigi.local"), "Mona").status, 200);

    // The routes ask for the service anew, so this takes effect on the next request.
    imaging = nullptr;
    // The origin is checked first; every studio route then says there is no studio.
    EXPECT_EQ(errorOf(get(QStringLiteral("?origin=bad"))), "Bad address.");
    // One path for each method, all with a good origin and a caller who may manage, so the missing
    // service is the one reason left for 404.
    for (const auto& [method, path] : std::vector<std::pair<QByteArray, QString>>{
             {"GET", QString()}, {"POST", QStringLiteral("/cards")}, {"PUT", QStringLiteral("/design")}}) {
        const Answer answer = site->send(
            method, QStringLiteral("_qrstudio") + path + QStringLiteral("?origin=http://luigi.local"),
            site->as("pin"), method == "GET" ? Json() : Json::object());
        EXPECT_EQ(answer.status, 404) << method.constData();
        EXPECT_EQ(errorOf(answer), "The QR studio isn’t part of this app.");
    }
}

TEST_F(QrRoutesTest, CardsLeadToThePublicAddressElseTheOrigin) {
    Json view = jsonOf(get(QStringLiteral("?origin=http://192.168.1.20:8080")));
    // Nothing in the spec switches table ordering on, yet the menu and table links are still made.
    EXPECT_EQ(view["on"], false);
    EXPECT_EQ(view["tables_here"], true);
    EXPECT_EQ(view["menu"]["url"], "http://192.168.1.20:8080/");
    ASSERT_EQ(view["tables"].size(), 1u) << view.dump();
    EXPECT_EQ(view["tables"][0]["url"],
              platform::toStdString(
                  tableLink(QStringLiteral("http://192.168.1.20:8080"), kTableSecret, QStringLiteral("3"))));

    publicAddress = QStringLiteral("https://luigi.example/some/page?x=1");
    view = jsonOf(get(QStringLiteral("?origin=http://192.168.1.20:8080")));
    EXPECT_EQ(view["menu"]["url"], "https://luigi.example/");
    EXPECT_EQ(view["tables"][0]["url"],
              platform::toStdString(
                  tableLink(QStringLiteral("https://luigi.example"), kTableSecret, QStringLiteral("3"))));

    // Works on a copy and hands it back whole, and the next view must show the change.
    AppSpec on = data->spec();
    on.site.emplace_back("table_qr", "yes");
    data->setSpec(on);
    EXPECT_EQ(jsonOf(get(QStringLiteral("?origin=http://luigi.local")))["on"], true);
}

TEST_F(QrRoutesTest, BodiesReachTheStudioWithTheirOrigin) {
    // The width is wrong on purpose. An error about the width, not about the address, proves the
    // body got past the origin check and into the studio. design itself never gets an origin, so
    // the last PUT can give one in the query instead.
    const Json design = Json::parse(R"({"design": {"format": "custom", "width": "wide", "height": 100}})");
    Json body = design;
    body["origin"] = "http://luigi.local";
    Answer answer = site->send("PUT", QStringLiteral("_qrstudio/design"), site->as("pin"), body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(jsonOf(answer), (Json{{"error", "The card’s width must be a number of millimetres."}}));

    // An origin of the wrong type must be answered like any bad address.
    body["origin"] = Json::array({"http://luigi.local"});
    EXPECT_EQ(errorOf(site->send("PUT", QStringLiteral("_qrstudio/design"), site->as("pin"), body)),
              "Bad address.");
    // The query's origin comes first.
    EXPECT_EQ(errorOf(site->send("PUT", QStringLiteral("_qrstudio/design?origin=http://x/y"), site->as("pin"),
                                 design)),
              "Bad address.");

    answer = site->send("POST", QStringLiteral("_qrstudio/ai?origin=http://luigi.local"), site->as("pin"),
                        Json::object());
    EXPECT_EQ(errorOf(answer), "Designing with AI isn’t available here.");
    // An unknown path below the studio gives a plain 404, with other words than a missing studio.
    answer =
        site->send("GET", QStringLiteral("_qrstudio/nothing?origin=http://luigi.local"), site->as("pin"));
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(jsonOf(answer), (Json{{"error", "Not found"}}));
}

} // namespace
} // namespace harlune::testing::qr_routes_test
