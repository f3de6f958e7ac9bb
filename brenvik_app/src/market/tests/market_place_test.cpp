/*
 * Checks how Place is read from the market's JSON and written back. The tests send JSON text
 * through placeFrom, which hands it to Place::fromJson with a clock fixed at kPlaceTestNowMs,
 * while one test moves a clock of its own. The cases pin down which odd values fall back to a
 * default, which are converted, which drop a record and which fail the whole read. The later tests
 * run a place through toJson and back and hold the writer to its key order.
 */
#include "brenvik_app/src/market/market_place.h"

#include "platform/async/clock.h"
#include "platform/json/record_error.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

// 2027-01-02T10:00:00Z
constexpr qint64 kPlaceTestNowMs = 1'798'884'000'000;

// The clock stands still and lives just for this call, so a Place has to take what it needs from
// it while being read.
Place placeFrom(const char* json) {
    const platform::ManualClock clock(kPlaceTestNowMs);
    return Place::fromJson(Json::parse(json), clock);
}

// A place with every key the market sends, each with a value that is not its default.
constexpr const char* kRichPlace = R"({
  "id": "p1", "country": "IR", "language": "fa", "name": "Kuche", "kind": "restaurant", "about": "Family food",
  "cuisine": "Persian", "address": "1 High St", "postcode": "AB1 2CD", "lat": 51.5, "lng": "-0.12",
  "phone": "+44 20 1234", "email": "hi@kuche.example", "currency": "EUR", "photo": "https://img/p1.jpg",
  "timezone": "Asia/Tehran",
  "hours": [{"days": [1, 2, "3"], "opens": "09:00", "closes": "17:00"}, 5],
  "closures": [{"from": "2027-01-05", "reason": "Holiday"}, {"from": "2027-02-01", "until": "2027-02-03"}],
  "ordering": {"collection": true, "delivery": "yes", "dine_in": 1, "hide_unavailable": false,
               "delivery_fee_pence": 250, "min_order_pence": "1000", "delivery_minutes": 40,
               "collection_minutes": 15, "delivery_area": "Zone 1", "pay_online": "required",
               "delivery_radius_km": 3.5},
  "booking": {"enabled": true, "minutes": 90, "max_guests": "8"},
  "items": [{"id": "d1", "name": "Kebab", "price_pence": 1200, "price_large_pence": 1500,
             "allergy": {"contains": ["milk"], "confirmed": true}, "diets": ["halal"]},
            {"id": "d2", "name": "Soup", "available": false, "back_at": "2027-01-02T12:00:00Z"}],
  "deals": [{"id": 4, "name": "Lunch", "description": "Soup and bread", "price_pence": 700}],
  "distance_m": 1234.5, "open_now": false, "hours_today": "9-5", "site_url": "https://kuche.example",
  "site": "kuche", "brand": {"seed": "#A1B2C3"}, "can_order": true, "rating": 4.5, "rating_count": "31",
  "demo": 1, "demo_ordering": "yes",
  "offers": [{"id": "o1", "title": "10% off", "kind": "percent", "value": 10, "channel": "app",
              "min_spend_pence": 1500, "first_order": true, "on_items": true, "lapsed_days": 30,
              "types": ["collection", 3, null], "starts": "2027-01-01", "ends": "2027-02-01",
              "from": "12:00", "until": "14:00", "days": [1, 5]},
             {"id": "o2", "title": "Site only", "channel": "website"}],
  "has_offers": true,
  "loyalty": {"on": "yes", "reward": "stamps", "earn": "1 per visit", "reward_text": "Free tea",
              "expiry_months": 12},
  "verified_at": "2026-12-01T00:00:00Z",
  "seller": {"name": "Kuche Ltd", "address": "2 Low St"},
  "social": {"network": "instagram", "username": "kuche"},
  "service_charge_notice": "12.5% service", "refund_policy": {"before_percent": 80, "preparing_percent": 50,
  "after_percent": 10},
  "websites": ["https://kuche.example"], "review_demo": true
})";

TEST(MarketPlace, OnlyAnIdGivesTheDefaults) {
    const Place place = placeFrom(R"({"id": 7})");
    EXPECT_EQ(place.id, "7");
    EXPECT_EQ(place.country, "GB");
    EXPECT_EQ(place.language, "en");
    EXPECT_EQ(place.currency, "GBP");
    EXPECT_EQ(place.timezone, "Europe/London");
    EXPECT_TRUE(place.name.isEmpty());
    EXPECT_TRUE(place.about.isEmpty());
    EXPECT_TRUE(place.items.empty());
    EXPECT_TRUE(place.hours.empty());
    EXPECT_TRUE(place.offers.empty());
    EXPECT_FALSE(place.canOrder);
    EXPECT_FALSE(place.demo);
    EXPECT_FALSE(place.openNow.has_value());
    EXPECT_EQ(place.ratingCount, 0);
    EXPECT_FALSE(place.loyalty.has_value());
    EXPECT_FALSE(place.social.has_value());
    EXPECT_FALSE(place.sellerName.has_value());
    EXPECT_FALSE(place.brandSeed.has_value());
    EXPECT_EQ(place.ordering, Ordering{});
    EXPECT_FALSE(place.booking.enabled);
    // A missing id does not become empty: it reads as the text "null", which dishes then take over
    // as their placeId.
    EXPECT_EQ(placeFrom("{}").id, "null");
    // An explicit null counts as missing, so the default still applies.
    EXPECT_EQ(placeFrom(R"({"id": null, "country": null})").country, "GB");
}

// True comes from the number 1 and from the exact texts "yes" and "true". Case matters, so "Yes"
// fails, and the text "1" is not taken for the number.
TEST(MarketPlace, CanOrderFlag) {
    struct FlagCase {
        const char* json = "";
        bool canOrder = false;
    };
    const FlagCase cases[] = {
        {R"({"can_order": 1})", true},      {R"({"can_order": "yes"})", true},
        {R"({"can_order": "true"})", true}, {R"({"can_order": "Yes"})", false},
        {R"({"can_order": "1"})", false},   {R"({"can_order": 2})", false},
    };
    for (const FlagCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        EXPECT_EQ(placeFrom(testCase.json).canOrder, testCase.canOrder);
    }
}

// Stricter than can_order: 1 and "true" are not converted but leave the value unset, so a badly
// typed answer shows as unknown and not as open.
TEST(MarketPlace, OpenNowOnlyFromABoolean) {
    EXPECT_FALSE(placeFrom(R"({"open_now": "true"})").openNow.has_value());
    EXPECT_FALSE(placeFrom(R"({"open_now": 1})").openNow.has_value());
    // An optional without a value does not equal false, so this also proves that a value was read.
    EXPECT_EQ(placeFrom(R"({"open_now": false})").openNow, false);
    EXPECT_EQ(placeFrom(R"({"open_now": true})").openNow, true);
}

// With hiding on, an unavailable dish is left out while its back_at is missing or later than the
// clock. Now is 10:00Z: d3 (11:00Z) is hidden, d4 (10:00 at +01:00, so 09:00Z) is kept, and d5
// (10:00Z) is kept because a return time equal to now counts as back. The text "on" does not
// switch hiding on, so all five stay.
TEST(MarketPlace, HiddenDishesFollowTheClock) {
    struct HideCase {
        // Pasted into the JSON as it stands, so a text has to bring its own quotes while true and
        // false stay bare.
        const char* hide = "";
        std::vector<QString> kept{};
    };
    // d2 is off with no return time, d3 comes back in an hour, d4 came back an hour ago, d5 is back right
    // now.
    const HideCase cases[] = {
        {"\"yes\"", {"d1", "d4", "d5"}},
        {"true", {"d1", "d4", "d5"}},
        {"false", {"d1", "d2", "d3", "d4", "d5"}},
        {"\"on\"", {"d1", "d2", "d3", "d4", "d5"}},
    };
    for (const HideCase& testCase : cases) {
        SCOPED_TRACE(testCase.hide);
        const std::string json = std::string(R"({"id": "p", "ordering": {"hide_unavailable": )") +
                                 testCase.hide +
                                 R"(}, "items": [
            {"id": "d1"},
            {"id": "d2", "available": false},
            {"id": "d3", "available": false, "back_at": "2027-01-02T11:00:00Z"},
            {"id": "d4", "available": false, "back_at": "2027-01-02T10:00:00+01:00"},
            {"id": "d5", "available": false, "back_at": "2027-01-02T10:00:00Z"}]})";
        const Place place = placeFrom(json.c_str());
        std::vector<QString> kept;
        for (const MenuItem& item : place.items)
            kept.push_back(item.id);
        EXPECT_EQ(kept, testCase.kept);
    }
}

// Hiding is decided during fromJson, so a place already read does not regain the dish; the same
// JSON has to be read again.
TEST(MarketPlace, DishOffUntilLaterComesBackAsTheClockMoves) {
    const Json json = Json::parse(R"({"ordering": {"hide_unavailable": true},
        "items": [{"id": "d3", "available": false, "back_at": "2027-01-02T11:00:00Z"}]})");
    platform::ManualClock clock(kPlaceTestNowMs);
    EXPECT_TRUE(Place::fromJson(json, clock).items.empty());
    // One hour from 10:00Z lands exactly on back_at, so this tests the boundary and not merely a
    // later time.
    clock.advance(std::chrono::hours(1));
    ASSERT_EQ(Place::fromJson(json, clock).items.size(), 1u);
    EXPECT_EQ(Place::fromJson(json, clock).items.front().placeId, "null");
}

// The channel is compared exactly, so "website" is dropped while "Website" is kept. An entry that
// is no object is not skipped: "junk" becomes an offer with the id "null".
TEST(MarketPlace, WebsiteOffersAreDropped) {
    const Place place =
        placeFrom(R"({"offers": [{"id": "a", "channel": "website"}, {"id": "b", "channel": "Website"},
        {"id": "c"}, "junk", {"id": "d", "channel": "app"}]})");
    std::vector<QString> ids;
    for (const Offer& offer : place.offers)
        ids.push_back(offer.id);
    EXPECT_EQ(ids, (std::vector<QString>{"b", "c", "null", "d"}));
    // Index 1 is offer c, since a was dropped; without a channel it reads as "both".
    EXPECT_EQ(place.offers[1].channel, "both");
}

// A seed is # and exactly six hex digits, stored with FF in front as alpha: "#A1B2C3" becomes
// 0xFFA1B2C3. Writing drops the alpha, keeps leading zeros and uses lower case, so 0xFF00000F
// gives "#00000f". Other forms read as no seed and do not fail the place.
TEST(MarketPlace, BrandSeed) {
    struct BrandCase {
        const char* json = "";
        std::optional<quint32> seed{};
        const char* written = nullptr;
    };
    const BrandCase cases[] = {
        {R"({"brand": {"seed": "#A1B2C3"}})", 0xFFA1B2C3u, "#a1b2c3"},
        {R"({"brand": {"seed": "#00000f"}})", 0xFF00000Fu, "#00000f"},
        {R"({"brand": {"seed": "A1B2C3"}})", std::nullopt, nullptr},
        {R"({"brand": {"seed": "#A1B2C"}})", std::nullopt, nullptr},
        {R"({"brand": {"seed": "#A1B2C3FF"}})", std::nullopt, nullptr},
        {R"({"brand": {"seed": "#G1B2C3"}})", std::nullopt, nullptr},
        {R"({"brand": {"seed": 1234567}})", std::nullopt, nullptr},
        {R"({"brand": "#A1B2C3"})", std::nullopt, nullptr},
    };
    for (const BrandCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        const Place place = placeFrom(testCase.json);
        EXPECT_EQ(place.brandSeed, testCase.seed);
        const Json written = place.toJson();
        if (testCase.written) {
            EXPECT_EQ(written["brand"], (Json{{"seed", testCase.written}}));
        } else {
            // Uses contains because written is const, and operator[] on a const object requires
            // the key to exist.
            EXPECT_FALSE(written.contains("brand"));
        }
    }
}

TEST(MarketPlace, SellerAndRefundPolicyWriting) {
    const Json noName = placeFrom(R"({"seller": {"address": "2 Low St"}})").toJson();
    EXPECT_FALSE(noName.contains("seller"));
    const Json noAddress = placeFrom(R"({"seller": {"name": "Kuche Ltd"}})").toJson();
    EXPECT_EQ(noAddress["seller"], (Json{{"name", "Kuche Ltd"}, {"address", ""}}));

    // Just the preparing percentage is carried through: 80 and 10 go in, yet 100 and 0 are written
    // around the 50.
    const Place refund = placeFrom(R"({"refund_policy": {"before_percent": 80, "preparing_percent": 50,
        "after_percent": 10}})");
    EXPECT_EQ(refund.refundPreparingPercent, 50);
    EXPECT_EQ(refund.toJson()["refund_policy"],
              (Json{{"before_percent", 100}, {"preparing_percent", 50}, {"after_percent", 0}}));
    EXPECT_FALSE(placeFrom("{}").toJson().contains("refund_policy"));
    EXPECT_FALSE(placeFrom(R"({"refund_policy": 50})").refundPreparingPercent.has_value());
}

// A stray opening hour or offer still gives a record, but option_groups sent as an object instead
// of a list throws out of fromJson, so the valid dish "ok" is lost with it.
TEST(MarketPlace, MalformedOptionGroupsFailTheWholePlace) {
    try {
        (void)placeFrom(
            R"({"id": "p", "items": [{"id": "ok"}, {"id": "bad", "option_groups": {"id": "x"}}]})");
        ADD_FAILURE() << "read without failing";
    } catch (const platform::RecordError& error) {
        EXPECT_EQ(error.message(), "Please check the dish option groups and choices.");
    }
}

TEST(MarketPlace, RichPlaceReadsEveryKey) {
    const Place place = placeFrom(kRichPlace);
    // Sent as the text "-0.12": numbers inside texts are parsed, as min_order_pence, max_guests
    // and rating_count also need.
    EXPECT_EQ(place.lng, -0.12);
    ASSERT_EQ(place.hours.size(), 2u);
    EXPECT_EQ(place.hours[0].days, (std::vector<qint64>{1, 2, 3}));
    // The stray 5 is kept as a default entry, so positions still match the list that was sent.
    EXPECT_EQ(place.hours[1], OpeningHours{});
    // A closure with no until ends on the day it starts.
    EXPECT_EQ(place.closures[0].until, "2027-01-05");
    EXPECT_EQ(place.ordering.minOrderPence, 1000);
    EXPECT_EQ(place.ordering.payOnline, QStringLiteral("required"));
    EXPECT_EQ(place.booking.maxGuests, 8);
    // d2 stays although it is off until 12:00Z, because hide_unavailable is false here.
    ASSERT_EQ(place.items.size(), 2u);
    EXPECT_EQ(place.items[0].placeId, "p1");
    EXPECT_EQ(place.deals[0].id, "4");
    EXPECT_EQ(place.ratingCount, 31);
    EXPECT_TRUE(place.demo);
    EXPECT_TRUE(place.demoOrdering);
    ASSERT_EQ(place.offers.size(), 1u);
    EXPECT_EQ(place.offers[0].types, (std::vector<QString>{"collection", "3", "null"}));
    ASSERT_TRUE(place.loyalty.has_value());
    EXPECT_EQ(place.loyalty->rewardText, "Free tea");
    EXPECT_EQ(place.sellerAddress, QStringLiteral("2 Low St"));
    ASSERT_TRUE(place.social.has_value());
    EXPECT_EQ(place.social->username, "kuche");
    EXPECT_EQ(place.serviceChargeNotice, QStringLiteral("12.5% service"));
}

// The second read is compared with the first and not with the input, because reading normalises: 7
// becomes "7" and a missing id becomes "null". After that, another round must change nothing.
TEST(MarketPlace, WrittenPlaceReadsBackEqual) {
    const char* const cases[] = {
        kRichPlace, R"({"id": 7})", "{}",
        R"({"seller": {"name": "S"}, "loyalty": {"on": true}, "brand": {"seed": "#FFFFFF"}})"};
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        const Place place = placeFrom(json);
        const Place back = placeFrom(place.toJson().dump().c_str());
        EXPECT_EQ(back.toJson().dump(), place.toJson().dump());
        // Equal text would miss a field that toJson leaves out, so the records are compared as
        // well.
        EXPECT_TRUE(back == place);
    }
}

// The expected names are not alphabetical, so this holds only while Json keeps keys in the order
// they were added. The input's websites and review_demo are absent from the list, as the writer
// does not pass them on.
TEST(MarketPlace, WriterKeysInOrder) {
    const Json json = placeFrom(kRichPlace).toJson();
    std::vector<std::string> keys;
    for (const auto& entry : json.items())
        keys.push_back(entry.key());
    const std::vector<std::string> expected = {
        "id",           "country",     "language",      "name",      "kind",
        "about",        "cuisine",     "address",       "postcode",  "lat",
        "lng",          "phone",       "email",         "currency",  "photo",
        "timezone",     "hours",       "closures",      "ordering",  "booking",
        "items",        "deals",       "distance_m",    "open_now",  "hours_today",
        "site_url",     "site",        "brand",         "can_order", "rating",
        "rating_count", "demo",        "demo_ordering", "offers",    "has_offers",
        "loyalty",      "verified_at", "seller",        "social",    "service_charge_notice",
        "refund_policy"};
    EXPECT_EQ(keys, expected);
    const Json bare = placeFrom("{}").toJson();
    // These keys are present with a null, whereas site and service_charge_notice are left out when
    // unset. A new optional key has to follow one of the two forms.
    EXPECT_EQ(bare["loyalty"], nullptr);
    EXPECT_EQ(bare["social"], nullptr);
    EXPECT_EQ(bare["lat"], nullptr);
    EXPECT_FALSE(bare.contains("site"));
    EXPECT_FALSE(bare.contains("service_charge_notice"));
}

} // namespace
} // namespace brenvik::market
