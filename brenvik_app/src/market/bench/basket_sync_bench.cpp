// One sync pass of a signed-in customer with 50 changed baskets over an in-process service: the pass pulls
// once and pushes each dirty basket once, so it makes 51 requests (plus the 50 place loads of the pushed
// baskets' answers). Prints the request count and the time of the pass.

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/market/basket_sync.h"
#include "brenvik_app/src/market/basket_sync_entries.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace brenvik::market {
namespace {

constexpr int kBenchBaskets = 50;

PlacePtr benchPlace(int index) {
    Json items = Json::array();
    for (int dish = 0; dish < 20; ++dish)
        items.push_back(Json{{"id", "dish_" + std::to_string(dish)},
                             {"name", "Dish " + std::to_string(dish)},
                             {"price_pence", 400 + dish}});
    return std::make_shared<const Place>(
        Place::fromJson(Json{{"id", "place_" + std::to_string(index)}, {"name", "Place"}, {"items", items}}));
}

// Answers at once, as a service on the same machine would after its round trip; counts what it is asked.
class BenchBasketService final : public BasketService {
public:
    std::map<std::string, PlacePtr> places{};
    int requests = 0;
    int placeLoads = 0;
    qint64 serviceMs = 1'800'000'000'000;
    DishGate dishGate;

    QCoro::Task<std::optional<QString>> accessToken() override { co_return QStringLiteral("token"); }
    QCoro::Task<Json> send(std::optional<QString>, QByteArray method, QString,
                           std::optional<Json> body) override {
        ++requests;
        if (method == "GET")
            co_return Json{{"baskets", Json::array()}};
        Json stored = body.value_or(Json::object());
        stored["lines"] = stored["items"];
        stored.erase("items");
        stored["updated_at"] = basket_entries::isoText(++serviceMs).toStdString();
        co_return Json{{"basket", stored}};
    }
    QCoro::Task<PlacePtr> place(QString id) override {
        ++placeLoads;
        const std::string key = id.toStdString();
        PlacePtr found = places.at(key);
        co_return found;
    }
    const DishGate& gate() const override { return dishGate; }
};

void syncPassWithChangedBaskets(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Prefs prefs(KeyValueStore::open(dir.path() + QStringLiteral("/preferences.json")));
    std::vector<BasketPtr> baskets;
    std::map<std::string, PlacePtr> places;
    for (int i = 0; i < kBenchBaskets; ++i) {
        PlacePtr place = benchPlace(i);
        places[place->id.toStdString()] = place;
        auto basket = std::make_shared<Basket>(place);
        for (int dish = 0; dish < 5; ++dish)
            basket->add(place->items[dish], false, 1 + dish);
        baskets.push_back(basket);
    }
    int requests = 0;
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto owned = std::make_unique<BenchBasketService>();
        BenchBasketService* service = owned.get();
        service->places = places;
        const QString account = QStringLiteral("acct_bench");
        BasketSync sync(
            std::move(owned), prefs, [account] { return std::optional<QString>(account); },
            [&baskets] { return baskets; }, [](QString, BasketPtr) {});
        sync.attach(account); // records the 50 baskets as dirty and starts a pass
        while (sync.syncing())
            QCoreApplication::processEvents();
        service->requests = 0;
        for (const BasketPtr& basket : baskets)
            basket->lines.front().qty += 1;
        sync.changed();
        state.ResumeTiming();
        bool done = false;
        [](BasketSync& running, bool& finished) -> QCoro::Task<void> {
            co_await running.syncNow();
            finished = true;
        }(sync, done);
        while (!done)
            QCoreApplication::processEvents();
        requests += service->requests;
        ++passes;
    }
    state.counters["requests_per_pass"] = benchmark::Counter(double(requests) / double(passes ? passes : 1));
    state.counters["dirty_baskets"] = kBenchBaskets;
}
BENCHMARK(syncPassWithChangedBaskets)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brenvik::market

BENCHMARK_MAIN();
