// The Transactions page offscreen: the time from handing it a month of 2,000 website payments to its first
// frame (goal: within 50 ms), and "Show more" of 500 further rows to the next frame, which must insert rows
// and never reset the list. Not run by the tests.
//
//     build/brenvik_app/src/cloud/pages/brenvik_transactions_page_bench

#include "brenvik_app/src/cloud/pages/transactions/transactions_page.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

#include <QSignalSpy>

namespace {

using namespace brenvik;

// Makes one page of takings. Order numbers count up from `firstOrder`, so pages made with 10000
// and 20000 do not overlap for the sizes used here.
WebsiteTakings monthOf(int rows, int firstOrder, bool more) {
    Json transactions = Json::array();
    // Net is the amount less the fee: row 0 has 1000 - 34 = 966. Each seventh row, starting with
    // row 0, is part refunded by 200, so both statuses are laid out.
    for (int i = 0; i < rows; ++i)
        transactions.push_back(Json{{"at", "2026-03-02T09:30:00Z"},
                                    {"amount", 1000 + i},
                                    {"fee", 34},
                                    {"net", 966 + i},
                                    {"order", firstOrder + i},
                                    {"status", i % 7 == 0 ? "part_refunded" : "paid"},
                                    {"refunded", i % 7 == 0 ? 200 : 0},
                                    {"feeLabel", "Website"},
                                    {"feeBasis", "website"}});
    // The totals are fixed and not the sum of the rows, so they stay the same whatever `rows` is.
    Json answer{
        {"totals", Json{{"payments", 2500}, {"taken", 3'000'000}, {"fees", 85'000}, {"net", 2'915'000}}},
        {"transactions", transactions},
        {"mode", "live"},
        {"fee_scope", Json{{"payment", "Stripe"}, {"rows", Json::array()}}}};
    // The cursor of the following page, "c10000" for a first order of 10000; null marks the last
    // page.
    answer["next"] = more ? Json("c" + std::to_string(firstOrder)) : Json();
    return WebsiteTakings::fromJson(answer);
}

// Shared by both benchmarks, so they measure the same page in the same wording.
const char* const kPage = "import QtQuick\nimport Brenvik.Money\nItem { anchors.fill: parent; "
                          "TransactionsPage { anchors.fill: parent; wording: \"en\" } }";

void firstFrame(benchmark::State& state) {
    // The month has a further page, so the list is measured in the state that still has more to
    // load.
    const WebsiteTakings month = monthOf(2000, 10000, true);
    bench::OffscreenView view({1000, 1400});
    bench::timeFirstFrames(
        state, view,
        [&] {
            view.make(kPage);
            view.find<TransactionsPageState>("transactions page state")->showLoaded(month, std::nullopt);
            view.window.grabWindow();
        },
        "transactions page, 2000 rows");
}
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Measures appending to a list already on screen. The page is made, filled and drawn outside the
// timed part; only the append and the frame after it count.
void showMore(benchmark::State& state) {
    const WebsiteTakings month = monthOf(2000, 10000, true);
    const WebsiteTakings further = monthOf(500, 20000, false);
    bench::OffscreenView view({1000, 1400});
    double slowest = 0;
    int inserts = 0;
    int resets = 0;
    for (auto _ : state) {
        view.make(kPage);
        auto* page = view.find<TransactionsPageState>("transactions page state");
        page->showLoaded(month, std::nullopt);
        // Draws the first page now, or its cost would fall into the measured frame.
        view.window.grabWindow();
        // The spies are attached after the first load, so the rows and resets of that load are not
        // counted.
        QSignalSpy inserted(page->rowModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(page->rowModel(), &QAbstractItemModel::modelReset);
        const double ms = bench::millisecondsOf([&] {
            page->showMoreLoaded(further);
            view.window.grabWindow();
        });
        // 2000 rows plus the 500 further ones. A wrong count throws, since a time for a list that
        // did not grow would mean nothing.
        if (page->rowModel()->rowCount() != 2500)
            throw std::runtime_error("show more did not append 500 rows");
        inserts += int(inserted.count());
        resets += int(reset.count());
        slowest = std::max(slowest, ms);
        // The library takes seconds, the measurement is in milliseconds.
        state.SetIterationTime(ms / 1000);
        // The page goes before the next pass makes another one.
        view.holder.reset();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["rows_inserted"] = inserts;
    state.counters["model_resets"] = resets;
    std::printf("show more of 500 rows: slowest %.1f ms to the next frame; %d inserts, %d resets\n", slowest,
                inserts, resets);
    // Checked after the loop, so the figures are printed even when the run is marked as failed. A
    // single reset in ten passes is enough.
    if (resets != 0)
        state.SkipWithError("show more reset the list");
}
BENCHMARK(showMore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
