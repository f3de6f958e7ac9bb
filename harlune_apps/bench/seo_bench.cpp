// The search-engine side of one request to a busy restaurant's home page: a new Seo, its head (with the
// structured data) and its snapshot, over a menu of 400 dishes. Nothing is kept between requests, so each
// iteration reads the menu and the hours afresh.

#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/site_services/seo/seo.h"
#include "platform/testing/run_task.h"

#include <QDateTime>

#include <string>

namespace {

using harlune::Seo;
using harlune::SeoHead;

// The menu, orders and hours tables the benchmark site is opened with. The home page comes first
// and carries a list block over the menu, which ties it to the seeded dishes. The benchmark
// measures whichever page Seo::pages() puts first, so take care when reordering the pages.
const char* const kLayout = R"({"name": "Harbour Grill", "summary": "Grill and fish by the harbour.",
  "site": {"tagline": "Fresh from the quay", "about": "Family-run since 1982, cooking what the boats bring in.",
    "address": "12 Quay Street, Whitby", "phone": "01947 600 123", "email": "hello@harbour.example",
    "hero": "/files/hero.jpg", "currency": "£", "delivery_area": "Whitby", "delivery_time": "45 minutes"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "text"}, {"id": "price", "label": "Price", "type": "money"},
     {"id": "description", "label": "Description", "type": "text"},
     {"id": "vegetarian", "label": "Vegetarian", "type": "yesno"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "access": "see", "fields": [
     {"id": "days", "label": "Days", "type": "text"}, {"id": "opens", "label": "Opens", "type": "time"},
     {"id": "closes", "label": "Closes", "type": "time"}]}],
  "pages": [
  {"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Welcome", "text": "Fish on the quay"},
     {"type": "list", "table": "menu"}]},
  {"id": "order", "title": "Order", "blocks": [{"type": "form", "table": "orders"}]},
  {"id": "visit", "title": "Visit us", "blocks": [{"type": "text", "text": "Opposite the lifeboat station."}]}]})";

constexpr int kDishes = 400;

// A fixed clock keeps runs comparable: Wednesday 1 April 2026 at noon, a day and time inside the
// seeded Tue-Sun, 12:00 to 22:00 hours. The time is read in the machine's local zone, so the
// milliseconds differ between zones while the wall clock stays at noon.
qint64 benchNowMs() {
    return QDateTime(QDate(2026, 4, 1), QTime(12, 0)).toMSecsSinceEpoch();
}

// Fills the tables first and opens the app on them last, after the rows are committed.
struct Site : harlune::bench::BenchSite {
    explicit Site(qint64 dishes)
        : BenchSite(benchNowMs(), QStringLiteral("Grill")) {
        harlune::bench::RowWriter rows(*db);
        const char* const categories[] = {"Starters", "Grill", "Fish", "Sides", "Drinks", "Desserts"};
        for (qint64 dish = 1; dish <= dishes; ++dish) {
            // The values follow from the dish number, so each run sees the same menu. Dish 1 is a
            // "Grill" at 2 + 37/100 = 2.37; dish 33 wraps round, 1221 % 1200 = 21, and costs 2.21.
            // Prices stay between 2.00 and 13.99.
            const Json row{{"name", "Dish " + std::to_string(dish)},
                           {"category", categories[dish % 6]},
                           {"price", 2 + double(dish * 37 % 1200) / 100},
                           {"description", "Cooked to order with something from the market & a side."},
                           {"vegetarian", dish % 4 == 0}};
            rows.add("menu", row.dump(), 0);
        }
        rows.add("hours", R"({"days":"Tue-Sun","opens":"12:00","closes":"22:00"})", 0);
        rows.commit();
        openApp(kLayout);
    }
};

void SeoHomePage(benchmark::State& state) {
    // Fetched before the timed loop, so seeding the rows does not count towards the result.
    Site& site = harlune::bench::onePerSize<Site>(state.range(0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Built inside the loop on purpose: constructing it is part of the cost of a request. The
        // page pointer below is taken from this object and used only while it lives.
        Seo seo(site.data->spec(), *site.data, QStringLiteral("https://harbour.example"));
        const harlune::PageSpec* home = seo.pages().front();
        const SeoHead head = platform::testing::runTask(seo.head(home), std::chrono::minutes(1));
        const QString snapshot = platform::testing::runTask(seo.snapshot(home), std::chrono::minutes(1));
        bytes = head.head.size() + snapshot.size();
        benchmark::DoNotOptimize(bytes);
    }
    // The size from the last iteration, in UTF-16 units rather than bytes, which makes a change in
    // output length visible beside a change in time.
    state.counters["chars"] = double(bytes);
}

} // namespace

// The argument arrives as state.range(0) and becomes the number of dishes.
BENCHMARK(SeoHomePage)->Arg(kDishes)->Unit(benchmark::kMillisecond);

HARLUNE_APPS_BENCHMARK_MAIN()
