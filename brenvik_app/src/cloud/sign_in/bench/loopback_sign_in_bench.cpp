// One browser sign-in round trip on loopback against the cloud stand-in, which plays the provider: the
// window binds its loopback server and opens the start page in a test browser, the stand-in redirects the
// browser to the loopback address, and the token that comes back is completed at the cloud. The time
// reported is the client's (the browser's HTTP included), the stand-in's own handling subtracted; goal:
// under 20 ms. Not run by the tests.
//
//     build/brenvik_app/src/cloud/sign_in/ui/brenvik_loopback_sign_in_bench

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"
#include "brenvik_app/src/cloud/sign_in/tests/oauth_window_fixture.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_environment/server_region.h"

#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace brenvik;

struct BenchCloud {
    BenchCloud()
        : cloud(standin_client::standinOptions())
        , api(cloud.url(), apiOptions()) {
        window.facilities.open = browser.opener();
    }

    ControlApi::Options apiOptions() {
        ControlApi::Options options;
        options.client = &http;
        options.app = QStringLiteral("business");
        return options;
    }

    platform::testing::CloudStandin cloud;
    platform::http::HttpClient http;
    ControlApi api;
    oauth_testing::TestBrowser browser;
    SystemOAuthWindow window;
};

BenchCloud* benchCloud = nullptr;
// Summed over the rounds: the whole round trip and the stand-in's own share of it.
double totalSeconds = 0;
double standinSeconds = 0;
long rounds = 0;

QCoro::Task<void> roundTrip(BenchCloud* bench) {
    auto signingIn = bench->window.signIn(bench->api, QStringLiteral("google"), std::nullopt);
    const OAuthOutcome outcome = co_await std::move(signingIn);
    if (outcome.kind != OAuthOutcome::Kind::signedIn)
        throw std::runtime_error("the browser sign-in did not sign in");
    auto completing = bench->api.completeSignIn(outcome.token);
    const SignedIn signedIn = co_await std::move(completing);
    benchmark::DoNotOptimize(signedIn.tokens.accessToken);
}

void BM_loopbackSignInRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        benchCloud->cloud.clearRequests();
        const auto start = std::chrono::steady_clock::now();
        platform::testing::runTask(roundTrip(benchCloud), std::chrono::seconds(30));
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The start and the completion as the stand-in timed them.
        double standin = 0;
        for (const Json& request : benchCloud->cloud.requests())
            standin += request.value("micros", 0.0) / 1e6;
        state.SetIterationTime(total - standin);
        totalSeconds += total;
        standinSeconds += standin;
        ++rounds;
    }
    state.counters["client_ms"] = 1000 * (totalSeconds - standinSeconds) / double(rounds);
}
BENCHMARK(BM_loopbackSignInRoundTrip)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setCurrentRegion(ServerRegion::uk);
    try {
        BenchCloud cloud;
        benchCloud = &cloud;
        // Warm: both sides have run their paths once.
        platform::testing::runTask(roundTrip(&cloud), std::chrono::seconds(30));
        benchmark::RunSpecifiedBenchmarks();
        benchCloud = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brenvik_loopback_sign_in_bench: %s\n", error.what());
        return 1;
    }
    if (rounds > 0)
        std::printf(
            "loopback browser sign-in (start, redirect, complete): client time %.3f ms per round trip "
            "(goal: under 20 ms), the stand-in's own handling %.3f ms beside it\n",
            1000 * (totalSeconds - standinSeconds) / double(rounds), 1000 * standinSeconds / double(rounds));
    benchmark::Shutdown();
    return 0;
}
