// A busy day's today figures to their first frame: the figures read from a full "business.today" answer
// (24 hours of orders, every order source, a long top list) and the panel drawn offscreen. Goal: within
// 50 ms. Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/brenvik_today_bench

#include "brenvik_app/src/cloud/business/today/today_figures.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace brenvik;

// Hours before 7 are 0 and the rest are (hour × 7) mod 23: 7 gives 3, 13 gives the peak of 22 and
// 23 gives 0, so the bars drawn run from 7 to 22.
Json busyDay() {
    Json hours = Json::array();
    for (int hour = 0; hour < 24; ++hour)
        hours.push_back(hour < 7 ? 0 : (hour * 7) % 23);
    Json top = Json::array();
    for (int dish = 0; dish < 40; ++dish)
        top.push_back(Json{{"name", "Dish number " + std::to_string(dish)}, {"qty", 40 - dish}});
    // The nine source counts add up to the 412 of count, so change them together.
    return Json{
        {"name", "Bakery"},
        {"currency", "£"},
        {"status", {{"open_now", true}, {"today_hours", "08:00–22:00"}}},
        {"ai_answering", true},
        {"orders",
         {{"count", 412},
          {"waiting", 9},
          {"needs_look", 3},
          {"takings", 9876.54},
          {"hours", hours},
          {"sources",
           {{"website", 120},
            {"app", 80},
            {"phone", 90},
            {"byHand", 12},
            {"deliveroo", 40},
            {"justEat", 35},
            {"uberEats", 25},
            {"localReceipt", 6},
            {"fax", 4}}},
          {"top", top}}},
        {"bookings",
         {{"count", 38}, {"guests", 140}, {"next", {{"time", "19:30"}, {"name", "Ava"}, {"guests", 4}}}}},
        {"calls", {{"count", 60}, {"missed", 4}, {"minutes", 210}}}};
}

class BusyTodayApi : public TodayApi {
public:
    QCoro::Task<Today> today() const override { return answer(); }

private:
    // Static, so the coroutine frame holds no pointer to the api object. The answer is built after
    // the timer has started, so building and reading it count in the measured time.
    static QCoro::Task<Today> answer() { co_return Today::fromJson(busyDay()); }
};

// The alias lets the C++ side reach the inner panel as a property of the root item.
const char* const kPanel = "import QtQuick\nimport Brenvik.Business\nItem { anchors.fill: parent\n"
                           "  property alias panel: shown\n  TodayFiguresPanel { id: shown; width: 1000 } }";

void todayFirstFrame(benchmark::State& state) {
    TodayApi::make = [](harlune::ui::AppModel*) { return std::make_unique<BusyTodayApi>(); };
    // Never advanced, so the repeating load does not come due and an iteration measures a single
    // load.
    platform::ManualClock clock;
    platform::ClockTimers timers(clock);
    double slowest = 0;
    double first = -1;
    for (auto _ : state) {
        // Made before the timer starts, which keeps the setting up of the window out of the
        // measured time.
        bench::OffscreenView view({1040, 900});
        QElapsedTimer timer;
        timer.start();
        TodayFigures figures;
        figures.useTimers(timers, clock);
        figures.setSalesAllowed(true);
        figures.setEngine(nullptr);
        while (figures.loading())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QObject* panel = view.make(kPanel)->property("panel").value<QObject*>();
        panel->setProperty("figures", QVariant::fromValue<QObject*>(&figures));
        // Grabbing renders the scene before it returns, so the time read next includes the drawn
        // frame.
        view.window.grabWindow();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The -1 marks the cold run, which also pays one-time costs such as loading the QML types;
        // slowest covers the other nine.
        if (first < 0)
            first = ms;
        else
            slowest = std::max(slowest, ms);
        // A failed load also ends loading, so without this check a panel without figures would
        // count as a fast frame.
        if (!figures.today())
            throw std::runtime_error("the figures did not load");
    }
    state.counters["first_ms"] = first;
    state.counters["slowest_warm_ms"] = slowest;
    std::printf("today first frame: cold %.1f ms, slowest warm %.1f ms (goal 50 ms)\n", first, slowest);
}

BENCHMARK(todayFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
