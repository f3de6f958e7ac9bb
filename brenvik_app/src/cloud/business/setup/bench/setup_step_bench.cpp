// Every body of the business set-up offscreen over a flow already open on the owner's business (goal: its
// first frame within 30 ms): from making the body to the first frame that shows what it read. The engine and
// the cloud are the stand-in's, warmed before the timing; each figure also gives the part spent waiting for
// their answers. Cold is a body's first showing in a process that has shown its window (first_frame_bench.h).
// Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/ui/brenvik_setup_step_bench

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/business/setup/setup_body.h"
#include "brenvik_app/src/cloud/business/setup/setup_flow.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QEventLoop>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brenvik;
using platform::testing::runTask;

constexpr double kGoalMs = 30;
constexpr int kRuns = 15;

const QString kOwnerEmail = QStringLiteral("olivia.owen@example.test");
const QString kTenant = QStringLiteral("biz_bakery");

const char* const kBodies[] = {"SetupTypeBody",   "SetupNameBody",    "SetupDetailsBody", "SetupPlaceBody",
                               "SetupHoursBody",  "SetupPhotosBody",  "SetupMenuBody",    "SetupOrderingBody",
                               "SetupTablesBody", "SetupPayoutsBody", "SetupWebsiteBody", "SetupDoneBody"};

// Holds only a pointer to the client, which is why SetupWorld declares http before the two
// ControlApi objects that use it.
ControlApi::Options apiOptions(platform::http::HttpClient* client) {
    ControlApi::Options options;
    options.client = client;
    options.app = QStringLiteral("business");
    return options;
}

// The stand-in with the owner's engine app (its address pinned, so no step geocodes), the owner's session in
// the bakery and a flow opened over both.
struct SetupWorld {
    // The steps build on each other: sign-in gives the tokens, the tokens and the stored tenant
    // let the session restore the bakery, and the flow opens last, over a session and an engine
    // that are both ready. Any failure throws, which ends the program before a body is timed.
    SetupWorld()
        : authApi(remote.cloud().url(), apiOptions(&http))
        , prefs(KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json"))))
        , timers(platform::systemClock()) {
        const SignedIn signedIn = runTask(authApi.completeSignIn(remote.cloud().loginLinkToken(kOwnerEmail)),
                                          std::chrono::minutes(1));
        auth = std::make_unique<Auth>(authApi, prefs, secrets, platform::systemClock(), timers);
        runTask(auth->setTokens(signedIn.tokens));
        // Stored before restore(), so the workspace that comes back can be checked against this
        // tenant.
        runTask(prefs.setTenant(kTenant));
        session = std::make_unique<CloudSession>(
            *auth, std::make_unique<ControlApi>(remote.cloud().url(), apiOptions(&http)), prefs);
        runTask(session->restore(), std::chrono::minutes(1));
        // Restoring can end without a workspace; skipping a pending invite is then tried once
        // before the check below gives up.
        if (!session->workspace())
            runTask(session->skipPendingInvite());
        if (!session->workspace() || session->workspace()->id != kTenant)
            throw std::runtime_error("the session did not open the bakery");

        engine = remote.makeModel();
        if (!testing::RemoteEngine::waitReady(*engine))
            throw std::runtime_error("the engine link did not come up");
        // The business is created before its details are saved, and both are done before the flow
        // opens, so the flow finds an existing business.
        call(QStringLiteral("business.create"), Json{{"type", "pizza"}, {"name", "Olive"}});
        call(QStringLiteral("business.saveDetails"), Json{{"details",
                                                           {{"phone", "0113 496 0000"},
                                                            {"address", "2 Marlow Street, York"},
                                                            {"lat", 53.95},
                                                            {"lng", -1.08}}}});

        flow = std::make_unique<SetupFlowState>();
        // Switched off before the session and engine are set, so that the explicit _open() below
        // is the one that runs and runTask can wait for its end.
        flow->setAutoOpen(false);
        // Answers the partner profile with an empty object at once, so no request for it enters
        // the figures.
        flow->setSeams({.partnerProfile = [](CloudSession&, QString) -> QCoro::Task<Json> {
            co_return Json::object();
        }});
        flow->setSession(session.get());
        flow->setEngine(engine.get());
        runTask(flow->_open(), std::chrono::minutes(1));
        if (!flow->overview() || flow->hasError())
            throw std::runtime_error("the flow did not open: " + flow->errorText().toStdString());
    }

    // Taken down against the order of building: the flow was given plain pointers to the session
    // and engine, and the session was built on auth, so each user goes before what it uses. Events
    // already posted then run while remote, http and timers still exist.
    ~SetupWorld() {
        flow.reset();
        engine.reset();
        session->dispose();
        session.reset();
        auth->dispose();
        auth.reset();
        QCoreApplication::processEvents();
    }

    // Waits for the engine's answer, so the calls in the constructor take effect strictly one
    // after another.
    void call(const QString& method, Json named) {
        runTask(engine->call(method, Json::array(), std::move(named)), std::chrono::minutes(1));
    }

    // Members are built in this order and destroyed in reverse: prefs opens a file inside dir, and
    // authApi takes its address from remote and its client from http.
    QTemporaryDir dir;
    testing::RemoteEngine remote;
    platform::http::HttpClient http;
    ControlApi authApi;
    Prefs prefs;
    platform::ClockTimers timers;
    std::shared_ptr<platform::testing::MemorySecureStore> secrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    std::unique_ptr<Auth> auth;
    std::unique_ptr<CloudSession> session;
    std::unique_ptr<RemoteModel> engine;
    std::unique_ptr<SetupFlowState> flow;
};

// The registered benchmark functions receive just a state and a type name, so the view reaches
// them through this pointer. main sets it around the run; it is null at other times.
bench::OffscreenView* view = nullptr;

// Whether the body has what it reads when it opens: "ready" for a reading body, the tables once read, any
// other at once. Throws when the read failed.
bool answered(const QObject& body) {
    // Properties are looked up by name because the bodies are of different classes. One that a
    // body lacks gives an invalid QVariant, which turns into false or an empty string.
    const QVariant state = body.property("state");
    const QVariant loading = body.property("loading");
    const bool failed =
        (state.isValid() && state.toString() == u"failed") || body.property("failed").toBool();
    if (failed)
        throw std::runtime_error("the read failed: " + body.property("error").toString().toStdString());
    // A body with a state is judged by it alone; its loading property counts only when there is no
    // state.
    if (state.isValid())
        return state.toString() == u"ready";
    return !loading.isValid() || !loading.toBool();
}

void waitAnswered(const SetupBodyState& body) {
    // Checked before connecting, since a body that was complete when made may never emit changed
    // again and the loop would run to its time limit.
    if (answered(body))
        return;
    QEventLoop loop;
    bool late = false;
    // The loop is the context object here and for the timer, so both connections end with it and
    // cannot touch these locals after the return.
    QObject::connect(&body, &SetupBodyState::changed, &loop, [&] {
        if (answered(body))
            loop.quit();
    });
    QTimer::singleShot(std::chrono::seconds(20), &loop, [&] {
        late = true;
        loop.quit();
    });
    loop.exec();
    if (late)
        throw std::runtime_error("no answer within 20 s");
}

// Milliseconds for one showing. The waiting part lies inside the whole: made at 4, answered at 9
// and drawn at 16 gives a whole of 16 and a waiting of 5.
struct Showing {
    double whole = 0;
    double waiting = 0;
};

// Makes the body over the world's flow, waits for its reads and grabs the first frame.
Showing show(const QByteArray& qml) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    QQuickItem* root = view->make(qml);
    auto* bodyItem = root->findChild<QQuickItem*>(QStringLiteral("body"));
    auto* body = bodyItem ? bodyItem->property("bodyState").value<SetupBodyState*>() : nullptr;
    if (!body)
        throw std::runtime_error("the body has no state");
    const auto made = Clock::now();
    waitAnswered(*body);
    const auto read = Clock::now();
    // Grabbing renders the window before it returns, so the time taken next includes the drawing.
    view->window.grabWindow();
    const auto drawn = Clock::now();
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    return {ms(drawn - start), ms(read - made)};
}

struct Figures {
    const char* body;
    double cold = 0;
    double median = 0;
    double slowest = 0;
    double waiting = 0;
};
std::vector<Figures> figures;

// Takes its own copy, as sorting would disturb the caller's run order. With 15 values it picks
// index 7, the eighth smallest; an even count gives the upper of the middle two.
double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Shows one body once for the cold figure, then kRuns times for the others. Because the iteration
// count is fixed, the library does not call this again to search for a suitable count.
void firstFrame(benchmark::State& state, const char* type) {
    // The type name becomes the QML element. show() finds it by the object name "body", and
    // benchFlow is the context property main sets.
    const QByteArray qml =
        QByteArray("import QtQuick\nimport Brenvik.BusinessPages\nItem { anchors.fill: parent; ") + type +
        " { objectName: \"body\"; x: 20; y: 20; width: 560; flowState: benchFlow } }";
    try {
        Figures one{type};
        one.cold = show(qml).whole;
        // Clears the last showing outside the measured span, so that every run makes its body
        // anew.
        view->holder.reset();
        std::vector<double> wholes;
        std::vector<double> waits;
        for (auto _ : state) {
            const Showing showing = show(qml);
            wholes.push_back(showing.whole);
            waits.push_back(showing.waiting);
            // The library expects seconds: 18 ms is passed as 0.018.
            state.SetIterationTime(showing.whole / 1000);
            view->holder.reset();
        }
        one.median = medianOf(wholes);
        // Needs at least one run, or there would be no element to read.
        one.slowest = *std::max_element(wholes.begin(), wholes.end());
        // The two medians are taken separately and may come from different runs, so their
        // difference is not exactly the drawing time of one run.
        one.waiting = medianOf(waits);
        state.counters["median_ms"] = one.median;
        state.counters["slowest_ms"] = one.slowest;
        state.counters["waiting_ms"] = one.waiting;
        state.counters["cold_ms"] = one.cold;
        // Kept before the goal is checked, so a body that misses it still gets its row. A body
        // whose showing threw gets none.
        figures.push_back(one);
        // Exactly 30 ms still passes. When both figures are over, only the cold one is reported
        // here.
        if (one.cold > kGoalMs)
            state.SkipWithError("the cold first frame took longer than 30 ms");
        else if (one.slowest > kGoalMs)
            state.SkipWithError("a first frame took longer than 30 ms");
    } catch (const std::exception& error) {
        // A showing that threw may have left its item behind; it is cleared so the next body
        // starts with an empty holder.
        view->holder.reset();
        state.SkipWithError(error.what());
    }
}

void printFigures() {
    std::printf(
        "\nfirst frame of each set-up step over an open flow, the cold one and the slowest held to the "
        "goal of %.0f ms, %d runs:\n",
        kGoalMs, kRuns);
    std::printf("%-20s %10s %10s %12s %10s\n", "body", "median", "slowest", "of it reads", "cold");
    for (const Figures& one : figures) {
        std::printf("%-20s %8.1fms %8.1fms %10.1fms %8.1fms%s\n", one.body, one.median, one.slowest,
                    one.waiting, one.cold,
                    std::max(one.cold, one.slowest) > kGoalMs ? "  OVER THE GOAL" : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    // The platform, the renderer and the style are chosen before the application and any window
    // exist, because Qt reads them when those are first created.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    std::printf("%s\n", harlune::ui::bench::coldMeaning());
    for (const char* type : kBodies) {
        // Manual time makes the library report what SetIterationTime was given instead of its own
        // clock around the loop.
        benchmark::RegisterBenchmark(type, firstFrame, type)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRuns);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the library's own options, so whatever is left is a mistyped one and
    // stops the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        SetupWorld made;
        // Declared after the world so that it is destroyed first: its QML context holds a plain
        // pointer to the flow.
        bench::OffscreenView shown({600, 1300});
        shown.engine.rootContext()->setContextProperty(QStringLiteral("benchFlow"), made.flow.get());
        view = &shown;
        benchmark::RunSpecifiedBenchmarks();
        view = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brenvik_setup_step_bench: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    // Runs after the world and view are gone, which works because the figures hold plain numbers
    // and names from kBodies. A missed goal shows in this table and leaves the exit code at 0.
    printFigures();
    return 0;
}
