// The section home offscreen with 3 apps and 600 orders: the time from handing it the data to its first
// frame (goal: within 60 ms), and a refresh in which 30 orders moved on, to the next frame. Not run by the
// tests.
//
//     build/brenvik_app/src/cloud/pages/sections/brenvik_section_home_bench

#include "brenvik_app/src/cloud/pages/sections/section_home.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

#include <QSignalSpy>

#include <memory>
#include <stdexcept>

namespace {

using namespace brenvik;

const char* const kStatuses[] = {"new", "preparing", "ready", "done"};

// Answers at once, from what the benchmark gave it.
class ReadySectionApi : public SectionApi {
public:
    Json description;
    std::map<qint64, Json> answers;

    // Neither answer suspends, so no waiting for a service enters the measured times.
    QCoro::Task<Json> load() override { co_return description; }
    QCoro::Task<Json> appOrders(qint64 app) override { co_return answers[app]; }
};

// Builds three apps of 200 orders with the same ids, names and items on every call. `moved`
// changes nothing but statuses, so two results can stand for the data before and after a refresh.
std::shared_ptr<ReadySectionApi> threeApps(int moved) {
    auto api = std::make_shared<ReadySectionApi>();
    Json apps = Json::array();
    for (int app = 1; app <= 3; ++app) {
        apps.push_back(
            Json{{"id", app},
                 {"name", "Shop " + std::to_string(app)},
                 {"orders", Json{{"statuses", {"new", "preparing", "ready", "done", "cancelled"}}}}});
        Json orders = Json::array();
        for (int i = 0; i < 200; ++i) {
            // App 2's order 5 gets 2005. With 200 orders an app, the ranges of ids can't overlap.
            const int id = app * 1000 + i;
            // An order that moved stands one status further on, and the modulo wraps the last to
            // the first: order 3 is "done" (3) unmoved and "new" (4 % 4 = 0) moved.
            const int step = (i + (i < moved ? 1 : 0)) % 4;
            orders.push_back(
                Json{{"id", id},
                     {"table", "orders"},
                     {"title", "#" + std::to_string(id) + " Customer " + std::to_string(i)},
                     {"status", kStatuses[step]},
                     {"type", i % 3 == 0 ? "Delivery" : "Collection"},
                     {"created", "2026-03-21 10:30"},
                     {"items", {{{"qty", 2}, {"name", "Flat white"}}, {{"qty", 1}, {"name", "Croissant"}}}},
                     {"details", {{"Address", "1 High St"}}},
                     {"acceptance", i % 17 == 0 ? Json{{"state", "waiting"}} : Json()}});
        }
        api->answers[app] = Json{{"orders", orders}, {"bookings", Json::array()}};
    }
    api->description = Json{{"section", "manager"}, {"label", "Orders"}, {"apps", apps}};
    return api;
}

const char* const kPage = "import QtQuick\nimport Brenvik.Sections\nItem { anchors.fill: parent; "
                          "SectionHome { anchors.fill: parent; wording: \"en\" } }";

void firstFrame(benchmark::State& state) {
    bench::OffscreenView view({1000, 1400});
    bench::timeFirstFrames(
        state, view,
        [&] {
            view.make(kPage);
            view.find<SectionHomeState>("section home state")->setSectionApi(threeApps(0));
            // grabWindow renders the scene before it returns, so the first frame is drawn inside
            // the measured call.
            view.window.grabWindow();
        },
        "section home, 3 apps, 600 orders", 60);
}
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Each pass makes a new page and draws its first frame before the clock starts; the time covers
// the refresh and the frame after it, not the loading of the page.
void refresh(benchmark::State& state) {
    bench::OffscreenView view({1000, 1400});
    double slowest = 0;
    int changed = 0;
    for (auto _ : state) {
        view.make(kPage);
        auto* page = view.find<SectionHomeState>("section home state");
        auto api = threeApps(0);
        page->setSectionApi(api);
        view.window.grabWindow();
        const auto moved = threeApps(30);
        // The api object given to the page stays the same and its answers are swapped, so the
        // refresh meets new orders without a second setSectionApi.
        api->answers = moved->answers;
        // The spies are made after the first frame, which keeps the signals of the initial filling
        // out of the counts.
        QSignalSpy resets(page->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(page->rows(), &QAbstractItemModel::dataChanged);
        const double ms = bench::millisecondsOf([&] {
            page->refresh();
            view.window.grabWindow();
        });
        // A reset would make the view build its rows anew, which is another piece of work than
        // updating in place; the run ends here rather than report that time.
        if (resets.count() != 0)
            throw std::runtime_error("a refresh reset the rows");
        // Overwritten in each pass, so the printed count is the last pass's, while `slowest` is
        // the maximum over all of them.
        changed = int(changes.count());
        slowest = std::max(slowest, ms);
        // SetIterationTime takes seconds, hence the division: 45 ms is passed as 0.045.
        state.SetIterationTime(ms / 1000);
        view.holder.reset();
    }
    state.counters["slowest_ms"] = slowest;
    std::printf(
        "section home refresh, 30 of 600 orders moved: slowest %.1f ms to the next frame; %d rows changed "
        "in place, none reset\n",
        slowest, changed);
}
BENCHMARK(refresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
