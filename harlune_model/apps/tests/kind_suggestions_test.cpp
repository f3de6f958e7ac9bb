/*
 * Exercises three helpers: one guesses a currency from a model's answer and the request's words,
 * one suggests features for the kind of business a request describes, and one reduces an app spec
 * to an outline. Expected suggestions are joined from the lists below and compared whole, so
 * wording and order both count. Currency and most feature cases run as table rows whose input is
 * printed on failure. The outline is compared as dumped JSON text, which makes key order part of
 * the expectation.
 */
#include "harlune_model/apps/builder/kind_suggestions.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace harlune;

namespace {

// Repeats the expected suggestions word for word and in order. A reworded or moved entry in the
// tested list has to be changed here too, because the vectors are compared element by element.
const std::vector<std::string> food{"Online menu with photos and prices",
                                    "Table reservations",
                                    "Online ordering",
                                    "Takeaway and collection",
                                    "Delivery with fees and areas",
                                    "Kitchen display for orders",
                                    "Table and floor plan",
                                    "Allergens and dietary labels",
                                    "Special offers of the day"};
// Expected after the food entries when a request matches both kinds, as with the hotel that has a
// restaurant.
const std::vector<std::string> stays{"Room booking with check-in and check-out",
                                     "Rooms with photos and prices",
                                     "Availability calendar",
                                     "Housekeeping list",
                                     "Guest requests",
                                     "Minimum stay rules"};
// Closes each expected list and is the whole answer when no kind matches. Tests of kinds without a
// copy here use its size to work out how many entries the kind itself added.
const std::vector<std::string> general{"Staff and user management (roles)",
                                       "Customer list (CRM)",
                                       "Contact form and enquiries",
                                       "Opening hours and closed days",
                                       "Photo gallery",
                                       "Reviews and testimonials",
                                       "Gift vouchers",
                                       "Loyalty points",
                                       "News and announcements",
                                       "Frequently asked questions",
                                       "Newsletter sign-up",
                                       "Dashboard with sales and bookings"};

// Appends the lists in the order given and keeps repeats, which is how kindFeatures is expected to
// combine them.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> all;
    for (const auto& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

} // namespace

// A usable answer beats the text: "gbp" stays GBP although the request names Paris, while "pounds"
// is no usable answer, so Paris decides and gives the euro sign. Three-letter codes come back
// trimmed and in capitals, not turned into symbols.
TEST(GuessCurrency, TheModelsAnswerThenTheWordsOfTheRequest) {
    struct Case {
        const char* answer;
        const char* text;
        std::optional<std::string> expected;
    };
    // "US$" has three characters but not three letters, so Dubai decides. "gbpx" is not cut down
    // to its first three letters, and with no text to fall back on the result is nullopt.
    const Case cases[] = {
        {"gbp", "a cafe in Paris", "GBP"},
        {" usd ", "", "USD"},
        {"€", "a cafe in London", "€"},
        {"₹", "", "₹"},
        {"¥", "", "¥"},
        // Not a symbol nor three letters: the words decide.
        {"pounds", "a cafe in Paris", "€"},
        {"US$", "a salon in Dubai", "AED"},
        {"gbpx", "", std::nullopt},
        {"", "A pizza takeaway in MANCHESTER", "£"},
        {"", "we take dollars", "$"},
        {"", "shisha bar, Abu Dhabi", "AED"},
        {"", "Jeddah barber\nQ: Prices?\nA: in riyal", "SAR"},
        // The first pattern that matches wins, not the first word in the text.
        {"", "a bistro near Dublin, rooms in London", "£"},
        {"", "London and euros", "£"},
        {"", "a shop in the heart of Europe", std::nullopt},
        {"", "a bakery", std::nullopt},
        {"", "", std::nullopt},
        // Words only count whole: "uk" inside a word, "usa" inside a longer one.
        {"", "bukit timah and usable rooms", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guessCurrency(c.answer, c.text), c.expected) << c.answer << " / " << c.text;
}

// Matching ignores the order of words in the request; the order of the kinds themselves fixes
// which list comes first, and the general features follow.
TEST(KindFeatures, KindsInTheirOrderThenTheGeneralFeatures) {
    struct Case {
        const char* request;
        std::vector<std::string> expected;
    };
    // The accented letter is written as its two UTF-8 bytes, and the space after it ends the hex
    // escape; a letter from a to f there would be read as part of the escape.
    const Case cases[] = {
        {"A pizza takeaway in Manchester", joined({food, general})},
        // The food kind is tested before the stays, whatever the order of the words.
        {"A hotel with a restaurant", joined({food, stays, general})},
        {"Caf\xC3\xA9 on the corner", joined({food, general})},
        {"An accountant's office", general},
        // A word start is needed: "scar" is not a car, but "carpets" starts with one.
        {"scary stories", general},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindFeatures(c.request), c.expected) << c.request;

    // Capitals must not matter, and the mention of deliveries adds no further kind: the size
    // checked next leaves room for one list of six besides the general one.
    const std::vector<std::string> shops = kindFeatures("Fresh Flowers: a FLORIST that also does deliveries");
    // An assertion, not an expectation, because front() and index 4 below need a list that is long
    // enough.
    ASSERT_EQ(shops.size(), 6u + general.size());
    EXPECT_EQ(shops.front(), "Product catalogue");
    EXPECT_EQ(shops[4], "Delivery");
    // The kind's own entries must come ahead of the general ones, so the first entry is enough to
    // tell which list was chosen.
    const std::vector<std::string> therapist = kindFeatures("Therapist and physio");
    EXPECT_EQ(therapist.front(), "Online appointments");
    // The total leaves room for five entries before the general list.
    const std::vector<std::string> trades = kindFeatures("carpet cleaning");
    EXPECT_EQ(trades.front(), "Service bookings");
    EXPECT_EQ(trades.size(), 5u + general.size());
    // Matching several kinds simply adds every list, repeats across kinds included.
    const std::vector<std::string> both = kindFeatures("bakery shop");
    // std::count compares whole strings, so the food entry "Delivery with fees and areas" is not
    // counted and the single hit comes from the shop list.
    EXPECT_EQ(std::count(both.begin(), both.end(), "Delivery"), 1);
    // That makes 9 food entries, 6 shop entries and 12 general ones, 27 together.
    EXPECT_EQ(both.size(), food.size() + 6u + general.size());
}

// The input carries details the outline must lose: theme, site settings, fields, blocks and the
// manager flag. Name, summary and the id, title and purpose of tables and pages stay, along with
// each table's kind and access.
TEST(PlanOutline, KeepsOnlyTheShapeOfThePlan) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({
        "name": "Spoke", "summary": "Bikes fixed fast.", "theme": "#AA3300",
        "site": {"tagline": "Ride on", "currency": "£"},
        "tables": [
            {"id": "services", "title": "Services", "purpose": "repairs offered", "kind": "list",
             "access": "see", "fields": [{"id": "name", "type": "text"}]},
            {"id": "bookings", "title": "Bookings", "purpose": "repairs booked", "kind": "list",
             "access": "see+add"},
            {"id": "shop_info", "title": "Shop info", "purpose": "address", "kind": "single", "access": "none"}
        ],
        "pages": [
            {"id": "home", "title": "Home", "purpose": "welcome", "blocks": [{"type": "hero"}]},
            {"id": "staff", "title": "Staff", "purpose": "rota", "manager": true}
        ]})"));
    // Access changes form on the way: "see+add" becomes a list of two words and "none" an empty
    // list. Since the complete text is compared, one leftover key such as "blocks" would fail the
    // test.
    EXPECT_EQ(
        platform::dumpJson(planOutline(spec)),
        R"({"name":"Spoke","summary":"Bikes fixed fast.","tables":[)"
        R"({"id":"services","title":"Services","purpose":"repairs offered","kind":"list","access":["see"]},)"
        R"({"id":"bookings","title":"Bookings","purpose":"repairs booked","kind":"list","access":["see","add"]},)"
        R"({"id":"shop_info","title":"Shop info","purpose":"address","kind":"single","access":[]}],)"
        R"("pages":[{"id":"home","title":"Home","purpose":"welcome"},)"
        R"({"id":"staff","title":"Staff","purpose":"rota"}]})");
}
