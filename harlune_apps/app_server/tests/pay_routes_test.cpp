/*
 * Checks the `_pay` route, through which a visitor settles an order by means of a signed link. One
 * plain test compares the link's key with a separate openssl computation. The others call serve
 * with the site's settings, store an order that awaits payment, and post its link. They use the
 * order fixture's clock, printers and card provider, and read the order back to see whether its
 * payment state changed.
 */
#include "harlune_apps/app_server/pay_routes.h"

#include "harlune_apps/app_server/tests/openssl_hmac.h"
#include "harlune_apps/app_server/tests/order_road_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace harlune::testing::pay_routes_test {
namespace {

using namespace harlune::testing::order_road;

// One text covers every kind of link that does not hold, so a caller cannot tell which part was
// wrong.
const char* const kLinkGone = "This payment link doesn’t work any more. Please call us.";

// The HMAC of the label, table, "|" and id as openssl computes it, in the link key's encoding.
QString opensslPayKey(const QString& secret, const QByteArray& message) {
    return openssl_hmac::opensslKey22(secret, QByteArray(kPayLinkLabel) + message);
}

TEST(PayKey, MatchesOpensslAndDependsOnEveryPart) {
    const QString key = PayRoutes::payKey(kSecret, QStringLiteral("orders"), 42);
    EXPECT_EQ(key, opensslPayKey(kSecret, "orders|42"));
    // The key travels in a link, so it may hold only letters, digits, "-" and "_", which need no
    // escaping in a URL.
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
    EXPECT_TRUE(alphabet.match(key).hasMatch()) << key.toStdString();
    // A secret outside ASCII shows that both sides turn the text into the same bytes before
    // hashing.
    EXPECT_EQ(PayRoutes::payKey(QStringLiteral("другой ключ"), QStringLiteral("orders"), 7),
              opensslPayKey(QStringLiteral("другой ключ"), "orders|7"));
    EXPECT_NE(PayRoutes::payKey(kSecret, QStringLiteral("orders"), 43), key);
    EXPECT_NE(PayRoutes::payKey(kSecret, QStringLiteral("orders4"), 2),
              key); // "orders4|2" is not "orders|42"
    EXPECT_NE(PayRoutes::payKey(QStringLiteral("another-secret"), QStringLiteral("orders"), 42), key);
}

class PayRoutesTest : public OrderRoadTest {
protected:
    // Each call stores a new row, so two calls give orders with equal content but different ids,
    // and therefore different keys.
    qint64 awaitingOrder() {
        return store(QStringLiteral("orders"), {{"name", "Ann"},
                                                {"items", Json::array({Json{{"id", burger}, {"qty", 1}}})},
                                                {"_pay", {{"state", "awaiting"}, {"id", "pi_1"}}}});
    }
    // Builds the body of a link whose key truly matches the given secret, table and id. When a
    // test passes another secret or table, a refusal therefore comes from that value and not from
    // a badly formed key.
    Json link(qint64 id, const QString& secret = kSecret, const char* table = "orders") {
        return Json{{"table", table},
                    {"id", id},
                    {"k", PayRoutes::payKey(secret, QString::fromLatin1(table), id).toStdString()}};
    }
};

TEST_F(PayRoutesTest, LinksThatDoNotHoldAreRefused) {
    serve({{"pay_online", "yes"}});
    const qint64 id = awaitingOrder();
    const qint64 other = awaitingOrder();
    struct Case {
        const char* name;
        Json body;
    };
    // The object bodies all carry "later": true, so a link accepted by mistake would move its
    // order out of "awaiting", which the state check after the loop would notice. Keep the list
    // short: from the twenty-first try on, the route answers 429.
    const std::vector<Case> cases = {
        {"another site's secret",
         with(link(id, QStringLiteral("secret-of-another-site-000")), {{"later", true}})},
        {"the key of another order", with(link(other), {{"id", id}, {"later", true}})},
        {"no key", Json{{"table", "orders"}, {"id", id}, {"later", true}}},
        {"a table that is not the pay table", with(link(id, kSecret, "messages"), {{"later", true}})},
        {"a table the site lacks", with(link(id, kSecret, "nope"), {{"later", true}})},
        {"an id that is no number", with(link(id), {{"id", "12a"}, {"later", true}})},
        {"a list for the id", with(link(id), {{"id", Json::array({id})}, {"later", true}})},
        {"a key that is a number", with(link(id), {{"k", 12}, {"later", true}})},
        {"JSON that is not an object", Json::array({1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = visitor("POST", QStringLiteral("_pay"), c.body);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(reply.body, (Json{{"error", kLinkGone}}));
    }
    EXPECT_EQ(stored(id)["_pay"]["state"], "awaiting");
    // The id may come as numeric text.
    EXPECT_EQ(visitor("POST", QStringLiteral("_pay"), with(link(id), {{"id", std::to_string(id)}})).status,
              503);
    // Text that cannot be parsed gets 400, while the JSON array above parses and is refused with
    // 403 as a bad link.
    EXPECT_EQ(send("POST", QStringLiteral("_pay"), {{"x-visitor", "1"}}, "{not json").status, 400);
    EXPECT_EQ(visitor("GET", QStringLiteral("_pay")).body, (Json{{"error", "Not found"}}));
}

TEST_F(PayRoutesTest, PayingOnCollectionPrintsOnceAndCardsAreUnavailable) {
    serve({{"pay_online", "yes"}, {"printers", printersSetting()}});
    const qint64 id = awaitingOrder();
    const Reply card = visitor("POST", QStringLiteral("_pay"), link(id));
    // The link holds, but no card provider is set, so the request passes the key check and stops
    // here. Other checks use this 503 to tell an accepted link from a refused one.
    EXPECT_EQ(card.status, 503);
    EXPECT_EQ(card.body, (Json{{"error", "Card payments aren’t available right now. Please call us."}}));
    const Reply later = visitor("POST", QStringLiteral("_pay"), with(link(id), {{"later", true}}));
    EXPECT_EQ(later.status, 200);
    EXPECT_EQ(later.body, (Json{{"id", id}, {"later", true}}));
    EXPECT_EQ(stored(id)["_pay"]["state"], "later");
    EXPECT_EQ(printJobsOf(id), 1);
    // The order is now "later" and no longer "awaiting", so the same link gets 409 and the number
    // of print jobs stays at one.
    const Reply again = visitor("POST", QStringLiteral("_pay"), with(link(id), {{"later", true}}));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body, (Json{{"error", "This order can only be paid by card."}}));
    EXPECT_EQ(printJobsOf(id), 1);
    // "later" must be JSON true.
    const qint64 next = awaitingOrder();
    // The text "true" does not count as a wish to pay later, so the request is taken as a card
    // payment and ends in the 503 of a site without a provider.
    EXPECT_EQ(visitor("POST", QStringLiteral("_pay"), with(link(next), {{"later", "true"}})).status, 503);
}

TEST_F(PayRoutesTest, ACardOnlySiteRefusesPayingLaterAndAProviderStartsTheCard) {
    serve({{"pay_online", "only"}});
    const qint64 id = awaitingOrder();
    // This order is still awaiting payment, so the refusal comes from the "only" setting and not
    // from the order's state.
    EXPECT_EQ(visitor("POST", QStringLiteral("_pay"), with(link(id), {{"later", true}})).body,
              (Json{{"error", "This order can only be paid by card."}}));
    // Set after serve, so the provider has to be looked up while a request is handled and not once
    // at the start.
    cards = std::make_shared<FakeCards>();
    const Reply started = visitor("POST", QStringLiteral("_pay"), link(id));
    EXPECT_EQ(started.status, 200);
    EXPECT_EQ(started.body["pay"]["url"], "https://pay.test/" + std::to_string(id));
    // The provider's own words reach the customer, and the order stays "awaiting", so the link can
    // be tried again.
    cards->refusal = QStringLiteral("The card provider is down.");
    EXPECT_EQ(visitor("POST", QStringLiteral("_pay"), link(id)).body,
              (Json{{"error", "The card provider is down."}}));
    EXPECT_EQ(stored(id)["_pay"]["state"], "awaiting");
}

TEST_F(PayRoutesTest, TheTwentyFirstTryIsRefusedBeforeTheBodyIsRead) {
    serve({{"pay_online", "yes"}});
    const qint64 id = awaitingOrder();
    // These bodies have no key, so each is refused with 403, and refused tries count towards the
    // limit as well.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(visitor("POST", QStringLiteral("_pay"), Json{{"table", "orders"}, {"id", i}}).status, 403)
            << i;
    // This link is a good one, so the 429 can come only from the count, and the order must be left
    // as it was.
    const Reply limited = visitor("POST", QStringLiteral("_pay"), with(link(id), {{"later", true}}));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body, (Json{{"error", "Too many tries. Please wait a few minutes."}}));
    EXPECT_EQ(stored(id)["_pay"]["state"], "awaiting");
    // One second more than fifteen minutes, by which time the earlier tries no longer count.
    clock.advance(std::chrono::seconds(901));
    EXPECT_EQ(visitor("POST", QStringLiteral("_pay"), with(link(id), {{"later", true}})).status, 200);
}

} // namespace
} // namespace harlune::testing::pay_routes_test
