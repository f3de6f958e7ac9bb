/*
 * Checks the small records that make up a place: offers, closures, loyalty, social links,
 * ordering, bookings, deals and opening hours. Each test reads a record from short JSON, and most
 * then look at the written form, either by its keys in order or by reading it back and comparing.
 * Between them they fix which gaps get a default, which make a record absent, and which are
 * written as null or left out.
 */
#include "brenvik_app/src/market/market_booking_rules.h"
#include "brenvik_app/src/market/market_closure.h"
#include "brenvik_app/src/market/market_deal.h"
#include "brenvik_app/src/market/market_loyalty.h"
#include "brenvik_app/src/market/market_offer.h"
#include "brenvik_app/src/market/market_opening_hours.h"
#include "brenvik_app/src/market/market_ordering.h"
#include "brenvik_app/src/market/market_place_social.h"

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

Json partsJson(const char* text) {
    return Json::parse(text);
}

// Returns the keys in the order the object holds them, so the expectations fix the writer's order
// and not just its set of keys. The argument may be a temporary, since it lives until the call
// ends.
std::vector<std::string> partsKeys(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& entry : json.items())
        keys.push_back(entry.key());
    return keys;
}

// The title stands in when the badge is missing or null. An empty badge is a value of its own and
// stays empty.
TEST(MarketOffer, BadgeFallsBackToTheTitle) {
    EXPECT_EQ(Offer::fromJson(partsJson(R"({"title": "Free drink"})")).badge, "Free drink");
    EXPECT_EQ(Offer::fromJson(partsJson(R"({"title": "Free drink", "badge": null})")).badge, "Free drink");
    EXPECT_EQ(Offer::fromJson(partsJson(R"({"title": "Free drink", "badge": ""})")).badge, "");
    EXPECT_EQ(Offer::fromJson(partsJson(R"({"title": "Free drink", "badge": "NEW"})")).badge, "NEW");
}

// The two lists treat odd entries differently. Days drop what is not a number, so "Friday" goes
// and 3.7 becomes 3. Types keep every entry as text, so null turns into the word "null" and the
// list keeps its length.
TEST(MarketOffer, DaysAndTypes) {
    const Offer offer =
        Offer::fromJson(partsJson(R"({"days": [1, "2", "Friday", 3.7], "types": [null, 2, "x"],
        "value": "15", "lapsed_days": "x"})"));
    EXPECT_EQ(offer.days, (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(offer.types, (std::vector<QString>{"null", "2", "x"}));
    EXPECT_EQ(offer.value, 15);
    EXPECT_FALSE(offer.lapsedDays.has_value());
    // A single text is not taken as a list of one.
    EXPECT_TRUE(Offer::fromJson(partsJson(R"({"types": "collection"})")).types.empty());
}

// The day limit, the start and end, the days and the from and until times appear in the output
// when they are set. The other ten keys are written even for an empty offer.
TEST(MarketOffer, WriterLeavesOutWhatIsAbsent) {
    const Json bare = Offer::fromJson(Json::object()).toJson();
    EXPECT_EQ(partsKeys(bare),
              (std::vector<std::string>{"id", "title", "badge", "kind", "value", "min_spend_pence",
                                        "first_order", "channel", "types", "on_items"}));
    const Json full = Offer::fromJson(partsJson(R"({"id": "o", "lapsed_days": 30, "starts": "a", "ends": "b",
        "days": [1], "from": "c", "until": "d"})"))
                          .toJson();
    EXPECT_EQ(partsKeys(full),
              (std::vector<std::string>{"id", "title", "badge", "kind", "value", "min_spend_pence",
                                        "first_order", "lapsed_days", "channel", "types", "starts", "ends",
                                        "days", "from", "until", "on_items"}));
}

// A closure with just a first day lasts that one day. With neither day given both stay empty, and
// the missing reason is written as null, not left out.
TEST(MarketClosure, UntilFallsBackToFrom) {
    const Closure single = Closure::fromJson(partsJson(R"({"from": "2027-01-05"})"));
    EXPECT_EQ(single.until, "2027-01-05");
    const Closure none = Closure::fromJson(Json::object());
    EXPECT_TRUE(none.from.isEmpty());
    EXPECT_TRUE(none.until.isEmpty());
    EXPECT_FALSE(none.reason.has_value());
    EXPECT_EQ(none.toJson(), (Json{{"from", ""}, {"until", ""}, {"reason", nullptr}}));
}

// The result is absent unless the value is an object whose "on" reads as yes. The text "on" is not
// a yes, and a reward without the flag is not enough.
TEST(MarketLoyalty, OnlyASchemeThatIsOn) {
    struct LoyaltyCase {
        const char* json = "";
        bool present = false;
    };
    const LoyaltyCase cases[] = {
        {R"({"on": true})", true},   {R"({"on": "yes"})", true}, {R"({"on": 1})", true},
        {R"({"on": false})", false}, {R"({"on": "on"})", false}, {R"({})", false},
        {R"("on")", false},          {R"(null)", false},         {R"({"reward": "stamps"})", false},
    };
    for (const LoyaltyCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        EXPECT_EQ(Loyalty::fromJson(partsJson(testCase.json)).has_value(), testCase.present);
    }
    const std::optional<Loyalty> plain = Loyalty::fromJson(partsJson(R"({"on": true, "reward": null})"));
    ASSERT_TRUE(plain.has_value());
    // A null reward gets the default "points", and the writer then stores that default, so later
    // reads see it as a real value.
    EXPECT_EQ(plain->reward, "points");
    EXPECT_EQ(plain->toJson(), (Json{{"on", true}, {"reward", "points"}, {"earn", ""}, {"reward_text", ""}}));
}

// Both parts are needed and an empty username counts as missing; the same two values in an array
// give nothing.
TEST(MarketPlaceSocial, NeedsNetworkAndUsername) {
    EXPECT_TRUE(PlaceSocial::fromJson(partsJson(R"({"network": "instagram", "username": "k"})")).has_value());
    EXPECT_FALSE(PlaceSocial::fromJson(partsJson(R"({"network": "instagram"})")).has_value());
    EXPECT_FALSE(PlaceSocial::fromJson(partsJson(R"({"network": "instagram", "username": ""})")).has_value());
    EXPECT_FALSE(PlaceSocial::fromJson(partsJson(R"(["instagram", "k"])")).has_value());
}

TEST(MarketOrdering, ReadsAndWritesInOrder) {
    const Ordering ordering = Ordering::fromJson(partsJson(R"({"collection": "true", "dine_in": 1,
        "delivery_fee_pence": 99.9, "pay_online": "optional", "delivery_radius_km": "2.5"})"));
    EXPECT_TRUE(ordering.collection);
    EXPECT_FALSE(ordering.delivery);
    EXPECT_TRUE(ordering.dineIn);
    // The fee is cut, not rounded, so a customer value of 99.9 becomes 99 pence.
    EXPECT_EQ(ordering.deliveryFeePence, 99);
    EXPECT_EQ(ordering.payOnline, QStringLiteral("optional"));
    // The radius is a decimal, so the text "2.5" is accepted here, although whole-number fields
    // refuse such a text.
    EXPECT_EQ(ordering.deliveryRadiusKm, 2.5);
    const Json json = ordering.toJson();
    EXPECT_EQ(partsKeys(json), (std::vector<std::string>{
                                   "collection", "delivery", "dine_in", "delivery_fee_pence",
                                   "min_order_pence", "delivery_minutes", "collection_minutes",
                                   "delivery_area", "pay_online", "delivery_radius_km", "hide_unavailable"}));
    // The delivery time was not sent and is written as null, which must read back as absent for
    // the comparison below to hold.
    EXPECT_EQ(json["delivery_minutes"], nullptr);
    EXPECT_EQ(Ordering::fromJson(json), ordering);
}

TEST(MarketBookingAndDeal, ReadBackEqual) {
    const BookingRules rules = BookingRules::fromJson(partsJson(R"({"enabled": "yes", "minutes": "90"})"));
    EXPECT_TRUE(rules.enabled);
    EXPECT_EQ(rules.minutes, 90);
    EXPECT_EQ(BookingRules::fromJson(rules.toJson()), rules);
    // A price that cannot be parsed becomes 0 and a missing id becomes "null". Both are ordinary
    // values from then on, so the written deal reads back equal.
    const Deal deal = Deal::fromJson(partsJson(R"({"name": "Lunch", "price_pence": "x"})"));
    EXPECT_EQ(deal.id, "null");
    EXPECT_EQ(deal.pricePence, 0);
    EXPECT_EQ(Deal::fromJson(deal.toJson()), deal);
    // The number 9 is kept as the text "9" and not turned into a clock time.
    const OpeningHours hours = OpeningHours::fromJson(partsJson(R"({"days": [6, 0], "opens": 9})"));
    EXPECT_EQ(hours.opens, "9");
    EXPECT_EQ(OpeningHours::fromJson(hours.toJson()), hours);
}

} // namespace
} // namespace brenvik::market
