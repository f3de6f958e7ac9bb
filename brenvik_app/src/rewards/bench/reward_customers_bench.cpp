// The reward customers page with a long list: 1,000 customers. How long the page takes from its creation to
// its first frame offscreen (the list makes only the rows on screen), and what adding the next 50 rows costs
// (rows inserted in place, never a reset). Run with QT_QPA_PLATFORM=offscreen.

#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"
#include "brenvik_app/src/rewards/reward_customers_page.h"
#include "brenvik_app/src/rewards/tests/scripted_reward_customers.h"

#include <QSignalSpy>

namespace brenvik {
namespace {

using rewards_testing::scriptedCustomers;
using rewards_testing::ScriptedRewardCustomers;

// Size of the one answer the scripted service gives: a page in this bench starts from this many
// customers, and appended batches are numbered from the value after it.
constexpr int kBenchCustomers = 1000;

// Turns the scripted answer into a vector of rows and fills in each third one (0, 3, 6 and so on),
// so the list mixes right-to-left names, phones and visits with the plain scripted rows. The index
// restarts with each batch; only `first` tells batches apart.
std::vector<Json> benchCustomers(int count, int first) {
    const Json answer = scriptedCustomers(count, first);
    std::vector<Json> rows(answer["customers"].begin(), answer["customers"].end());
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        rows[i]["name"] = "سارا Customer " + std::to_string(i);
        // The sum stays between 100 and 999, so the suffix keeps three digits: row 3 gives 103,
        // and row 900 wraps round to 100.
        rows[i]["phone"] = "+44 7700 900" + std::to_string(100 + i % 900);
        rows[i]["last_visit"] = "2025-03-21T12:00:00Z";
        rows[i]["points"] = static_cast<int>(i);
        rows[i]["stamps"] = 2;
    }
    return rows;
}

// Holds the script behind the page's ops. Both benchmarks declare it before the page state, so it
// is destroyed after that state.
struct BenchCustomersPage {
    ScriptedRewardCustomers script;

    std::unique_ptr<RewardCustomersPageState> page(const QString& wording) {
        Json answer = Json::object();
        answer["customers"] = benchCustomers(kBenchCustomers, 1);
        script.answer = answer;
        auto state = std::make_unique<RewardCustomersPageState>();
        state->setOps(script.ops());
        state->setWording(wording);
        return state;
    }
};

void BM_ThousandCustomersToFirstFrame(benchmark::State& run, const char* wording) {
    BenchCustomersPage bench;
    bench::OffscreenView view({720, 900});
    std::unique_ptr<RewardCustomersPageState> state;
    const QString words = QString::fromLatin1(wording);
    bench::timeFirstFrames(
        run, view, [&] { state = bench.page(words); },
        [&] {
            view.make("import QtQuick\nimport Brenvik.Rewards\nRewardCustomersPage {}",
                      {{QStringLiteral("state"), QVariant::fromValue<QObject*>(state.get())},
                       {QStringLiteral("wording"), words}});
            // Grabbing the window renders the scene before it returns, so the callback ends with a
            // drawn frame and not just a loaded component.
            view.window.grabWindow();
        },
        words == u"en" ? "reward customers, 1000 rows" : "reward customers in Persian, 1000 rows");
    run.counters["rows"] = state->rows()->rowCount();
}
BENCHMARK_CAPTURE(BM_ThousandCustomersToFirstFrame, en, "en")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ThousandCustomersToFirstFrame, fa, "fa")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_NextFiftyAppended(benchmark::State& run) {
    BenchCustomersPage bench;
    std::unique_ptr<RewardCustomersPageState> state = bench.page(QStringLiteral("en"));
    state->open();
    // The spies are attached after open(), so signals emitted during that call stay out of both
    // counts.
    QSignalSpy resets(state->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(state->rows(), &QAbstractItemModel::rowsInserted);
    // With pages of 50 the batches start at 1001, 1051, 1101 and so on, so customer numbers don't
    // overlap.
    int next = kBenchCustomers + 1;
    for (auto _ : run) {
        state->rows()->append(benchCustomers(RewardCustomersPageState::pageSize, next));
        next += RewardCustomersPageState::pageSize;
    }
    run.counters["resets"] = static_cast<double>(resets.count());
    // One insert signal for each append gives exactly 1; a batch inserted row by row would give
    // the page size.
    run.counters["insertsPerAppend"] =
        static_cast<double>(inserts.count()) / static_cast<double>(run.iterations());
    run.counters["rows"] = state->rows()->rowCount();
}
// The iterations append to the same model, so the fixed count bounds its growth: 20 pages of 50
// add 1,000 rows.
BENCHMARK(BM_NextFiftyAppended)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
} // namespace brenvik

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
