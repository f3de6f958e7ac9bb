// The cloud root view offscreen over a ready session of an owner with 200 workspaces, on the cloud stand-in
// hosting a real engine:
//  - first frame: from no view to the first drawn frame that shows the owners' frame (goal: under 50 ms),
//    once with a fresh QML engine and window per run and once in an engine that already showed the view;
//  - stage changes: the frame after each change of the session's stage, and which subtrees each change made
//    afresh (only the stage's own screen should be, plus the page stack when the person enters or leaves
//    the application).
// Not run by the tests.
//
//     build/brenvik_app/src/cloud/ui/brenvik_owner_frame_bench

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/theme/engine_setup.h"
#include "harlune_ui/ui/shell/page_registry.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brenvik;
using Clock = std::chrono::steady_clock;

constexpr int workspaceCount = 200;
const QString accountId = QStringLiteral("acct_bench");
const QString accountEmail = QStringLiteral("bench.many@example.test");
const QString firstBusiness = QStringLiteral("biz_bench_0");

// One owner of 200 businesses; the first one is theirs, the others they work in.
Json manyWorkspaces() {
    Json fixture = {
        {"accounts", Json::array({{{"id", accountId.toStdString()}, {"email", accountEmail.toStdString()}}})},
        {"businesses", Json::array()},
        {"memberships", Json::array()}};
    for (int i = 0; i < workspaceCount; ++i) {
        const std::string id = "biz_bench_" + std::to_string(i);
        fixture["businesses"].push_back({{"id", id}, {"name", "Bench business " + std::to_string(i)}});
        fixture["memberships"].push_back(
            {{"account", accountId.toStdString()}, {"business", id}, {"role", i == 0 ? "owner" : "member"}});
    }
    return fixture;
}

QString writtenSeed(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("many_workspaces.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray::fromStdString(manyWorkspaces().dump())) < 0)
        throw std::runtime_error("cannot write the seed of the stand-in");
    return path;
}

testing::RemoteEngineOptions engineOptions(const QString& seed) {
    testing::RemoteEngineOptions options;
    options.seed = seed;
    options.tenant = firstBusiness;
    options.account = accountEmail;
    return options;
}

ControlApi::Options apiOptions(platform::http::HttpClient* client) {
    ControlApi::Options options;
    options.client = client;
    options.app = QStringLiteral("business");
    return options;
}

bool showsApplication(const CloudSession& session) {
    return session.stage() == CloudStage::ready && session.model() &&
           session.model()->gate() == harlune::Gate::app;
}

// The stand-in with its engine, the stored sign-in of the owner and their session restored to the ready
// workspace with the engine link up.
struct BenchWorld {
    BenchWorld()
        : remote(engineOptions(writtenSeed(dir)))
        , authApi(remote.cloud().url(), apiOptions(&http))
        , prefs(KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json"))))
        , timers(platform::systemClock()) {
        const SignedIn signedIn =
            platform::testing::runTask(authApi.completeSignIn(remote.cloud().loginLinkToken(accountId)));
        auth = std::make_unique<Auth>(authApi, prefs, secrets, platform::systemClock(), timers);
        platform::testing::runTask(auth->setTokens(signedIn.tokens));
        session = std::make_unique<CloudSession>(
            *auth, std::make_unique<ControlApi>(remote.cloud().url(), apiOptions(&http)), prefs);
        platform::testing::runTask(session->restore(), std::chrono::minutes(1));
        waitForApplication();
        if (!session->me() || session->me()->workspaces.size() != workspaceCount)
            throw std::runtime_error("the session did not load the 200 workspaces");
        if (!session->workspace() || session->workspace()->role != u"owner")
            throw std::runtime_error("the session did not open the owner's own workspace");
    }

    ~BenchWorld() {
        session->dispose();
        session.reset();
        auth->dispose();
        auth.reset();
        // The old engine model is disposed on the event loop.
        QCoreApplication::processEvents();
    }

    // Runs the event loop until the engine model had its first state; the session and then the model wake it.
    void waitForApplication() {
        QDeadlineTimer deadline(std::chrono::seconds(30));
        while (!showsApplication(*session)) {
            const int left = int(std::max<qint64>(deadline.remainingTime(), 1));
            if (deadline.hasExpired())
                throw std::runtime_error("the engine link did not come up");
            if (session->stage() == CloudStage::ready && session->model()) {
                testing::RemoteEngine::waitReady(*session->model(), std::chrono::milliseconds(left));
                continue;
            }
            if (session->stage() != CloudStage::ready && session->stage() != CloudStage::restoring)
                throw std::runtime_error("the session stopped at stage " +
                                         session->stageName().toStdString());
            QSignalSpy changed(session.get(), &platform::Notifier::changed);
            changed.wait(left);
        }
    }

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
};

BenchWorld* world = nullptr;

const QByteArray rootViewQml = "import QtQuick\nimport Brenvik.Cloud\n"
                               "CloudApp { width: 1100; height: 760; followTheme: false\n"
                               "  home: Component { BusinessHome {} } }\n";

QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem* shownOwnerFrame(QQuickItem* root) {
    QQuickItem* frame = findItem(root, QStringLiteral("owner-frame"));
    if (!frame || !frame->isVisible() || frame->width() <= 0 || frame->height() <= 0)
        throw std::runtime_error("the frame drawn does not show the owner frame");
    return frame;
}

// One QML engine and one shown window, the view made in them and handed the ready session.
struct RootView {
    RootView() {
        harlune::ui::setUpEngine(engine);
        window.resize(1100, 760);
        window.show();
    }
    ~RootView() { dropRoot(); }

    // Creates the root view, gives it the session and draws one frame; notes how long the first two steps
    // and the frame took.
    QQuickItem* showSession(CloudSession& session) {
        dropRoot();
        const Clock::time_point start = Clock::now();
        if (!component) {
            component = std::make_unique<QQmlComponent>(&engine);
            component->setData(rootViewQml, QUrl(QStringLiteral("qrc:/bench/OwnerFrameBench.qml")));
        }
        root = qobject_cast<QQuickItem*>(component->create());
        if (!root)
            throw std::runtime_error("the root view did not load: " + component->errorString().toStdString());
        root->setParentItem(window.contentItem());
        // The first region's wording, as the view tests show it, whatever region this process was given.
        state()->irRegion = [] { return false; };
        root->setProperty("session", QVariant::fromValue<QObject*>(&session));
        const Clock::time_point built = Clock::now();
        window.grabWindow();
        building = built - start;
        drawing = Clock::now() - built;
        return root;
    }

    void dropRoot() {
        delete root.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CloudApp* state() const { return root->property("appState").value<CloudApp*>(); }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
    QPointer<QQuickItem> root;
    Clock::duration building{};
    Clock::duration drawing{};
};

double millisOf(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Replies the view's requests brought (call credit, engine calls) are taken between runs, not inside one.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Milliseconds of each run: the whole span and its parts (engine and window, view made and handed the
// session, the frame drawn).
struct FirstFrames {
    std::vector<double> whole;
    std::vector<double> setUp;
    std::vector<double> built;
    std::vector<double> drawn;
};
FirstFrames freshFrames;
FirstFrames warmFrames;

// range(0) 1: a fresh QML engine and window per run (nothing of the view exists yet); 0: the engine and
// window of the earlier runs, so the view's types and compiled files are loaded already.
void BM_ownerFrameFirstFrame(benchmark::State& state) {
    const bool freshEngine = state.range(0) == 1;
    FirstFrames& samples = freshEngine ? freshFrames : warmFrames;
    std::unique_ptr<RootView> kept = freshEngine ? nullptr : std::make_unique<RootView>();
    if (kept) {
        kept->showSession(*world->session);
        kept->dropRoot();
        settle();
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<RootView> made = freshEngine ? std::make_unique<RootView>() : nullptr;
        RootView& view = freshEngine ? *made : *kept;
        QQuickItem* root = view.showSession(*world->session);
        const Clock::duration elapsed = Clock::now() - start;
        shownOwnerFrame(root);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.whole.push_back(millisOf(elapsed));
        samples.setUp.push_back(millisOf(elapsed - view.building - view.drawing));
        samples.built.push_back(millisOf(view.building));
        samples.drawn.push_back(millisOf(view.drawing));
        view.dropRoot();
        made.reset();
        settle();
    }
    state.counters["setup_ms"] = median(samples.setUp);
    state.counters["build_ms"] = median(samples.built);
    state.counters["frame_ms"] = median(samples.drawn);
}
BENCHMARK(BM_ownerFrameFirstFrame)
    ->ArgName("freshEngine")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// One step of the stage cycle and what it should make afresh.
struct StageStep {
    const char* name;
    // None: the session tells its listeners without a change of stage.
    std::optional<CloudStage> stage;
    bool stackRebuilt;
    bool screenRebuilt;
    std::vector<double> millis{};
    int stackRebuilds = 0;
    int screenRebuilds = 0;
};

std::vector<StageStep> stageSteps = {
    {"ready, no stage change", std::nullopt, false, false},
    // Leaving the application: the onboarding page stack replaces the application's.
    {"ready -> workspace", CloudStage::workspace, true, true},
    // Within onboarding only the stage's own screen is made again.
    {"workspace -> plans", CloudStage::plans, false, true},
    {"plans -> ready", CloudStage::ready, true, true},
};

// The item the page stack's stage loader made.
QQuickItem* stageScreenOf(QQuickItem* stack) {
    QQuickItem* loader = findItem(stack, QStringLiteral("cloud-stage-screen"));
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

// Made afresh: the item seen before is gone or is not the one shown now (a pointer that went null cannot be
// mistaken for a new item at the same address).
bool remade(const QPointer<QQuickItem>& before, QQuickItem* now) {
    return !before || before.data() != now;
}

void BM_stageChange(benchmark::State& state) {
    RootView view;
    CloudSession& session = *world->session;
    shownOwnerFrame(view.showSession(session));
    settle();
    for (auto _ : state) {
        double cycle = 0;
        for (StageStep& step : stageSteps) {
            const QPointer<QQuickItem> stackBefore = view.state()->pageStack();
            const QPointer<QQuickItem> screenBefore = stageScreenOf(stackBefore);
            const Clock::time_point start = Clock::now();
            if (step.stage)
                session.setStage(*step.stage);
            else
                session.notifyChanged();
            view.window.grabWindow();
            const Clock::duration elapsed = Clock::now() - start;
            QQuickItem* stack = view.state()->pageStack();
            step.stackRebuilds += remade(stackBefore, stack) ? 1 : 0;
            step.screenRebuilds += remade(screenBefore, stageScreenOf(stack)) ? 1 : 0;
            step.millis.push_back(millisOf(elapsed));
            cycle += std::chrono::duration<double>(elapsed).count();
            settle();
        }
        shownOwnerFrame(view.root);
        state.SetIterationTime(cycle);
    }
}
BENCHMARK(BM_stageChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void printFirstFrames(const char* what, const FirstFrames& samples) {
    if (samples.whole.empty())
        return;
    std::printf("owner frame first frame (%s): median %.2f ms over %zu runs (goal 50 ms); first run %.2f ms, "
                "slowest %.2f ms; medians of engine and window %.2f, view and session %.2f, frame %.2f ms\n",
                what, median(samples.whole), samples.whole.size(), samples.whole.front(),
                *std::max_element(samples.whole.begin(), samples.whole.end()), median(samples.setUp),
                median(samples.built), median(samples.drawn));
}

const char* verdict(int seen, bool expected, size_t runs) {
    return seen == (expected ? int(runs) : 0) ? "as expected" : "NOT AS EXPECTED";
}

void printStageSteps() {
    for (const StageStep& step : stageSteps) {
        if (step.millis.empty())
            continue;
        const size_t runs = step.millis.size();
        std::printf("stage change %-24s frame median %.2f ms over %zu runs; page stack made afresh %d/%zu "
                    "(%s), stage screen %d/%zu (%s)\n",
                    step.name, median(step.millis), runs, step.stackRebuilds, runs,
                    verdict(step.stackRebuilds, step.stackRebuilt, runs), step.screenRebuilds, runs,
                    verdict(step.screenRebuilds, step.screenRebuilt, runs));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication application(argc, argv);
    // As the program does: every engine page the frame may open has a view.
    harlune::ui::registerStandInPages();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        BenchWorld made;
        world = &made;
        benchmark::RunSpecifiedBenchmarks();
        world = nullptr;
    } catch (const std::exception& error) {
        world = nullptr;
        std::fprintf(stderr, "brenvik_owner_frame_bench: %s\n", error.what());
        return 1;
    }
    printFirstFrames("fresh engine and window", freshFrames);
    printFirstFrames("engine that showed it before", warmFrames);
    printStageSteps();
    benchmark::Shutdown();
    return 0;
}
