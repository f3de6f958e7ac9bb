#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// The name may hold further path segments, as in "reward-customers/detail".
QString rewardsRoute(const char* name) {
    return QStringLiteral("/api/t/biz_bakery/growth/") + QLatin1String(name);
}

// Builds a paid, confirmed sale that the server accepts as it stands. Members of extra are added,
// or replace those of the same name.
Json rewardsSale(const Json& session, const char* key, Json items, Json extra = Json::object()) {
    // The total stays at 640 whatever the items are; the server takes it as sent and does not
    // compare it with menu prices.
    Json sale{{"scan_session", session},   {"place_id", "place_harbour"}, {"sale_key", key},
              {"items", std::move(items)}, {"total_pence", 640},          {"paid", true},
              {"confirmed", true}};
    for (const auto& [name, value] : extra.items())
        sale[name] = value;
    return sale;
}

// Builds a card that passes every check, so a test that changes one member knows what caused the
// refusal. The start date also matters to the tests: an end date counts as too early when it lies
// before 2 January 2027.
Json rewardsCard(Json changes = Json::object()) {
    Json card{{"place_id", "place_harbour"},
              {"name", "Tea card"},
              {"scope", "items"},
              {"targets", Json::array({"dish_latte"})},
              {"every_items", 6},
              {"reward_item_id", "dish_latte"},
              {"max_per_customer", nullptr},
              {"active", false},
              {"starts_at", "2027-01-02T09:00:00.000Z"},
              {"ends_at", nullptr}};
    for (const auto& [name, value] : changes.items())
        card[name] = value;
    return card;
}

class CloudStandinRewardsTest : public ::testing::Test {
protected:
    // Rewards are off for a business until turned on, so this has to run before a test uses the
    // growth routes. A derived fixture with its own SetUp must call this one.
    void SetUp() override {
        owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
        cloud.control("POST", QStringLiteral("/_standin/rewards"),
                      Json{{"business", "biz_bakery"}, {"enabled", true}});
    }
    // An empty bearer means the owner, so a call without sign-in cannot be made through this
    // helper.
    Answer post(const char* name, const Json& body, const QString& bearer = {}) {
        return calls.post(rewardsRoute(name), body, bearer.isEmpty() ? owner : bearer);
    }
    Answer customers(const Json& body) { return post("reward-customers", body); }
    // Each call makes a new scan and so a new session. Tests scan again after a sale, both to see
    // the new counts and to get a session that has not been used.
    Json scanned(const char* code) {
        const Answer answer = post("rewards-scan", Json{{"code", code}});
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json;
    }
    // Returns a copy, so it may be called on a temporary scan. A card that is not in the scan
    // gives null, which the paused card check relies on.
    Json cardOf(const Json& scan, const char* id) {
        for (const Json& card : scan["cards"]) {
            if (card["card_id"] == id)
                return card;
        }
        return Json();
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    QString owner;
};

TEST_F(CloudStandinRewardsTest, StampCardsHoldPlacesWithMenusAndACardOfEveryScope) {
    const Answer answer = calls.call("GET", rewardsRoute("stamp-cards"), std::nullopt, owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["enabled"], true);
    ASSERT_EQ(answer.json["places"].size(), 2u);
    EXPECT_EQ(answer.json["places"][0]["id"], "place_harbour");
    // Refers into the answer, which stays alive to the end of the test.
    const Json& dish = answer.json["places"][0]["items"][0];
    for (const char* key : {"id", "name", "category", "price"})
        EXPECT_TRUE(dish.contains(key)) << key;
    // A set ignores order and repeats, so only the kinds of scope present are compared.
    std::set<std::string> scopes;
    for (const Json& card : answer.json["cards"])
        scopes.insert(card["scope"].get<std::string>());
    EXPECT_EQ(scopes, (std::set<std::string>{"item", "items", "group", "category", "menu"}));
    // Another business has its own book, off until it is turned on.
    const Answer cafe =
        calls.call("GET", QStringLiteral("/api/t/biz_cafe/growth/stamp-cards"), std::nullopt, owner);
    EXPECT_EQ(cafe.json["enabled"], false);
}

// Follows one card from creation to change before turning to roles. The refused calls carry valid
// cards, so the refusals come from the account or the card id and not from the body.
TEST_F(CloudStandinRewardsTest, CardsAreCreatedAndChangedOnlyByThoseWhoMayChangeGrowth) {
    const Answer made = post("stamp-cards", rewardsCard());
    ASSERT_EQ(made.status, 201) << made.body.constData();
    const std::string id = made.json["card"]["id"].get<std::string>();
    // The change sends the whole card again, not just the two members that differ.
    const Answer changed = calls.call("PUT", rewardsRoute("stamp-cards/") + QString::fromStdString(id),
                                      rewardsCard(Json{{"name", "Latte card"}, {"active", true}}), owner);
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    const Json cards = calls.call("GET", rewardsRoute("stamp-cards"), std::nullopt, owner).json["cards"];
    // Five seeded cards and the new one. The id is still the last of six, so the change was made
    // in place and did not add a seventh.
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(cards[5]["id"], id);
    EXPECT_EQ(cards[5]["name"], "Latte card");
    EXPECT_EQ(cards[5]["active"], true);

    // A viewer reads but may not change; an outsider reads nothing.
    const QString viewer = accessTokenOf(cloud, calls, QStringLiteral("acct_viewer"));
    EXPECT_EQ(calls.call("GET", rewardsRoute("stamp-cards"), std::nullopt, viewer).status, 200);
    EXPECT_EQ(post("stamp-cards", rewardsCard(), viewer).status, 403);
    const QString outsider = accessTokenOf(cloud, calls, QStringLiteral("acct_terms"));
    EXPECT_EQ(calls.call("GET", rewardsRoute("stamp-cards"), std::nullopt, outsider).status, 403);
    EXPECT_EQ(calls.call("PUT", rewardsRoute("stamp-cards/card_none"), rewardsCard(), owner).status, 404);
}

// One spoiled card: the name becomes the end of the test's name, so GoogleTest wants it unique and
// made of letters, digits or underscores.
struct RewardsBadCard {
    const char* name = "";
    Json changes{};
    // Text that must appear somewhere in the error answer, so the sender learns which member was
    // wrong.
    const char* field = "";
};

class CloudStandinRewardsBadCard : public CloudStandinRewardsTest,
                                   public ::testing::WithParamInterface<RewardsBadCard> {};

TEST_P(CloudStandinRewardsBadCard, IsRefusedNamingTheField) {
    const Answer answer = post("stamp-cards", rewardsCard(GetParam().changes));
    EXPECT_EQ(answer.status, 400) << answer.body.constData();
    EXPECT_TRUE(answer.body.contains(GetParam().field)) << answer.body.constData();
    // Still the five seeded cards, so the refused one was not stored.
    EXPECT_EQ(calls.call("GET", rewardsRoute("stamp-cards"), std::nullopt, owner).json["cards"].size(), 5u);
}

// Each case changes only what its name says. 1 and 101 are both refused as every_items, and so are
// a fraction and null. The end date case works because 1 January 2026 lies before the start that
// the builder sets. An "item" card takes one target, so two dishes are refused although both are
// on the menu of the place.
INSTANTIATE_TEST_SUITE_P(
    Cards, CloudStandinRewardsBadCard,
    ::testing::Values(
        RewardsBadCard{"UnknownScope", Json{{"scope", "basket"}}, "scope"},
        RewardsBadCard{"OneTooFew", Json{{"every_items", 1}}, "every_items"},
        RewardsBadCard{"OneTooMany", Json{{"every_items", 101}}, "every_items"},
        RewardsBadCard{"NotWhole", Json{{"every_items", 2.5}}, "every_items"},
        RewardsBadCard{"NoThreshold", Json{{"every_items", nullptr}}, "every_items"},
        RewardsBadCard{"StartNotIso", Json{{"starts_at", "next Tuesday"}}, "starts_at"},
        RewardsBadCard{"EndBeforeStart", Json{{"ends_at", "2026-01-01T00:00:00.000Z"}}, "ends_at"},
        RewardsBadCard{"OtherPlace", Json{{"place_id", "place_elsewhere"}}, "place_id"},
        RewardsBadCard{"RewardOffMenu", Json{{"reward_item_id", "dish_wrap"}}, "reward_item_id"},
        RewardsBadCard{"OneItemTwoDishes",
                       Json{{"scope", "item"}, {"targets", Json::array({"dish_latte", "dish_soup"})}},
                       "targets"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(CloudStandinRewardsTest, ScanFindsTheCustomerAndRefusesBadCodes) {
    // The blanks around the code are dropped before the lookup.
    const Json ava = scanned("  RC001 ");
    EXPECT_EQ(ava["first_name"], "Ava");
    EXPECT_TRUE(ava["scan_session"].is_string());
    EXPECT_EQ(cardOf(ava, "card_menu")["rewards_ready"], 1);
    EXPECT_EQ(cardOf(ava, "card_menu")["reward_name"], "Croissant");
    // Paused cards are not shown at the till.
    EXPECT_TRUE(cardOf(ava, "card_category").is_null());

    // A well-formed code that belongs to nobody gives 404, while the malformed ones below give
    // 400.
    const Answer unknown = post("rewards-scan", Json{{"code", "RC999"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_FALSE(unknown.json["error"]["message"].get<std::string>().empty());
    // 241 characters are too many for a code.
    EXPECT_EQ(post("rewards-scan", Json{{"code", std::string(241, 'A')}}).status, 400);
    // Trimming helps only at the ends; a line break inside the code is still refused.
    EXPECT_EQ(post("rewards-scan", Json{{"code", "RC0\n01"}}).status, 400);
    // Nothing is left after trimming, which counts as a malformed code and not as an unknown one.
    EXPECT_EQ(post("rewards-scan", Json{{"code", "   "}}).status, 400);

    // Ties a new code to a customer who already exists, without laying any customers again.
    cloud.control("POST", QStringLiteral("/_standin/rewards"),
                  Json{{"business", "biz_bakery"}, {"codes", Json{{"brenvik:ZZ", "cust_002"}}}});
    EXPECT_EQ(scanned("brenvik:ZZ")["first_name"], "سارا");
}

// Covers a sale from scan to receipt, then tries to repeat it. The old session and the old key are
// reused in separate calls, so each refusal has a single cause.
TEST_F(CloudStandinRewardsTest, ASaleAddsStampsPaysOutTheFreeItemAndCountsOnce) {
    const Json ava = scanned("RC001");
    // Buys three drinks and redeems the free item that was ready before the sale.
    const Json sale = rewardsSale(ava["scan_session"], "TILL-0001",
                                  Json::array({Json{{"id", "dish_flat_white"}, {"qty", 3}}}),
                                  Json{{"redeem_card_id", "card_menu"}});
    const Answer answer = post("rewards-sales", sale);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["receipt"], (Json{{"paid", true},
                                            {"total_pence", 640},
                                            {"free_items", Json::array({Json{{"name", "Croissant"}}})}}));
    // The first scan still holds the counts from before the sale, so a new one is needed.
    const Json after = scanned("RC001");
    // Two stamps before, three bought on a card of five: one more free item, none left over.
    EXPECT_EQ(cardOf(after, "card_menu")["stamps"], 0);
    // One was ready, one was paid out and one was newly earned: 1 - 1 + 1 = 1.
    EXPECT_EQ(cardOf(after, "card_menu")["rewards_ready"], 1);
    EXPECT_EQ(cardOf(after, "card_item")["stamps"], 3);

    // The same receipt again, even on a new scan, is refused and changes nothing.
    const Answer again =
        post("rewards-sales", rewardsSale(after["scan_session"], "TILL-0001", Json::array()));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.code(), "duplicate_sale");
    EXPECT_FALSE(again.json["error"]["message"].get<std::string>().empty());
    // The count is the same as after the first sale, so the repeat added nothing.
    EXPECT_EQ(cardOf(scanned("RC001"), "card_menu")["rewards_ready"], 1);
    // The used scan does not take a second sale.
    EXPECT_EQ(post("rewards-sales", rewardsSale(ava["scan_session"], "TILL-0002", Json::array())).status,
              400);
}

// One spoiled sale, with members used like those of the spoiled card: changes are laid over a
// valid sale and field must show up in the error.
struct RewardsBadSale {
    const char* name = "";
    Json changes{};
    const char* field = "";
};

class CloudStandinRewardsBadSale : public CloudStandinRewardsTest,
                                   public ::testing::WithParamInterface<RewardsBadSale> {};

// Checks the refusal and also that it has no side effect: a bad sale must use up neither the
// session nor the key, or a till could not correct its mistake and send again.
TEST_P(CloudStandinRewardsBadSale, IsRefusedAndTheScanStillHolds) {
    const Json scan = scanned("RC002");
    Json sale = rewardsSale(scan["scan_session"], "TILL-BAD-1",
                            Json::array({Json{{"id", "dish_latte"}, {"qty", 1}}}));
    // The changes go on top last, so a case can replace even the session of the real scan.
    for (const auto& [name, value] : GetParam().changes.items())
        sale[name] = value;
    const Answer answer = post("rewards-sales", sale);
    EXPECT_EQ(answer.status, 400) << answer.body.constData();
    EXPECT_TRUE(answer.body.contains(GetParam().field)) << answer.body.constData();
    // Nothing was recorded: the right sale goes through on the same scan and key.
    EXPECT_EQ(post("rewards-sales", rewardsSale(scan["scan_session"], "TILL-BAD-1", Json::array())).status,
              200);
}

// A quantity of 0 is refused, and so is 1001. 6.4 fails because pence must be whole. The redeem
// case depends on this customer having no free item ready on the menu card, and a sale that is not
// confirmed is refused even when the rest is right.
INSTANTIATE_TEST_SUITE_P(
    Sales, CloudStandinRewardsBadSale,
    ::testing::Values(
        RewardsBadSale{"UnknownSession", Json{{"scan_session", "scan_forged"}}, "scan_session"},
        RewardsBadSale{"OtherPlace", Json{{"place_id", "place_nowhere"}}, "place_id"},
        RewardsBadSale{"ZeroQty", Json{{"items", Json::array({Json{{"id", "dish_latte"}, {"qty", 0}}})}},
                       "items"},
        RewardsBadSale{"TooMany", Json{{"items", Json::array({Json{{"id", "dish_latte"}, {"qty", 1001}}})}},
                       "items"},
        RewardsBadSale{"DishOfAnotherPlace",
                       Json{{"items", Json::array({Json{{"id", "dish_wrap"}, {"qty", 1}}})}}, "items"},
        RewardsBadSale{"TotalNotWhole", Json{{"total_pence", 6.4}}, "total_pence"},
        RewardsBadSale{"ShortKey", Json{{"sale_key", "ABC"}}, "sale_key"},
        RewardsBadSale{"NothingReady", Json{{"redeem_card_id", "card_menu"}}, "redeem_card_id"},
        RewardsBadSale{"NotConfirmed", Json{{"confirmed", false}}, "confirmed"}),
    [](const auto& named) { return std::string(named.param.name); });

// Combines two rules in one run: the laid fault hits a single sale, and a null total is worked out
// from the menu.
TEST_F(CloudStandinRewardsTest, ANullTotalIsTheMenuPriceAndTheFaultSwitchFailsOneSale) {
    cloud.control("POST", QStringLiteral("/_standin/rewards"),
                  Json{{"business", "biz_bakery"}, {"fail_next_sale", true}});
    const Json scan = scanned("RC003");
    const Json sale =
        rewardsSale(scan["scan_session"], "TILL-NULL-1",
                    Json::array({Json{{"id", "dish_latte"}, {"qty", 2}}}), Json{{"total_pence", nullptr}});
    // The fault clears itself after this call. The very same sale, with its session and key, then
    // succeeds, so the failed attempt had recorded nothing.
    EXPECT_EQ(post("rewards-sales", sale).status, 500);
    const Answer answer = post("rewards-sales", sale);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    // Two lattes at 350 pence each.
    EXPECT_EQ(answer.json["receipt"]["total_pence"], 700);
    // No card was named for redeeming, so the list is empty but still present.
    EXPECT_EQ(answer.json["receipt"]["free_items"], Json::array());
}

TEST_F(CloudStandinRewardsTest, CustomersComeInPagesOfFifty) {
    // Asks for one page of every customer, which extra may narrow, and returns a copy of the list
    // so that the answer can go.
    const auto page = [&](qint64 offset, Json extra = Json::object()) {
        Json body{{"search", ""}, {"filter", "all"}, {"offset", offset}};
        for (const auto& [name, value] : extra.items())
            body[name] = value;
        const Answer answer = customers(body);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json["customers"];
    };
    // The seeded book has 105 customers, so the pages hold 50, 50 and 5.
    EXPECT_EQ(page(0).size(), 50u);
    EXPECT_EQ(page(50).size(), 50u);
    EXPECT_EQ(page(100).size(), 5u);
    EXPECT_EQ(page(0)[0]["customer_id"], "cust_001");
    // The offset counts customers and not pages: skipping 50 starts at the fifty-first.
    EXPECT_EQ(page(50)[0]["customer_id"], "cust_051");
    EXPECT_EQ(page(0, Json{{"source", "website"}}).size(), 10u);
    const Json guests = page(0, Json{{"source", "guest"}});
    ASSERT_EQ(guests.size(), 5u);
    // Guests have a name member that is null, so a client has to cope with a missing name.
    EXPECT_TRUE(guests[0]["name"].is_null());
    // Kept in a variable because row refers into it; a reference into the temporary list would
    // dangle.
    const Json firstPage = page(0);
    const Json& row = firstPage[0];
    for (const char* key : {"customer_id", "name", "first_name", "phone", "email", "stamps", "rewards_ready",
                            "order_count", "visits", "points", "total_pence", "last_visit"})
        EXPECT_TRUE(row.contains(key)) << key;

    // Exactly fifty laid customers make a full page and nothing after it.
    Json laid = Json::array();
    // An id and a first name are enough to lay a customer.
    for (int n = 0; n < 50; ++n)
        laid.push_back(Json{{"customer_id", "laid_" + std::to_string(n)}, {"first_name", "Laid"}});
    // Laying customers replaces the whole book. If the seeded ones stayed, the second page would
    // not be empty.
    cloud.control("POST", QStringLiteral("/_standin/rewards"),
                  Json{{"business", "biz_bakery"}, {"customers", laid}});
    EXPECT_EQ(page(0).size(), 50u);
    EXPECT_EQ(page(50).size(), 0u);
}

// One request and the ids it must give back, in that order.
struct RewardsFilterCase {
    const char* name = "";
    Json body{};
    std::vector<std::string> ids{};
};

class CloudStandinRewardsFilter : public CloudStandinRewardsTest,
                                  public ::testing::WithParamInterface<RewardsFilterCase> {
protected:
    // The base SetUp has to come first, as it signs the owner in and turns rewards on.
    void SetUp() override {
        CloudStandinRewardsTest::SetUp();
        const qint64 now = cloud.now();
        // The days are 64 bits wide because 60 days are 5,184,000,000 milliseconds, more than a
        // 32-bit int can hold.
        const auto at = [now](qint64 days) {
            return QDateTime::fromMSecsSinceEpoch(now - days * 24 * 3600 * 1000, Qt::UTC)
                .toString(Qt::ISODateWithMs)
                .toStdString();
        };
        const auto order = [&](qint64 days, bool paid) {
            return Json{{"created_at", at(days)}, {"paid", paid}, {"total_pence", 500}};
        };
        // Each customer fits one of the filters and misses the others. The paid order of 2 days
        // ago counts as recent while those of 40 and 60 days do not; three visits count as
        // frequent and one does not; a single order is unpaid; and the last customer has free
        // items ready but no orders at all.
        const Json laid = Json::array(
            {Json{{"customer_id", "recent"},
                  {"name", "Rana رعنا"},
                  {"phone", "+44 7700 900111"},
                  {"orders", Json::array({order(2, true)})},
                  {"visits", 1}},
             Json{{"customer_id", "regular"},
                  {"name", "Rex Regular"},
                  {"email", "rex@example.test"},
                  {"orders", Json::array({order(40, true)})},
                  {"visits", 3}},
             Json{{"customer_id", "owing"},
                  {"name", "Owen Owing"},
                  {"orders", Json::array({order(60, false)})}},
             Json{{"customer_id", "ready"},
                  {"name", "Rae Ready"},
                  {"cards",
                   Json::array({Json{{"card_id", "card_menu"}, {"stamps", 1}, {"rewards_ready", 2}}})}}});
        // Takes the place of the seeded customers, so the expected ids below are the complete
        // result.
        cloud.control("POST", QStringLiteral("/_standin/rewards"),
                      Json{{"business", "biz_bakery"}, {"customers", laid}});
    }
};

TEST_P(CloudStandinRewardsFilter, GivesOnlyTheMatchingCustomers) {
    const Answer answer = customers(GetParam().body);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    // Collected in the order of the answer, so the comparison also fails when the right customers
    // come in the wrong order.
    std::vector<std::string> ids;
    for (const Json& row : answer.json["customers"])
        ids.push_back(row["customer_id"].get<std::string>());
    EXPECT_EQ(ids, GetParam().ids);
}

// The searches show what is ignored when matching: spaces within a phone number and the case of an
// email. Search and filter must both match, so "Rex" with "recent" finds nobody, because that
// customer's only order is 40 days old.
INSTANTIATE_TEST_SUITE_P(
    Filters, CloudStandinRewardsFilter,
    ::testing::Values(
        RewardsFilterCase{"All",
                          Json{{"search", ""}, {"filter", "all"}, {"offset", 0}},
                          {"recent", "regular", "owing", "ready"}},
        RewardsFilterCase{"Recent", Json{{"search", ""}, {"filter", "recent"}, {"offset", 0}}, {"recent"}},
        RewardsFilterCase{
            "Frequent", Json{{"search", ""}, {"filter", "frequent"}, {"offset", 0}}, {"regular"}},
        RewardsFilterCase{
            "HasUnpaid", Json{{"search", ""}, {"filter", "has_unpaid"}, {"offset", 0}}, {"owing"}},
        RewardsFilterCase{
            "RewardsReady", Json{{"search", ""}, {"filter", "rewards_ready"}, {"offset", 0}}, {"ready"}},
        RewardsFilterCase{
            "SearchPersianName", Json{{"search", "رعنا"}, {"filter", "all"}, {"offset", 0}}, {"recent"}},
        RewardsFilterCase{"SearchPhoneWithoutSpaces",
                          Json{{"search", "7700900111"}, {"filter", "all"}, {"offset", 0}},
                          {"recent"}},
        RewardsFilterCase{
            "SearchEmailAnyCase", Json{{"search", "REX@"}, {"filter", "all"}, {"offset", 0}}, {"regular"}},
        RewardsFilterCase{
            "SearchAndFilter", Json{{"search", "Rex"}, {"filter", "recent"}, {"offset", 0}}, {}}),
    [](const auto& named) { return std::string(named.param.name); });

// Each request has one wrong member. An offset of -50 is a whole page backwards, so it is refused
// for its sign and not for its size.
TEST_F(CloudStandinRewardsTest, CustomersRefuseUnknownFiltersAndSources) {
    EXPECT_EQ(customers(Json{{"search", ""}, {"filter", "vip"}, {"offset", 0}}).status, 400);
    EXPECT_EQ(customers(Json{{"search", ""}, {"filter", "all"}, {"offset", 0}, {"source", "app"}}).status,
              400);
    EXPECT_EQ(customers(Json{{"search", ""}, {"filter", "all"}, {"offset", -50}}).status, 400);
}

TEST_F(CloudStandinRewardsTest, DetailPagesTheOrdersAndShowsTheCards) {
    // Without an offset the orders start at the first.
    const Answer first = post("reward-customers/detail", Json{{"customer_id", "cust_001"}});
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json["first_name"], "Ava");
    EXPECT_EQ(first.json["orders"].size(), 50u);
    EXPECT_EQ(first.json["has_more"], true);
    ASSERT_EQ(first.json["cards"].size(), 1u);
    // The card gives a free item for every five stamps, so with 2 collected there are 3 to go.
    EXPECT_EQ(first.json["cards"][0],
              (Json{{"name", "Harbour regulars"}, {"stamps", 2}, {"rewards_ready", 1}, {"to_next", 3}}));
    const Json& order = first.json["orders"][0];
    for (const char* key :
         {"created_at", "paid", "reversed", "total_pence", "currency", "status", "channel", "items"})
        EXPECT_TRUE(order.contains(key)) << key;
    // This customer has 120 orders, so skipping 100 leaves 20 and nothing after them.
    const Answer last = post("reward-customers/detail", Json{{"customer_id", "cust_001"}, {"offset", 100}});
    EXPECT_EQ(last.json["orders"].size(), 20u);
    EXPECT_EQ(last.json["has_more"], false);
    EXPECT_EQ(post("reward-customers/detail", Json{{"customer_id", "cust_404"}}).status, 404);
}

} // namespace
