// Start-up of a signed-in session: restore from the stored sign-in to the ready workspace against the cloud
// stand-in, for a person with 200 workspaces. The client's time is the whole restore minus the stand-in's
// own handling time of each request as it records it (goal: under 50 ms). Not run by the tests.
//
//     build/brenvik_app/src/cloud/brenvik_session_restore_bench

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_remote_ui/model/remote_model.h"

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
#include <string>

namespace {

using namespace brenvik;
using Clock = std::chrono::steady_clock;

// Sizes the fixture and is compared with the workspaces the session reports after a restore, so
// the two cannot drift apart.
constexpr int workspaceCount = 200;

// One owner of 200 businesses; the first one is theirs, the others they work in.
Json manyWorkspaces() {
    Json fixture = {{"accounts", Json::array({{{"id", "acct_bench"}, {"email", "bench.many@example.test"}}})},
                    {"businesses", Json::array()},
                    {"memberships", Json::array()}};
    // Business and membership are added in the same pass under the same id, from biz_bench_0 to
    // biz_bench_199, so each membership finds its business.
    for (int i = 0; i < workspaceCount; ++i) {
        const std::string id = "biz_bench_" + std::to_string(i);
        fixture["businesses"].push_back({{"id", id}, {"name", "Bench business " + std::to_string(i)}});
        fixture["memberships"].push_back(
            {{"account", "acct_bench"}, {"business", id}, {"role", i == 0 ? "owner" : "member"}});
    }
    return fixture;
}

struct BenchCloud {
    BenchCloud()
        : cloud(standinOptions())
        , authApi(cloud.url(), apiOptions(&http))
        , prefs(KeyValueStore::open(dir.path() + QStringLiteral("/preferences.json")))
        , timers(platform::systemClock()) {
        // Comes before the sign-in, because the account signed in below is defined in this
        // fixture.
        cloud.seed(manyWorkspaces());
        const SignedIn signedIn = platform::testing::runTask(
            authApi.completeSignIn(cloud.loginLinkToken(QStringLiteral("acct_bench"))));
        // A short-lived keeper that exists to leave a stored sign-in in the preferences and the
        // secret store. It is disposed of before any measured keeper starts on the same stores.
        Auth earlier(authApi, prefs, secrets, platform::systemClock(), timers);
        platform::testing::runTask(earlier.setTokens(signedIn.tokens));
        earlier.dispose();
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
        options.app = QStringLiteral("business");
        return options;
    }

    // A model that never connects: the engine link is not part of the restore.
    static RemoteModelFactory quietModels() {
        // The two callbacks are left unnamed and unused; the address is all the model is given.
        return [](QUrl rpcUri, std::function<QCoro::Task<std::optional<QString>>()>,
                  std::function<QCoro::Task<void>()>) {
            RemoteModelOptions options;
            options.base = rpcUri;
            return std::make_unique<RemoteModel>(std::move(options));
        };
    }

    QTemporaryDir dir;
    platform::testing::CloudStandin cloud;
    platform::http::HttpClient http;
    ControlApi authApi;
    Prefs prefs;
    platform::ClockTimers timers;
    // Shared between the first keeper and those of the iterations, so the secrets outlive the
    // keeper that stored them.
    std::shared_ptr<platform::testing::MemorySecureStore> secrets =
        std::make_shared<platform::testing::MemorySecureStore>();
};

// Set by main for the duration of the run; it does not own the object.
BenchCloud* benchCloud = nullptr;

double secondsOf(Clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// The stand-in's own handling time of the requests it recorded since it was last cleared.
double standinSeconds(int* requests) {
    const Json recorded = benchCloud->cloud.requests();
    double micros = 0;
    for (const Json& request : recorded)
        micros += request.value("micros", 0.0);
    *requests = int(recorded.size());
    // A sum and not an average, because it is subtracted from a whole restore: three requests of
    // 400, 600 and 1,000 micros give 0.002 s, with 3 written to the count.
    return micros / 1e6;
}

// The times are summed over all runs, while the request count is that of the latest run.
struct Totals {
    double whole = 0;
    double standin = 0;
    int requests = 0;
    long runs = 0;
} totals;

// One iteration: a fresh keeper and session over the stored sign-in, restored to the ready workspace.
void BM_restoreToReady(benchmark::State& state) {
    for (auto _ : state) {
        // Drops the previous run's entries, which would otherwise be subtracted from this run's
        // time as well.
        benchCloud->cloud.clearRequests();
        Auth auth(benchCloud->authApi, benchCloud->prefs, benchCloud->secrets, platform::systemClock(),
                  benchCloud->timers);
        CloudSession::Options options;
        options.modelFactory = BenchCloud::quietModels();
        auto api =
            std::make_unique<ControlApi>(benchCloud->cloud.url(), BenchCloud::apiOptions(&benchCloud->http));

        // The keeper and the API client are built before the clock starts; constructing the
        // session and restoring it are both measured.
        const Clock::time_point start = Clock::now();
        CloudSession session(auth, std::move(api), benchCloud->prefs, std::move(options));
        platform::testing::runTask(session.restore(), std::chrono::minutes(1));
        const Clock::duration whole = Clock::now() - start;
        // A restore that stopped early would pass for a fast one, so it ends the run instead. The
        // stage is tested first, so the account is looked at only once the session is ready.
        if (session.stage() != CloudStage::ready || session.me()->workspaces.size() != workspaceCount)
            throw std::runtime_error("the session did not reach the ready workspace");

        int requests = 0;
        // Read after the end time is taken, so fetching the record is not part of the restore.
        const double standin = standinSeconds(&requests);
        // Reports the client's share: 30 ms in all with 12 ms of handling counts as 18 ms.
        state.SetIterationTime(secondsOf(whole) - standin);
        totals.whole += secondsOf(whole);
        totals.standin += standin;
        totals.requests = requests;
        ++totals.runs;
        // The session goes before the keeper it was built on, and both go before the next
        // iteration opens the same stores.
        session.dispose();
        auth.dispose();
    }
    const double runs = double(totals.runs);
    state.counters["client_ms"] = 1000 * (totals.whole - totals.standin) / runs;
    state.counters["standin_ms"] = 1000 * totals.standin / runs;
}
// Twenty restores, timed by the value set in the loop and not by the loop's own duration.
BENCHMARK(BM_restoreToReady)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments the library did not consume in Initialize end the program here.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // Seeding and the first sign-in happen once, outside the measured loop.
        BenchCloud cloud;
        benchCloud = &cloud;
        benchmark::RunSpecifiedBenchmarks();
        benchCloud = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brenvik_session_restore_bench: %s\n", error.what());
        return 1;
    }
    // No runs, as with a filter that matches nothing, would mean dividing by zero.
    if (totals.runs > 0) {
        const double runs = double(totals.runs);
        std::printf("restore to ready with %d workspaces, %ld runs of %d requests: %.2f ms in all, stand-in "
                    "handling %.2f ms\n",
                    workspaceCount, totals.runs, totals.requests, 1000 * totals.whole / runs,
                    1000 * totals.standin / runs);
        std::printf("client time (stand-in handling subtracted): %.2f ms (goal: under 50 ms)\n",
                    1000 * (totals.whole - totals.standin) / runs);
    }
    benchmark::Shutdown();
    return 0;
}
