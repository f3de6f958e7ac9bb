// The push service's routing of messages that arrive while the application runs: batches of 1,000
// messages of the kinds that need no network (conversation lines, counters, section lines, ended calls,
// unknown types) through Push::_onMessage, with a window that takes the lines. Prints the time per
// message (goal: under 0.2 ms). Not run by the tests.
//
//     build/brenvik_app/src/calls/brenvik_push_bench

#include "brenvik_app/src/push/push.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using namespace brenvik;
using Clock = std::chrono::steady_clock;

// Both the number of messages built and the divisor for the time per message, so the two must stay
// tied to this constant.
constexpr int messagesPerBatch = 1000;

// A push client with nothing to say: the messages are handed to the service directly.
class BenchPushClient final : public platform::PushClient {
public:
    QCoro::Task<void> start() override { co_return; }
    QCoro::Task<platform::PushPermission> permission() override {
        co_return platform::PushPermission::denied;
    }
    QCoro::Task<platform::PushPermission> requestPermission(platform::PushPermissionAsk) override {
        co_return platform::PushPermission::denied;
    }
    QCoro::Task<std::optional<QString>> platformToken() override { co_return std::nullopt; }
    // A service that asks for a token gets an exception instead of an invented value.
    QCoro::Task<QString> token() override { throw std::runtime_error("no token"); }
    QCoro::Task<std::optional<platform::PushMessage>> launchMessage() override { co_return std::nullopt; }
};

std::vector<platform::PushMessage> benchMessages() {
    const std::vector<PushData> kinds = {
        {{"type", "team_message"}, {"tenant", "biz_bakery"}, {"driver", "d7"}},
        {{"type", "support_message"}, {"ticket", "41"}},
        {{"type", "order_message"}, {"tenant", "biz_bakery"}, {"app", "1"}, {"order", "9"}},
        {{"type", "market_update"}},
        {{"type", "section"}, {"kind", "delivery"}, {"title", "Deliveries"}},
        {{"type", "call_ended"}, {"room", "team-1"}},
        {{"type", "no_credit_call"}},
        {{"type", "surprise"}},
    };
    std::vector<platform::PushMessage> messages;
    for (int index = 0; index < messagesPerBatch; ++index) {
        platform::PushMessage message;
        // Deals the eight kinds out in turn, so a batch holds 125 of each; index 9, for example,
        // takes kinds[1], the support message.
        message.data = kinds[size_t(index) % kinds.size()];
        message.notification =
            platform::PushNotification{QStringLiteral("Sam"), QStringLiteral("At the door")};
        messages.push_back(std::move(message));
    }
    return messages;
}

void routeMessages(benchmark::State& state) {
    // The options hold plain pointers to the client, clock and timers. They are declared before
    // the service so that they are destroyed after it.
    BenchPushClient client;
    platform::ManualClock clock;
    platform::ClockTimers timers(clock);
    Push::Options options;
    options.client = &client;
    options.clock = &clock;
    options.timers = &timers;
    // Says yes to whichever region service is asked about, so a region check does not cut short
    // the work being timed.
    options.regionHas = [](RegionService) { return true; };
    Push push(options);
    push.setKind(QStringLiteral("business"));
    qint64 shown = 0;
    // Counts lines instead of showing them; the total runs over all batches.
    push.setMessageShower([&shown](QString) { ++shown; });
    // Built before the loop, so making the messages is not part of the measured time.
    const std::vector<platform::PushMessage> messages = benchMessages();
    double slowest = 0;
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        for (const platform::PushMessage& message : messages) {
            // A QCoro task starts running when it is called, so the routing happens here up to its
            // first suspension, without being awaited.
            QCoro::Task<void> routing = push._onMessage(message);
            benchmark::DoNotOptimize(routing);
        }
        // Still inside the measured span, so work the messages left on the event loop counts too.
        QCoreApplication::processEvents();
        const double perMessage =
            std::chrono::duration<double, std::milli>(Clock::now() - started).count() / messagesPerBatch;
        // Keeps the slowest batch average, not the slowest single message: one message of 10 ms
        // adds only 0.01 ms to its batch's figure.
        slowest = std::max(slowest, perMessage);
        // The library expects seconds. At 0.05 ms per message a batch takes 50 ms, and the
        // division by 1000.0 turns that into 0.05 s; it has nothing to do with the batch size.
        state.SetIterationTime(perMessage * messagesPerBatch / 1000.0);
    }
    state.counters["ms_per_message_worst"] = slowest;
    state.counters["lines_shown"] = double(shown);
    // The goal is only printed; a slower run does not change the exit code.
    std::printf("push routing: worst batch %.4f ms per message (goal under 0.2 ms)\n", slowest);
}

} // namespace

// UseManualTime makes the library report the times set in the loop. Twenty iterations route 20,000
// messages.
BENCHMARK(routeMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, because they process its events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
