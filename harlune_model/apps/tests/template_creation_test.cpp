/*
 * Checks how a template, a customer's setup answers and a photo lookup are turned into an app with
 * a spec, starting rows and a list of switched-off parts. One small restaurant template feeds
 * every test, and the fixture makes it the only template on offer while a test runs. The tests
 * cover creation with sample content, creation without it, and the list of photos to fetch
 * beforehand. Many expected values come straight from the template's texts, so a change there has
 * to be followed through the assertions.
 */
#include "harlune_model/apps/app_core.h"
#include "harlune_model/apps/social_link.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_pieces.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {

// Returns a new template on each call, so a test can compare or change its own copy.
AppTemplate bistro() {
    const Json orders = specTable(
        "orders", "Orders", "Orders to collect or deliver", "add",
        Json::array(
            {specField("items", "Items", "links", {.link = "menu_items", .qty = true}),
             specField("type", "Collection or delivery", "choice", {.options = {"Collection", "Delivery"}}),
             specField("address", "Address", "text", {.when = Json{{"type", {"Delivery"}}}})}));
    const Json bookings =
        specTable("bookings", "Bookings", "Table reservations", "add",
                  Json::array({specField("name", "Name", "text", {.req = true}),
                               specField("date", "Date", "date"), specField("time", "Time", "time")}));
    const Json menu =
        specTable("menu_items", "Menu", "Dishes", "see",
                  Json::array({specField("name", "Dish", "text", {.req = true}),
                               specField("photo", "Photo", "image"), specField("notes", "Notes", "text")}));
    // The heading holds the template's business name, and the test without samples expects it to
    // become the bare name of the new business.
    Json hero = heroBlock("Welcome to Trattoria Bella", "Fresh pasta", {.button = "Order", .link = "order"});
    hero["image"] = "unsplash:big-hero";
    // The gallery mixes a photo the lookup finds, one it does not find and a plain web address,
    // which must pass through untouched.
    const Json pages = Json::array(
        {page("home", "Trattoria Bella",
              Json::array({hero, featuresBlock("Why us", {"Fresh: daily."}), listBlock("menu_items", "Menu"),
                           Json{{"type", "gallery"},
                                {"table", "menu_items"},
                                {"title", "Photos"},
                                {"images", {"unsplash:g1", "unsplash:bad", "https://example.com/a.jpg"}}}})),
         page("order", "Order",
              Json::array({heroBlock("Order", "Hot food"), formBlock("orders", "Order", "Send", "Thanks")})),
         page("book", "Book", Json::array({formBlock("bookings", "Book", "Book", "See you")})),
         contactPage("Near the station",
                     {.more = Json::array({Json{{"type", "testimonials"}, {"table", "reviews"}}})})});
    Json contact = pages.back();
    // The tagline has the business name inside a longer text, which shows that a new name replaces
    // it there too and leaves the rest alone, including the quotes around "fresca".
    const Json plan{{"name", "Trattoria Bella"},
                    {"summary", "Order from Trattoria Bella"},
                    {"site",
                     {{"style", "modern"},
                      {"tagline", "Trattoria Bella: pasta \"fresca\""},
                      {"hero", "unsplash:site-hero"},
                      {"about", "Family run."},
                      {"footer", "See you soon"},
                      {"phone", "020 7946 0999"},
                      {"email", "ciao@example.com"},
                      {"address", "1 Via Roma"},
                      {"currency", "\u00a3"},
                      {"delivery_fee", "2.50"},
                      {"min_order", "10"}}},
                    {"tables", Json::array({menu, orders, bookings, reviewsTable("guests"),
                                            openingHoursTable(), closedDaysTable()})},
                    {"pages", pages}};
    // Answers are matched by the question's text, so the tests repeat these questions word for
    // word as keys. The example rows include an empty note, a photo that cannot be found and a
    // review, each of which is dropped in some case below.
    return AppTemplate{
        .id = "creation_test_bistro",
        .name = "Bistro",
        .summary = "A bistro",
        .setup = {SetupQuestion{.question = "When are you open?", .kind = "hours"},
                  SetupQuestion{.question = "Delivery fee", .kind = "site", .field = "delivery_fee"},
                  SetupQuestion{
                      .question = "QR codes?", .kind = "yesno", .field = "table_qr", .answer = "yes"}},
        .plan = plan,
        .example = Json::parse(R"({"menu_items":[{"name":"Pasta","photo":"unsplash:dish1","notes":""},
            {"name":"Soup","photo":"unsplash:bad"}],"reviews":[{"name":"Jo","quote":"Great"}],
            "opening_hours":[{"opens":"12:00","closes":"22:00","days":"Every day"}]})")};
}

// Imitates the photo lookup without a network: "unsplash:bad" is never found, and any other
// reference gives a path built from its letters and digits. A large "unsplash:site-hero" gives
// "/files/siteheroh.jpg", where the added "h" lets a test see which size was asked for.
std::optional<std::string> fakePhotos(std::string_view reference, bool large) {
    if (reference == "unsplash:bad")
        return std::nullopt;
    std::string name;
    // The nine characters skipped are "unsplash:", and a reference shorter than that would make
    // substr throw. The cast is needed because isalnum is undefined for negative char values.
    for (char c : reference.substr(9))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return "/files/" + name + (large ? "h" : "") + ".jpg";
}

class TemplateCreation : public ::testing::Test {
protected:
    void SetUp() override {
        // The source is shared by the whole process, so TearDown has to restore the normal one or
        // later tests would see only this template.
        setTemplateSource([] { return std::vector<AppTemplate>{bistro()}; });
    }
    void TearDown() override {
        setTemplateSource([] { return appTemplates(); });
    }
};

// Turns a pointer that may be null into an optional, so that a missing key can be compared with
// std::nullopt and a failed check prints a value instead of crashing.
std::optional<std::string> siteOf(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

} // namespace

TEST_F(TemplateCreation, SamplesAnswersSwitchesAndName) {
    const AppTemplate from = bistro();
    // Kept for the last assertion, which checks that creating an app leaves the template it was
    // given unchanged.
    const Json planBefore = from.plan;
    // Keys in double underscores carry settings that belong to no question, and the features value
    // is a list of switches with 1 for on and 0 for off. Delivery is off here while its fee,
    // radius and driver switch are still given, to see which side wins.
    SetupAnswers details{.address = "1 High St",
                         .features = {{"duz", false}},
                         .lat = 51.5,
                         .lng = -0.12,
                         .name = " Joe's \"Best\" Bistro ",
                         .phone = "020 7946 0000",
                         .setup = Json{{"When are you open?", "9.30 to 5"},
                                       {"Delivery fee", "3"},
                                       {"__social__instagram", "@joes"},
                                       {"__social__x", "not a handle!"},
                                       {"__delivery_radius_km__", "5"},
                                       {"__features__", "collection=1,delivery=0,pay_online=1,drivers_take=1,"
                                                        "reviews=0,market=0"}}};
    const TemplateApp app = appFromTemplate(from, true, details, fakePhotos);
    const AppSpec& spec = app.spec;

    // The spaces around the name are trimmed and its double quotes become single ones.
    EXPECT_EQ(spec.name, "Joe's 'Best' Bistro");
    EXPECT_EQ(spec.pages.front().title, "Joe's 'Best' Bistro");
    EXPECT_EQ(siteOf(spec, "tagline"), "Joe's 'Best' Bistro: pasta \"fresca\"");
    EXPECT_EQ(siteOf(spec, "phone"), "020 7946 0000");
    // No email was given, and the template's own address must not appear as if it were the
    // customer's, even with samples on.
    EXPECT_EQ(siteOf(spec, "email"), std::nullopt);
    // Coordinates are stored as text with six decimals.
    EXPECT_EQ(siteOf(spec, "lat"), "51.500000");
    EXPECT_EQ(siteOf(spec, "lng"), "-0.120000");
    EXPECT_EQ(siteOf(spec, "instagram"), socialLink("instagram", "@joes"));
    // The text has spaces and is no handle, so the setting is left out instead of storing a broken
    // link.
    EXPECT_EQ(siteOf(spec, "x"), std::nullopt);
    EXPECT_EQ(siteOf(spec, "hero"), "/files/siteheroh.jpg");
    EXPECT_EQ(siteOf(spec, "about"), "Family run.");
    EXPECT_EQ(siteOf(spec, "table_qr"), "yes");
    // Delivery off: the delivery settings go, the remaining order type is recorded.
    EXPECT_EQ(siteOf(spec, "order_types"), "Collection");
    EXPECT_EQ(siteOf(spec, "pay_online"), "yes");
    EXPECT_EQ(siteOf(spec, "market"), "no");
    // The fee of 3, the radius of 5 and the driver switch were all answered, and the minimum order
    // comes from the plan; switching delivery off outweighs both sources.
    for (const char* key : {"drivers_take", "delivery_fee", "min_order", "delivery_radius_km"})
        EXPECT_EQ(siteOf(spec, key), std::nullopt) << key;
    EXPECT_EQ(siteOf(spec, "extras"), "accounts,look2");
    EXPECT_EQ(spec.features, (Features{.website = true, .duz = false}));

    // Switching reviews off removes the table here and its example rows further down.
    EXPECT_EQ(spec.table("reviews"), nullptr);
    ASSERT_NE(spec.table("orders"), nullptr);
    const Json home = spec.pages.front().toJson();
    // The indexes follow the order of blocks in the template's home page: 0 is the hero and 3 is
    // the gallery.
    EXPECT_EQ(home["blocks"][0]["image"], "/files/bigheroh.jpg");
    EXPECT_EQ(home["blocks"][3]["images"], Json::parse(R"(["/files/g1.jpg","https://example.com/a.jpg"])"));

    EXPECT_FALSE(app.rows.contains("reviews"));
    // The answer "9.30 to 5" is read as half past nine to five in the afternoon, and it replaces
    // the template's example of 12:00 to 22:00.
    EXPECT_EQ(app.rows["opening_hours"],
              Json::parse(R"([{"opens":"09:30","closes":"17:00","days":"Every day"}])"));
    // A value that ends up empty loses its key but not its row: Pasta drops the empty note, and
    // Soup drops the photo that was not found.
    EXPECT_EQ(app.rows["menu_items"],
              Json::parse(R"([{"name":"Pasta","photo":"/files/dish1.jpg"},{"name":"Soup"}])"));

    // The names are in alphabetical order, not in the order of the answers. The duz feature is off
    // as well but is recorded only in the spec's features.
    EXPECT_EQ(app.off, (std::vector<std::string>{"delivery", "market", "reviews"}));
    // This must be an ASSERT, since the lines after it dereference core.
    ASSERT_TRUE(spec.core);
    EXPECT_EQ(spec.core->templateId, "creation_test_bistro");
    EXPECT_EQ(spec.core->off, app.off);
    EXPECT_EQ(spec.core->pages, (std::vector<std::string>{"home", "order", "book", "contact"}));
    EXPECT_EQ(from.plan, planBefore);
}

TEST_F(TemplateCreation, WithoutSamples) {
    // The hours question is put off until later, the fee question has no answer, and only one of
    // the two coordinates is given.
    const SetupAnswers details{.features = {{"duz", true}},
                               .lat = 51.5,
                               .name = "Trattoria Bella",
                               .setup = Json{{"__later__", "When are you open?"},
                                             {"QR codes?", "no"},
                                             {"__features__", "website=0,delivery=1,drivers_take=1"},
                                             {"__delivery_radius_km__", " 4.5 "}}};
    const TemplateApp app = appFromTemplate(bistro(), false, details, fakePhotos);
    const AppSpec& spec = app.spec;
    EXPECT_EQ(spec.name, "Trattoria Bella");
    // A latitude without a longitude is dropped, "no" to the QR question stores nothing although
    // its default is "yes", and the plan's fee of 2.50 counts as a sample.
    for (const char* key : {"about", "footer", "lat", "lng", "phone", "table_qr", "delivery_fee"})
        EXPECT_EQ(siteOf(spec, key), std::nullopt) << key;
    EXPECT_EQ(siteOf(spec, "drivers_take"), "yes");
    EXPECT_EQ(siteOf(spec, "delivery_radius_km"), "4.5");
    // With delivery on and collection not switched off, both order types remain, so there is no
    // restriction to record.
    EXPECT_EQ(siteOf(spec, "order_types"), std::nullopt);
    EXPECT_EQ(spec.features, (Features{.website = false, .duz = true}));
    EXPECT_EQ(siteOf(spec, "tagline"), std::nullopt);
    for (const PageSpec& page : spec.pages)
        for (const Block& block : page.blocks) {
            // Feature lists and the texts of hero and contact blocks make claims about the sample
            // business, so they must not reach an app made without samples.
            EXPECT_NE(block.type(), "features") << page.id;
            if (block.type() == "contact" || block.type() == "hero") {
                EXPECT_FALSE(block.map.contains("text")) << page.id;
            }
        }
    // The home page's headline is the business's name; other heroes keep the heading of their page.
    const Json home = spec.pages.front().blocks.front().map;
    EXPECT_EQ(home["title"], "Trattoria Bella");
    EXPECT_EQ(home["button"], "Order");
    EXPECT_EQ(spec.pages[1].blocks.front().map["title"], "Order");
    // With no samples and the hours left for later there are no rows for any table, and the result
    // is an empty object rather than null.
    EXPECT_EQ(app.rows, Json::object());
    EXPECT_EQ(app.off, std::vector<std::string>{"website"});
}

TEST_F(TemplateCreation, PhotosNeededOnceEach) {
    // The order is the site's hero, then the page blocks, then the example rows. "unsplash:bad" is
    // used by the gallery and by the Soup row but is listed once, which is why leaving out the
    // rows below takes away only the dish photo. The web address needs no lookup and is not
    // listed, and true marks the large pictures.
    const std::vector<PhotoNeed> needs = photosNeeded(bistro(), true, {});
    EXPECT_EQ(needs, (std::vector<PhotoNeed>{{"unsplash:site-hero", true},
                                             {"unsplash:big-hero", true},
                                             {"unsplash:g1", false},
                                             {"unsplash:bad", false},
                                             {"unsplash:dish1", false}}));
    // Without samples the rows' photos are not needed, nor with their table switched off.
    EXPECT_EQ(photosNeeded(bistro(), false, {}).size(), 4u);
    // Without a lookup every photo is left out.
    const TemplateApp bare = appFromTemplate(bistro(), true, {}, nullptr);
    EXPECT_EQ(siteOf(bare.spec, "hero"), std::nullopt);
    // The row keeps only its name, since the photo has no lookup and the note was empty from the
    // start.
    EXPECT_EQ(bare.rows["menu_items"][0], Json::parse(R"({"name":"Pasta"})"));
}
