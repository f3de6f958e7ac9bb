#include "harlune_apps/reports/sales_facts.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::sales_facts_week_test {
namespace {

const char* const kTakeaway = R"({"name": "Pars Grill", "site": {"currency": "€"}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}, {"id": "available", "label": "Available", "type": "yesno"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done", "Refused"]},
     {"id": "platform", "label": "Platform", "type": "text"},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

const char* const kNoOrders = R"({"name": "Salon", "tables": [
  {"id": "clients", "title": "Clients", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"}]}
]})";

class SalesFactsWeekTest : public UkAppDataTest {
protected:
    void order(const char* at, Json data) { store("orders", data, 1, localMs(at)); }
    static Json lines(std::initializer_list<std::pair<int, int>> items) {
        Json list = Json::array();
        for (const auto& [id, qty] : items)
            list.push_back({{"id", id}, {"qty", qty}});
        return list;
    }
};

// Run on Wednesday 1 April 2026: the reported week is Monday 23 to Sunday 29 March, whose Sunday the
// clocks went forward; the week before starts on 16 March, the sales window on 23 February.
TEST_F(SalesFactsWeekTest, WorksOutLastWeekFromTheDatabase) {
    clock.setNowMs(localMs("2026-04-01 12:00"));
    const qint64 longAgo = localMs("2025-01-01 12:00");
    store("menu", {{"name", "Kebab"}, {"price", 10}}, 1, longAgo);                        // 1
    store("menu", {{"name", "Tea"}, {"price", 2}}, 1, longAgo);                           // 2
    store("menu", {{"name", "Soup"}, {"price", 4}}, 1, longAgo);                          // 3
    store("menu", {{"name", "Baklava"}, {"price", 3}, {"available", false}}, 1, longAgo); // 4

    // Long before the window: a customer's account order, a caller's, and a refused one that makes no
    // customer known.
    order("2025-06-01 12:00", {{"_customer", 7}, {"items", lines({{1, 1}})}, {"total", 10}});
    order("2025-07-01 12:00", {{"phone", "07700 900111"}, {"items", lines({{2, 1}})}, {"total", 2}});
    order("2025-08-01 12:00", {{"_customer", 8}, {"status", "Refused"}, {"total", 9}});
    // In the window before the week before: Soup sold then only.
    order("2026-03-02 18:00", {{"items", lines({{3, 1}})}, {"total", 4}});
    // The week before, at its first minute and its last.
    order("2026-03-16 00:00", {{"total", 20}});
    order("2026-03-22 23:59", {{"total", 6}});
    // The week.
    order("2026-03-23 00:00", {{"_customer", 7}, {"items", lines({{1, 2}})}, {"total", 20}});
    order("2026-03-24 12:30", {{"phone", "07700 900111"}, {"items", lines({{2, 3}})}, {"total", 6}});
    order("2026-03-25 18:00", {{"phone", "07700 900222"}, {"items", lines({{1, 1}})}, {"total", 10}});
    order("2026-03-29 18:00",
          {{"_customer", 8}, {"platform", "Deliveroo"}, {"items", lines({{1, 1}})}, {"total", 12.5}});
    order("2026-03-29 23:30",
          {{"_customer", 9}, {"status", "Refused"}, {"items", lines({{1, 5}})}, {"total", 50}});
    // This week: no part of the facts.
    order("2026-03-30 00:00", {{"_customer", 7}, {"items", lines({{2, 9}})}, {"total", 18}});
    AppData data = dataOf(kTakeaway);

    StatementLog log(db->handle());
    const SalesFacts facts = runTask(SalesFacts::week(data));
    EXPECT_EQ(facts.toJson(), Json::parse(R"({
        "week_start": "2026-03-23", "week_end": "2026-03-29", "currency": "€", "has_orders": true,
        "orders": 4, "revenue": 48.5, "average_order": 12.13,
        "previous": {"orders": 2, "revenue": 26},
        "change": {"orders_pct": 100, "revenue_pct": 87},
        "best_sellers": [{"name": "Kebab", "qty": 4}, {"name": "Tea", "qty": 3}],
        "least_sold": [{"name": "Soup", "qty": 0}],
        "not_sold": 1,
        "busiest_hours": [{"hour": "18:00", "orders": 2}, {"hour": "00:00", "orders": 1},
                          {"hour": "12:00", "orders": 1}],
        "busiest_day": {"day": "Monday", "orders": 1},
        "customers": {"known": 4, "returning": 2, "new": 2, "returning_pct": 50},
        "channels": [{"channel": "Website", "orders": 3, "revenue": 36},
                     {"channel": "Deliveroo", "orders": 1, "revenue": 12.5}],
        "offers": {"orders": 0, "revenue": 0, "share_pct": 0}
    })"))
        << facts.toJson().dump(2);

    // Every read of the orders is bounded by creation time and uncapped: the window itself, then the
    // earlier orders of the customers it does not show before, by account and by phone, span by span
    // further back. A customer found is looked for no further; the last span has no start.
    // (Counts, which only measure how much history is left to read, are not reads of records.)
    QStringList reads;
    for (const QString& sql : log.expanded)
        if (sql.contains(QStringLiteral("tbl = 'orders'")) && !sql.startsWith(QStringLiteral("SELECT COUNT")))
            reads.append(sql);
    const std::string all = reads.join(u'\n').toStdString();
    ASSERT_EQ(reads.size(), 13) << all;
    EXPECT_TRUE(reads[0].contains(QStringLiteral("created_at >= %1").arg(localMs("2026-02-23 00:00"))))
        << all;
    EXPECT_TRUE(reads[0].contains(QStringLiteral("created_at < %1").arg(localMs("2026-03-30 00:00")))) << all;
    EXPECT_TRUE(reads[1].contains(QStringLiteral("created_at >= %1").arg(localMs("2026-01-26 00:00"))))
        << all;
    EXPECT_TRUE(reads[1].contains(QStringLiteral("created_at < %1").arg(localMs("2026-02-23 00:00")))) << all;
    for (int span = 0; span < 6; ++span) {
        const QString& accounts = reads[1 + 2 * span];
        const QString& phones = reads[2 + 2 * span];
        const bool found = span >= 4; // the account and the caller of long ago, in the fourth span
        EXPECT_TRUE(accounts.contains(found ? QStringLiteral("'$._customer') IN (8)")
                                            : QStringLiteral("'$._customer') IN (7, 8)")))
            << span << "\n"
            << all;
        EXPECT_TRUE(phones.contains(found ? QStringLiteral("'$.phone') IN ('07700 900222')")
                                          : QStringLiteral("'$.phone') IN ('07700 900111', '07700 900222')")))
            << span << "\n"
            << all;
        EXPECT_EQ(accounts.contains(QStringLiteral("created_at >= ")), span < 5) << all;
    }
    for (const QString& read : reads) {
        EXPECT_TRUE(read.contains(QStringLiteral("created_at < "))) << read.toStdString();
        EXPECT_FALSE(read.contains(QStringLiteral("LIMIT"))) << read.toStdString();
    }
}

// A customer seen again within the four weeks before needs no look-up at all.
TEST_F(SalesFactsWeekTest, CustomersSeenInTheWindowAreNotLookedUp) {
    clock.setNowMs(localMs("2026-04-01 12:00"));
    order("2026-03-10 12:00", {{"_customer", 3}, {"total", 5}});
    order("2026-03-24 12:00", {{"_customer", 3}, {"total", 5}});
    AppData data = dataOf(kTakeaway);

    StatementLog log(db->handle());
    const SalesFacts facts = runTask(SalesFacts::week(data));
    EXPECT_EQ(facts.toJson()["customers"], Json::parse(R"({"known": 1, "returning": 1, "new": 0,
                                                           "returning_pct": 100})"));
    EXPECT_EQ(log.expanded.filter(QStringLiteral("tbl = 'orders'")).size(), 1);
}

// One computation reads at most the newest 100,000 orders: a customer whose only earlier order lies
// behind them counts as new, one whose order lies among them as returning.
TEST_F(SalesFactsWeekTest, TheCustomerSearchStopsAtTheNewestHundredThousandOrders) {
    clock.setNowMs(localMs("2026-04-01 12:00"));
    order("2024-06-01 12:00", {{"_customer", 5}, {"total", 5}});
    order("2026-01-10 12:00", {{"_customer", 6}, {"total", 5}});
    const qint64 first = localMs("2025-01-01 12:00");
    const qint64 step = (localMs("2026-02-20 12:00") - first) / 100000;
    db->execute(
        QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                       "SELECT 1, 'orders', '{\"total\": 1}', ? + i * ?, 0 FROM n"),
        {first, step});
    order("2026-03-24 12:00", {{"_customer", 5}, {"total", 5}});
    order("2026-03-25 12:00", {{"_customer", 6}, {"total", 5}});
    AppData data = dataOf(kTakeaway);
    const SalesFacts facts = runTask(SalesFacts::week(data));
    EXPECT_EQ(facts.toJson()["customers"], Json::parse(R"({"known": 2, "returning": 1, "new": 1,
                                                           "returning_pct": 50})"));
}

// A busy week's callers are looked up all at once, however many numbers they gave.
TEST_F(SalesFactsWeekTest, AWeekOfManyCallersFindsThoseWhoOrderedBefore) {
    clock.setNowMs(localMs("2026-04-01 12:00"));
    constexpr int callers = 200;
    int before = 0;
    for (int n = 0; n < callers; ++n) {
        const std::string phone = "07700 " + std::to_string(900000 + n);
        if (n % 3 == 0) {
            order("2025-06-01 12:00", {{"phone", phone}, {"total", 1}});
            ++before;
        }
        order("2026-03-25 12:00", {{"phone", phone}, {"total", 2}});
    }
    AppData data = dataOf(kTakeaway);
    const Json facts = runTask(SalesFacts::week(data)).toJson();
    EXPECT_EQ(facts["orders"], callers);
    EXPECT_EQ(facts["revenue"], 2 * callers);
    EXPECT_EQ(facts["customers"]["known"], callers);
    EXPECT_EQ(facts["customers"]["returning"], before);
    EXPECT_EQ(facts["customers"]["new"], callers - before);
}

TEST_F(SalesFactsWeekTest, AnAppWithoutOrdersGivesTheShortFacts) {
    clock.setNowMs(localMs("2026-04-06 09:00")); // a Monday: last week ended at midnight
    AppData data = dataOf(kNoOrders);
    const SalesFacts facts = runTask(SalesFacts::week(data));
    EXPECT_EQ(facts.toJson(), Json::parse(R"({"week_start": "2026-03-30", "week_end": "2026-04-05",
                                              "currency": "£", "has_orders": false, "orders": 0})"));
}

} // namespace
} // namespace harlune::testing::sales_facts_week_test
