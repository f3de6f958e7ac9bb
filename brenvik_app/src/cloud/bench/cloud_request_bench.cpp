// What the cloud client adds to a request: batches of 1,000 signed-in GET /api/me against the cloud
// stand-in on loopback, through ControlApi (token keeper attached) and, for the same exchange without
// the client, through a bare platform::http::HttpClient with the same headers. The difference per request
// is the client's overhead (goal: under 0.3 ms); the stand-in's own handling time, as it records it, is
// printed beside it. Not run by the tests.
//
//     build/brenvik_app/src/cloud/brenvik_cloud_bench

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using namespace brenvik;
using Clock = std::chrono::steady_clock;

// Both batches send this many requests, so dividing a batch's seconds by it gives the time per
// request: a batch of 2 s is 2 ms a request.
constexpr int requestsPerBatch = 1000;

// The stand-in with a signed-in client, made once for every benchmark.
struct BenchCloud {
    // Signs in once through a login link, hands the tokens to the keeper and copies the access
    // token into the bare request. That header is a fixed copy: a token the keeper takes on later
    // does not reach the bare request.
    BenchCloud()
        : cloud(standinOptions())
        , api(cloud.url(), apiOptions(&http))
        , prefs(KeyValueStore::open(dir.path() + QStringLiteral("/preferences.json")))
        , timers(platform::systemClock())
        , auth(api, prefs, std::make_shared<platform::testing::MemorySecureStore>(), platform::systemClock(),
               timers) {
        const SignedIn signedIn = platform::testing::runTask(
            api.completeSignIn(cloud.loginLinkToken(QStringLiteral("acct_owner"))));
        platform::testing::runTask(auth.setTokens(signedIn.tokens));
        bare.method = "GET";
        bare.url = api._uri(QStringLiteral("/api/me"), std::nullopt);
        bare.setHeader("x-brenvik-terms", "2026-10-26");
        bare.setHeader("accept-language", "en");
        bare.setHeader("accept", "application/json");
        bare.setHeader("authorization", "Bearer " + signedIn.tokens.accessToken.toUtf8());
    }

    static platform::testing::CloudStandin::Options standinOptions() {
        platform::testing::CloudStandin::Options options;
        options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
        options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
        return options;
    }
    static ControlApi::Options apiOptions(platform::http::HttpClient* client) {
        ControlApi::Options options;
        options.client = client;
        return options;
    }

    QTemporaryDir dir;
    platform::testing::CloudStandin cloud;
    platform::http::HttpClient http;
    ControlApi api;
    Prefs prefs;
    platform::ClockTimers timers;
    Auth auth;
    platform::http::ClientRequest bare;
};

// Points at main's local object while the benchmarks run, because a benchmark function receives
// nothing but its State. It does not own the object.
BenchCloud* benchCloud = nullptr;

// Sends one request at a time, each after the previous answer has arrived, so a batch measures
// summed latency and not parallel throughput.
QCoro::Task<void> clientBatch(ControlApi* api, int count) {
    for (int i = 0; i < count; ++i) {
        auto request = api->send("GET", QStringLiteral("/api/me"));
        const Json me = co_await std::move(request);
        // An answer without a user would mean the batch was timing something other than the
        // signed-in read, so the run stops.
        if (!me.contains("user"))
            throw std::runtime_error("the stand-in did not answer the signed-in read");
        // Keeps the compiler from dropping an answer nobody uses.
        benchmark::DoNotOptimize(me);
    }
}

QCoro::Task<void> bareBatch(platform::http::HttpClient* http, platform::http::ClientRequest request,
                            int count) {
    for (int i = 0; i < count; ++i) {
        auto sending = http->send(request);
        const platform::http::ClientResponse response = co_await std::move(sending);
        // The body stays unparsed here, so the JSON work that the client batch does counts as
        // client overhead.
        if (response.status != 200)
            throw std::runtime_error("the stand-in did not answer the bare read");
        benchmark::DoNotOptimize(response.body);
    }
}

double secondsOf(Clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// The stand-in's own handling time of the requests it recorded since it was last cleared, per request.
double standinSecondsPerRequest() {
    const Json requests = benchCloud->cloud.requests();
    // Nothing recorded gives 0 and avoids dividing by zero.
    if (requests.empty())
        return 0;
    double micros = 0;
    for (const Json& request : requests)
        micros += request.value("micros", 0.0);
    // Microseconds become seconds, then an average: 250,000 over 1,000 requests is 0.25 s in all,
    // or 0.00025 s each. An entry without "micros" adds 0 but still counts in the divisor.
    return micros / 1e6 / double(requests.size());
}

// Sums of per-request seconds, one addition per batch; dividing by the number of batches gives the
// averages that the counters and main's summary print.
struct Totals {
    double client = 0;
    double bare = 0;
    double standin = 0;
    long batches = 0;
} totals;

// One iteration: a batch through the bare client, then the same through ControlApi; the time reported is
// the client's, per batch.
void BM_signedInReadOfTheAccount(benchmark::State& state) {
    for (auto _ : state) {
        // Empties the record so that the average read after the bare batch covers that batch
        // alone.
        benchCloud->cloud.clearRequests();
        const Clock::time_point bareStart = Clock::now();
        platform::testing::runTask(bareBatch(&benchCloud->http, benchCloud->bare, requestsPerBatch),
                                   std::chrono::minutes(2));
        const Clock::duration bare = Clock::now() - bareStart;
        // Must be read before the next clearing, which discards the bare batch's entries.
        const double standin = standinSecondsPerRequest();
        benchCloud->cloud.clearRequests();

        const Clock::time_point clientStart = Clock::now();
        platform::testing::runTask(clientBatch(&benchCloud->api, requestsPerBatch), std::chrono::minutes(2));
        const Clock::duration client = Clock::now() - clientStart;
        // With manual timing this value alone is reported, so the bare batch and the bookkeeping
        // in the loop do not count.
        state.SetIterationTime(secondsOf(client));

        totals.client += secondsOf(client) / requestsPerBatch;
        totals.bare += secondsOf(bare) / requestsPerBatch;
        // Averages the two batches: 0.10 ms handling in the bare one and 0.14 ms in the client's
        // add 0.12 ms. The call here sees just the client batch, as the record was cleared before
        // it.
        totals.standin += (standin + standinSecondsPerRequest()) / 2;
        ++totals.batches;
    }
    // The totals are not reset between calls, so a repeated run averages over all batches so far.
    const double batches = double(totals.batches);
    state.counters["client_ms"] = 1000 * totals.client / batches;
    state.counters["bare_ms"] = 1000 * totals.bare / batches;
    // Seconds to milliseconds: 0.0012 s through the client against 0.0010 s bare gives 0.2 ms.
    state.counters["overhead_ms"] = 1000 * (totals.client - totals.bare) / batches;
    state.counters["standin_ms"] = 1000 * totals.standin / batches;
    state.SetItemsProcessed(state.iterations() * requestsPerBatch);
}
// The count is fixed at five iterations: 5,000 timed requests on each path.
BENCHMARK(BM_signedInReadOfTheAccount)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Takes the library's own flags out of the arguments; whatever remains is reported as unknown
    // and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // Lives inside the try block, so it is destroyed before the summary is printed; the totals
        // outlive it.
        BenchCloud cloud;
        benchCloud = &cloud;
        // Warm: the connection is open and both sides have run their paths once.
        platform::testing::runTask(clientBatch(&cloud.api, 50), std::chrono::minutes(1));
        platform::testing::runTask(bareBatch(&cloud.http, cloud.bare, 50), std::chrono::minutes(1));
        benchmark::RunSpecifiedBenchmarks();
        // Reset before the object it points at leaves scope.
        benchCloud = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brenvik_cloud_bench: %s\n", error.what());
        return 1;
    }
    // A filter that matches no benchmark leaves zero batches, and the averages would divide by
    // zero.
    if (totals.batches > 0) {
        const double batches = double(totals.batches);
        std::printf("signed-in GET /api/me, %ld x %d requests: through ControlApi %.3f ms, bare HTTP client "
                    "%.3f ms (stand-in handling %.3f ms)\n",
                    totals.batches, requestsPerBatch, 1000 * totals.client / batches,
                    1000 * totals.bare / batches, 1000 * totals.standin / batches);
        std::printf(
            "client overhead per request (stand-in and network subtracted): %.3f ms (goal: under 0.3 ms)\n",
            1000 * (totals.client - totals.bare) / batches);
    }
    benchmark::Shutdown();
    return 0;
}
