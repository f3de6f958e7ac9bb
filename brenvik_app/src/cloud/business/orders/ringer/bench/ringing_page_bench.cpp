// The ringing page's once-a-second redraw with 200 waiting requests, every countdown moving at each tick: the
// model tells only the countdown roles of the rows that moved (no reset), and the shown page draws its next
// frame. Goal: a tick to its frame within 2 ms. Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/brenvik_ringing_page_bench

#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ringing_page.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ringing_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QDateTime>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace brenvik;
using namespace std::chrono_literals;

constexpr int kRequests = 200;

// Deadlines between half an hour and forty minutes away: every countdown reads minutes and seconds, so each
// tick changes every row.
std::vector<MarketRequest> waitingRequests(qint64 nowMs) {
    std::vector<MarketRequest> requests;
    for (int i = 0; i < kRequests; ++i) {
        MarketRequest request;
        request.id = QStringLiteral("mr_%1").arg(i);
        request.kind = i % 3 == 0 ? QStringLiteral("booking") : QStringLiteral("order");
        request.status = QStringLiteral("waiting");
        request.customerName = QStringLiteral("Customer %1").arg(i);
        request.items = {{QStringLiteral("Bread"), 250, 2}, {QStringLiteral("Tea"), 180, 1}};
        request.totalPence = 680 + i;
        request.currency = QStringLiteral("GBP");
        request.expiresAt = QDateTime::fromMSecsSinceEpoch(nowMs + 1'800'000 + i * 3'000 + 500, Qt::UTC);
        requests.push_back(request);
    }
    return requests;
}

const char* const kPage = "import QtQuick\nimport Brenvik.Business\nItem { anchors.fill: parent\n"
                          "  property alias page: ringing\n  RingingPage { id: ringing } }";

void ringingPageTick(benchmark::State& state) {
    bench::OffscreenView view({720, 1400});
    platform::ManualClock clock;
    platform::ClockTimers timers(clock);
    AssetRingTone tone([] { return std::unique_ptr<platform::SoundPlayer>(); });
    RingingRequests waiting;
    waiting.setRequests(waitingRequests(clock.nowMs()));
    RingingPageState page(waiting, tone, nullptr, timers, clock, QStringLiteral("en"), {});
    QObject* shown = view.make(kPage)->property("page").value<QObject*>();
    shown->setProperty("model", QVariant::fromValue<QObject*>(&page));
    QMetaObject::invokeMethod(shown, "open");
    view.window.grabWindow();
    if (!shown->property("opened").toBool())
        throw std::runtime_error("the ringing page did not open");
    // One tick first: the countdowns' glyphs are cached by it, as after the page's first second.
    clock.advance(1s);
    timers.fireDue();
    view.window.grabWindow();

    int resets = 0;
    int told = 0;
    QObject::connect(&waiting, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&waiting, &QAbstractItemModel::dataChanged, [&] { ++told; });
    double slowest = 0;
    double modelSlowest = 0;
    int ticks = 0;
    for (auto _ : state) {
        clock.advance(1s);
        const double modelMs = bench::millisecondsOf([&] { timers.fireDue(); });
        const double ms = modelMs + bench::millisecondsOf([&] { view.window.grabWindow(); });
        modelSlowest = std::max(modelSlowest, modelMs);
        slowest = std::max(slowest, ms);
        state.SetIterationTime(ms / 1000);
        ++ticks;
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["model_slowest_ms"] = modelSlowest;
    state.counters["rows_told_per_tick"] = ticks ? double(told) / ticks : 0;
    std::printf("ringing page, %d requests: slowest tick to its frame %.2f ms (goal 2 ms), of which the "
                "countdowns %.2f ms; %.0f rows told a tick; list resets: %d\n",
                kRequests, slowest, modelSlowest, ticks ? double(told) / ticks : 0.0, resets);
    if (resets != 0)
        state.SkipWithError("a tick reset the list");
}

BENCHMARK(ringingPageTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
