// The partner onboarding screen offscreen over an owner's session on the cloud stand-in: from no view to the
// first drawn frame that shows the loaded record (status card, heading, progress and the step's buttons),
// the record's read on loopback included. Goal: 30 ms. Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/brenvik_partner_onboarding_bench

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using namespace brenvik;

const QString kBenchTenant = QStringLiteral("biz_bakery");

platform::testing::CloudStandin::Options benchStandin() {
    platform::testing::CloudStandin::Options options;
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
    return options;
}

ControlApi::Options benchApiOptions(platform::http::HttpClient* client) {
    ControlApi::Options options;
    options.client = client;
    options.app = QStringLiteral("business");
    return options;
}

// The stand-in and a session of the bakery's owner that sends their access token.
struct OnboardingWorld {
    OnboardingWorld()
        : cloud(benchStandin())
        , authApi(cloud.url(), benchApiOptions(&http))
        , prefs(KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json"))))
        , timers(platform::systemClock()) {
        const SignedIn signedIn = platform::testing::runTask(
            authApi.completeSignIn(cloud.loginLinkToken(QStringLiteral("acct_owner"))));
        auth = std::make_unique<Auth>(authApi, prefs, secrets, platform::systemClock(), timers);
        platform::testing::runTask(auth->setTokens(signedIn.tokens));
        session = std::make_unique<CloudSession>(
            *auth, std::make_unique<ControlApi>(cloud.url(), benchApiOptions(&http)), prefs);
    }

    ~OnboardingWorld() {
        session.reset();
        auth->dispose();
        auth.reset();
    }

    QTemporaryDir dir;
    platform::testing::CloudStandin cloud;
    platform::http::HttpClient http;
    ControlApi authApi;
    Prefs prefs;
    platform::ClockTimers timers;
    std::shared_ptr<platform::testing::MemorySecureStore> secrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    std::unique_ptr<Auth> auth;
    std::unique_ptr<CloudSession> session;
};

const char* const kScreen =
    "import QtQuick\nimport Brenvik.Business\nItem { anchors.fill: parent\n"
    "  property alias page: screen\n  PartnerOnboardingScreen { id: screen; width: 720 } }";

// Makes the screen, waits for its record and draws the frame that shows it; returns the read's share.
double showLoaded(bench::OffscreenView& view, OnboardingWorld& world) {
    QObject* page = view.make(kScreen)->property("page").value<QObject*>();
    auto* state = page->property("screenState").value<PartnerOnboardingState*>();
    if (!state)
        throw std::runtime_error("the screen has no state");
    const auto asked = std::chrono::steady_clock::now();
    page->setProperty("tenant", kBenchTenant);
    page->setProperty("session", QVariant::fromValue<QObject*>(world.session.get()));
    QSignalSpy told(state, &platform::Notifier::changed);
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!state->loaded()) {
        if (deadline.hasExpired() || !told.wait(int(std::max<qint64>(deadline.remainingTime(), 1))))
            throw std::runtime_error("the partner record did not arrive");
    }
    const double readMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
    view.window.grabWindow();
    return readMs;
}

void onboardingFirstFrame(benchmark::State& state) {
    OnboardingWorld world;
    bench::OffscreenView view({760, 1400});
    double slowestRead = 0;
    int shows = 0;
    bench::timeFirstFrames(
        state, view,
        [&] {
            const double readMs = showLoaded(view, world);
            // The cold showing is left out, as the frame figures leave it out.
            if (shows++ > 0)
                slowestRead = std::max(slowestRead, readMs);
        },
        "partner onboarding screen, record loaded", 30);
    state.counters["slowest_read_ms"] = slowestRead;
    std::printf("partner onboarding screen: goal 30 ms; the record's read on loopback took at most %.1f ms\n",
                slowestRead);
}

BENCHMARK(onboardingFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
