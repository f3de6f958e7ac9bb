/*
 * Drives Offers against a test database, checking what a quote works out, what a saved order keeps
 * and which use and points rows are written beside it. A test first stores offers, loyalty rules
 * or site settings as JSON, then asks Offers either for a quote, which is only inspected, or to
 * add an order, which quotes and saves in one go. Sums rest on a plain basket of 800 pence, so 10%
 * is 80. Two tests start twenty orders together over a store with delayed writes, to show that a
 * limited offer is not taken too often when orders overlap.
 */
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/tests/offers_fixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>

namespace harlune::testing::offer_orders_test {
namespace {

using platform::testing::runTask;

// Builds an offer in the form the settings hold. The fields in more are merged last, so they add
// conditions such as min_spend_pence, and would replace id, kind or value if they named one of
// those.
Json percentOff(const char* id, qint64 value, Json more = Json::object()) {
    Json offer{{"id", id}, {"kind", "percent"}, {"value", value}};
    offer.update(more);
    return offer;
}

// The slow store with use rows slower still to write: an order whose use is not yet written when the next
// order is quoted leaves that order free to take the same last use, unless the two wait for each other.
class SlowUseWrites : public SlowRowStore {
public:
    using SlowRowStore::SlowRowStore;

    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        // The pause comes before the row is written, so a query made during these 30 ms can't find
        // the use. Rows of other tables are passed on without it.
        if (table == QLatin1String("_offer_uses"))
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_return co_await SlowRowStore::add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
};

// The tasks are taken by value, so they stay alive in this coroutine's frame while it waits. A
// QCoro::Task starts when its coroutine is called, so all of them are under way before the first
// is awaited, and waiting in turn doesn't make them run in turn. Results keep the order of the
// tasks.
QCoro::Task<std::vector<OfferedOrder>> awaitAll(std::vector<QCoro::Task<OfferedOrder>> tasks) {
    std::vector<OfferedOrder> done;
    for (QCoro::Task<OfferedOrder>& task : tasks)
        done.push_back(co_await std::move(task));
    co_return done;
}

// Adds helpers that put settings in place and that quote or save an order in one blocking call.
// They build a new Offers object for each call, so nothing held by an earlier one carries over
// after a setting is changed.
class OfferOrdersTest : public OffersTest {
protected:
    void setOffers(const Json& list) {
        db->setSetting(offers().offersKey(), platform::toQString(list.dump()));
    }
    // The restaurant with other site settings ("null" removes one).
    void useSite(const Json& site) {
        // Each call starts from the fixture's own layout, so changes made by an earlier call don't
        // pile up.
        Json layout = Json::parse(kOffersSite);
        for (const auto& [key, value] : site.items()) {
            if (value.is_null())
                layout["site"].erase(key);
            else
                layout["site"][key] = value;
        }
        // The text is kept in a member because useLayout is given a bare pointer: a local string
        // would be gone on return. The pointer holds until the next call replaces the text.
        _layout = layout.dump();
        useLayout(_layout.c_str());
    }
    // Two coffees at 250 pence and a cake at 300 make 800 pence. With type "Delivery" the site's
    // fee comes on top.
    Json basket(const char* type = "Collection") const {
        return {{"name", "Ann"}, {"items", linesOf({{coffee, 2}, {cake, 1}})}, {"type", type}};
    }
    OfferQuote quoteOf(const Json& order, CustomerKeys keys = {}, std::optional<qint64> customer = {},
                       std::optional<QString> code = {}, bool usePoints = false, bool card = false) {
        // A local object is enough, since runTask comes back only when the coroutine that uses it
        // has ended.
        Offers site = offers();
        return runTask(
            site.quote(orders, order, card, customer, std::move(keys), std::move(code), usePoints));
    }
    OfferedOrder addOrder(Json fields, OfferAsk ask = {}, std::optional<qint64> customer = {}) {
        Offers site = offers();
        return runTask(site.addOrder(QStringLiteral("orders"), std::move(fields), customer, std::move(ask)));
    }
    // Order n of a guest: a basket of its own, so no two are taken for a repeat.
    Json ownOrder(int n, const char* phone) const {
        // The burger is the same for everyone and the number of coffees is n + 1, so the basket
        // and the name both differ from one guest to the next.
        return {{"name", "Guest " + std::to_string(n)},
                {"items", linesOf({{burger, 1}, {coffee, n + 1}})},
                {"type", "Collection"},
                {"phone", phone}};
    }
    std::vector<Json> savedOrders() { return rowsOf("orders", true); }

private:
    std::string _layout;
};

// Both offers are marked combine, so they apply together: 800 + 250 - 80 - 250 = 720. For a
// collection the fee is 0, and the delivery offer, having nothing to take off, is left out of
// applied instead of being listed with 0 pence.
TEST_F(OfferOrdersTest, AQuoteGathersTheSitesOffersBasketAndFee) {
    setOffers(Json::array({percentOff("ofTen", 10, {{"combine", true}}),
                           {{"id", "ofShip"}, {"kind", "free_delivery"}, {"combine", true}}}));

    const OfferQuote delivery = quoteOf(basket("Delivery"));
    EXPECT_EQ(delivery.subtotal, 800);
    EXPECT_EQ(delivery.deliveryFee, 250);
    EXPECT_EQ(delivery.foodDiscount, 80);
    EXPECT_EQ(delivery.deliveryDiscount, 250);
    EXPECT_EQ(delivery.total(), 720);
    EXPECT_EQ(delivery.applied,
              (Json::array({{{"id", "ofTen"}, {"title", "10% off"}, {"pence", 80}},
                            {{"id", "ofShip"}, {"title", "Free delivery"}, {"pence", 250}}})));

    const OfferQuote collection = quoteOf(basket("Collection"));
    EXPECT_EQ(collection.deliveryFee, 0);
    EXPECT_EQ(collection.total(), 720);
    EXPECT_EQ(collection.applied.size(), 1u);
}

// The fee is typed by hand, so a pound sign, spaces, thousands commas and words after the number
// are all read past. Text without a number gives 0, as does a missing setting, which is what the
// nullptr case makes through useSite. "1.005" has to give 101: as a double, 1.005 × 100 falls just
// under 100.5 and plain rounding would give 100.
TEST_F(OfferOrdersTest, TheDeliveryFeeIsTheSitesInPence) {
    const struct {
        Json fee;
        qint64 pence;
    } cases[] = {{"2.5", 250}, {"£3.50", 350}, {" 4 pounds", 400}, {"1.005", 101}, {"£1,250.00", 125000},
                 {"free", 0},  {"", 0},        {nullptr, 0}};
    for (const auto& c : cases) {
        useSite({{"delivery_fee", c.fee}});
        EXPECT_EQ(quoteOf(basket("Delivery")).deliveryFee, c.pence) << c.fee.dump();
        // A table order pays no delivery fee whatever the setting says.
        EXPECT_EQ(quoteOf(basket("Table")).deliveryFee, 0) << c.fee.dump();
    }
}

// The currency sign is used without its surrounding spaces. The basket of 800 is 200 short of the
// 1000 asked for, hence "€2 more"; the offer past its end date gives neither a discount nor a
// note.
TEST_F(OfferOrdersTest, AQuoteUsesTheSitesCurrencyAndTheDataClock) {
    useSite({{"currency", " € "}});
    setOffers(Json::array({percentOff("ofBig", 10, {{"min_spend_pence", 1000}}),
                           percentOff("ofLast", 20, {{"ends", "2026-11-30"}})}));
    const OfferQuote late = quoteOf(basket());
    EXPECT_EQ(late.notes, QStringList{QStringLiteral("Spend €2 more for 10% off.")});
    EXPECT_EQ(late.foodDiscount, 0);

    // Noon on the end date itself still counts, so the last day is part of the offer: 20% of 800
    // is 160. The date comes from the fixture's clock and not from the machine's.
    clock.setNowMs(QDateTime(QDate(2026, 11, 30), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    const OfferQuote inTime = quoteOf(basket());
    EXPECT_EQ(inTime.foodDiscount, 160);
}

// The earlier order was stored with 07700 900123 and the quote asks with +447700900123. Both must
// come down to the same key, or the returning customer would get the first-order offer.
TEST_F(OfferOrdersTest, AQuoteKnowsTheCustomer) {
    setOffers(Json::array({percentOff("ofNew", 25, {{"first_order", true}})}));
    setLoyalty({{"on", true}, {"reward_points", 100}, {"reward_pence", 300}});
    storeOrder({{"name", "Ann"}, {"phone", "07700 900123"}, {"status", "Done"}});
    storePoints(5, "earn", 250);

    const OfferQuote returning =
        quoteOf(basket(), Offers::keysOf({}, QStringLiteral("+447700900123")), 5, {}, true);
    // Points are spent in whole rewards: 250 points hold two of 100, worth 2 × 300 = 600 pence,
    // which fits in the 800 of the basket. The other 50 stay in the balance.
    EXPECT_EQ(returning.foodDiscount, 0);
    EXPECT_EQ(returning.pointsBalance, 250);
    EXPECT_EQ(returning.pointsUsed, 200);
    EXPECT_EQ(returning.pointsPence, 600);

    const OfferQuote newcomer = quoteOf(basket(), Offers::keysOf({}, QStringLiteral("07700 900456")));
    EXPECT_EQ(newcomer.foodDiscount, 200);
    // Without a customer id there is no balance at all, which is not the same as a balance of 0.
    EXPECT_FALSE(newcomer.pointsBalance);
}

// A quote that took nothing off has no summary, even if a code was entered. The first summary is
// compared as text, so the order of its keys is checked as well as their values.
TEST_F(OfferOrdersTest, TheSummaryKeptWithAnOrder) {
    OfferQuote none;
    none.code = QStringLiteral("NOPE");
    EXPECT_FALSE(Offers::offerSummary(none));

    OfferQuote food;
    food.subtotal = 800;
    food.foodDiscount = 80;
    food.applied = Json::array({{{"id", "ofTen"}, {"title", "10% off"}, {"pence", 80}, {"code", "TEN"}}});
    food.code = QStringLiteral("TEN");
    food.codeAccepted = true;
    EXPECT_EQ(
        platform::dumpJsonQ(*Offers::offerSummary(food)),
        QStringLiteral("{\"offers\":[{\"id\":\"ofTen\",\"title\":\"10% off\",\"pence\":80,\"code\":\"TEN\"}],"
                       "\"food_off_pence\":80,\"delivery_off_pence\":0,\"points_used\":0,\"points_pence\":0,"
                       "\"discount_pence\":80,\"code\":\"TEN\"}"));
    // The code is kept only if it was accepted, so a saved order never names a code that did
    // nothing for it.
    food.codeAccepted = false;
    EXPECT_FALSE(Offers::offerSummary(food)->contains("code"));

    OfferQuote points;
    points.deliveryDiscount = 250;
    points.pointsUsed = 10;
    points.pointsPence = 300;
    const Json byPoints = *Offers::offerSummary(points);
    // 250 off the delivery and 300 by points add up to 550. The offers list is present though
    // empty, so a reader needs no test for a missing key.
    EXPECT_EQ(byPoints["discount_pence"], 550);
    EXPECT_EQ(byPoints["offers"], Json::array());
    EXPECT_FALSE(byPoints.contains("stamps"));

    points.rules.reward = QStringLiteral("stamps");
    // The stamps flag needs both a stamp reward in the rules and points actually spent; the next
    // check takes the spending away and the flag goes with it.
    EXPECT_EQ(Offers::offerSummary(points)->value("stamps", false), true);
    points.pointsUsed = 0;
    points.pointsPence = 0;
    EXPECT_FALSE(Offers::offerSummary(points)->contains("stamps"));
}

// The use row names the customer by every key known for them: the customer id, the phone cut to
// its last nine digits, and the key handed in with the ask. A later order that shares just one of
// these can then be matched. The saved total is in pounds: 800 - 80 pence is 7.2.
TEST_F(OfferOrdersTest, AnOrderIsSavedWithItsOffersAndUses) {
    setOffers(Json::array({percentOff("ofTen", 10)}));
    OfferAsk ask;
    ask.keys = {QStringLiteral("u:mk1")};
    Json fields = basket();
    fields["phone"] = "07700 900123";
    const OfferedOrder saved = addOrder(fields, ask, 5);
    ASSERT_TRUE(saved.added.isNew);
    EXPECT_EQ(saved.quote.foodDiscount, 80);

    const Json row = stored(saved.added.id);
    EXPECT_EQ(row["_offer"], *Offers::offerSummary(saved.quote));
    EXPECT_EQ(row["_customer"], 5);
    EXPECT_EQ(row["total"], 7.2);
    EXPECT_EQ(offerUseRows(), (std::vector<Json>{{{"o", "ofTen"},
                                                  {"r", saved.added.id},
                                                  {"k", Json::array({"c:5", "p:700900123", "u:mk1"})}}}));

    // The same order sent twice is kept once, and its offer is used once.
    const OfferedOrder again = addOrder(fields, ask, 5);
    EXPECT_FALSE(again.added.isNew);
    EXPECT_EQ(again.added.id, saved.added.id);
    EXPECT_EQ(offerUseRows().size(), 1u);
}

// The balance of 250 would cover two rewards, but at 500 pence each they come to 1000, more than
// the basket's 800. So one is spent, 100 points for 500 pence, and the ledger is left at 150.
TEST_F(OfferOrdersTest, PointsSpentOnAnOrderAreRedeemed) {
    setLoyalty({{"on", true}, {"reward_points", 100}, {"reward_pence", 500}});
    storePoints(5, "earn", 250);
    OfferAsk ask;
    ask.usePoints = true;
    const OfferedOrder saved = addOrder(basket(), ask, 5);
    EXPECT_EQ(saved.quote.pointsUsed, 100);
    EXPECT_EQ(stored(saved.added.id)["_offer"]["points_pence"], 500);
    EXPECT_EQ(ledgerBalance(5), 150);
    EXPECT_EQ(pointsRows().back(), (Json{{"c", 5}, {"k", "redeem"}, {"n", -100}, {"o", saved.added.id}}));
}

// A code the customer typed must not be dropped silently: the order is refused with a reason and
// nothing is saved. BIGSPEND needs 2000 pence and the basket has 800, hence £12 more. WELCOME10 is
// valid, but its 10% loses to the 50% offer that needs no code.
TEST_F(OfferOrdersTest, AnEnteredCodeThatGivesNothingRefusesTheOrder) {
    setOffers(Json::array({percentOff("ofCode", 10, {{"code", "WELCOME10"}}),
                           percentOff("ofBig", 15, {{"code", "BIGSPEND"}, {"min_spend_pence", 2000}}),
                           percentOff("ofBetter", 50)}));
    const struct {
        const char* code;
        const char* refusal;
    } cases[] = {
        {"NOPE", "That code isn’t right."},
        {"BIGSPEND", "Spend £12 more for 15% off."},
        {"welcome10", "A better offer is applied instead of your code."},
    };
    for (const auto& c : cases) {
        OfferAsk ask;
        ask.code = QString::fromUtf8(c.code);
        Offers site = offers();
        EXPECT_EQ(offerRefusalOf(site.addOrder(QStringLiteral("orders"), basket(), std::nullopt, ask)),
                  QString::fromUtf8(c.refusal))
            << c.code;
    }
    // Checked after all three refusals: none of them may leave an order or a use row behind.
    EXPECT_TRUE(savedOrders().empty());
    EXPECT_TRUE(offerUseRows().empty());

    // Without the better offer the code is taken; a blank code is no code.
    setOffers(Json::array({percentOff("ofCode", 10, {{"code", "WELCOME10"}})}));
    OfferAsk welcome;
    welcome.code = QStringLiteral(" welcome10 ");
    const OfferedOrder taken = addOrder(basket(), welcome);
    // The code is matched without regard to case or outer spaces, and the order keeps the spelling
    // of the offer, not the one typed.
    EXPECT_EQ(stored(taken.added.id)["_offer"]["code"], "WELCOME10");
    OfferAsk blank;
    blank.code = QStringLiteral("  ");
    Json other = basket();
    // Another name makes this a new order, so the count of two below doesn't depend on how repeats
    // are handled.
    other["name"] = "Bo";
    EXPECT_EQ(addOrder(other, blank).quote.foodDiscount, 0);
    EXPECT_EQ(savedOrders().size(), 2u);
}

// One use is allowed in all. Every guest has a phone of their own, so no per-customer matching can
// be what stops the other nineteen. Those must still be saved, at full price and without an
// _offer.
TEST_F(OfferOrdersTest, TwentyOrdersAtOnceTakeAOneUseOfferOnce) {
    setOffers(Json::array({percentOff("ofOnce", 10, {{"max_uses", 1}})}));
    SlowUseWrites slow(SqliteRowStore::of(*db));
    AppData slowData = dataOver(slow, kOffersSite);
    Offers site(slowData);
    std::vector<QCoro::Task<OfferedOrder>> tasks;
    std::vector<std::string> phones;
    for (int i = 0; i < 20; ++i)
        phones.push_back("07700 9001" + std::to_string(10 + i));
    for (int i = 0; i < 20; ++i)
        tasks.push_back(site.addOrder(QStringLiteral("orders"), ownOrder(i, phones[size_t(i)].c_str()),
                                      std::nullopt, OfferAsk{}));
    const std::vector<OfferedOrder> done = runTask(awaitAll(std::move(tasks)), std::chrono::seconds(60));

    const auto discounted = std::count_if(
        done.begin(), done.end(), [](const OfferedOrder& order) { return order.quote.foodDiscount > 0; });
    EXPECT_EQ(discounted, 1);
    EXPECT_EQ(offerUseRows().size(), 1u);
    const std::vector<Json> saved = savedOrders();
    EXPECT_EQ(saved.size(), 20u);
    EXPECT_EQ(
        std::count_if(saved.begin(), saved.end(), [](const Json& order) { return order.contains("_offer"); }),
        1);
}

// The limit is per customer and guests have no customer id, so the phone alone tells them apart. i
// / 5 gives orders 0 to 4 the first phone, 5 to 9 the second and so on: four customers with five
// orders each, and so four uses.
TEST_F(OfferOrdersTest, TwentyOrdersAtOnceTakeAPerCustomerOfferOncePerCustomer) {
    setOffers(Json::array({percentOff("ofEach", 10, {{"per_customer", 1}})}));
    SlowUseWrites slow(SqliteRowStore::of(*db));
    AppData slowData = dataOver(slow, kOffersSite);
    Offers site(slowData);
    const char* const phones[] = {"07700 900001", "07700 900002", "07700 900003", "07700 900004"};
    std::vector<QCoro::Task<OfferedOrder>> tasks;
    for (int i = 0; i < 20; ++i)
        tasks.push_back(
            site.addOrder(QStringLiteral("orders"), ownOrder(i, phones[i / 5]), std::nullopt, OfferAsk{}));
    const std::vector<OfferedOrder> done = runTask(awaitAll(std::move(tasks)), std::chrono::seconds(60));

    std::map<std::string, int> discountedBy;
    for (const Json& order : savedOrders())
        if (order.contains("_offer"))
            ++discountedBy[order["phone"].get<std::string>()];
    EXPECT_EQ(discountedBy,
              (std::map<std::string, int>{
                  {"07700 900001", 1}, {"07700 900002", 1}, {"07700 900003", 1}, {"07700 900004", 1}}));
    EXPECT_EQ(offerUseRows().size(), 4u);
    EXPECT_EQ(savedOrders().size(), 20u);
    EXPECT_EQ(
        std::count_if(done.begin(), done.end(), [](const OfferedOrder& order) { return order.added.isNew; }),
        20);
}

// Bad settings or rows may cost a discount but must not stop an order. In the first case the offer
// of an unknown kind is skipped and the good one still gives 80. That case has to come first: its
// offer is for a first order, and each round saves an order with the same phone.
TEST_F(OfferOrdersTest, DamagedOffersOrLedgerRowsNeverFailAnOrder) {
    const struct {
        const char* name;
        const char* offers;
        const char* loyalty;
        qint64 discount;
    } cases[] = {
        {"one bad offer among good",
         "[{\"id\":\"ofBad\",\"kind\":\"lots\"},{\"id\":\"ofTen\",\"kind\":\"percent\","
         "\"value\":10,\"first_order\":true}]",
         nullptr, 80},
        {"offers not JSON", "the owner's note about offers", nullptr, 0},
        {"offers not a list", "{\"id\":\"ofTen\"}", nullptr, 0},
        {"loyalty not JSON", "[]", "points galore", 0},
    };
    // These rows stay in place for all the cases. They name the offer or the customer but can't be
    // parsed, so reading the uses and the ledger has to step over them.
    storeRawText(QStringLiteral("_offer_uses"), QStringLiteral("{\"o\":\"ofTen\", a sentence"));
    storeRawText(QStringLiteral("_offer_uses"), QStringLiteral("The owner gave ofTen to a friend"));
    storeRawText(QStringLiteral("_points"), QStringLiteral("{\"c\":5, a sentence"));
    storeRawText(QStringLiteral("_points"), QStringLiteral("Five points for Ann"));
    int n = 0;
    for (const auto& c : cases) {
        db->setSetting(offers().offersKey(), QString::fromUtf8(c.offers));
        if (c.loyalty)
            db->setSetting(offers().loyaltyKey(), QString::fromUtf8(c.loyalty));
        OfferAsk ask;
        ask.usePoints = true;
        // Each a new order, not a repeat of the one before.
        Json fields = basket();
        fields["items"] = linesOf({{coffee, 2}, {cake, ++n}});
        fields["phone"] = "07700 900123";
        const OfferedOrder saved = addOrder(fields, ask, 5);
        EXPECT_TRUE(saved.added.isNew) << c.name;
        EXPECT_EQ(saved.quote.foodDiscount, c.discount) << c.name;
    }
}

TEST_F(OfferOrdersTest, AnOrderSavedFromInsideTheQueueDoesNotWaitForItself) {
    setOffers(Json::array({percentOff("ofTen", 10)}));
    Offers site = offers();
    const Json fields = basket();
    // The hold shows addOrder that its caller already has the queue. Without it the order would
    // wait for a turn that comes only after the caller ends, and the caller is waiting for the
    // order. The coroutine reads site and fields from the closure, so the closure must live until
    // the task is done.
    auto inside = [&site, fields](const LockHold& hold) -> QCoro::Task<OfferedOrder> {
        QString table = QStringLiteral("orders");
        OfferAsk ask;
        AddOptions options;
        co_return co_await site.addOrder(std::move(table), fields, std::nullopt, std::move(ask),
                                         std::move(options), &hold);
    };
    const OfferedOrder saved = runTask(site.inQueue(inside));
    EXPECT_TRUE(saved.added.isNew);
    EXPECT_EQ(offerUseRows().size(), 1u);
}

} // namespace
} // namespace harlune::testing::offer_orders_test
