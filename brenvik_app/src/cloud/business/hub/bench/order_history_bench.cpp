// The order history taking 1,000 orders in pages of 20, as "Older orders" brings them: every page is
// appended as inserted rows (the benchmark fails when the list is reset instead). Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/hub/brenvik_order_history_bench

#include "brenvik_app/src/cloud/business/hub/order_history_screen.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace brenvik;

// Has to be a multiple of kPage: the check after paging expects 1000 / 20 = 50 inserts, and a part
// page at the end would add one more.
constexpr int kOrders = 1000;
constexpr int kPage = 20;

// start is an offset and not an order id. Ids fall as it rises, so offset 0 is order 1000 and the
// page from 980 holds orders 20 down to 1. That last page reports no more and has no next, while
// the page from 960 names 980.
Json pageFrom(qint64 start) {
    Json orders = Json::array();
    for (qint64 i = start; i < start + kPage && i < kOrders; ++i) {
        const std::string id = std::to_string(kOrders - i);
        orders.push_back(
            Json{{"id", kOrders - i},
                 {"table", "orders"},
                 {"title", "#" + id + " · Delivery"},
                 {"type", i % 2 ? "Delivery" : "Pick up"},
                 {"status", "done"},
                 {"from", i % 3 ? "website" : "just_eat"},
                 {"created", "2025-01-01 10:30"},
                 {"items", {{{"qty", 2}, {"name", "Flat white"}}, {{"qty", 1}, {"name", "Croissant"}}}},
                 {"details", {{"Phone", "+447700900111"}, {"Status", "done"}}}});
    }
    Json answer{{"orders", std::move(orders)}, {"more", start + kPage < kOrders}};
    if (start + kPage < kOrders)
        answer["next"] = start + kPage;
    return answer;
}

void BM_OrderHistoryPaging(benchmark::State& state) {
    const QString wording = state.range(0) ? QStringLiteral("faDigits") : QStringLiteral("en");
    qsizetype resets = 0;
    qsizetype inserts = 0;
    for (auto _ : state) {
        OrderHistoryScreen screen;
        screen.setWording(wording);
        // The first request has no before and so starts at 0; later ones have to hand back the
        // next of the previous answer.
        screen.setFetch(
            [](std::optional<qint64> before, QString, std::optional<QString>) -> QCoro::Task<Json> {
                co_return pageFrom(before.value_or(0));
            });
        // Both spies are in place before start(), so the first page is counted too.
        QSignalSpy reset(screen.orders(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(screen.orders(), &QAbstractItemModel::rowsInserted);
        screen.start();
        // Page 50 comes after 49 calls of loadMore() and breaks the loop; the bound ends it even
        // if more() stayed true.
        for (int page = 0; page <= kOrders / kPage; ++page) {
            while (screen.loading())
                QCoreApplication::processEvents();
            if (!screen.more())
                break;
            screen.loadMore();
        }
        // Copied out because the spies end with the round.
        resets = reset.count();
        inserts = inserted.count();
        if (screen.orders()->count() != kOrders || resets != 0 || inserts != kOrders / kPage)
            state.SkipWithError("the pages were not appended one after another");
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
    state.counters["orders"] = kOrders;
    state.counters["pages_appended"] = static_cast<double>(inserts);
    state.counters["model_resets"] = static_cast<double>(resets);
}
// Argument 0 runs with the English wording and 1 with faDigits.
BENCHMARK(BM_OrderHistoryPaging)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
