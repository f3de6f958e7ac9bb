/*
 * Checks how offer uses are recorded, how a shopper's past orders and uses are counted, and how a
 * points balance is kept and expires. Rows are put into a test database, tasks of an Offers object
 * are run to their end, and both the returned values and the rows left behind are compared.
 * Customers are matched by prefixed keys: c: for an account, e: for an e-mail, p: for the last
 * nine digits of a phone and u: for a market user. The clock is set by hand, so the age of a row
 * is exact. Special row stores laid over the same database bring out overlapping calls and count
 * reads.
 */
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/offers/tests/offers_fixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <map>

namespace harlune::testing::offer_uses_test {
namespace {

using platform::testing::runTask;

// Typed as 64 bits because it is multiplied below: 400 days are 34,560,000,000 ms, more than a
// 32-bit integer holds. It is a flat 24 hours, so the test about local clock changes builds its
// times from dates instead.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Counts the queries that reach each table, so a test can show which tables a step reads.
class CountingRowStore : public RowStore {
public:
    // The inner store is only referred to, so it has to outlive this one.
    explicit CountingRowStore(RowStore& inner)
        : _inner(inner) {}

    // Public so that a test can clear it between cases. Looking up a table that was not read gives
    // 0.
    std::map<QString, int> queries;

    // The methods are not coroutines themselves: they hand back the inner store's task, so the
    // wrapper adds no suspension of its own.
    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        return _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        // Counted before the query is moved into the inner call, since the table name is read from
        // it. A query bound to no table is counted under "(any)".
        ++queries[query.table.value_or(QStringLiteral("(any)"))];
        return _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        // Counting rows reads the table too, so it goes into the same tally as a query.
        ++queries[table.value_or(QStringLiteral("(any)"))];
        return _inner.count(appId, std::move(table), std::move(filter));
    }
    // Passed on without being counted, like the writes. A test that relies on the tally sees only
    // query and count.
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        return _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        return _inner.update(appId, id, std::move(data), std::move(options));
    }
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        return _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        return _inner.remove(appId, std::move(table), id);
    }
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        return _inner.runTransaction(std::move(action));
    }

private:
    RowStore& _inner;
};

// The texts are decoded as UTF-8, because some keys hold accented letters.
CustomerKeys keys(std::initializer_list<const char*> texts) {
    CustomerKeys set;
    for (const char* text : texts)
        set.insert(QString::fromUtf8(text));
    return set;
}

// A stored offer as the owner's page saves it: the map gets the id and the fields given.
Json offerMap(const char* id, Json fields) {
    Json map{{"id", id}, {"kind", "percent"}, {"value", 10}};
    // An argument written as {} arrives as null, not as an empty object, and update() throws on
    // null. Skipping it leaves the plain 10 percent offer.
    if (fields.is_object())
        map.update(fields);
    return map;
}

// The times are 0 because these tests do not look at them. The id is passed as an argument too,
// since the parser takes it from there.
Offer offerOf(const char* id, const Json& fields) {
    return Offer::parse(offerMap(id, fields), 0, QString::fromLatin1(id), 0);
}

// QCoro tasks start running when they are created, so both are already under way when this is
// entered. Awaiting them one after the other only waits for both to end and does not put them in
// sequence.
template <typename T>
QCoro::Task<void> awaitBoth(QCoro::Task<T> first, QCoro::Task<T> second) {
    co_await std::move(first);
    co_await std::move(second);
}

// Adds damaged rows, shopper lookups and raw reads of the tables to the shared fixture.
class OfferUsesTest : public OffersTest {
protected:
    // A row edited by hand into any text, made at `createdAt` when given.
    qint64 storeRaw(const char* table, const QString& text, qint64 createdAt = 0) {
        // The row takes its time from the clock, so the clock is moved for the one insert and then
        // put back. Otherwise everything the test does afterwards would happen in the past.
        const qint64 now = clock.nowMs();
        // 0 stands for "not given", and the row is then made at the current time.
        if (createdAt)
            clock.setNowMs(createdAt);
        const qint64 id = storeRawText(QString::fromLatin1(table), text);
        clock.setNowMs(now);
        return id;
    }
    // The site is taken by value and stays alive until runTask has finished the task, so a
    // temporary Offers may be passed.
    Shopper shopperOf(Offers site, CustomerKeys of, std::vector<Offer> list,
                      std::optional<qint64> customer = {}) {
        return runTask(site.shopper(std::move(of), customer, std::move(list), site.loadLoyalty()));
    }
    // The raw text of every use row, in id order.
    QStringList useTexts() {
        // Reads the database directly, so rows that are not valid JSON are listed as well and
        // their number can be checked.
        QStringList texts;
        for (const DbRow& row :
             db->select(QStringLiteral("SELECT data FROM app_rows WHERE tbl = '_offer_uses' ORDER BY id")))
            texts.append(row.text(QStringLiteral("data")));
        return texts;
    }
    std::vector<Json> entriesOf(const char* kind) {
        std::vector<Json> found;
        // The check for an object has to come first, because value() throws on anything else and
        // the table may hold damaged rows.
        for (const Json& entry : pointsRows())
            if (entry.is_object() && entry.value("k", std::string()) == kind)
                found.push_back(entry);
        return found;
    }
};

// The keys decide whether two orders belong to the same customer, so different spellings of one
// contact have to give the same key.
TEST_F(OfferUsesTest, KeysOfContactDetails) {
    // A phone is stripped to its digits and the last nine are kept: 07700 900123 gives 07700900123
    // and +44 7700 900123 gives 447700900123, and both end in 700900123. With eight digits there
    // is no key at all, as a short number could match strangers. A text without an at sign gives
    // no e-mail key, and an empty market user gives none either.
    const struct {
        const char* name;
        std::optional<QString> email;
        std::optional<QString> phone;
        std::optional<qint64> customer;
        std::optional<QString> market;
        CustomerKeys expected;
    } cases[] = {
        {"UK mobile", {}, QStringLiteral("07700 900123"), {}, {}, keys({"p:700900123"})},
        {"international form", {}, QStringLiteral("+44 7700 900123"), {}, {}, keys({"p:700900123"})},
        {"nine digits exactly", {}, QStringLiteral("(700) 900-123"), {}, {}, keys({"p:700900123"})},
        {"eight digits", {}, QStringLiteral("7700 9001"), {}, {}, keys({})},
        {"e-mail trimmed, lower case",
         QStringLiteral("  Ann.Lee@Example.COM \t"),
         {},
         {},
         {},
         keys({"e:ann.lee@example.com"})},
        {"no at sign", QStringLiteral("ann.example.com"), {}, {}, {}, keys({})},
        {"account and market user", {}, {}, 42, QStringLiteral("mu-7"), keys({"c:42", "u:mu-7"})},
        {"empty market user", {}, {}, {}, QString(), keys({})},
        {"everything", QStringLiteral("a@b.co"), QStringLiteral("07700900123"), 3, QStringLiteral("m"),
         keys({"c:3", "e:a@b.co", "p:700900123", "u:m"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Offers::keysOf(c.email, c.phone, c.customer, c.market), c.expected) << c.name;
}

// Gathers keys from all the places where an order can name its customer, so one order may give
// several, even two of the same kind.
TEST_F(OfferUsesTest, CustomerKeysOfAnOrder) {
    // A phone may be stored as a number, but an account id has to be one: "7" as text is ignored.
    // The sender needs its lower-case prefix and its bar, with the phone before the bar or the
    // e-mail after it. The row ending in a line break matters if a pattern is used, because an end
    // anchor can match just before a final line break and let it through.
    const struct {
        const char* name;
        Json order;
        CustomerKeys expected;
    } cases[] = {
        {"fields, account and market user",
         {{"phone", "07700 900123"},
          {"email", " Ann@Example.com"},
          {"_customer", 7},
          {"_market", {{"user", "mk1"}}}},
         keys({"c:7", "e:ann@example.com", "p:700900123", "u:mk1"})},
        {"phone taken as text", {{"phone", 7700900123LL}}, keys({"p:700900123"})},
        {"an account id as text is none", {{"_customer", "7"}, {"_market", {{"user", 5}}}}, keys({})},
        {"sender by phone", {{"_sender", "phone:447700900123|"}}, keys({"p:700900123"})},
        {"sender with an e-mail", {{"_sender", "assistant:|Bob@Shop.co.uk"}}, keys({"e:bob@shop.co.uk"})},
        {"sender and the order's phone",
         {{"phone", "07700 900999"}, {"_sender", "phone:447700900123|x"}},
         keys({"p:700900123", "p:700900999"})},
        {"sender without the bar", {{"_sender", "phone:447700900123"}}, keys({})},
        {"sender with a capital", {{"_sender", "Phone:447700900123|"}}, keys({})},
        {"sender ending in a line break", {{"_sender", "phone:447700900123|a@b.co\n"}}, keys({})},
        {"nothing", Json::object(), keys({})},
        {"not an object", Json("a sentence"), keys({})},
    };
    // The last two rows also show that an empty or non-object order gives an empty set and no
    // exception.
    for (const auto& c : cases)
        EXPECT_EQ(Offers::customerKeys(orders, c.order), c.expected) << c.name;
}

// Recording the same order twice has to leave the same rows as recording it once, so a repeated
// call does no harm.
TEST_F(OfferUsesTest, RecordUseWritesEachOfferOnceAndRedeemsOnce) {
    // Two entries can be recorded, ofA and ofB. The bare text and the entry without an id are
    // skipped and do not spoil the rest.
    const Json summary{
        {"offers",
         Json::array({{{"id", "ofA"}, {"pence", 100}}, {{"id", "ofB"}}, "junk", {{"title", "no id"}}})},
        {"points_used", 100}};
    const qint64 order = storeOrder({{"name", "Ann"}}, {.customer = 3, .offer = summary});
    // A use of another order whose id starts with this one's digits is no use of this order.
    storeUse(QStringLiteral("ofA"), order * 10 + 1);
    Offers site = offers();
    const CustomerKeys given = keys({"c:3", "p:700900123"});

    runTask(site.recordUse(orders, order, given, std::nullopt));
    const QString id = QString::number(order);
    // Skips the other order's use, which was stored first.
    const QStringList written = useTexts().mid(1);
    // The exact text is compared, so the order of the keys in a stored use is fixed here too.
    EXPECT_EQ(written, (QStringList{"{\"o\":\"ofA\",\"r\":" + id + ",\"k\":[\"c:3\",\"p:700900123\"]}",
                                    "{\"o\":\"ofB\",\"r\":" + id + ",\"k\":[\"c:3\",\"p:700900123\"]}"}));
    const std::vector<Json> redeemed = entriesOf("redeem");
    ASSERT_EQ(redeemed.size(), 1u);
    // The customer is the order's own account, as no other was passed in, and the 100 points spent
    // are written as a negative entry.
    EXPECT_EQ(redeemed[0], (Json{{"c", 3}, {"k", "redeem"}, {"n", -100}, {"o", order}}));

    runTask(site.recordUse(orders, order, given, std::nullopt));
    // Still three: the other order's use and the two from the first call.
    EXPECT_EQ(useTexts().size(), 3);
    EXPECT_EQ(entriesOf("redeem").size(), 1u);
}

// Uses and points are separate: an offer use is written without a known customer, but a points
// entry needs both a customer and points above 0.
TEST_F(OfferUsesTest, RecordUsePointsNeedACustomerAndPointsSpent) {
    const Json used{{"offers", Json::array({{{"id", "ofA"}}})}, {"points_used", 50}};
    const Json none{{"offers", Json::array({{{"id", "ofA"}}})}, {"points_used", 0}};
    const qint64 anonymous = storeOrder({{"name", "Ann"}}, {.offer = used});
    // The order holds no account. The customer 9 passed to recordUse below fills the gap, so this
    // is the one order that gives a redeem entry.
    const qint64 given = storeOrder({{"name", "Bo"}}, {.offer = used});
    const qint64 noPoints = storeOrder({{"name", "Cy"}}, {.customer = 4, .offer = none});
    const qint64 plain = storeOrder({{"name", "Di"}}, {.customer = 4});
    Offers site = offers();
    runTask(site.recordUse(orders, anonymous, {}, std::nullopt));
    runTask(site.recordUse(orders, given, {}, 9));
    runTask(site.recordUse(orders, noPoints, {}, std::nullopt));
    runTask(site.recordUse(orders, plain, {}, std::nullopt));
    // An order that does not exist is passed over without an exception and without a row.
    runTask(site.recordUse(orders, 999999, {}, 9)); // no such order

    // One use each from the first three orders. The plain order carries no offers and adds none.
    EXPECT_EQ(offerUseRows().size(), 3u);
    const std::vector<Json> redeemed = entriesOf("redeem");
    ASSERT_EQ(redeemed.size(), 1u);
    EXPECT_EQ(redeemed[0], (Json{{"c", 9}, {"k", "redeem"}, {"n", -50}, {"o", given}}));
}

// Rows can be edited by hand into any text, so recording has to get past them without throwing or
// guessing.
TEST_F(OfferUsesTest, RecordUseSurvivesDamagedRows) {
    // Both parts of the summary have the wrong type: the offers are not a list and the points are
    // not a number. Neither is recorded.
    const qint64 order = storeOrder(
        {{"name", "Ann"}}, {.customer = 3, .offer = {{"offers", "not a list"}, {"points_used", "lots"}}});
    storeRaw("_offer_uses", QStringLiteral("the use of order %1, written by hand").arg(order));
    storeRaw("_offer_uses", QStringLiteral("{\"o\":\"ofA\",\"r\":%1, broken").arg(order));
    storeRaw("_points", QStringLiteral("{\"c\":3, a sentence"));
    const qint64 damaged = storeRaw("orders", QStringLiteral("An order the owner typed over"));
    Offers site = offers();
    runTask(site.recordUse(orders, order, keys({"c:3"}), std::nullopt));
    runTask(site.recordUse(orders, damaged, keys({"c:3"}), 3));
    // Only the two hand-written rows are there, so neither call added one.
    EXPECT_EQ(useTexts().size(), 2);
    EXPECT_TRUE(entriesOf("redeem").empty());

    // A broken row that only looks like a use of the order does not stop the real uses.
    const qint64 second =
        storeOrder({{"name", "Bo"}}, {.offer = {{"offers", Json::array({{{"id", "ofB"}}})}}});
    // Starts exactly like a real use of this order and breaks off later. Finding that text is not
    // enough to call the offer recorded: the row also has to parse.
    storeRaw("_offer_uses", QStringLiteral("{\"o\":\"ofB\",\"r\":%1, broken").arg(second));
    runTask(site.recordUse(orders, second, {}, std::nullopt));
    // With no keys for the customer the use is still written, with an empty list.
    EXPECT_EQ(useTexts().last(), QStringLiteral("{\"o\":\"ofB\",\"r\":%1,\"k\":[]}").arg(second));
}

// Looking for earlier uses and writing new ones has to be one step that a second call cannot
// enter. Otherwise both calls find nothing and each writes a use and a redeem entry.
TEST_F(OfferUsesTest, TwoRecordsOfOneOrderAtOnceWriteOnce) {
    const qint64 order = storeOrder(
        {{"name", "Ann"}},
        {.customer = 3, .offer = {{"offers", Json::array({{{"id", "ofA"}}})}, {"points_used", 100}}});
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData slowData = dataOver(slow, kOffersSite);
    // Both calls go through the same Offers object over the same store.
    Offers site(slowData);
    runTask(awaitBoth(site.recordUse(orders, order, {}, std::nullopt),
                      site.recordUse(orders, order, {}, std::nullopt)));
    EXPECT_EQ(offerUseRows().size(), 1u);
    EXPECT_EQ(entriesOf("redeem").size(), 1u);
}

// Ids may contain characters that a LIKE pattern reads as wildcards, and LIKE also ignores the
// case of ASCII letters, so the rows found have to be compared with the id itself.
TEST_F(OfferUsesTest, UsesOfAnOfferAreItsOwnOnly) {
    storeUse(QStringLiteral("ofA"), 1, Json::array({"p:1"}));
    storeUse(QStringLiteral("ofAB"), 2);
    storeUse(QStringLiteral("OFA"), 3); // LIKE ignores case; the id does not
    // Unescaped, the pattern of_1 would match ofx1 as well, because the underscore stands for any
    // one character, and of% would match every id that starts with "of".
    storeUse(QStringLiteral("of_1"), 4);
    storeUse(QStringLiteral("ofx1"), 5);
    storeUse(QStringLiteral("of%"), 6);
    // The two damaged rows mention ofA but do not parse, so they are left out of its uses.
    storeRaw("_offer_uses", QStringLiteral("{\"o\":\"ofA\", the rest lost"));
    storeRaw("_offer_uses", QStringLiteral("a sentence about ofA"));
    storeUse(QStringLiteral("ofA"), 7);
    Offers site = offers();

    // Gives the orders in the sequence they came back, so the expectations fix that sequence too.
    const auto ordersOf = [&](const char* id) {
        std::vector<qint64> found;
        for (const Json& use : runTask(site.usesOf(QString::fromLatin1(id))))
            found.push_back(use["r"].get<qint64>());
        return found;
    };
    EXPECT_EQ(ordersOf("ofA"), (std::vector<qint64>{1, 7}));
    EXPECT_EQ(ordersOf("of_1"), (std::vector<qint64>{4}));
    EXPECT_EQ(ordersOf("of%"), (std::vector<qint64>{6}));
    EXPECT_EQ(ordersOf("ofZ"), (std::vector<qint64>{}));
    EXPECT_EQ(runTask(site.usesOf(QStringLiteral("ofA"))).front(),
              (Json{{"o", "ofA"}, {"r", 1}, {"k", Json::array({"p:1"})}}));
}

// Each of the first three orders is found through a different key, the rest are near misses or
// orders that do not count.
TEST_F(OfferUsesTest, ShopperCountsTheCustomersLiveOrders) {
    // The oldest order lies 30 days back and the others follow it by whole days, so the last
    // counted one can be told by its time.
    const qint64 day = clock.nowMs() - 30 * kDayMs;
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"phone", "07700 900123"}, {"status", "Done"}}, 1, day);
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"email", "ANN@x.com"}}, 1, day + 5 * kDayMs);
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"_customer", 8}}, 1, day + 6 * kDayMs);
    // Not counted: cancelled, refused or unpaid ones, someone else's, and a row that is no order.
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"phone", "07700900123"}, {"status", "Cancelled"}}, 1,
          day + 7 * kDayMs);
    store(QStringLiteral("orders"), {{"phone", "07700900123"}, {"_accept", {{"state", "declined"}}}}, 1,
          day + 8 * kDayMs);
    store(QStringLiteral("orders"), {{"phone", "07700900123"}, {"_pay", {{"state", "awaiting"}}}}, 1,
          day + 9 * kDayMs);
    store(QStringLiteral("orders"), {{"phone", "07700 900124"}, {"_customer", 81}}, 1, day + 10 * kDayMs);
    store(QStringLiteral("orders"), {{"email", "ann@x.com.au"}, {"_customer", 18}}, 1, day + 11 * kDayMs);
    store(QStringLiteral("orders"), {{"phone", "07700900123"}, {"_deleted", "2026-11-30"}}, 1,
          day + 12 * kDayMs);
    storeRaw("orders",
             QStringLiteral("{\"name\":\"Ann\",\"phone\":\"07700 900123\" and then the owner typed"),
             day + 12 * kDayMs);
    // A first-order offer has to be in the list, because the order history is not read without an
    // offer that depends on it.
    const std::vector<Offer> firstOrder{offerOf("ofF", {{"first_order", true}})};

    const Shopper ann = shopperOf(offers(), keys({"p:700900123", "e:ann@x.com", "c:8"}), firstOrder);
    EXPECT_EQ(ann.orders, 3);
    // The latest order that counts, at day 6. Later rows exist up to day 12, but none of them may
    // move this.
    EXPECT_EQ(ann.lastOrder, day + 6 * kDayMs);
    // The key c:8 is not enough for a balance. Points need the customer argument, which is not
    // given here.
    EXPECT_FALSE(ann.points);

    const Shopper byPhone = shopperOf(offers(), keys({"p:700900123"}), firstOrder);
    EXPECT_EQ(byPhone.orders, 1);
    EXPECT_EQ(byPhone.lastOrder, day);

    const Shopper stranger = shopperOf(offers(), keys({"p:111111111"}), firstOrder);
    EXPECT_EQ(stranger.orders, 0);
    // No order leaves the time empty, so it cannot be mistaken for an order at time 0.
    EXPECT_FALSE(stranger.lastOrder);
}

// Keys are in a tidied form and stored orders are not, so matching has to bridge spaces, case,
// punctuation and JSON escapes.
TEST_F(OfferUsesTest, ShopperMatchesEachKindOfKeyInStoredOrders) {
    // Each order is found by exactly one of the keys, written the way such orders are stored.
    store(QStringLiteral("orders"), {{"name", "A"}, {"_customer", 12}});
    store(QStringLiteral("orders"), {{"name", "B"}, {"phone", "+44 (0) 7700-900-555"}});
    store(QStringLiteral("orders"), {{"name", "C"}, {"email", "  Zoë.Quote\"s@Example.COM "}});
    store(QStringLiteral("orders"), {{"name", "D"}, {"_market", {{"user", "mkt\"42"}}}});
    store(QStringLiteral("orders"), {{"name", "E"}, {"_sender", "phone:447700900777|"}});
    store(QStringLiteral("orders"), {{"name", "F"}, {"_sender", "assistant:|Sam@Shop.com"}});
    // Written by hand with a space and no comma after the number, so a search that expects the
    // tight form of generated JSON would miss it.
    storeRaw("orders", QStringLiteral("{\"name\":\"G\",\"_customer\": 13 }"));
    // SQLite's own case folding covers ASCII letters only, so É against é does not match there by
    // default.
    store(QStringLiteral("orders"), {{"name", "H"}, {"email", "ÉLODIE@Shop.fr"}});
    const std::vector<Offer> lapsed{offerOf("ofL", {{"lapsed_days", 10}})};
    const struct {
        const char* key;
        qint64 orders;
    } cases[] = {{"c:12", 1},
                 {"c:1", 0},
                 {"c:13", 1},
                 {"p:700900555", 1},
                 {"p:700900777", 1},
                 {"p:900555", 0},
                 {"e:zoë.quote\"s@example.com", 1},
                 {"u:mkt\"42", 1},
                 {"u:mkt", 0},
                 {"e:sam@shop.com", 1},
                 {"e:am@shop.com", 0},
                 {"e:élodie@shop.fr", 1},
                 {"x:someone", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(shopperOf(offers(), keys({c.key}), lapsed).orders, c.orders) << c.key;
}

// Reading the order history costs a query, so it is done only when an offer in the list needs it
// and there is a key to search by.
TEST_F(OfferUsesTest, OrdersAreReadOnlyForFirstOrderOrLapsedOffers) {
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"phone", "07700 900123"}});
    // Lies over the same database as the fixture, so the order stored above is seen through it.
    CountingRowStore counting(SqliteRowStore::of(*db));
    AppData countedData = dataOver(counting, kOffersSite);
    const CustomerKeys ann = keys({"p:700900123"});
    const struct {
        const char* name;
        std::vector<Offer> offers;
        CustomerKeys keys;
        // How often the orders table is read for the whole lookup: once at most, however many
        // offers there are.
        int reads;
        qint64 orders;
    } cases[] = {
        {"plain offers", {offerOf("ofP", {}), offerOf("ofM", {{"max_uses", 5}})}, ann, 0, 0},
        {"no offers", {}, ann, 0, 0},
        {"first order", {offerOf("ofP", {}), offerOf("ofF", {{"first_order", true}})}, ann, 1, 1},
        {"lapsed", {offerOf("ofL", {{"lapsed_days", 30}})}, ann, 1, 1},
        {"no keys", {offerOf("ofF", {{"first_order", true}})}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        // The tally runs on across lookups, so each case starts it from nothing.
        counting.queries.clear();
        const Shopper found = shopperOf(Offers(countedData), c.keys, c.offers);
        EXPECT_EQ(counting.queries[QStringLiteral("orders")], c.reads) << c.name;
        EXPECT_EQ(found.orders, c.orders) << c.name;
    }

    // A site without an orders table counts no orders.
    const char* noOrders = R"({"name": "Notes", "tables": [{"id": "notes", "title": "Notes", "fields": [
        {"id": "text", "label": "Text", "type": "text"}]}]})";
    AppData notes = dataOf(noOrders);
    EXPECT_EQ(shopperOf(Offers(notes), ann, {offerOf("ofF", {{"first_order", true}})}).orders, 0);
}

// A use counts towards a limit only while its order does, so a cancelled or refunded order gives
// its use back.
TEST_F(OfferUsesTest, ShopperCountsOnlyUsesOfOrdersThatStillCount) {
    const qint64 mine = storeOrder({{"name", "Ann"}, {"phone", "07700 900123"}});
    const qint64 theirs = storeOrder({{"name", "Bo"}});
    const qint64 cancelled = storeOrder({{"name", "Cy"}, {"status", "Cancelled"}});
    const qint64 refunded = storeOrder({{"name", "Di"}}, {.pay = {{"state", "refunded"}}});
    // The order row exists but no longer parses. Its use still counts for everyone, unlike the use
    // whose order is gone.
    const qint64 typedOver = storeRaw("orders", QStringLiteral("a sentence in place of an order"));
    const qint64 deleted = storeOrder({{"name", "Ed"}, {"_deleted", "2026-11-30"}});
    const Json ann = Json::array({"p:700900123"});
    storeUse(QStringLiteral("ofM"), mine, ann);
    storeUse(QStringLiteral("ofM"), theirs, Json::array({"p:111111111"}));
    storeUse(QStringLiteral("ofM"), cancelled, ann);
    storeUse(QStringLiteral("ofM"), refunded, ann);
    storeUse(QStringLiteral("ofM"), 987654, ann); // the order is gone
    storeUse(QStringLiteral("ofM"), typedOver, Json::array({"p:111111111"}));
    storeUse(QStringLiteral("ofM"), deleted, ann);
    // A use can be out of play itself: these two rows belong to a good order but are marked as
    // deleted, by either of two keys.
    store(QStringLiteral("_offer_uses"), {{"o", "ofM"}, {"r", mine}, {"k", ann}, {"_deleted", "2026-11-30"}});
    store(QStringLiteral("_offer_uses"), {{"o", "ofM"}, {"r", mine}, {"k", ann}, {"d", true}});
    store(QStringLiteral("_offer_uses"), {{"o", "ofM"}, {"k", ann}});                   // no order
    store(QStringLiteral("_offer_uses"), {{"o", "ofM"}, {"r", "walk-in"}, {"k", ann}}); // not an id: counts
    storeRaw("_offer_uses", QStringLiteral("{\"o\":\"ofM\",\"r\":%1 and some words").arg(mine));
    storeUse(QStringLiteral("ofC"), mine, ann);
    storeUse(QStringLiteral("ofN"), mine, ann); // an offer without limits: its uses are not read

    // Only the first two offers have a limit. The third has a stored use as well, which must not
    // show up in the counts.
    const std::vector<Offer> list{offerOf("ofM", {{"max_uses", 10}}), offerOf("ofC", {{"per_customer", 2}}),
                                  offerOf("ofN", {})};
    const Shopper found = shopperOf(offers(), keys({"p:700900123"}), list);
    // For ofM the four are the uses of mine, theirs and the typed-over order, and the "walk-in"
    // one.
    EXPECT_EQ(found.usesByEveryone, (std::map<QString, qint64>{{"ofM", 4}, {"ofC", 1}}));
    // Two of those four carry this customer's key: the use of mine and the walk-in. The other two
    // have a different phone.
    EXPECT_EQ(found.usesByCustomer, (std::map<QString, qint64>{{"ofM", 2}, {"ofC", 1}}));

    // Without keys the totals stay the same, as a limit for everyone does not depend on who asks.
    const Shopper nobody = shopperOf(offers(), {}, list);
    EXPECT_EQ(nobody.usesByEveryone, found.usesByEveryone);
    EXPECT_TRUE(nobody.usesByCustomer.empty());
}

// The ledger may add up to less than zero, but a shopper is shown 0: for customer 6 the sum is 10
// - 30 = -20.
TEST_F(OfferUsesTest, ShopperPointsNeedAnAccountAndNeverGoBelowZero) {
    storePoints(5, "earn", 40);
    storePoints(6, "earn", 10);
    storePoints(6, "redeem", -30);
    storePoints(56, "earn", 1000); // another customer whose id starts with 5
    EXPECT_EQ(shopperOf(offers(), {}, {}, 5).points, 40);
    EXPECT_EQ(shopperOf(offers(), {}, {}, 6).points, 0);
    // Knowing the account key is not the same as being that customer, so no points are given.
    EXPECT_FALSE(shopperOf(offers(), keys({"c:5"}), {}).points);
}

// Expiry is counted in calendar months from the last active entry, and reading the balance is what
// writes it into the ledger.
TEST_F(OfferUsesTest, ABalanceLapsesAfterTheRulesMonths) {
    LondonZone london;
    // Builds the time on the local clock, so what a date means in milliseconds depends on the zone
    // in force.
    const auto at = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
    };
    // The rows come in pairs just before and just after the limit. February 2026 has 28 days, so
    // 31 January plus a month is day 31 of February, which is 3 March at 10:00. On 29 March 2026
    // the clocks in London go forward, so 9:00 that day is one hour less after 29 January 9:00
    // than 59 full days.
    const struct {
        const char* name;
        qint64 expiryMonths;
        qint64 activeAt;
        const char* lastKind;
        qint64 now;
        qint64 balance;
    } cases[] = {
        {"13 months idle", 12, at(2025, 11, 1, 12, 0), "earn", at(2026, 12, 1, 12, 0), 0},
        {"11 months idle", 12, at(2026, 1, 1, 12, 0), "earn", at(2026, 12, 1, 12, 0), 120},
        {"to the minute, not yet", 12, at(2025, 12, 1, 12, 0), "redeem", at(2026, 12, 1, 11, 59), 120},
        {"a minute past", 12, at(2025, 12, 1, 12, 0), "adjust", at(2026, 12, 1, 12, 1), 0},
        {"never with 0 months", 0, at(2015, 1, 1, 12, 0), "earn", at(2026, 12, 1, 12, 0), 120},
        // 31 January and a month runs on to 3 March, not back to 28 February.
        {"31 Jan + 1, 2 Mar", 1, at(2026, 1, 31, 10, 0), "earn", at(2026, 3, 2, 23, 0), 120},
        {"31 Jan + 1, 3 Mar early", 1, at(2026, 1, 31, 10, 0), "earn", at(2026, 3, 3, 9, 59), 120},
        {"31 Jan + 1, 3 Mar late", 1, at(2026, 1, 31, 10, 0), "earn", at(2026, 3, 3, 10, 1), 0},
        // On the local clock: 9:00 in winter and two months is 9:00 summer time, not an hour later.
        {"across the clock change", 2, at(2026, 1, 29, 9, 0), "earn", at(2026, 3, 29, 8, 59), 120},
        {"after the clock change", 2, at(2026, 1, 29, 9, 0), "earn", at(2026, 3, 29, 9, 1), 0},
    };
    qint64 customer = 100;
    for (const auto& c : cases) {
        // Each case gets its own customer, so their ledgers do not mix. The first one is 101,
        // which the check at the end relies on.
        ++customer;
        setLoyalty({{"on", true}, {"expiry_months", c.expiryMonths}});
        // The first entry is a day older than the one that matters. Were the age taken from it,
        // the cases just before the limit would lapse too early.
        clock.setNowMs(c.activeAt - kDayMs);
        storePoints(customer, "earn", 100);
        clock.setNowMs(c.activeAt);
        // The amount is 20 whatever the kind, so the sum is 120 in every case and only the kind
        // and the time matter.
        storePoints(customer, c.lastKind, 20);
        clock.setNowMs(c.now);
        Offers site = offers();
        EXPECT_EQ(runTask(site.balance(customer)), c.balance) << c.name;
        // The expiry is not just shown but stored: the ledger itself adds up to the same number.
        EXPECT_EQ(ledgerBalance(customer), c.balance) << c.name;
        // A second reading finds the entry already made and must not take the points off again.
        EXPECT_EQ(runTask(site.balance(customer)), c.balance) << c.name << " (again)";
    }
    // One entry for each case that expects 0. The third of them is the late 3 March case with its
    // one month, hence the wording checked last.
    const std::vector<Json> expired = entriesOf("expire");
    ASSERT_EQ(expired.size(), 4u);
    // The entry takes away the full 120, so the ledger sums to 0 while its history stays.
    EXPECT_EQ(expired[0], (Json{{"c", 101}, {"k", "expire"}, {"n", -120}, {"t", "No orders for 12 months"}}));
    EXPECT_EQ(expired[2]["t"], "No orders for 1 months");
}

// Entries that only put points back or take them away after a change to an order do not show that
// the customer is active.
TEST_F(OfferUsesTest, OnlyEarningRedeemingAndAdjustingKeepPointsAlive) {
    setLoyalty({{"on", true}, {"expiry_months", 12}});
    // Starts 400 days back. The entries made 380 days later are 20 days old when the balances are
    // read, well inside the 12 months.
    clock.setNowMs(clock.nowMs() - 400 * kDayMs);
    storePoints(5, "earn", 100);
    storePoints(6, "earn", 100);
    clock.setNowMs(clock.nowMs() + 380 * kDayMs);
    storePoints(5, "return", 30);
    storePoints(5, "reverse", -10);
    storePoints(6, "adjust", 5);
    clock.setNowMs(clock.nowMs() + 20 * kDayMs);
    // The return and the reverse are recent, but the last earning is 400 days old, so all 120
    // points lapse.
    EXPECT_EQ(runTask(offers().balance(5)), 0);
    // The adjustment 20 days ago keeps all of it: 100 + 5.
    EXPECT_EQ(runTask(offers().balance(6)), 105);
    // Rules given by the caller win over the stored ones.
    storePoints(7, "earn", 50);
    clock.setNowMs(clock.nowMs() + 800 * kDayMs);
    LoyaltyRules keepForever;
    keepForever.expiryMonths = 0;
    // Has to come before the reading with the stored rules, as that one writes an expiry and would
    // leave nothing to keep. 0 months means that points do not lapse.
    EXPECT_EQ(runTask(offers().balance(7, keepForever)), 50);
    EXPECT_EQ(runTask(offers().balance(7)), 0);
}

// A damaged entry counts as nothing and the rest of the ledger still adds up.
TEST_F(OfferUsesTest, ABalanceSkipsDamagedEntries) {
    storePoints(5, "earn", 40);
    storeRaw("_points", QStringLiteral("{\"c\":5, and the rest is a sentence"));
    storeRaw("_points", QStringLiteral("{\"c\":5,\"k\":\"earn\",\"n\":\"lots\"}"));
    // A fraction is rounded with the half going up, so 2.5 counts as 3.
    storeRaw("_points", QStringLiteral("{\"c\":5,\"k\":\"adjust\",\"n\":2.5}"));
    // Rules that cannot be read must not stop the balance or make it lapse.
    db->setSetting(offers().loyaltyKey(), QStringLiteral("not json at all"));
    // 40 + 0 + 3: the sentence is skipped, and "lots" is not a number.
    EXPECT_EQ(runTask(offers().balance(5)), 43);
}

// Reading a balance can write, so two readings at once could each see the old points and each take
// them away.
TEST_F(OfferUsesTest, TwoBalancesAtOnceExpireOnce) {
    setLoyalty({{"on", true}, {"expiry_months", 1}});
    // The points are earned 90 days ago under a rule of one month, so they are due to lapse at the
    // first reading.
    clock.setNowMs(clock.nowMs() - 90 * kDayMs);
    storePoints(5, "earn", 70);
    clock.setNowMs(clock.nowMs() + 90 * kDayMs);
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData slowData = dataOver(slow, kOffersSite);
    Offers site(slowData);
    runTask(awaitBoth(site.balance(5), site.balance(5)));
    EXPECT_EQ(entriesOf("expire").size(), 1u);
    // With two expiries the sum would be 70 - 70 - 70 = -70.
    EXPECT_EQ(ledgerBalance(5), 0);
}

// Work that already holds the queue has to say so when it asks for a balance. Without the hold,
// the balance would wait for its turn behind the very task that waits for it.
TEST_F(OfferUsesTest, ABalanceInsideTheQueueDoesNotWaitForItself) {
    storePoints(5, "earn", 40);
    Offers site = offers();
    // A named variable, not a temporary: the captured reference lives in the lambda object and not
    // in the coroutine, so the object has to last until the task is done.
    auto inside = [&site](const LockHold& hold) -> QCoro::Task<qint64> {
        co_return co_await site.balance(5, std::nullopt, &hold);
    };
    EXPECT_EQ(runTask(site.inQueue(inside)), 40);
}

} // namespace
} // namespace harlune::testing::offer_uses_test
