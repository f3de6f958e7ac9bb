#include "harlune/bench/bench_state.h"
#include "harlune/bench/first_frame.h"
#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/engine_pages/models_page_model.h"
#include "harlune_core/testing/ollama_standin_process.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_model/models/catalog.h"
#include "harlune_ui/bench/bench_view.h"
#include "platform/async/start_guarded.h"
#include "platform/testing/free_port.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

using harlune::desk::bench::waitUntil;

constexpr int kCatalogueEntries = 500;
constexpr int kInstalled = 50;

// The shipped catalogue grown to 500 language models, its defaults kept.
QString bigCatalogue() {
    Json catalogue = Json::parse(
        harlune::Catalog::readBundledAsset(QString::fromLatin1(harlune::Catalog::assetPath)).toStdString());
    Json& llm = catalogue["llm"];
    // Counting starts at the number of shipped entries, so the total becomes 500 and each new id
    // carries its position. The ids used elsewhere rely on this: "bench-15:7b" exists only while
    // at most 15 language models are shipped. Sizes cycle from 1.0 to 20.5 GB.
    for (int i = int(llm.size()); i < kCatalogueEntries; ++i)
        llm.push_back({{"id", "bench-" + std::to_string(i) + ":7b"},
                       {"name", "Bench model " + std::to_string(i)},
                       {"note", "A model of the benchmark; fits most computers"},
                       {"sizeGb", 1.0 + (i % 40) * 0.5},
                       {"params", 1.0 + (i % 30)}});
    return QString::fromStdString(catalogue.dump());
}

// 30 installed catalogue models and 20 the catalogue lacks.
Json installedModels() {
    Json models = Json::array();
    for (int i = 0; i < kInstalled; ++i) {
        // i from 0 to 29 gives "bench-20:7b" to "bench-49:7b", which the grown catalogue also
        // lists; i from 30 to 49 gives "extra-30:3b" to "extra-49:3b", which it does not.
        const std::string name =
            i < 30 ? "bench-" + std::to_string(20 + i) + ":7b" : "extra-" + std::to_string(i) + ":3b";
        models.push_back({{"name", name},
                          {"size", 2019393189 + i},
                          {"details", {{"parameter_size", "3.2B"}, {"quantization_level", "Q4_K_M"}}}});
    }
    return models;
}

// The desktop state over a real engine on a temporary folder, with the Ollama stand-in holding 50 models.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<harlune::testing::StandinProcess> ollama =
        std::make_unique<harlune::testing::StandinProcess>(platform::testing::freePort());
    std::unique_ptr<harlune::desk::AppState> state;

    World() {
        if (!ollama->ready)
            qFatal("the Ollama stand-in did not start");
        // Scripted before the state starts, so the engine's first look at the installed models
        // already finds all 50.
        ollama->control->script(Json{{"models", installedModels()}});
        harlune::desk::AppStateOptions options = harlune::desk::bench::benchStateOptions(dir);
        options.engine.ollamaPlaces.baseUrl = ollama->control->url();
        // A free port and an empty folder list keep LM Studio models of the machine running the
        // benchmark out of the row count.
        options.engine.lmStudio.modelsUrl =
            QStringLiteral("http://127.0.0.1:%1/v1/models").arg(platform::testing::freePort());
        options.engine.lmStudio.folders = {};
        const QString catalogue = bigCatalogue();
        // The text is captured by value because the callback moves into the state with the options
        // and is needed after this constructor's locals are gone. Only the catalogue is replaced;
        // other assets are read as shipped.
        options.engine.packageAssetText = [catalogue](QString path) -> QCoro::Task<QString> {
            if (path == QLatin1String(harlune::Catalog::assetPath))
                co_return catalogue;
            co_return harlune::Catalog::readBundledAsset(path);
        };
        state =
            harlune::desk::bench::startBenchState(std::move(options), [](harlune::desk::AppState& started) {
                // Being attached is not enough: the page's row count is right only once the
                // installed models have been read.
                return started.appEngine().ai().refreshed() &&
                       started.appEngine().ai().installedModels().size() == kInstalled;
            });
    }
};

struct Fixture {
    World world;
    BenchView view{"import Harlune.Desk.EnginePages\nModelsPage { model: source", 1280, 900};

    // The page with its rows made and its first frame drawn.
    QQuickItem* build() {
        QQuickItem* item = view.build(world.state.get());
        auto* page = item->findChild<harlune::desk::ModelsPageModel*>();
        if (!page)
            qFatal("the page has no view model");
        // "all": every catalogue entry and the 20 extras.
        page->setFilter(QStringLiteral("all"));
        // 500 + 20 = 520 rows; the 30 installed models that are in the catalogue add none. A
        // different count would mean timing another amount of work, so it ends the run.
        if (page->rows()->count() != kCatalogueEntries + 20)
            qFatal("the page listed %d models", page->rows()->count());
        // Grabbing the window forces the frame to be rendered now, so drawing falls within the
        // time measured around build().
        view.window.grabWindow();
        return item;
    }
};

// The stand-in and folder of the one fixture, ended and removed as the program exits.
qint64 standinPid = 0;
QString dataFolder;

// Works from the two copied values because the fixture is never destroyed, so no destructor stops
// the process or removes the folder.
void endStandin() {
    // The bound matters: kill with pid 0 would signal this program's whole process group, and pid
    // 1 is the system's init process.
    if (standinPid > 1)
        ::kill(pid_t(standinPid), SIGKILL);
    // An empty path makes QDir mean the current directory, which must not be removed.
    if (!dataFolder.isEmpty())
        QDir(dataFolder).removeRecursively();
}

// Made once and never destroyed: its views and engine cannot outlive the application object, which goes
// before static objects do.
Fixture& fixture() {
    static Fixture* instance = [] {
        auto* made = new Fixture;
        standinPid = made->world.ollama->child.pid();
        dataFolder = made->world.dir.path();
        // Registered after dataFolder was constructed, so the handler runs before that string is
        // destroyed.
        std::atexit(endStandin);
        return made;
    }();
    return *instance;
}

void BM_ModelsFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* page = f.build();
        // Disposal is kept out of the measured time; only building and drawing count.
        state.PauseTiming();
        BenchView::dispose(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModelsFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The best and the mean of 20 builds.
std::pair<double, double> firstFrameMs() {
    Fixture& f = fixture();
    return harlune::desk::bench::firstFrameMs([&f] { return f.build(); });
}

// A pull's progress reports while the page is shown: how many rows each report changed, and its cost.
void progressReport() {
    Fixture& f = fixture();
    QQuickItem* item = f.build();
    auto* page = item->findChild<harlune::desk::ModelsPageModel*>();
    QAbstractItemModel* rows = page->rows();
    // The spies are attached after the build, so the changes and resets of filling the list are
    // not counted.
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QElapsedTimer timer;
    timer.start();
    harlune::AppEngine& engine = f.world.state->appEngine();
    // This model is in the catalogue but not installed, as the installed ids start at 20, so the
    // pull works on a row already listed.
    platform::startGuarded(&engine, engine.downloads().pullOllamaModel(QStringLiteral("bench-15:7b"), false));
    if (!waitUntil([&] { return !engine.downloads().pulls().contains(QStringLiteral("bench-15:7b")); }))
        qFatal("the pull did not end");
    const double ms = timer.nsecsElapsed() / 1e6;
    int otherRows = 0;
    for (const QList<QVariant>& signal : changed) {
        const QModelIndex first = signal.at(0).toModelIndex();
        const QModelIndex last = signal.at(1).toModelIndex();
        // dataChanged carries the first and last changed index; rows 15 to 15 is a single-row
        // update, while 0 to 519 would be counted here.
        if (first.row() != last.row())
            ++otherRows;
    }
    std::printf(
        "models page, a pull of 5 progress reports (%.0f ms in all, mostly the stand-in's pauses): %lld "
        "row changes, %d of them spanning more than one row, %lld list resets\n",
        ms, static_cast<long long>(changed.count()), otherRows, static_cast<long long>(reset.count()));
    BenchView::dispose(item);
}

void report() {
    const auto [best, mean] = firstFrameMs();
    std::printf(
        "models page, %d catalogue entries and %d installed models: %.1f ms (best), %.1f ms (mean of 20) "
        "to the first frame (budget 50 ms); the list makes only the rows in sight\n",
        kCatalogueEntries, kInstalled, best, mean);
    progressReport();
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
