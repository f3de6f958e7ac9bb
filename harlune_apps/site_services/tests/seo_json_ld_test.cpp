/*
 * Checks the JSON-LD object that describes a site to search engines. Two tests compare whole
 * objects with fixtures, and table-driven ones then take single rules: day names, currency, price
 * band, map point, delivery modes, kind of business and opening hours. They share the fixture's
 * spec and database, so loops clear or unset what an earlier case left before asking for a new
 * object. The last test writes objects out as TypeScript and has the compiler judge them against
 * the schema.org types, including altered objects that must be refused.
 */
#include "harlune_apps/site_services/seo/seo.h"
#include "harlune_apps/site_services/tests/seo_sample_sites.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::seo_json_ld_test {
namespace {

using namespace seo_sample_sites;
using platform::testing::runTask;

// Tests compare these addresses as exact strings and expect pick-up before the own fleet.
constexpr const char* kPickUp = "http://purl.org/goodrelations/v1#DeliveryModePickUp";
constexpr const char* kOwnFleet = "http://purl.org/goodrelations/v1#DeliveryModeOwnFleet";

// Fixture for tests that read the finished object. jsonLd() asks for a new Seo and returns the
// object by value, so a test may index it freely; operator[] on a key that is absent adds a null
// to that copy, which is why absence is tested with contains().
class SeoJsonLdTest : public SeoSiteTest {
protected:
    Json jsonLd(const char* base = kBase) { return runTask(seo(base).jsonLd()); }

    // The pizzeria without any dish or hours: only its layout.
    void usePizzeriaLayoutOnly() { useSite(kPizzeria); }
    // The pointer leads into spec.pages and goes stale once a page is added or dropped, so use it
    // at once.
    PageSpec* pageNamed(const std::string& id) {
        for (PageSpec& page : spec.pages)
            if (page.id == id)
                return &page;
        ADD_FAILURE() << "no page " << id;
        return nullptr;
    }
    void dropPage(const std::string& id) {
        // An id that no page has leaves the list as it is and reports nothing, unlike pageNamed().
        std::erase_if(spec.pages, [&](const PageSpec& page) { return page.id == id; });
    }
};

// Standard strings let the list be compared with a plain vector and print readably on failure.
std::vector<std::string> namesOf(const QStringList& list) {
    std::vector<std::string> names;
    for (const QString& name : list)
        names.push_back(name.toStdString());
    return names;
}

// The whole object of both kinds of site, key order included. The pizzeria pins: the unavailable
// Calzone left out, sections in order of their first dish with "Menu" for the uncategorised wine, a
// vegan and vegetarian dish marked vegan only, 5.255 priced "5.26" as money rounds, the uploaded hero made
// absolute, the menu page as the menu's address, and the delivery fee alone adding the own fleet. The
// barber pins a "LocalBusiness" without menu or order action, the tagline as description, no picture for
// a stock photo, a latitude without longitude giving no map, and its booking page as a reservation action
// without the reservations flag, which the vocabulary gives food places only.
TEST_F(SeoJsonLdTest, WholeObjectOfAPizzeria) {
    usePizzeria();
    // The comparison is between texts, so indentation and key order count as well as values.
    // dump() ends without a newline, hence the one added to match the fixture.
    EXPECT_EQ(jsonLd().dump(2) + "\n", seoFixtureText("pizzeria_json_ld.json").toStdString());
}

TEST_F(SeoJsonLdTest, WholeObjectOfAPlainBusiness) {
    useSite(kBarber);
    store(QStringLiteral("hours"), {{"days", "Mon, Wed and Fri"}, {"opens", "09:00"}, {"closes", "17:30"}});
    EXPECT_EQ(jsonLd("http://127.0.0.1:8123").dump(2) + "\n",
              seoFixtureText("barber_json_ld.json").toStdString());
}

// dayNames() is static and needs no site, so this is a plain TEST without the fixture.
TEST(SeoDayNamesTest, NamesTheDaysATextSays) {
    const std::vector<std::string> week{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    struct Case {
        const char* name;
        const char* days;
        std::vector<std::string> expected;
    };
    // A range runs in its own order and may wrap round the week: "Fri to Mon" gives Friday,
    // Saturday, Sunday, Monday. When a text has a range, days outside it are dropped, so "Sat, Sun
    // till Tue" starts at Sunday. Without a range, a day named twice counts once. "almond"
    // contains "mon" but names no day, as only whole words count.
    const std::vector<Case> cases{
        {"short range", "Tue-Sun", {"Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}},
        {"range over the weekend", "Fri to Mon", {"Friday", "Saturday", "Sunday", "Monday"}},
        {"range in full words with an en dash",
         "Monday \u2013 Thursday",
         {"Monday", "Tuesday", "Wednesday", "Thursday"}},
        {"abbreviation with a dot", "Thurs. until Sat", {"Thursday", "Friday", "Saturday"}},
        {"range after other words", "Sat, Sun till Tue", {"Sunday", "Monday", "Tuesday"}},
        {"named days", "Mon, Wed and Fri", {"Monday", "Wednesday", "Friday"}},
        {"named twice", "Sat, sun, SAT", {"Saturday", "Sunday"}},
        {"daily", "daily", week},
        {"every day", "Open Every Day", week},
        {"everyday", "everyday", week},
        {"seven days", "7 days a week", week},
        {"seven days in words", "Seven days", week},
        {"empty", "", {}},
        {"nonsense", "by appointment only", {}},
        {"day inside a word", "almond", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(namesOf(Seo::dayNames(QString::fromUtf8(test.days))), test.expected) << test.name;
}

TEST_F(SeoJsonLdTest, CurrencyCodeFromTheSetting) {
    useSite(kBarber);
    struct Case {
        // nullopt means the setting is absent, "" that it is present but empty; both must end in
        // GBP.
        std::optional<std::string> setting;
        const char* expected;
    };
    // Three plain letters in either case are taken as a code, after trimming: " Eur " gives EUR. A
    // digit as in "E1R", an accented letter, two letters or a longer word fall back to GBP.
    const std::vector<Case> cases{
        {"£", "GBP"},   {"GBP", "GBP"},      {"€", "EUR"},   {"eur", "EUR"},   {"$", "USD"},
        {"usd", "USD"}, {"CHF", "CHF"},      {"chf", "CHF"}, {" Eur ", "EUR"}, {"pounds", "GBP"},
        {"E1R", "GBP"}, {"\u00c9UR", "GBP"}, {"EU", "GBP"},  {"", "GBP"},      {std::nullopt, "GBP"},
    };
    for (const Case& test : cases) {
        if (test.setting)
            setSite("currency", *test.setting);
        else
            unsetSite("currency");
        EXPECT_EQ(seo().currencyCode().toStdString(), test.expected) << test.setting.value_or("(unset)");
    }
}

// The band follows the average over every priced dish, in the site's own currency sign; a currency
// without a one-character sign gets no band rather than one in pounds. Offers carry the code.
TEST_F(SeoJsonLdTest, PriceRangeInTheSitesCurrency) {
    // currency nullopt leaves the setting as the sample site has it; range nullopt means that the
    // key must be absent.
    struct Case {
        const char* name;
        std::vector<double> prices;
        std::optional<std::string> currency;
        std::optional<std::string> range;
        const char* code;
    };
    // The edges belong to the upper band: 9.5 and 10.5 average 10 and give two signs, 15 and 25
    // average 20 and give three, while 9.99 has one and 19.99 two. The Swiss case loses its band
    // but its offers still carry CHF.
    const std::vector<Case> cases{
        {"8, 9 and 25 average 14", {8, 9, 25}, std::nullopt, "££", "GBP"},
        {"below ten", {9.99, 9.99}, "£", "£", "GBP"},
        {"exactly ten", {9.5, 10.5}, std::nullopt, "££", "GBP"},
        {"just below twenty", {19.99}, std::nullopt, "££", "GBP"},
        {"exactly twenty", {15, 25}, std::nullopt, "£££", "GBP"},
        {"euro sign", {8, 9, 25}, "€", "€€", "EUR"},
        {"euro code in lower case", {4}, "eur", "€", "EUR"},
        {"dollars", {30, 45}, "USD", "$$$", "USD"},
        {"Swiss francs have no sign", {8, 9, 25}, "CHF", std::nullopt, "CHF"},
        {"an unknown word is pounds", {12}, "pounds", "££", "GBP"},
    };
    for (const Case& test : cases) {
        // The band averages the dishes in the table, so rows from the case before would shift it.
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        usePizzeriaLayoutOnly();
        if (test.currency)
            setSite("currency", *test.currency);
        for (double price : test.prices)
            dish({{"name", "Dish"}, {"category", "Mains"}, {"price", price}});
        Json ld = jsonLd();
        // value() with a default turns a missing key into "(none)", so the failure message shows
        // the gap.
        if (test.range)
            EXPECT_EQ(ld.value("priceRange", std::string("(none)")), *test.range) << test.name;
        else
            EXPECT_FALSE(ld.contains("priceRange")) << test.name << ": " << ld["priceRange"].dump();
        EXPECT_EQ(ld["hasMenu"]["hasMenuSection"][0]["hasMenuItem"][0]["offers"]["priceCurrency"], test.code)
            << test.name;
    }
}

TEST_F(SeoJsonLdTest, NoPriceRangeWithoutAPricedDish) {
    usePizzeriaLayoutOnly();
    dish({{"name", "Water"}, {"category", "Drinks"}});
    Json ld = jsonLd();
    EXPECT_FALSE(ld.contains("priceRange"));
    // The whole item is compared, which also proves that a dish without a price gets no offers
    // key.
    EXPECT_EQ(ld["hasMenu"]["hasMenuSection"][0]["hasMenuItem"][0],
              Json::parse(R"({"@type": "MenuItem", "name": "Water"})"));
}

// The sections list the first 200 dishes; the price band counts every dish read.
TEST_F(SeoJsonLdTest, SectionsListTwoHundredDishesThePriceCountsAll) {
    usePizzeriaLayoutOnly();
    for (int i = 0; i < 200; ++i)
        dish({{"name", "Slice " + std::to_string(i)}, {"category", "Pizza"}, {"price", 9}});
    // Dish 201 has a category of its own. If it were listed there would be a second section, so
    // the size check below also catches a wrong limit.
    dish({{"name", "Whole feast"}, {"category", "Feasts"}, {"price", 500}});
    Json ld = jsonLd();
    ASSERT_EQ(ld["hasMenu"]["hasMenuSection"].size(), 1u) << ld["hasMenu"].dump();
    const Json& items = ld["hasMenu"]["hasMenuSection"][0]["hasMenuItem"];
    // Stops here if the count is off, because the next line reads index 199.
    ASSERT_EQ(items.size(), 200u);
    EXPECT_EQ(items[199]["name"], "Slice 199");
    EXPECT_EQ(ld["priceRange"], "££"); // (200 × 9 + 500) / 201 is 11.44; the first 200 alone average 9
}

TEST_F(SeoJsonLdTest, MapPointOnlyWhenBothCoordinatesRead) {
    usePizzeriaLayoutOnly();
    // Without a query the case expects neither geo nor hasMap, and the two numbers are ignored.
    struct Case {
        const char* lat;
        const char* lng; // "" leaves it unset
        std::optional<std::string> query;
        double latitude = 0;
        double longitude = 0;
    };
    // Text that is not a number drops the point altogether, including "1,2" with its comma.
    // Numbers are written afresh rather than copied: " 51.5 " and "51.500000" both become 51.5,
    // "51" becomes 51.0, and 0.00001 must not turn into exponent form.
    const std::vector<Case> cases{
        {"51.5", "", std::nullopt},
        {"", "-0.1278", std::nullopt},
        {"north", "-0.1278", std::nullopt},
        {"51.5", "1,2", std::nullopt},
        {" 51.5 ", "-0.1278", "51.5,-0.1278", 51.5, -0.1278},
        {"51.500000", "-0.127800", "51.5,-0.1278", 51.5, -0.1278},
        {"51", "0", "51.0,0.0", 51, 0},
        {"0.00001", "-2", "0.00001,-2.0", 0.00001, -2},
    };
    for (const Case& test : cases) {
        // Both go before each case. Otherwise the latitude of the first case would pair with the
        // longitude of the second and produce a point where none is expected.
        unsetSite("lat");
        unsetSite("lng");
        // Tests the first character, so an empty string leaves the setting absent rather than
        // storing an empty one.
        if (*test.lat)
            setSite("lat", test.lat);
        if (*test.lng)
            setSite("lng", test.lng);
        Json ld = jsonLd();
        const std::string label = std::string(test.lat) + " / " + test.lng;
        if (!test.query) {
            EXPECT_FALSE(ld.contains("geo")) << label;
            EXPECT_FALSE(ld.contains("hasMap")) << label;
            continue;
        }
        EXPECT_EQ(ld["hasMap"], "https://www.google.com/maps/search/?api=1&query=" + *test.query) << label;
        EXPECT_EQ(
            ld["geo"],
            Json({{"@type", "GeoCoordinates"}, {"latitude", test.latitude}, {"longitude", test.longitude}}))
            << label;
        EXPECT_TRUE(ld["geo"]["latitude"].is_number()) << label;
    }
}

TEST_F(SeoJsonLdTest, DeliveryModesOfTheOrderAction) {
    usePizzeriaLayoutOnly();
    struct Case {
        const char* fee;
        const char* area;
        std::vector<std::string> modes;
    };
    // A fee or an area is enough for the own fleet, and having both does not list it twice.
    // Pick-up alone is still an array with one element.
    const std::vector<Case> cases{
        {"", "", {kPickUp}},
        {"2.50", "", {kPickUp, kOwnFleet}},
        {"", "Within 3 miles", {kPickUp, kOwnFleet}},
        {"2.50", "Within 3 miles", {kPickUp, kOwnFleet}},
    };
    // The site is loaded once, before the loop, so settings from the sample or the previous case
    // would otherwise carry over.
    for (const Case& test : cases) {
        unsetSite("delivery_fee");
        unsetSite("delivery_area");
        if (*test.fee)
            setSite("delivery_fee", test.fee);
        if (*test.area)
            setSite("delivery_area", test.area);
        Json ld = jsonLd();
        EXPECT_EQ(ld["potentialAction"][0]["@type"], "OrderAction");
        EXPECT_EQ(ld["potentialAction"][0]["deliveryMethod"], Json(test.modes))
            << "fee " << test.fee << ", area " << test.area;
    }
}

// Either a dish or an order page makes it a restaurant; the menu's address is the first page showing the
// menu table, else the home page, else the site's origin when it has no public page.
TEST_F(SeoJsonLdTest, RestaurantKindAndTheMenusAddress) {
    // The steps build on each other and cannot be reordered: the order page goes, then a dish
    // arrives, then the menu block goes, then all pages become manager pages.
    usePizzeriaLayoutOnly();
    EXPECT_EQ(jsonLd()["@type"], "Restaurant") << "order page, no dishes";
    EXPECT_FALSE(jsonLd().contains("hasMenu"));
    dropPage("order");
    EXPECT_EQ(jsonLd()["@type"], "LocalBusiness") << "neither";
    // Bookings show as the action only: the reservations flag belongs to food places.
    EXPECT_EQ(jsonLd()["potentialAction"], Json::parse(R"([{"@type": "ReserveAction",
        "target": "https://luigis.example/p/book"}])"));
    EXPECT_FALSE(jsonLd().contains("acceptsReservations"));

    // The order page is still gone, so the dish alone brings the restaurant back. With it the
    // booking page now also yields acceptsReservations.
    dish({{"name", "Margherita"}, {"category", "Pizza"}, {"price", 8.5}});
    EXPECT_EQ(jsonLd()["@type"], "Restaurant") << "dishes, no order page";
    EXPECT_EQ(jsonLd()["acceptsReservations"], true);
    EXPECT_EQ(jsonLd()["hasMenu"]["url"], "https://luigis.example/p/menu");

    // The page itself stays, only without content, so the address has to follow what a page shows
    // and not its id.
    pageNamed("menu")->blocks.clear();
    EXPECT_EQ(jsonLd()["hasMenu"]["url"], "https://luigis.example/") << "no page shows the menu";

    // With every page closed to the public there is nothing to order or book on: the action list
    // is present but empty, and the reservations flag goes although the dish still makes it a food
    // place.
    for (PageSpec& page : spec.pages)
        page.manager = true;
    // A different base shows that the fallback address is built from the origin passed in.
    Json pageless = jsonLd("http://127.0.0.1:9000");
    EXPECT_EQ(pageless["hasMenu"]["url"], "http://127.0.0.1:9000/") << "no public page";
    EXPECT_EQ(pageless["potentialAction"], Json::array());
    EXPECT_FALSE(pageless.contains("acceptsReservations"));
}

TEST_F(SeoJsonLdTest, OpeningHoursOnlyWithNamedDays) {
    usePizzeriaLayoutOnly();
    // The row's id is kept so that the update below changes this same row and the table holds one
    // set of hours throughout. "by appointment" names no day, so the opening and closing times
    // alone are not enough.
    const qint64 hours =
        store(QStringLiteral("hours"), {{"days", "by appointment"}, {"opens", "12:00"}, {"closes", "22:00"}});
    EXPECT_FALSE(jsonLd().contains("openingHoursSpecification"));
    // Replaces the row's whole JSON text, so all three keys are given again.
    db->execute(
        QStringLiteral("UPDATE app_rows SET data = ? WHERE id = ?"),
        QVariantList{QStringLiteral(R"({"days": "Daily", "opens": "11:30", "closes": "23:00"})"), hours});
    EXPECT_EQ(jsonLd()["openingHoursSpecification"], Json::parse(R"({"@type": "OpeningHoursSpecification",
        "dayOfWeek": ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"],
        "opens": "11:30", "closes": "23:00"})"));
}

// --- schema-dts's schema.org types, checked by the TypeScript compiler ---

struct TscError {
    std::string code;
    std::string message; // the first line and the lines that explain it
};

// "file.ts(3,5): error TS2322: ..." and its indented follow-up lines, by file.
std::map<std::string, std::vector<TscError>> tscErrorsByFile(const QString& output) {
    // Captures the path, the code and the message; the path may hold no space or bracket.
    // "a/b.ts(3,5): error TS2322: No" gives "a/b.ts", "TS2322" and "No". Being static, it is
    // compiled once.
    static const QRegularExpression head(
        QStringLiteral("^([^(\\s]+\\.ts)\\(\\d+,\\d+\\): error (TS\\d+): (.*)$"));
    std::map<std::string, std::vector<TscError>> errors;
    // Points at the newest error so that indented lines can be added to it. A push to the same
    // list may move its elements, but last is set again straight after; entries in other lists of
    // the map stay where they are.
    TscError* last = nullptr;
    for (const QString& line : output.split(u'\n')) {
        const QRegularExpressionMatch match = head.match(line);
        if (match.hasMatch()) {
            // The key is the bare file name without folders, which is how the cases look their
            // errors up.
            std::vector<TscError>& list = errors[QFileInfo(match.captured(1)).fileName().toStdString()];
            list.push_back({match.captured(2).toStdString(), match.captured(3).toStdString()});
            last = &list.back();
        } else if (last && line.startsWith(u' ')) {
            // Only an indented line after some error belongs to it; one that comes before any
            // error falls through to "(other)".
            last->message += "\n" + line.toStdString();
        } else if (!line.trimmed().isEmpty()) {
            // Anything else that is not blank, such as a configuration error without a file
            // position, is kept so that the test can fail on it.
            errors["(other)"].push_back({"", line.toStdString()});
        }
    }
    return errors;
}

// The type library lists the GoodRelations modes only in its comments, so a plain address does not fit
// its `DeliveryMethod`; a node reference is how JSON-LD spells the same address, and that fits.
Json withDeliveryModesAsReferences(Json ld) {
    // Works on its own copy, so the caller's object keeps the plain addresses. Each mode "x"
    // becomes {"@id": "x"}, and actions without a deliveryMethod are left alone.
    for (Json& action : ld["potentialAction"])
        if (action.contains("deliveryMethod"))
            for (Json& mode : action["deliveryMethod"])
                mode = Json{{"@id", mode}};
    return ld;
}

TEST_F(SeoJsonLdTest, FitsSchemaOrgTypesAndTheCheckCanFail) {
    if (!seoPeersInstalled())
        return;
    usePizzeria();
    Json pizzeria = jsonLd();
    useSite(kBarber);
    const Json barber = jsonLd();

    // The vocabulary addresses, exactly: the compiler below cannot tell one delivery mode from another.
    std::vector<std::string> diets;
    // Collected in menu order, so the expected list also fixes which diet comes first.
    for (const Json& section : pizzeria["hasMenu"]["hasMenuSection"])
        for (const Json& item : section["hasMenuItem"])
            if (item.contains("suitableForDiet"))
                diets.push_back(item["suitableForDiet"].get<std::string>());
    EXPECT_EQ(diets, (std::vector<std::string>{"https://schema.org/VegetarianDiet",
                                               "https://schema.org/VeganDiet"}));
    EXPECT_EQ(pizzeria["potentialAction"][0]["deliveryMethod"], Json({kPickUp, kOwnFleet}));
    EXPECT_EQ(pizzeria["@context"], "https://schema.org");

    const Json typedPizzeria = withDeliveryModesAsReferences(pizzeria);
    // Each altered object starts as a copy of one that must compile and differs in a single place,
    // so the error it causes can only come from that change.
    Json unknownKey = typedPizzeria;
    unknownKey["menuColour"] = "red";
    Json reservationsObject = typedPizzeria;
    reservationsObject["acceptsReservations"] = {{"x", 1}};
    Json rangeNumber = typedPizzeria;
    rangeNumber["priceRange"] = 3;
    Json barberReservations = barber;
    barberReservations["acceptsReservations"] = true;
    Json unknownDiet = typedPizzeria;
    // Sets the diet on the first dish of the first section, whether or not it had one.
    unknownDiet["hasMenu"]["hasMenuSection"][0]["hasMenuItem"][0]["suitableForDiet"] =
        "https://schema.org/PizzaDiet";

    struct Case {
        const char* file;
        const char* type;
        Json object;
        const char* code;     // nullptr: must compile cleanly
        const char* mentions; // what the error must be about
    };
    // TS2353 is the compiler's code for a property the type does not know, TS2322 for a value of
    // the wrong type. The first two cases must compile; without them, an object refused for some
    // other reason would go unseen.
    const std::vector<Case> cases{
        {"pizzeria.ts", "Restaurant", typedPizzeria, nullptr, nullptr},
        {"barber.ts", "LocalBusiness", barber, nullptr, nullptr},
        {"unknown_key.ts", "Restaurant", unknownKey, "TS2353", "menuColour"},
        {"reservations_object.ts", "Restaurant", reservationsObject, "TS2353", "acceptsReservations"},
        {"range_number.ts", "Restaurant", rangeNumber, "TS2322", "priceRange"},
        {"unknown_diet.ts", "Restaurant", unknownDiet, "TS2322", "PizzaDiet"},
        {"barber_reservations.ts", "LocalBusiness", barberReservations, "TS2353", "acceptsReservations"},
    };

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Json files = Json::array();
    for (const Case& test : cases) {
        // No close() is needed in this loop: the file is flushed and closed when it goes out of
        // scope at the end of each turn.
        QFile file(folder.filePath(QLatin1String(test.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // JSON is also a valid TypeScript literal. It has to stand directly in the typed
        // declaration, because the compiler looks for unknown properties only in fresh literals;
        // passed through an untyped variable, the menuColour case would compile.
        const std::string source =
            std::string("import type { WithContext, Restaurant, LocalBusiness } from \"schema-dts\";\n") +
            "const site: WithContext<" + test.type + "> = " + test.object.dump(2) + ";\n";
        file.write(source.c_str());
        files.push_back(test.file);
    }
    const QString modules = seoPeers() + QStringLiteral("/node_modules/");
    // The sources lie in a temporary folder with no node_modules above them to rely on, so paths
    // gives the two packages by full address. An empty types list keeps the compiler from pulling
    // in other type packages by itself.
    const Json config{
        {"compilerOptions",
         {{"strict", true},
          {"noEmit", true},
          {"types", Json::array()},
          {"paths",
           {{"schema-dts", Json::array({platform::toStdString(modules + QStringLiteral("schema-dts"))})},
            {"schema-dts-lib",
             Json::array({platform::toStdString(modules + QStringLiteral("schema-dts-lib"))})}}}}},
        {"files", files}};
    QFile tsconfig(folder.filePath(QStringLiteral("tsconfig.json")));
    ASSERT_TRUE(tsconfig.open(QIODevice::WriteOnly));
    tsconfig.write(config.dump().c_str());
    // Unlike the source files, this one is still in scope when the compiler starts, so it must be
    // closed by hand to reach the disk.
    tsconfig.close();

    // One compiler run for every case: each costs seconds, and tsc reports errors file by file.
    const std::optional<platform::CapturedRun> run =
        runSeoPeer(modules + QStringLiteral(".bin/tsc"),
                   {QStringLiteral("-p"), QStringLiteral("tsconfig.json"), QStringLiteral("--noEmit"),
                    QStringLiteral("--strict"), QStringLiteral("--pretty"), QStringLiteral("false")},
                   folder.path(), std::chrono::seconds(60));
    // Only the fact that it ran is asserted, not its exit status: five of the seven files are
    // meant to fail, so tsc reports failure even when all is well. The parsed errors decide
    // instead, and plain output ("--pretty false") keeps them in the form the parser reads.
    ASSERT_TRUE(run);
    const QString output = QString::fromUtf8(run->standardOutput + run->standardError);
    const std::map<std::string, std::vector<TscError>> errors = tscErrorsByFile(output);
    // A line tied to no file would mean trouble with the set-up, which says nothing about the
    // objects.
    EXPECT_FALSE(errors.contains("(other)")) << output.toStdString();
    for (const Case& test : cases) {
        const auto found = errors.find(test.file);
        if (!test.code) {
            EXPECT_TRUE(found == errors.end()) << test.file << ":\n" << output.toStdString();
            continue;
        }
        ASSERT_TRUE(found != errors.end()) << test.file << " compiled, but should not have";
        // Exactly one error is required, since a second would show that the object is also wrong
        // somewhere other than in the altered place.
        ASSERT_EQ(found->second.size(), 1u) << test.file << ":\n" << output.toStdString();
        EXPECT_EQ(found->second[0].code, test.code) << found->second[0].message;
        EXPECT_NE(found->second[0].message.find(test.mentions), std::string::npos)
            << found->second[0].message;
    }
}

} // namespace
} // namespace harlune::testing::seo_json_ld_test
