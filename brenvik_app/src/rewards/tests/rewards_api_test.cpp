#include "brenvik_app/src/rewards/tests/rewards_fixture.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/rewards/rewards_api.h"

#include "platform/testing/http_peer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::HttpPeer;
using rewards_testing::kMenuCard;
using rewards_testing::kReadyCode;
using rewards_testing::kReadyCustomer;
using rewards_testing::kRewardsTenant;
using rewards_testing::RewardsTest;
using rewards_testing::runTask;

// ---- what goes over the wire, seen by a loopback peer

QCoro::Task<std::optional<QString>> rewardsPeerToken() {
    // Gives ControlApi its access token; the peer must then see it as "Bearer peer-access".
    co_return QStringLiteral("peer-access");
}

// One API call and the request it must cause. The call is stored as a function because it needs
// the RewardsApi that the test body builds later.
struct RewardsWireCase {
    const char* name = "";
    std::function<QCoro::Task<void>(RewardsApi&)> call{};
    QByteArray method{};
    // The path as it arrives, with its percent escapes still in place.
    QByteArray target{};
    // The body's keys in the order sent; empty for no body.
    std::vector<std::string> keys{};
};

// Drops the answer, so calls that return Json fit the Task<void> of a case. A failure still gets
// through, because co_await throws it on.
QCoro::Task<void> rewardsWireIgnore(QCoro::Task<Json> task) {
    co_await std::move(task);
}

// Card shared by the save cases. It carries an "id" on purpose: the expected bodies list its other
// six keys in this order, which shows that the id is left out of the body.
const Json& rewardsWireCard() {
    static const Json card{{"id", "c 1"},     {"place_id", "p1"},         {"name", "Card"},
                           {"scope", "menu"}, {"targets", Json::array()}, {"every_items", 5},
                           {"active", false}};
    return card;
}

class RewardsWire : public testing::TestWithParam<RewardsWireCase> {};

TEST_P(RewardsWire, SendsTheMethodPathAndBodyKeys) {
    const RewardsWireCase& wireCase = GetParam();
    HttpPeer peer;
    // Any request gets the same small answer, so a wrong path shows up in the comparisons below
    // and not as a failed call.
    peer.otherwise(HttpPeer::json(Json{{"ok", true}}));
    ControlApi control(QUrl(peer.url()));
    control.tokenSource = rewardsPeerToken;
    RewardsApi api(control);
    runTask(wireCase.call(api));
    // One call must make exactly one request; this also guards the index on the next line.
    ASSERT_EQ(peer.seen().size(), 1u);
    const HttpPeer::Seen& seen = peer.seen()[0];
    EXPECT_EQ(seen.method, wireCase.method);
    EXPECT_EQ(seen.target, wireCase.target);
    // Compares sequences, so the order of the keys counts as well as their names. A call without a
    // body has to give an empty list.
    EXPECT_EQ(seen.keys(), wireCase.keys);
    EXPECT_EQ(seen.header("authorization"), QByteArrayLiteral("Bearer peer-access"));
}

// Tenants and card ids are percent-encoded as one path segment: "biz 1" becomes biz%201, and
// Persian letters go as their UTF-8 bytes, so ک is %DA%A9.
INSTANTIATE_TEST_SUITE_P(
    Calls, RewardsWire,
    testing::Values(
        RewardsWireCase{
            "StampCards",
            [](RewardsApi& api) { return rewardsWireIgnore(api.stampCards(QStringLiteral("biz 1"))); },
            "GET",
            "/api/t/biz%201/growth/stamp-cards",
            {}},
        RewardsWireCase{
            "TenantWithSlashAndQuery",
            [](RewardsApi& api) { return rewardsWireIgnore(api.stampCards(QStringLiteral("a/b?c=d"))); },
            "GET",
            "/api/t/a%2Fb%3Fc%3Dd/growth/stamp-cards",
            {}},
        RewardsWireCase{
            "TenantWithPersianLetters",
            [](RewardsApi& api) { return rewardsWireIgnore(api.stampCards(QStringLiteral("کافه"))); },
            "GET",
            "/api/t/%DA%A9%D8%A7%D9%81%D9%87/growth/stamp-cards",
            {}},
        RewardsWireCase{"NewCardIsPosted",
                        [](RewardsApi& api) {
                            // Without an id the card is new and is posted to the collection.
                            return api.saveStampCard(kRewardsTenant, rewardsWireCard(), std::nullopt);
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/stamp-cards",
                        {"place_id", "name", "scope", "targets", "every_items", "active"}},
        RewardsWireCase{"CardWithIdIsPutEncoded",
                        [](RewardsApi& api) {
                            // With an id the card is replaced: the method turns to PUT and the id
                            // joins the path, its space sent as %20.
                            return api.saveStampCard(kRewardsTenant, rewardsWireCard(),
                                                     QStringLiteral("c 1"));
                        },
                        "PUT",
                        "/api/t/biz_bakery/growth/stamp-cards/c%201",
                        {"place_id", "name", "scope", "targets", "every_items", "active"}},
        RewardsWireCase{"CardIdWithSlashStaysOneSegment",
                        [](RewardsApi& api) {
                            // Left as they are, the slash would add a path segment, the question
                            // mark would start a query and the hash a fragment, so the request
                            // would reach a different address.
                            return api.saveStampCard(kRewardsTenant, rewardsWireCard(),
                                                     QStringLiteral("x/y?z#w"));
                        },
                        "PUT",
                        "/api/t/biz_bakery/growth/stamp-cards/x%2Fy%3Fz%23w",
                        {"place_id", "name", "scope", "targets", "every_items", "active"}},
        RewardsWireCase{"Scan",
                        [](RewardsApi& api) {
                            return rewardsWireIgnore(api.scan(kRewardsTenant, QStringLiteral(" RC001 ")));
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/rewards-scan",
                        {"code"}},
        RewardsWireCase{"SaleKeepsItsOrder",
                        [](RewardsApi& api) {
                            // The values are null because this case looks at names and order
                            // alone; a null member still goes out as a key. Sorted keys would put
                            // "confirmed" first, so the expected list also shows that insertion
                            // order is kept.
                            Json sale = Json::object();
                            for (const char* key : {"scan_session", "place_id", "sale_key", "items",
                                                    "total_pence", "paid", "confirmed", "redeem_card_id"})
                                sale[key] = nullptr;
                            return rewardsWireIgnore(api.recordSale(kRewardsTenant, sale));
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/rewards-sales",
                        {"scan_session", "place_id", "sale_key", "items", "total_pence", "paid", "confirmed",
                         "redeem_card_id"}},
        RewardsWireCase{"OwnCustomersLeaveTheSourceOut",
                        [](RewardsApi& api) {
                            // The source "brenvik" is expressed by leaving the key out. The empty
                            // search is still sent, as is the offset of 0.
                            return rewardsWireIgnore(api.rewardCustomers(kRewardsTenant,
                                                                         QStringLiteral("all"), 0, QString(),
                                                                         QStringLiteral("brenvik")));
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/reward-customers",
                        {"search", "filter", "offset"}},
        RewardsWireCase{"WebsiteCustomersNameTheSource",
                        [](RewardsApi& api) {
                            // Any source key has to come last, after the three that the own
                            // customers send too.
                            return rewardsWireIgnore(
                                api.rewardCustomers(kRewardsTenant, QStringLiteral("recent"), 50,
                                                    QStringLiteral("ava"), QStringLiteral("website")));
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/reward-customers",
                        {"search", "filter", "offset", "source"}},
        RewardsWireCase{"GuestCustomersNameTheSource",
                        [](RewardsApi& api) {
                            return rewardsWireIgnore(api.rewardCustomers(kRewardsTenant,
                                                                         QStringLiteral("all"), 0, QString(),
                                                                         QStringLiteral("guest")));
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/reward-customers",
                        {"search", "filter", "offset", "source"}},
        RewardsWireCase{"FirstDetailPageSendsOnlyTheCustomer",
                        [](RewardsApi& api) {
                            // With no offset given, the key is absent from the body. The slash in
                            // the customer id needs no escaping here, since the id travels in the
                            // JSON and not in the path.
                            return rewardsWireIgnore(
                                api.customerDetail(kRewardsTenant, QStringLiteral("c/1")));
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/reward-customers/detail",
                        {"customer_id"}},
        RewardsWireCase{"LaterDetailPageSendsTheOffset",
                        [](RewardsApi& api) {
                            // An offset of 50 adds the second key, after the customer id.
                            return rewardsWireIgnore(
                                api.customerDetail(kRewardsTenant, QStringLiteral("c1"), 50));
                        },
                        "POST",
                        "/api/t/biz_bakery/growth/reward-customers/detail",
                        {"customer_id", "offset"}}),
    [](const auto& named) { return std::string(named.param.name); });

// Letters, digits and the marks - _ . ! ~ * ' ( ) stay as they are. Everything else in the second
// tenant is escaped byte by byte in UTF-8: the space is %20, the hash %23, and é takes two bytes,
// %C3%A9.
TEST(RewardsPath, EncodesTheTenantAsAUriComponent) {
    EXPECT_EQ(RewardsApi::path(QStringLiteral("aZ09-_.!~*'()"), QStringLiteral("stamp-cards")),
              QStringLiteral("/api/t/aZ09-_.!~*'()/growth/stamp-cards"));
    EXPECT_EQ(RewardsApi::path(QStringLiteral("a b#é"), QStringLiteral("x")),
              QStringLiteral("/api/t/a%20b%23%C3%A9/growth/x"));
}

// Escaping can't help with these three. An empty tenant leaves an empty segment, and dots are not
// escaped, so ".." would resolve /api/t/../growth to /api/growth. path throws while building the
// text, before there is anything to send.
TEST(RewardsPath, RefusesTenantsThatWouldLeaveTheirSegment) {
    for (const QString& tenant : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        EXPECT_THROW(RewardsApi::path(tenant, QStringLiteral("stamp-cards")), ApiException)
            << tenant.toStdString();
    }
}

TEST(RewardsWireBody, SaleAndValuesGoAsGiven) {
    HttpPeer peer;
    peer.otherwise(HttpPeer::json(Json{{"receipt", Json::object()}}));
    ControlApi control(QUrl(peer.url()));
    control.tokenSource = rewardsPeerToken;
    RewardsApi api(control);
    // Holds a nested object, an empty list and a null, to show that values of each kind reach the
    // peer unchanged.
    const Json sale{
        {"scan_session", Json{{"t", 1}}}, {"place_id", "p"}, {"sale_key", "abc"}, {"items", Json::array()},
        {"total_pence", nullptr},         {"paid", false},   {"confirmed", true}};
    // Each call is finished before the next one starts, so the indexes below follow the order of
    // these lines.
    runTask(api.recordSale(kRewardsTenant, sale));
    runTask(api.scan(kRewardsTenant, QStringLiteral(" code ")));
    runTask(api.rewardCustomers(kRewardsTenant, QStringLiteral("frequent"), 100, QStringLiteral("سارا"),
                                QStringLiteral("brenvik")));
    ASSERT_EQ(peer.seen().size(), 3u);
    EXPECT_EQ(peer.seen()[0].json(), sale);
    // The client sends what was entered; trimming is the page's.
    EXPECT_EQ(peer.seen()[1].json(), (Json{{"code", " code "}}));
    // The number stays a number and the Persian search arrives intact; with "brenvik" as the
    // source no fourth key appears.
    EXPECT_EQ(peer.seen()[2].json(), (Json{{"search", "سارا"}, {"filter", "frequent"}, {"offset", 100}}));
}

// ---- jsonMaps

struct RewardsMapsCase {
    const char* name = "";
    Json value{};
    Json expected{};
};

class RewardsJsonMaps : public testing::TestWithParam<RewardsMapsCase> {};

// Anything in the list that isn't an object is skipped, and a value that isn't a list gives an
// empty result, not an error. Callers can therefore loop over a missing or odd member without
// checking it first.
TEST_P(RewardsJsonMaps, KeepsOnlyTheObjectsInOrder) {
    const std::vector<Json> maps = jsonMaps(GetParam().value);
    // Wraps the vector as a JSON array again, so that content, order and count are compared in one
    // step.
    EXPECT_EQ(Json(maps), GetParam().expected);
}

// An empty object is kept, while null and an empty list are dropped. Objects inside an object's
// own lists aren't searched for, and the text "[{}]" isn't parsed as JSON.
INSTANTIATE_TEST_SUITE_P(
    Values, RewardsJsonMaps,
    testing::Values(RewardsMapsCase{"MixedList", Json::array({Json{{"a", 1}}, 2, "three", Json{{"b", 2}}}),
                                    Json::array({Json{{"a", 1}}, Json{{"b", 2}}})},
                    RewardsMapsCase{"EmptyObjectCounts",
                                    Json::array({Json::object(), nullptr, Json::array()}),
                                    Json::array({Json::object()})},
                    RewardsMapsCase{"Object", Json{{"a", Json::array({Json{{"x", 1}}})}}, Json::array()},
                    RewardsMapsCase{"Text", Json("[{}]"), Json::array()},
                    RewardsMapsCase{"Null", Json(), Json::array()},
                    RewardsMapsCase{"Number", Json(4), Json::array()}),
    [](const auto& named) { return std::string(named.param.name); });

// ---- against the cloud stand-in, as the bakery's owner

class RewardsApiStandin : public RewardsTest {
protected:
    // Runs before each test of this fixture, so the tests can rely on the prepared tenant, cards,
    // customers and codes.
    void SetUp() override { readyRewards(); }
};

TEST_F(RewardsApiStandin, StampCardsAnswerHoldsPlacesAndCards) {
    const Json answer = runTask(rewardsApi().stampCards(kRewardsTenant));
    EXPECT_EQ(answer["enabled"], true);
    const std::vector<Json> places = jsonMaps(answer["places"]);
    // The count is asserted because places[0] is read next.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_FALSE(jsonMaps(places[0]["items"]).empty());
    EXPECT_EQ(jsonMaps(answer["cards"]).size(), 5u);
    // Switching rewards off doesn't make the call fail; the answer arrives as before, with enabled
    // now false.
    setRewardsEnabled(false);
    EXPECT_EQ(runTask(rewardsApi().stampCards(kRewardsTenant))["enabled"], false);
}

TEST_F(RewardsApiStandin, SavedCardsComeBackInTheSameForm) {
    // Uses most kinds of value a card can hold, with ends_at as null, because the comparison after
    // the round trip covers the whole object.
    const Json card{{"place_id", "place_harbour"},
                    {"name", "Soup club"},
                    {"scope", "item"},
                    {"targets", Json::array({"dish_soup"})},
                    {"every_items", 4},
                    {"reward_item_id", "dish_soup"},
                    {"max_per_customer", 2},
                    {"active", false},
                    {"starts_at", "2027-01-02T09:00:00.000Z"},
                    {"ends_at", nullptr}};
    runTask(rewardsApi().saveStampCard(kRewardsTenant, card, std::nullopt));
    std::vector<Json> cards = jsonMaps(runTask(rewardsApi().stampCards(kRewardsTenant))["cards"]);
    // The fixture starts with five cards, so the new one makes six, and it is the last in the
    // list.
    ASSERT_EQ(cards.size(), 6u);
    // The id was given by the cloud; the card was sent without one.
    const QString id = platform::stringOf(cards.back()["id"]);
    Json saved = cards.back();
    // With the id taken away, what is left must equal what was sent, so no member may be added,
    // dropped or rewritten.
    saved.erase("id");
    EXPECT_EQ(saved, card);

    // The card read back, "id" and all, saves over itself: the id goes only in the path.
    Json changed = cards.back();
    changed["active"] = true;
    runTask(rewardsApi().saveStampCard(kRewardsTenant, changed, id));
    // Looks up the recorded PUT requests to this card's path; one match shows that the save went
    // to this card, and went once.
    const std::vector<Json> puts = sent("PUT", growthPath(QStringLiteral("stamp-cards/")) + id);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_FALSE(puts[0]["body"].contains("id"));
    // Reads the list again, because the change has to be found in the cloud's copy and not in the
    // local one.
    cards = jsonMaps(runTask(rewardsApi().stampCards(kRewardsTenant))["cards"]);
    EXPECT_EQ(cards.back()["active"], true);
}

TEST_F(RewardsApiStandin, RefusalsArriveAsTheCloudsMessage) {
    Json card{{"place_id", "place_harbour"}, {"name", "Bad"},    {"scope", "menu"},
              {"targets", Json::array()},    {"every_items", 1}, {"reward_item_id", "dish_soup"},
              {"max_per_customer", nullptr}, {"active", false},  {"starts_at", "2027-01-02T09:00:00.000Z"},
              {"ends_at", nullptr}};
    // Uses try and catch because the status and the message are examined too, which a plain check
    // for a throw wouldn't allow. ADD_FAILURE is reached when nothing was thrown.
    try {
        runTask(rewardsApi().saveStampCard(kRewardsTenant, card, std::nullopt));
        ADD_FAILURE() << "the card was taken";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_TRUE(error.message().contains(QStringLiteral("every_items"))) << error.message().toStdString();
    }
    // A failure is not retried by the client.
    EXPECT_EQ(sent("POST", growthPath(QStringLiteral("stamp-cards"))).size(), 1u);
    // An unknown code is an exception with status 404, not an empty answer, so a caller of scan
    // has to handle it.
    try {
        runTask(rewardsApi().scan(kRewardsTenant, QStringLiteral("RC999")));
        ADD_FAILURE() << "an unknown code was taken";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST_F(RewardsApiStandin, ScanThenSaleGivesTheReceipt) {
    // The scan comes first because its answer carries the scan_session that the sale must hand
    // back.
    const Json scan = runTask(rewardsApi().scan(kRewardsTenant, kReadyCode));
    EXPECT_EQ(scan["first_name"], "Ava");
    // One latte is sold, and the menu card is named for redemption, so the receipt lists both the
    // 350 pence paid and a free item.
    Json sale{{"scan_session", scan["scan_session"]},
              {"place_id", "place_harbour"},
              {"sale_key", "TILL-API-0001"},
              {"items", Json::array({Json{{"id", "dish_latte"}, {"qty", 1}}})},
              {"total_pence", 350},
              {"paid", true},
              {"confirmed", true},
              {"redeem_card_id", kMenuCard.toStdString()}};
    const Json answer = runTask(rewardsApi().recordSale(kRewardsTenant, sale));
    const Json& receipt = answer["receipt"];
    EXPECT_EQ(receipt["paid"], true);
    EXPECT_EQ(receipt["total_pence"], 350);
    const std::vector<Json> free = jsonMaps(receipt["free_items"]);
    // Stops here if nothing was free, before the first entry is read.
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0]["name"], "Croissant");
    // What the till built went over the wire in its own order.
    const std::vector<Json> posted = sent("POST", growthPath(QStringLiteral("rewards-sales")));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["body"], sale);
}

TEST_F(RewardsApiStandin, CustomersAndTheirDetail) {
    // More customers exist than one answer holds: the first page at offset 0 brings 50.
    const Json first = runTask(rewardsApi().rewardCustomers(kRewardsTenant, QStringLiteral("all"), 0,
                                                            QString(), QStringLiteral("brenvik")));
    EXPECT_EQ(jsonMaps(first["customers"]).size(), 50u);
    // Asking for guests leads to a separate, shorter list of five.
    const Json guests = runTask(rewardsApi().rewardCustomers(kRewardsTenant, QStringLiteral("all"), 0,
                                                             QString(), QStringLiteral("guest")));
    EXPECT_EQ(jsonMaps(guests["customers"]).size(), 5u);
    const Json detail = runTask(rewardsApi().customerDetail(kRewardsTenant, kReadyCustomer));
    EXPECT_EQ(jsonMaps(detail["orders"]).size(), 50u);
    // The first 50 orders aren't all, so has_more is true; at offset 100 the end is reached and it
    // turns false. A caller can page on by raising the offset until then.
    EXPECT_EQ(detail["has_more"], true);
    const Json later = runTask(rewardsApi().customerDetail(kRewardsTenant, kReadyCustomer, 100));
    EXPECT_EQ(later["has_more"], false);
    const std::vector<Json> details = sent("POST", growthPath(QStringLiteral("reward-customers/detail")));
    ASSERT_EQ(details.size(), 2u);
    // The first request left the offset out altogether; it was not sent as 0.
    EXPECT_EQ(details[0]["body"], (Json{{"customer_id", "cust_001"}}));
    EXPECT_EQ(details[1]["body"], (Json{{"customer_id", "cust_001"}, {"offset", 100}}));
    // The customer's contact came in the answers and went nowhere else.
    EXPECT_EQ(detail["phone"], "+44 7700 900001");
    expectNowhere({QStringLiteral("+44 7700 900001"), QStringLiteral("customer001@example.test")});
}

TEST_F(RewardsApiStandin, LaidCustomersAndCodes) {
    layCustomers(
        Json::array({Json{{"customer_id", "laid_1"}, {"first_name", "Nasrin"}, {"name", "Nasrin نسرین"}}}));
    // Ties a code to that customer's id; the first name in the scan's answer shows that the link
    // holds.
    layCode(QStringLiteral("LAID-CODE"), QStringLiteral("laid_1"));
    EXPECT_EQ(runTask(rewardsApi().scan(kRewardsTenant, QStringLiteral("LAID-CODE")))["first_name"],
              "Nasrin");
    const Json list = runTask(rewardsApi().rewardCustomers(
        kRewardsTenant, QStringLiteral("all"), 0, QStringLiteral("نسرین"), QStringLiteral("brenvik")));
    // The Persian half of the name is enough to find exactly this customer. The count is asserted
    // before entry 0 is read.
    ASSERT_EQ(jsonMaps(list["customers"]).size(), 1u);
    EXPECT_EQ(list["customers"][0]["customer_id"], "laid_1");
    failNextSale();
    const Json scan = runTask(rewardsApi().scan(kRewardsTenant, QStringLiteral("LAID-CODE")));
    const Json sale{{"scan_session", scan["scan_session"]},
                    {"place_id", "place_harbour"},
                    {"sale_key", "TILL-FAIL-1"},
                    {"items", Json::array()},
                    {"total_pence", 0},
                    {"paid", true},
                    {"confirmed", true}};
    EXPECT_THROW(runTask(rewardsApi().recordSale(kRewardsTenant, sale)), ApiException);
}

} // namespace
} // namespace brenvik
