/*
 * Checks how settling brings an order's points ledger and use rows in line with its state. Tests
 * store an order with its uses and entries, settle it, change its status or payment and settle
 * again, then read the rows back. Settling compares what the ledger holds for the order with what
 * its state asks for and appends only the difference, so a second run writes nothing and a run cut
 * short is finished by the next. Uses are marked or unmarked in place. The last part replays
 * random histories on two sites, one with failing writes, against targets worked out separately.
 */
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/offers/tests/offers_fixture.h"
#include "harlune_apps/store/row_store.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <stdexcept>

namespace harlune::testing::offer_settlement_test {
namespace {

using platform::testing::runTask;

// A row store that fails the Nth write (add, update, field or removal) after arm(N), as a full disk or a
// lost connection would, and counts the writes that reach it.
class FailingRowStore : public RowStore {
public:
    // The inner store is held by reference and must outlive this one. Reads go straight through to
    // it.
    explicit FailingRowStore(RowStore& inner)
        : _inner(inner) {}

    // The count starts again with each call, so nth is counted from this moment and the first
    // write is 1.
    void arm(int nth) {
        _failAt = nth;
        writes = 0;
    }
    // Sets the count to 0 as well, so that a test can disarm, settle, and read how many writes
    // that one settlement made.
    void disarm() {
        _failAt.reset();
        writes = 0;
    }
    int writes = 0;

    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        write();
        co_return co_await _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        co_return co_await _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        co_return co_await _inner.count(appId, std::move(table), std::move(filter));
    }
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        co_return co_await _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        write();
        co_return co_await _inner.update(appId, id, std::move(data), std::move(options));
    }
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        write();
        co_await _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        write();
        co_return co_await _inner.remove(appId, std::move(table), id);
    }
    // The action is passed on as it is. Starting a transaction is not itself counted as a write.
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        co_await _inner.runTransaction(std::move(action));
    }

private:
    // Called before the inner store is touched, so a failed write leaves no row behind. The count
    // must equal the armed number, so just one write fails and later ones succeed even without
    // disarm. The exception is thrown inside a coroutine and reaches the caller when the task is
    // awaited.
    void write() {
        ++writes;
        if (_failAt && writes == *_failAt)
            throw std::runtime_error("disk I/O error");
    }

    RowStore& _inner;
    std::optional<int> _failAt;
};

// The ledger of one order as (kind, points) in row order.
using Entries = std::vector<std::pair<std::string, qint64>>;

class OfferSettlementTest : public OffersTest {
protected:
    // The base fixture has to be set up first, since the dishes and the loyalty rules are written
    // to its database. At 2 points a pound, the tests that don't set rules of their own earn on
    // whole pounds of food.
    void SetUp() override {
        OffersTest::SetUp();
        platter = dish("Sharing platter", "Mains", 25.2);
        fish = dish("Fish supper", "Mains", 9.0);
        setLoyalty({{"on", true}, {"earn_per_pound", 2}});
    }

    // Blocks until the settlement has ended, so the local Offers object outlives the coroutine and
    // the rows can be read straight after.
    void settle(qint64 order) {
        Offers site = offers();
        runTask(site.settleOrder(orders, order));
    }
    Entries entriesOf(qint64 order, qint64 customer = 7) {
        Entries entries;
        for (const Json& entry : pointsRows()) {
            // Rows damaged on purpose are not objects and are passed over. Entries without an "o",
            // such as a plain grant of points, belong to no order and are left out too. The
            // customer is checked on the way, so an entry booked to someone else fails the test.
            if (entry.is_object() && entry.value("o", Json()) == Json(order)) {
                EXPECT_EQ(entry["c"], customer);
                entries.emplace_back(entry["k"].get<std::string>(), entry["n"].get<qint64>());
            }
        }
        return entries;
    }
    // The net of what was earned and taken back; redeem and return concern points spent and are
    // not part of it.
    qint64 earnedBy(qint64 order) {
        qint64 sum = 0;
        for (const auto& [kind, points] : entriesOf(order))
            if (kind == "earn" || kind == "reverse")
                sum += points;
        return sum;
    }
    // The void marks of the order's uses, in row order.
    std::vector<bool> marksOf(qint64 order) {
        // What counts is whether "d" is there. A use that was taken back into force has to lose
        // the key, not carry it as false.
        std::vector<bool> marks;
        for (const Json& use : offerUseRows())
            if (use.is_object() && use["r"] == order)
                marks.push_back(use.contains("d"));
        return marks;
    }
    // The number of ledger and use rows and their latest change: any write moves one of them.
    std::pair<qint64, qint64> writesSoFar() {
        // Both tables are read together and COALESCE gives 0 when they are empty, so two readings
        // can be compared before any row exists.
        const QList<DbRow> rows =
            db->select(QStringLiteral("SELECT COUNT(*) AS n, COALESCE(MAX(updated_at), 0) AS last FROM "
                                      "app_rows WHERE tbl IN ('_points', "
                                      "'_offer_uses')"));
        return {rows.first().integer(QStringLiteral("n")), rows.first().integer(QStringLiteral("last"))};
    }
    // The order's data as stored now.
    Json orderNow(qint64 id) { return stored(id); }
    // Starts from the row as stored, so fields that are not named, such as _customer and _offer,
    // are kept for the next settlement.
    void change(qint64 id, const Json& more) { rewriteOrder(id, with(orderNow(id), more)); }

    qint64 platter = 0, fish = 0;
};

// Any one of the payment, the acceptance and the status can cancel an order. Payment and
// acceptance states must match exactly in lower case, while the status is free text read in any
// case. A part refund does not cancel.
TEST_F(OfferSettlementTest, TheCancelledTestReadsPaymentAcceptanceAndStatus) {
    const TableSpec noStatus = *TableSpec::fromJson(Json::parse(
        R"({"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text"},
            {"id": "note", "label": "Note", "type": "text"}]})"));
    struct Case {
        const char* name;
        Json order;
        bool cancelled;
        bool withoutStatusField;
    };
    const Case cases[] = {
        {"a new order", {{"status", "New"}}, false, false},
        {"pay expired", {{"_pay", {{"state", "expired"}}}}, true, true},
        {"pay released", {{"_pay", {{"state", "released"}}}}, true, true},
        {"pay refunded", {{"_pay", {{"state", "refunded"}}}}, true, true},
        {"pay part refunded", {{"_pay", {{"state", "part_refunded"}}}}, false, false},
        {"pay state in capitals", {{"_pay", {{"state", "Refunded"}}}}, false, false},
        {"pay that is not an object", {{"_pay", "refunded"}}, false, false},
        {"declined", {{"_accept", {{"state", "declined"}}}}, true, true},
        {"accepted", {{"_accept", {{"state", "accepted"}}}}, false, false},
        {"status cancelled by the kitchen", {{"status", "Cancelled by kitchen"}}, true, false},
        {"status in capitals", {{"status", "DECLINED"}}, true, false},
        {"status rejected", {{"status", "Rejected"}}, true, false},
        {"status refund inside a word", {{"status", "Awaiting refund"}}, true, false},
        {"status done", {{"status", "Done"}}, false, false},
        {"a number as status", {{"status", 3}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Offers::isCancelled(orders, c.order), c.cancelled);
        // Puts the same words in the note field, which this table does have. They must not cancel
        // there: without a status field only payment and acceptance count, and a customer may
        // write anything in a note.
        Json note = c.order;
        if (note.contains("status"))
            note["note"] = note["status"];
        EXPECT_EQ(Offers::isCancelled(noStatus, note), c.withoutStatusField);
    }
}

// Either of the two is enough. A state that is not text counts as no state, so a damaged payment
// doesn't leave the order waiting.
TEST_F(OfferSettlementTest, AnOrderAwaitsPaymentWhileItsCardPaymentOrAcceptanceWaits) {
    struct Case {
        const char* name;
        Json order;
        bool awaiting;
    };
    const Case cases[] = {
        {"no payment", Json::object(), false},
        {"card payment awaited", {{"_pay", {{"state", "awaiting"}}}}, true},
        {"acceptance waits for payment", {{"_accept", {{"state", "payment"}}}}, true},
        {"paid", {{"_pay", {{"state", "paid"}}}, {"_accept", {{"state", "accepted"}}}}, false},
        {"a state that is not text", {{"_pay", {{"state", true}}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Offers::awaitingPayment(c.order), c.awaiting);
    }
}

// The size choice comes first in the table but names no order type, and the staff choice is for
// managers only, so the type is read from "how". The value itself is matched loosely: "Eat in" is
// not among the options and still means a table. With nothing to go by the order is a collection.
TEST_F(OfferSettlementTest, TheOrderTypeComesFromTheFirstPublicChoiceNamingOrderTypes) {
    const TableSpec twoChoices = *TableSpec::fromJson(Json::parse(
        R"({"id": "orders", "title": "Orders", "fields": [
            {"id": "size", "label": "Size", "type": "choice", "options": ["Small", "Large"]},
            {"id": "staff_type", "label": "Kind", "type": "choice", "options": ["Delivery"], "manager_only": true},
            {"id": "how", "label": "How", "type": "choice", "options": ["Dine in", "Collect"]}]})"));
    struct Case {
        const char* name;
        const TableSpec* table;
        Json order;
        const char* type;
    };
    const Case cases[] = {
        {"delivery", &orders, {{"type", "Delivery"}}, "delivery"},
        {"table", &orders, {{"type", "Table"}}, "table"},
        {"collection", &orders, {{"type", "Collection"}}, "collection"},
        {"no value", &orders, Json::object(), "collection"},
        {"a value in any case", &orders, {{"type", "home DELIVERY please"}}, "delivery"},
        {"dine in", &orders, {{"type", "Dine in"}}, "table"},
        {"eat-in", &orders, {{"type", "Eat-in"}}, "table"},
        {"the first public order-type choice",
         &twoChoices,
         {{"how", "Eat in"}, {"staff_type", "Delivery"}},
         "table"},
        {"a manager-only choice is passed over", &twoChoices, {{"staff_type", "Delivery"}}, "collection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Offers::orderType(*c.table, c.order), QString::fromLatin1(c.type));
    }
}

// Lines come in the order of the table's fields and, within a field, in the order of the basket.
// Each has the category, the dish id as text, the quantity and the price of one in pence. A dish
// that leaves its category blank gets an empty one, not the table's title.
TEST_F(OfferSettlementTest, BasketLinesCarryTheirDishesCategoriesAndPenceHalvesAwayFromZero) {
    // 1.005 pounds must become 101 pence. The double nearest to it, times 100, is a little under
    // 100.5, so rounding that product as it stands would lose a penny.
    const qint64 odd = dish("Half-penny soup", "Starters", 1.005);
    const qint64 blank = store(QStringLiteral("menu"), {{"name", "Special"}, {"price", 4.0}});
    const Json order{{"items", linesOf({{coffee, 2}, {odd, 1}, {cake, 1}, {blank, 1}})},
                     {"drinks", linesOf({{lemonade, 3}})}};
    Offers site = offers();
    const std::vector<OfferLine> lines = runTask(site.basketLines(orders, order));
    const std::vector<OfferLine> expected{
        {QStringLiteral("Coffee"), QString::number(coffee), 2, 250},
        {QStringLiteral("Starters"), QString::number(odd), 1, 101},
        {QStringLiteral("Cakes"), QString::number(cake), 1, 300},
        {QString(), QString::number(blank), 1, 400},
        {QStringLiteral("Drinks"), QString::number(lemonade), 3, 180}, // no category field: the table's title
    };
    EXPECT_EQ(lines, expected);
}

// In the first table "category" is kept for managers, so its value "Secret" must not get into the
// basket lines. "kind" says nothing about a section, which leaves menu_section as the choice to
// use.
TEST_F(OfferSettlementTest, TheCategoryFieldIsCategoryElseAPublicChoiceNamingASectionOrCourse) {
    useLayout(R"({"name": "Bistro", "tables": [
      {"id": "starters", "title": "Starters list", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "category", "label": "Category", "type": "text", "manager_only": true},
         {"id": "kind", "label": "Kind", "type": "choice", "options": ["Hot"]},
         {"id": "menu_section", "label": "Section", "type": "choice", "options": ["Soups"]},
         {"id": "price", "label": "Price", "type": "money"}]},
      {"id": "mains", "title": "Mains list", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "kind", "label": "Kind", "type": "choice", "options": ["Fish"]},
         {"id": "course", "label": "Course", "type": "text"},
         {"id": "price", "label": "Price", "type": "money"}]},
      {"id": "orders", "title": "Orders", "access": "add", "fields": [
         {"id": "starters", "label": "Starters", "type": "links", "link": "starters", "qty": true},
         {"id": "mains", "label": "Mains", "type": "links", "link": "mains", "qty": true}]}]})");
    const qint64 soup = store(
        QStringLiteral("starters"),
        {{"name", "Soup"}, {"category", "Secret"}, {"kind", "Hot"}, {"menu_section", "Soups"}, {"price", 5}});
    const qint64 hake = store(QStringLiteral("mains"),
                              {{"name", "Hake"}, {"kind", "Fish"}, {"course", "Fish"}, {"price", 14}});
    Offers site = offers();
    const Json order{{"starters", linesOf({{soup, 1}})}, {"mains", linesOf({{hake, 1}})}};
    const std::vector<OfferLine> lines = runTask(site.basketLines(orders, order));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].category, QStringLiteral("Soups"));
    // A course that is no choice, and a choice that names no category: the table's title stands in.
    EXPECT_EQ(lines[1].category, QStringLiteral("Mains list"));
}

// One portion is free, not the whole line: two coffees at 250 become one. The line stays in the
// list even at quantity 0, so the result has the same lines in the same order. Dish 9 is cheaper
// than the others but earns no stamp and so can't be the free one.
TEST_F(OfferSettlementTest, TheFreeStampIsTheCheapestStampDishBought) {
    LoyaltyRules rules;
    rules.on = true;
    rules.reward = QStringLiteral("stamps");
    rules.stampItems = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    auto line = [](const char* id, qint64 qty, qint64 unit) {
        return OfferLine{QString(), QString::fromLatin1(id), qty, unit};
    };
    struct Case {
        const char* name;
        std::vector<OfferLine> lines;
        std::vector<OfferLine> expected;
    };
    const Case cases[] = {
        {"no stamp dish", {line("9", 2, 100)}, {line("9", 2, 100)}},
        {"the cheaper of two",
         {line("9", 1, 100), line("2", 1, 300), line("1", 2, 250)},
         {line("9", 1, 100), line("2", 1, 300), line("1", 1, 250)}},
        {"equal prices: the first",
         {line("1", 1, 250), line("3", 1, 250)},
         {line("1", 0, 250), line("3", 1, 250)}},
        {"a line of none is not the free one",
         {line("1", 0, 100), line("2", 1, 300)},
         {line("1", 0, 100), line("2", 0, 300)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Offers::withoutFreeStamp(c.lines, rules), c.expected);
    }
}

// Food is counted in whole pounds, so 1840 pence is 18 pounds and 36 points. Money off comes out
// first: 1840 - 300 - 500 = 1040, which is 10 pounds and 20 points. A discount larger than the
// food gives 0, not a negative number.
TEST_F(OfferSettlementTest, AnOrderEarnsOnceItIsPaidByCardOrCompletedOtherwise) {
    // Burger twice: £18.40 of food, 2 points a pound.
    const Json food = linesOf({{burger, 2}});
    struct Case {
        const char* name;
        const char* status;
        Json pay;
        Json offer;
        qint64 earned;
    };
    // An order without a card payment earns when its status begins with a word or phrase of
    // completion, after any white space, so "Not done" and "Completes" earn nothing. A card order
    // earns by its payment whatever the status. The string with the no-break space is in two
    // pieces because a hex escape runs on over hex digits and would swallow the D of "Done".
    const Case cases[] = {
        {"cash, completed", "Completed", {}, {}, 36},
        {"cash, ready", "Ready", {}, {}, 0},
        {"cash, picked up", "Picked up", {}, {}, 36},
        {"collected", "Collected", {}, {}, 36},
        {"done after white space", "  done", {}, {}, 36},
        {"done after a no-break space",
         "\xC2\xA0"
         "Done",
         {},
         {},
         36},
        {"delivered, in capitals", "DELIVERED", {}, {}, 36},
        {"served, with more words", "Served at table 4", {}, {}, 36},
        {"finished.", "Finished.", {}, {}, 36},
        {"complete", "Complete", {}, {}, 36},
        {"not done", "Not done", {}, {}, 0},
        {"completes is no word of completion", "Completes", {}, {}, 0},
        {"pickedup", "Pickedup", {}, {}, 0},
        {"pay later, done", "Done", {{"state", "later"}}, {}, 36},
        {"payment link texted, done", "Done", {{"state", "texted"}}, {}, 36},
        {"card awaited, done", "Done", {{"state", "awaiting"}, {"amount", 1840}}, {}, 0},
        {"card paid, new", "New", {{"state", "paid"}, {"amount", 1840}}, {}, 36},
        {"card paid less than the food", "New", {{"state", "paid"}, {"amount", 920}}, {}, 36},
        {"card paid, no amount", "New", {{"state", "paid"}}, {}, 0},
        {"card part refunded",
         "Done",
         {{"state", "part_refunded"}, {"amount", 1840}, {"refunded", 920}},
         {},
         18},
        {"disputed", "Done", {{"state", "disputed"}, {"amount", 1840}}, {}, 0},
        {"offer and points money off", "Done", {}, {{"food_off_pence", 300}, {"points_pence", 500}}, 20},
        {"more off than the food", "Done", {}, {{"food_off_pence", 3000}}, 0},
        {"an amount written as a real", "New", {{"state", "paid"}, {"amount", 1840.0}}, {}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = storeOrder({{"items", food}, {"status", c.status}},
                                     {.customer = 7, .offer = c.offer, .pay = c.pay});
        settle(id);
        EXPECT_EQ(earnedBy(id), c.earned);
        const Entries entries = entriesOf(id);
        // When nothing is earned no entry is written at all; a row with 0 points would be a
        // mistake.
        EXPECT_EQ(entries.size(), c.earned ? 1u : 0u);
        if (!entries.empty()) {
            EXPECT_EQ(entries.front().first, "earn");
        }
    }
}

// The status is "Done" from the start, yet while the card payment is awaited nothing is earned.
// Once paid, the points shrink by the share of the payment that was given back, so a delivery fee
// inside the 2000 doesn't have to be told apart from the 1800 of food.
TEST_F(OfferSettlementTest, ACardOrderEarnsWhenPaidAndRefundsScaleItsPointsDown) {
    const qint64 id = storeOrder({{"items", linesOf({{fish, 2}})}, {"status", "Done"}},
                                 {.customer = 7, .pay = {{"state", "awaiting"}, {"amount", 2000}}});
    settle(id);
    EXPECT_TRUE(entriesOf(id).empty());

    change(id, {{"_pay", {{"state", "part_refunded"}, {"amount", 2000}, {"refunded", 500}}}});
    settle(id);
    // ((1800 × 1500) ÷ 2000) ÷ 100 = 13 pounds at 2 points.
    EXPECT_EQ(entriesOf(id), (Entries{{"earn", 26}}));

    // The refund now equals the payment though the state still says part refunded. The target is 0
    // and the ledger holds 26, so the difference of -26 is added as a reverse.
    change(id, {{"_pay", {{"state", "part_refunded"}, {"amount", 2000}, {"refunded", 2000}}}});
    settle(id);
    EXPECT_EQ(entriesOf(id), (Entries{{"earn", 26}, {"reverse", -26}}));

    // The state changes to one that cancels, but the target was 0 already, so no second reverse
    // may appear.
    change(id, {{"_pay", {{"state", "refunded"}, {"amount", 2000}, {"refunded", 2000}}}});
    settle(id);
    EXPECT_EQ(entriesOf(id), (Entries{{"earn", 26}, {"reverse", -26}}));
}

// The ledger is only added to: going back and forth adds entries whose sum is right, and the
// earlier ones stay as a record.
TEST_F(OfferSettlementTest, CancellingGivesPointsBackVoidsUsesAndTakingItBackRedoesBoth) {
    setLoyalty({{"on", true}, {"earn_per_pound", 1}});
    // £25.20 of food with £10 bought with 200 points: 15 points once completed.
    const Json offer{{"offers", Json::array({Json{{"id", "ofSPRING2026"}}, Json{{"id", "ofLOYAL00001"}}})},
                     {"points_used", 200},
                     {"points_pence", 1000}};
    const qint64 id = storeOrder({{"items", linesOf({{platter, 1}})}, {"status", "Completed"}},
                                 {.customer = 7, .offer = offer});
    storeUse(QStringLiteral("ofSPRING2026"), id, Json::array({"c:7"}));
    storeUse(QStringLiteral("ofLOYAL00001"), id, Json::array({"c:7"}));
    // This entry is what saving the order would have left. The first settlement finds the 200
    // points already taken and must not take them again.
    storePoints(7, "redeem", -200, id);
    storePoints(7, "earn", 500); // an earlier order's points
    settle(id);
    EXPECT_EQ(entriesOf(id), (Entries{{"redeem", -200}, {"earn", 15}}));
    EXPECT_EQ(marksOf(id), (std::vector<bool>{false, false}));

    // Both targets become 0. The ledger holds -200 spent and 15 earned, so it gets 200 back and
    // loses 15, in that order, and the customer is at the earlier 500 again.
    change(id, {{"status", "Cancelled"}});
    clock.advance(std::chrono::minutes(1));
    settle(id);
    EXPECT_EQ(entriesOf(id), (Entries{{"redeem", -200}, {"earn", 15}, {"return", 200}, {"reverse", -15}}));
    EXPECT_EQ(marksOf(id), (std::vector<bool>{true, true}));
    // The whole text is compared, to show that the mark is added at the end and the rest of the
    // use is untouched.
    EXPECT_EQ(offerUseRows().front().dump(),
              R"({"o":"ofSPRING2026","r":)" + std::to_string(id) + R"(,"k":["c:7"],"d":true})");
    EXPECT_EQ(ledgerBalance(7), 500);

    // Again, later: nothing is written, not even the same data over the uses.
    const std::pair<qint64, qint64> before = writesSoFar();
    // The clock has to move before settling again. Writing the same data over a use leaves the
    // number of rows as it was, and would show only in a later updated_at.
    clock.advance(std::chrono::minutes(1));
    settle(id);
    EXPECT_EQ(writesSoFar(), before);

    // Taking the cancellation back sets the targets to -200 and 15 once more. The sums stand at 0,
    // so both entries are written a second time.
    change(id, {{"status", "Completed"}});
    settle(id);
    EXPECT_EQ(entriesOf(id), (Entries{{"redeem", -200},
                                      {"earn", 15},
                                      {"return", 200},
                                      {"reverse", -15},
                                      {"redeem", -200},
                                      {"earn", 15}}));
    EXPECT_EQ(marksOf(id), (std::vector<bool>{false, false}));
    // The mark is removed as a key, so the text is exactly what it was before the cancellation.
    EXPECT_EQ(offerUseRows().front().dump(),
              R"({"o":"ofSPRING2026","r":)" + std::to_string(id) + R"(,"k":["c:7"]})");
    EXPECT_EQ(ledgerBalance(7), 500 - 200 + 15);
}

// The food is 1840 pence, less 500 paid with points: 1340 is 13 pounds and 26 points. A dispute
// brings the earned target to 0, but the order is not cancelled, so the 100 points stay spent.
TEST_F(OfferSettlementTest, ADisputeTakesTheEarnedPointsBackButNotTheSpentOnes) {
    const qint64 id = storeOrder({{"items", linesOf({{burger, 2}})}},
                                 {.customer = 7,
                                  .offer = {{"points_used", 100}, {"points_pence", 500}},
                                  .pay = {{"state", "paid"}, {"amount", 1340}}});
    storePoints(7, "redeem", -100, id);
    settle(id);
    EXPECT_EQ(entriesOf(id), (Entries{{"redeem", -100}, {"earn", 26}}));
    change(id, {{"_pay", {{"state", "disputed"}, {"amount", 1340}}}});
    settle(id);
    EXPECT_EQ(entriesOf(id), (Entries{{"redeem", -100}, {"earn", 26}, {"reverse", -26}}));
}

// Only a whole number counts as a customer: text, a real, true and a list are all treated as none.
// The uses still have to follow the order's state, as guests take offers too.
TEST_F(OfferSettlementTest, AnOrderWithoutACustomerOnlyHasItsUsesSettled) {
    const Json customers[] = {Json(), Json("7"), Json(7.0), Json(true), Json(Json::array({7}))};
    for (const Json& customer : customers) {
        SCOPED_TRACE(customer.dump());
        Json fields{{"items", linesOf({{burger, 2}})}, {"status", "Cancelled"}};
        // With a customer these 200 points would lead to ledger entries, so the empty ledger at
        // the end shows that such orders are kept out of it.
        fields["_offer"] = {{"points_used", 200}};
        if (!customer.is_null())
            fields["_customer"] = customer;
        const qint64 id = storeOrder(fields);
        storeUse(QStringLiteral("ofSPRING2026"), id);
        settle(id);
        EXPECT_EQ(marksOf(id), (std::vector<bool>{true}));
        change(id, {{"status", "Done"}});
        settle(id);
        EXPECT_EQ(marksOf(id), (std::vector<bool>{false}));
    }
    EXPECT_TRUE(pointsRows().empty());
}

// Switching the programme off, or damaging its text, stops new points but must not take back those
// already earned. Both ways of losing the programme have to act alike.
TEST_F(OfferSettlementTest, WithTheProgrammeOffNothingIsEarnedAndEarlierPointsAreStillReversed) {
    const std::function<void()> switchOff[] = {
        [&] {
            setLoyalty({{"on", false}, {"earn_per_pound", 2}});
        },
        [&] { setLoyaltyText(QStringLiteral("Double points on Fridays")); }, // damaged: no programme
    };
    for (const auto& off : switchOff) {
        off();
        const qint64 paid = storeOrder({{"items", linesOf({{burger, 2}})}},
                                       {.customer = 7, .pay = {{"state", "paid"}, {"amount", 1840}}});
        settle(paid);
        EXPECT_TRUE(entriesOf(paid).empty());

        const qint64 earlier =
            storeOrder({{"items", linesOf({{burger, 2}})}, {"status", "Done"}}, {.customer = 7});
        storePoints(7, "earn", 36, earlier);
        // The order is still completed, so its 36 points stay as they are. If "off" meant a target
        // of 0, a reverse would show up here.
        settle(earlier);
        EXPECT_EQ(entriesOf(earlier), (Entries{{"earn", 36}}));
        // A cancellation asks for 0 whether or not the programme is on, so the 36 points are taken
        // back now.
        change(earlier, {{"status", "Cancelled"}});
        settle(earlier);
        EXPECT_EQ(entriesOf(earlier), (Entries{{"earn", 36}, {"reverse", -36}}));
    }
}

// One stamp is earned for each portion of a stamp dish: two coffees and a cake make 3, and the
// burger adds none.
TEST_F(OfferSettlementTest, StampsCountTheStampDishesLessTheFreeOne) {
    setLoyalty({{"on", true},
                {"reward", "stamps"},
                {"stamps", 5},
                {"stamp_items", Json::array({std::to_string(coffee), std::to_string(cake)})}});
    const Json items = linesOf({{coffee, 2}, {cake, 1}, {burger, 1}});
    const qint64 plain = storeOrder({{"items", items}, {"status", "Completed"}}, {.customer = 7});
    // The stamps flag says that one dish was free. The cheapest is a coffee at 250, and it earns
    // no stamp, which leaves 2. No redeem was stored beforehand, so the settlement writes the -5
    // itself from points_used.
    const qint64 redeemed = storeOrder({{"items", items}, {"status", "Completed"}},
                                       {.customer = 7, .offer = {{"stamps", true}, {"points_used", 5}}});
    settle(plain);
    settle(redeemed);
    EXPECT_EQ(entriesOf(plain), (Entries{{"earn", 3}}));
    EXPECT_EQ(entriesOf(redeemed), (Entries{{"redeem", -5}, {"earn", 2}}));
}

// Rows are stored as JSON text, so a careless match on the text could catch the wrong ones. Each
// row here is a near miss: a longer id, the same id deeper in the data, the same id in another
// app, and customer 12 where customer 1 is meant.
TEST_F(OfferSettlementTest, OnlyTheUsesAndEntriesOfThisOrderAreTouched) {
    const qint64 id =
        storeOrder({{"items", linesOf({{burger, 2}})}, {"status", "Cancelled"}}, {.customer = 1});
    const qint64 mine = storeUse(QStringLiteral("ofA"), id);
    // An order whose id starts with this one's, and a use whose text holds this order's "r" further in.
    const qint64 longer =
        store(QStringLiteral("_offer_uses"), Json{{"o", "ofA"}, {"r", id * 10 + 1}, {"k", Json::array()}});
    const qint64 lookalike =
        store(QStringLiteral("_offer_uses"),
              Json{{"o", "ofA"}, {"r", id + 1}, {"k", Json::array({Json{{"r", id}, {"x", 1}}})}});
    const qint64 otherApp = storeUse(QStringLiteral("ofA"), id, Json::array(), 2);
    // Another customer's entry that names this order counts for nothing here.
    storePoints(12, "earn", 36, id);
    settle(id);
    EXPECT_TRUE(stored(mine).contains("d"));
    for (const qint64 untouched : {longer, lookalike, otherApp})
        EXPECT_FALSE(stored(untouched).contains("d")) << untouched;

    // If the entry of customer 12 were counted, the 36 points would seem to be there already and
    // nothing would be written. Customer 1 must get an entry of their own.
    change(id, {{"status", "Done"}});
    settle(id);
    EXPECT_FALSE(stored(mine).contains("d"));
    std::vector<Json> mineOnly;
    for (const Json& entry : pointsRows())
        if (entry["c"] == 1)
            mineOnly.push_back(entry);
    ASSERT_EQ(mineOnly.size(), 1u);
    EXPECT_EQ(mineOnly.front().dump(), R"({"c":1,"k":"earn","n":36,"o":)" + std::to_string(id) + "}");
}

// All three are left as they are: a deleted order, a row that is not JSON, and an id with no row.
// The uses of the first two stay unmarked although both orders speak of a cancellation.
TEST_F(OfferSettlementTest, AMissingDeletedOrDamagedOrderIsLeftAlone) {
    const qint64 deleted =
        storeOrder({{"items", linesOf({{burger, 2}})}, {"status", "Cancelled"}, {"_deleted", "2026-11-30"}},
                   {.customer = 7});
    storeUse(QStringLiteral("ofA"), deleted);
    const qint64 damaged =
        storeRawText(QStringLiteral("orders"), QStringLiteral("Ann, 2 burgers, cancelled"));
    storeUse(QStringLiteral("ofA"), damaged);
    const std::pair<qint64, qint64> before = writesSoFar();
    // Collects warnings from here on. Three settlements may add up to just one, so not every order
    // that is left alone is reported.
    platform::testing::CategoryMessages warnings("harlune.apps.offers", QtWarningMsg);
    for (const qint64 id : {deleted, damaged, damaged + 1000})
        settle(id);
    EXPECT_EQ(writesSoFar(), before);
    EXPECT_EQ(warnings.lines.size(), 1);
}

TEST_F(OfferSettlementTest, RowsWrittenWhileTheClockWasSetBackStillCount) {
    const qint64 id = storeOrder({{"items", linesOf({{burger, 2}})}, {"status", "Done"}},
                                 {.customer = 7, .offer = {{"points_used", 100}}});
    // Written after the order, by a wall clock a month behind the one that dated it.
    const qint64 monthBefore = clock.nowMs() - 30LL * 24 * 3'600'000;
    const qint64 use = store(QStringLiteral("_offer_uses"),
                             Json{{"o", "ofA"}, {"r", id}, {"k", Json::array()}}, 1, monthBefore);
    store(QStringLiteral("_points"), Json{{"c", 7}, {"k", "redeem"}, {"n", -100}, {"o", id}}, 1, monthBefore);
    store(QStringLiteral("_points"), Json{{"c", 7}, {"k", "earn"}, {"n", 36}, {"o", id}}, 1, monthBefore);
    // The rows already match the targets of -100 and 36. A search that looked only at rows dated
    // after the order would miss them and write both entries again.
    const std::pair<qint64, qint64> before = writesSoFar();
    settle(id);
    EXPECT_EQ(writesSoFar(), before);

    // The same old rows must also be found when the order is cancelled: the use gets its mark, and
    // both sums are brought back to 0.
    change(id, {{"status", "Cancelled"}});
    settle(id);
    EXPECT_TRUE(stored(use).contains("d"));
    EXPECT_EQ(entriesOf(id), (Entries{{"redeem", -100}, {"earn", 36}, {"return", 100}, {"reverse", -36}}));
}

// One unreadable row must not keep the customer from getting 200 points back. The order earned
// nothing before it was cancelled, so there is a return but no reverse.
TEST_F(OfferSettlementTest, RowsDamagedByHandAreSkippedAndTheRestIsSettled) {
    const qint64 id = storeOrder({{"items", linesOf({{burger, 2}})}, {"status", "Cancelled"}},
                                 {.customer = 7, .offer = {{"points_used", 200}}});
    const qint64 use = storeUse(QStringLiteral("ofA"), id);
    storePoints(7, "redeem", -200, id);
    // Cut off mid-way, each naming this order or customer, and a sentence in place of a use.
    storeRawText(QStringLiteral("_offer_uses"), QStringLiteral("{\"o\":\"ofA\",\"r\":%1,").arg(id));
    storeRawText(QStringLiteral("_offer_uses"), QStringLiteral("Used the spring offer"));
    storeRawText(QStringLiteral("_points"), QStringLiteral("{\"c\":7,\"k\":\"earn\",\"n\":"));
    platform::testing::CategoryMessages warnings("harlune.apps.offers", QtWarningMsg);
    settle(id);
    EXPECT_TRUE(stored(use).contains("d"));
    EXPECT_EQ(entriesOf(id), (Entries{{"redeem", -200}, {"return", 200}}));
    // Three damaged rows, two warnings: the sentence names neither this order nor this customer.
    EXPECT_EQ(warnings.lines.size(), 2) << warnings.lines.join(QLatin1Char('\n')).toStdString();
}

// A settlement is a row of separate writes, and those made before a failure stay. That is sound
// because the next run works from what the rows hold and adds only what is still lacking.
TEST_F(OfferSettlementTest, ASettlementCutByAFailedWriteIsCompletedByTheNext) {
    setLoyalty({{"on", true}, {"earn_per_pound", 1}});
    FailingRowStore failing(SqliteRowStore::of(*db));
    AppData cutData = dataOver(failing, kOffersSite);
    const Entries whole{{"redeem", -200}, {"earn", 15}, {"return", 200}, {"reverse", -15}};
    // The cancelling settlement writes two uses, the return and the reverse: cut it before each.
    for (int cutAt = 1; cutAt <= 5; ++cutAt) {
        SCOPED_TRACE(cutAt);
        const qint64 id =
            storeOrder({{"items", linesOf({{platter, 1}})}, {"status", "Cancelled"}},
                       {.customer = 7, .offer = {{"points_used", 200}, {"points_pence", 1000}}});
        storeUse(QStringLiteral("ofA"), id);
        storeUse(QStringLiteral("ofB"), id);
        storePoints(7, "redeem", -200, id);
        storePoints(7, "earn", 15, id);
        Offers cut(cutData);
        // Numbers 1 and 2 fail on the uses, 3 on the return and 4 on the reverse. With 5 nothing
        // fails, as there is no fifth write.
        failing.arm(cutAt);
        bool threw = false;
        try {
            runTask(cut.settleOrder(orders, id));
        } catch (const std::runtime_error&) {
            threw = true;
        }
        EXPECT_EQ(threw, cutAt <= 4);
        // The order's key in the queue must be given back even when the settlement throws, or the
        // next one for this order would wait without end.
        EXPECT_EQ(Offers::queueFor(*db).keysInUse(), 0);
        failing.disarm();
        runTask(cut.settleOrder(orders, id));
        EXPECT_EQ(entriesOf(id), whole);
        EXPECT_EQ(marksOf(id), (std::vector<bool>{true, true}));
        // The second run makes just the writes still missing. Cut at 2, one write got through and
        // three are left; with no cut at all there is nothing to do.
        EXPECT_EQ(failing.writes, cutAt <= 4 ? 4 - (cutAt - 1) : 0);
    }
}

// Random histories of orders: every settlement must leave each order's ledger at the targets its state
// asks for, worked out here from the state alone, and a mirror site whose settlements are cut by failed
// writes (each then settled again) must end with the same ledger.
class SettlementHistoryTest : public OfferSettlementTest {
protected:
    // The same dish on both sites: field and price are shared, the row id differs. Index 0 is app
    // 1 and index 1 is app 2.
    struct Dish {
        const char* field;
        qint64 pence;
        qint64 id[2];
    };
    // One order as it exists on both sites. What decides the points is held once, so the two can't
    // drift apart; only row ids and basket lines, which contain dish ids, are kept for each site.
    struct Order {
        qint64 id[2] = {0, 0};
        std::optional<qint64> customer{};
        Json items[2]{Json::array(), Json::array()};
        Json drinks[2]{Json::array(), Json::array()};
        qint64 food = 0;
        qint64 foodOff = 0;
        qint64 pointsPence = 0;
        qint64 used = 0;
        std::string status = "New";
        Json pay{};
        Json accept{};
        // What the ledger must hold for it after its last settlement.
        qint64 usedTarget = 0;
        // Carried from one settlement to the next. Some states ask for no change, and then the
        // earlier value still holds.
        qint64 earnedTarget = 0;
        bool voided = false;
    };

    // The points each customer starts with, large enough for the balance never to fall below 0 in
    // these histories.
    static constexpr qint64 kGrant = 1000;
    static constexpr qint64 kRate = 2;
    const std::vector<qint64> customers{101, 102, 103};
    bool programmeOn = true;

    Json orderDataOf(const Order& order, int site) const {
        Json record{{"name", "Guest"},
                    {"items", order.items[site]},
                    {"drinks", order.drinks[site]},
                    {"status", order.status}};
        if (order.customer)
            record["_customer"] = *order.customer;
        record["_offer"] = {{"offers", Json::array({Json{{"id", "ofA"}}, Json{{"id", "ofB"}}})},
                            {"points_used", order.used},
                            {"food_off_pence", order.foodOff},
                            {"points_pence", order.pointsPence}};
        // A payment or acceptance that isn't set is left out of the data, not stored as null, as
        // in an order that never had one.
        if (!order.pay.is_null())
            record["_pay"] = order.pay;
        if (!order.accept.is_null())
            record["_accept"] = order.accept;
        return record;
    }

    static std::string payStateOf(const Order& order) {
        return order.pay.is_object() ? order.pay.value("state", std::string()) : std::string();
    }

    // The targets of the order's state, as the ledger rules state them.
    void expectTargets(Order& order) const {
        // Written out a second time on purpose, without calling Offers, so that a mistake there
        // can't hide in the expected values. The status words are compared exactly because the
        // histories use only these.
        const std::string pay = payStateOf(order);
        const std::string accept = order.accept.is_object() ? order.accept.value("state", std::string()) : "";
        const bool cancelled = pay == "expired" || pay == "released" || pay == "refunded" ||
                               accept == "declined" || order.status == "Cancelled" ||
                               order.status == "Refunded";
        order.voided = cancelled;
        // Without a customer there is no ledger to keep, so both targets stay at 0 and the uses
        // alone follow the state.
        if (!order.customer)
            return;
        if (order.used > 0)
            order.usedTarget = cancelled ? 0 : -order.used;
        const bool card = pay == "paid" || pay == "part_refunded";
        const bool completedStatus = order.status == "Completed" || order.status == "Done" ||
                                     order.status == "Picked up" || order.status == "Delivered";
        // A card payment that is awaited, or has expired, keeps even a completed order from
        // counting here. Paying later or by a texted link counts like cash.
        const bool completed = completedStatus && (pay.empty() || pay == "later" || pay == "texted");
        // If none of the branches is taken, for example when a completed order goes back to
        // "Ready" or the programme is off, earnedTarget keeps its last value: points once earned
        // stay until a cancellation, a dispute or a refund.
        if (cancelled || pay == "disputed") {
            order.earnedTarget = 0;
        } else if ((card || completed) && programmeOn) {
            const qint64 food = std::max<qint64>(0, order.food - order.foodOff - order.pointsPence);
            // Without a card the food itself stands for the payment, so the share kept is the
            // whole. The least value of 1 avoids dividing by 0 when discounts used up all the
            // food.
            const qint64 paid = card ? order.pay.value("amount", qint64(0)) : std::max<qint64>(food, 1);
            const qint64 refunded = card ? std::max<qint64>(0, order.pay.value("refunded", qint64(0))) : 0;
            // Whole-number arithmetic from left to right, multiplying before dividing so that
            // little is lost. With food of 1800, 2000 paid and 500 refunded: 1800 × 1500 / 2000 =
            // 1350, / 100 = 13, × 2 = 26.
            order.earnedTarget =
                paid < 1 || refunded >= paid ? 0 : food * (paid - refunded) / paid / 100 * kRate;
        }
    }

    // Compares sums, not single entries, as the number of entries depends on how often an order
    // went back and forth. All orders are checked after every step, so a settlement that touches
    // another order is noticed at once.
    void checkSite(int site, const std::vector<Order>& all) {
        SCOPED_TRACE(site ? "the site whose settlements were cut" : "the site");
        const qint64 app = site + 1;
        std::map<qint64, qint64> used, earned, balance;
        for (const Json& entry : pointsRows(app)) {
            const qint64 customer = entry["c"].get<qint64>();
            balance[customer] += entry["n"].get<qint64>();
            // The grant belongs to no order. It counts in the balance above and nowhere else.
            if (!entry.contains("o"))
                continue;
            const std::string kind = entry["k"].get<std::string>();
            if (kind == "redeem" || kind == "return")
                used[entry["o"].get<qint64>()] += entry["n"].get<qint64>();
            else if (kind == "earn" || kind == "reverse")
                earned[entry["o"].get<qint64>()] += entry["n"].get<qint64>();
            else
                ADD_FAILURE() << "unexpected entry " << entry.dump();
        }
        std::map<qint64, std::vector<bool>> marks;
        for (const Json& use : offerUseRows(app))
            marks[use["r"].get<qint64>()].push_back(use.value("d", false));
        std::map<qint64, qint64> expectedBalance;
        for (const qint64 customer : customers)
            expectedBalance[customer] = kGrant;
        for (const Order& order : all) {
            SCOPED_TRACE(order.id[site]);
            // An order without entries reads as 0 from the map, which is just what a target of 0
            // asks for.
            EXPECT_EQ(used[order.id[site]], order.usedTarget);
            EXPECT_EQ(earned[order.id[site]], order.earnedTarget);
            // Each order has two uses, ofA and ofB. They must be marked or unmarked together, and
            // none may be lost or added.
            EXPECT_EQ(marks[order.id[site]], (std::vector<bool>{order.voided, order.voided}));
            if (order.customer)
                expectedBalance[*order.customer] += order.usedTarget + order.earnedTarget;
        }
        for (const qint64 customer : customers) {
            EXPECT_EQ(balance[customer], expectedBalance[customer]) << customer;
            EXPECT_GE(balance[customer], 0) << customer;
        }
    }

    // The ledger with each order named by its place in the list, to compare the two sites.
    std::vector<std::string> normalLedger(int site, const std::vector<Order>& all) {
        std::map<qint64, std::size_t> placeOf;
        for (std::size_t i = 0; i < all.size(); ++i)
            placeOf[all[i].id[site]] = i;
        std::vector<std::string> ledger;
        for (Json entry : pointsRows(site + 1)) {
            // The two sites give the same order different row ids. Its place in the list is common
            // to both, so the texts can be compared directly, in row order. An entry naming an
            // unknown order makes at() throw.
            if (entry.contains("o"))
                entry["o"] = placeOf.at(entry["o"].get<qint64>());
            ledger.push_back(entry.dump());
        }
        return ledger;
    }
};

// Each step changes one order on both sites, settles it on each, sometimes with a failed write on
// the mirror, and then checks everything. The random numbers come from fixed seeds, so a failing
// step can be run again just as it was.
TEST_F(SettlementHistoryTest, EverySettlementBringsTheLedgerToTheTargetsOfTheOrdersState) {
    FailingRowStore failing(SqliteRowStore::of(*db));
    AppData mirror = dataOver(failing, kOffersSite, 2);
    std::vector<Dish> dishes{{"items", 250, {coffee, 0}},
                             {"items", 300, {cake, 0}},
                             {"items", 920, {burger, 0}},
                             {"items", 900, {fish, 0}},
                             {"drinks", 180, {lemonade, 0}}};
    // Names and prices match those of the first site. A different price here would give other
    // points and make the ledgers differ for no fault of the settlement.
    dishes[0].id[1] = dish("Flat white", "Coffee", 2.5, 2);
    dishes[1].id[1] = dish("Lemon cake", "Cakes", 3.0, 2);
    dishes[2].id[1] = dish("Harbour burger", "Mains", 9.2, 2);
    dishes[3].id[1] = dish("Fish supper", "Mains", 9.0, 2);
    dishes[4].id[1] = store(QStringLiteral("drinks"), {{"name", "Lemonade"}, {"price", 1.8}}, 2);
    const char* const completions[] = {"Completed", "Done", "Picked up", "Delivered"};

    for (const unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        // Only orders, points and uses are cleared between histories. The dishes stay, so the ids
        // collected above remain valid.
        db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl IN ('orders', '_points', '_offer_uses')"));
        std::mt19937 random(seed);
        // Gives 0 to n - 1. The plain remainder is used because the standard fixes the output of
        // mt19937 but not that of its distributions, so a seed means the same history with every
        // library.
        auto below = [&](qint64 n) { return qint64(random() % quint64(n)); };
        programmeOn = true;
        for (const qint64 app : {1, 2}) {
            setLoyalty({{"on", true}, {"earn_per_pound", kRate}}, app);
            for (const qint64 customer : customers)
                storePoints(customer, "adjust", kGrant, std::nullopt, app);
        }

        std::vector<Order> all(7);
        for (std::size_t i = 0; i < all.size(); ++i) {
            Order& order = all[i];
            // Six orders are shared by three customers, two each. The seventh has none, to keep
            // the guest case in every history.
            if (i < 6)
                order.customer = customers[i % 3];
            for (int line = 0, lines = 1 + int(below(3)); line < lines; ++line) {
                const Dish& chosen = dishes[std::size_t(below(qint64(dishes.size())))];
                const qint64 qty = 1 + below(3);
                order.food += chosen.pence * qty;
                // The same dish and quantity go to both sites, each under its own dish id. The
                // food total above is added once, outside this loop.
                for (int site = 0; site < 2; ++site) {
                    Json& list =
                        std::string(chosen.field) == "items" ? order.items[site] : order.drinks[site];
                    list.push_back(Json{{"id", chosen.id[site]}, {"qty", qty}});
                }
            }
            order.foodOff = below(2) ? below(400) : 0;
            // At most 3 orders each of 200: the grant covers every point spent.
            order.used = 100 * below(3);
            // 200 points are worth 1000 pence, which can be more than a small basket costs, so
            // histories also meet food that comes to less than 0 before it is held at 0.
            order.pointsPence = order.used * 5;
            for (int site = 0; site < 2; ++site) {
                order.id[site] = storeOrder(orderDataOf(order, site), {}, site + 1);
                storeUse(QStringLiteral("ofA"), order.id[site], Json::array(), site + 1);
                storeUse(QStringLiteral("ofB"), order.id[site], Json::array(), site + 1);
                if (order.customer && order.used > 0)
                    storePoints(*order.customer, "redeem", -order.used, order.id[site], site + 1);
            }
            // The spending is in the ledger before any settlement, and checkSite looks at all
            // orders from the first step, including those not yet settled.
            if (order.customer && order.used > 0)
                order.usedTarget = -order.used;
        }

        for (int step = 0; step < 200; ++step) {
            SCOPED_TRACE(step);
            Order& order = all[std::size_t(below(qint64(all.size())))];
            // What a card would be charged: the food after discounts plus up to 299 pence, as for
            // a delivery fee, and at least 50 so the payment is never 0 or negative.
            const qint64 amount =
                std::max<qint64>(50, order.food - order.foodOff - order.pointsPence + below(300));
            switch (below(13)) {
            case 0:
                order.pay = {{"state", "paid"}, {"amount", amount}};
                break;
            case 1:
                if (order.pay.is_object() && order.pay.contains("amount")) {
                    // The refund runs from 0 up to and including the whole payment, so a part
                    // refund that gives everything back comes up as well. The step does nothing if
                    // there was no payment with an amount.
                    const qint64 paid = order.pay["amount"].get<qint64>();
                    order.pay = {{"state", "part_refunded"}, {"amount", paid}, {"refunded", below(paid + 1)}};
                }
                break;
            case 2:
                order.pay = {{"state", "refunded"}, {"amount", amount}, {"refunded", amount}};
                break;
            case 3:
                order.status = below(2) ? "Cancelled" : "Refunded";
                break;
            case 4: // taken back
                order.status = "New";
                order.accept = Json();
                // Resetting the status isn't enough: a refunded or expired payment would still
                // cancel the order, so it is turned into a paid one.
                if (const std::string pay = payStateOf(order); pay == "refunded" || pay == "expired")
                    order.pay = {{"state", "paid"}, {"amount", amount}};
                break;
            case 5:
                order.pay = {{"state", "disputed"}, {"amount", amount}};
                break;
            case 6:
            case 7:
                order.status = completions[below(4)];
                break;
            case 8:
                order.accept = below(2) ? Json{{"state", "declined"}} : Json{{"state", "accepted"}};
                break;
            case 9:
                order.pay = {{"state", below(2) ? "awaiting" : "expired"}, {"amount", amount}};
                break;
            case 10:
                order.pay = {{"state", below(2) ? "later" : "texted"}};
                break;
            case 11:
                order.status = "Ready";
                break;
            case 12:
                // The switch is for the whole site, but only the order picked in this step is
                // settled. The others keep their points and targets until their own turn.
                programmeOn = !programmeOn;
                for (const qint64 app : {1, 2})
                    setLoyalty({{"on", programmeOn}, {"earn_per_pound", kRate}}, app);
                break;
            }
            // Both sites get the new state before either is settled, so they start each step from
            // equal orders.
            for (int site = 0; site < 2; ++site)
                rewriteOrder(order.id[site], orderDataOf(order, site));

            settle(order.id[0]);
            Offers cut(mirror);
            // About one settlement in three is cut at its first, second or third write. It may
            // need fewer writes than that, and then nothing fails and the repeat below has nothing
            // to do.
            if (below(3) == 0) {
                failing.arm(1 + int(below(3)));
                try {
                    runTask(cut.settleOrder(orders, order.id[1]));
                } catch (const std::runtime_error&) {
                }
                failing.disarm();
            }
            runTask(cut.settleOrder(orders, order.id[1]));
            // Done after settling and for this order alone, since the targets say what the last
            // settlement should have left.
            expectTargets(order);
            // In about a quarter of the steps both sites are settled once more with nothing
            // changed. The first site is checked by its rows, the mirror by its count of writes.
            if (below(4) == 0) {
                const std::size_t entries = pointsRows().size();
                const std::vector<Json> uses = offerUseRows();
                settle(order.id[0]);
                // Nothing is armed at this point; the call is there to set the count to 0, so that
                // only the writes of the next settlement are seen.
                failing.disarm();
                runTask(cut.settleOrder(orders, order.id[1]));
                EXPECT_EQ(pointsRows().size(), entries);
                EXPECT_EQ(offerUseRows(), uses);
                EXPECT_EQ(failing.writes, 0);
            }
            checkSite(0, all);
            checkSite(1, all);
            // Not just the sums but each entry and its place must agree, so a settlement finished
            // in two parts has to leave the same rows as one done in a single run.
            ASSERT_EQ(normalLedger(1, all), normalLedger(0, all));
            // Failed checks inside checkSite don't end the test by themselves. Stopping here keeps
            // the report to the first bad step, as later ones would fail because of it.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
} // namespace harlune::testing::offer_settlement_test
