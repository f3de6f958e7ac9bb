// Settling one changed order on a site with a year of loyalty history. The ledger entries and offer uses of
// an order are found by their text among the rows written after the order: a fresh order costs what
// the site wrote since, an old one grows with the rows of those tables and nothing else.

#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/offers/offers.h"
#include "platform/testing/run_task.h"

#include <algorithm>
#include <string>

namespace {

using harlune::Offers;

const char* const kSettleLayout = R"({"name": "Harbour Kitchen", "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "choice", "options": ["Starters", "Mains"]},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done", "Cancelled"],
      "manager_only": true}]}
]})";

constexpr qint64 kNowMs = 1'796'000'000'000;
constexpr qint64 kDayMs = 86'400'000;
constexpr int kDishes = 300;
// Entries per customer: the customer count grows with the ledger.
constexpr qint64 kEntriesEach = 20;

// A site whose ledger has `entries` rows over entries / 20 customers, written evenly over the last year,
// with one order (and two uses) for every two entries; and two orders of customer 1 that used 100 points:
// one placed an hour ago, one 300 days ago.
struct LoyalSite : harlune::bench::BenchSite {
    harlune::TableSpec orders;
    qint64 recent = 0;
    qint64 old = 0;
    std::string done, cancelled;

    explicit LoyalSite(qint64 entries)
        : BenchSite(kNowMs, QStringLiteral("Harbour Kitchen")) {
        db->setSetting(QStringLiteral("app.1.loyalty"), QStringLiteral(R"({"on":true,"earn_per_pound":2})"));
        makeTexts();
        fill(entries);
        openApp(kSettleLayout);
        orders = *data->spec().table("orders");
    }

    void fill(qint64 entries) {
        harlune::bench::RowWriter rows(*db);
        qint64 at = kNowMs - 365 * kDayMs;
        auto add = [&](const char* table, const std::string& text) { return rows.add(table, text, at); };
        for (int i = 1; i <= kDishes; ++i)
            add("menu", Json{{"name", "Dish " + std::to_string(i)},
                             {"category", i % 2 ? "Starters" : "Mains"},
                             {"price", 4.5 + i % 7}}
                            .dump());
        const qint64 customers = std::max<qint64>(1, entries / kEntriesEach);
        const qint64 step = 364 * kDayMs / entries;
        auto placeOrder = [&] {
            const qint64 id = add("orders", done);
            add("_offer_uses", Json{{"o", "ofSPRING2026"}, {"r", id}, {"k", Json::array({"c:1"})}}.dump());
            add("_points", Json{{"c", 1}, {"k", "redeem"}, {"n", -100}, {"o", id}}.dump());
            return id;
        };
        for (qint64 i = 0; i < entries; ++i) {
            at += step;
            if (i == entries * 65 / 365)
                old = placeOrder();
            const qint64 customer = 1 + i % customers;
            const qint64 order = 1'000'000 + i / 2;
            if (i % 2 == 0) {
                add("orders", Json{{"name", "Guest"},
                                   {"items", Json::array({Json{{"id", 1 + i % kDishes}, {"qty", 2}}})},
                                   {"status", "Done"},
                                   {"_customer", customer}}
                                  .dump());
                for (const char* offer : {"ofSPRING2026", "ofLOYAL00001"})
                    add("_offer_uses", Json{{"o", offer},
                                            {"r", order},
                                            {"k", Json::array({"c:" + std::to_string(customer)})}}
                                           .dump());
            }
            add("_points",
                Json{{"c", customer}, {"k", i % 2 ? "earn" : "redeem"}, {"n", i % 2 ? 24 : -10}, {"o", order}}
                    .dump());
        }
        at = kNowMs - 3'600'000;
        recent = placeOrder();
        rows.commit();
    }

    void makeTexts() {
        const Json base{{"name", "Ann"},
                        {"items", Json::array({Json{{"id", 3}, {"qty", 2}}, Json{{"id", 8}, {"qty", 1}}})},
                        {"_customer", 1},
                        {"_offer",
                         {{"offers", Json::array({Json{{"id", "ofSPRING2026"}}})},
                          {"points_used", 100},
                          {"points_pence", 500}}}};
        Json doneOrder = base;
        doneOrder["status"] = "Done";
        Json cancelledOrder = base;
        cancelledOrder["status"] = "Cancelled";
        done = doneOrder.dump();
        cancelled = cancelledOrder.dump();
    }

    void setOrder(qint64 id, const std::string& text) {
        db->execute(QStringLiteral("UPDATE app_rows SET data = ? WHERE id = ?"),
                    QVariantList{QString::fromStdString(text), id});
    }
    qint64 ledgerRows() {
        return db->count(QStringLiteral("app_rows"), {QStringLiteral("tbl = '_points'"), {}});
    }
};

// The order flips between done and cancelled before each settlement, so each one writes: the use, the
// points returned or redeemed again, and the points earned or reversed.
void settleFlipping(benchmark::State& state, LoyalSite& site, qint64 order) {
    bool cancel = true;
    const qint64 before = site.ledgerRows();
    for (auto _ : state) {
        state.PauseTiming();
        site.setOrder(order, cancel ? site.cancelled : site.done);
        cancel = !cancel;
        state.ResumeTiming();
        Offers offers(*site.data);
        platform::testing::runTask(offers.settleOrder(site.orders, order));
    }
    state.counters["entries_written"] = double(site.ledgerRows() - before) / double(state.iterations());
    state.SetComplexityN(state.range(0));
}

void OffersSettleRecentOrder(benchmark::State& state) {
    LoyalSite& site = harlune::bench::onePerSize<LoyalSite>(state.range(0));
    settleFlipping(state, site, site.recent);
}

// A change of an order placed 300 days ago (a late refund): the rows written since are read.
void OffersSettleOldOrder(benchmark::State& state) {
    LoyalSite& site = harlune::bench::onePerSize<LoyalSite>(state.range(0));
    settleFlipping(state, site, site.old);
}

// Settling an order whose ledger is already right: reads only, writes nothing.
void OffersSettleUnchanged(benchmark::State& state) {
    LoyalSite& site = harlune::bench::onePerSize<LoyalSite>(state.range(0));
    site.setOrder(site.recent, site.done);
    Offers first(*site.data);
    platform::testing::runTask(first.settleOrder(site.orders, site.recent));
    const qint64 before = site.ledgerRows();
    for (auto _ : state) {
        Offers offers(*site.data);
        platform::testing::runTask(offers.settleOrder(site.orders, site.recent));
    }
    if (site.ledgerRows() != before)
        state.SkipWithError("settling an unchanged order wrote to the ledger");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(OffersSettleRecentOrder)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffersSettleUnchanged)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffersSettleOldOrder)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

HARLUNE_APPS_BENCHMARK_MAIN()
