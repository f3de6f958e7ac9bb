/*
 * Measures the test runs section over a folder of 20,000 result lines: reading and merging them,
 * polling an unchanged folder, drawing the first frame and taking in one appended line. World
 * writes the files once the state is up, and Fixture puts a window over that state. Some
 * measurements make a bare view model and others build the whole section, but all read the same
 * folder. The append in report() changes that folder for good, so it comes after the other figures
 * there.
 */
#include "harlune/bench/bench_state.h"
#include "harlune/bench/first_frame.h"
#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/test_runs_section/test_runs_loader.h"
#include "harlune/ui/desktop/test_runs_section/test_runs_section_model.h"
#include "harlune_ui/bench/bench_view.h"
#include "platform/json/json.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using harlune::desk::bench::waitUntil;

// Spread over the eight files below, this gives 2,500 lines in each.
constexpr int kLines = 20'000;
constexpr int kFiles = 8;
constexpr int kPolls = 2000;

// One graded scenario as the runner writes it: a call of eight turns with timings, the assistant's actions
// and what the website held, and a website step (about 1.3 KB, like the runner's own lines).
std::string resultLine(int i) {
    static const char* const apps[] = {"barber", "pizzeria", "cafe", "dentist", "florist", "garage"};
    // Every twentieth line runs an earlier scenario again.
    const int id = i % 20 == 19 ? i / 2 : i;
    const bool passed = i % 4 != 3;
    Json turns = Json::array();
    Json times = Json::array();
    // Both arrays grow by one entry a turn, so entry n of the times belongs to entry n of the
    // turns. The clock text has room for one digit, which holds only while there are at most ten
    // turns.
    for (int turn = 0; turn < 8; ++turn) {
        if (turn % 2 == 0) {
            turns.push_back(
                "AI: Thanks for calling, this is the assistant; which day would suit you best for it?");
            times.push_back(
                {{"at", "10:00:0" + std::to_string(turn)}, {"ms", 1400 + turn}, {"first_ms", 420}});
        } else {
            turns.push_back(
                "CALLER: I would like to book something for Saturday morning, around ten if possible.");
            times.push_back(
                {{"at", "10:00:0" + std::to_string(turn)}, {"stt_ms", 610}, {"heard_match", 0.97}});
        }
    }
    Json line{{"id", "bench-" + std::to_string(id)},
              {"n", id},
              {"app", apps[id % 6]},
              {"intent", id % 3 == 0 ? "journey_book_a_table" : "order_delivery"},
              {"setup", "your assistant"},
              {"style", "in_a_hurry"},
              {"pass", passed},
              {"failures", passed ? Json::array() : Json::array({"no booking was saved"})},
              {"seconds", 30 + i % 40}};
    line["calls"] = Json::array(
        {Json{{"from", "A"},
              {"seconds", 31},
              {"turns", turns},
              {"times", times},
              {"ai_ms", {{"avg", 1530}, {"max", 2600}, {"first_avg", 420}, {"first_max", 800}}},
              {"tools", Json::array({"calendar.find(Saturday) → 3 slots", "booking.save(10:00) → saved"})},
              {"saved", {{"bookings", Json::array({Json{{"day", "Saturday"}, {"time", "10:00"}}})}}}},
         Json{{"web", "contact"}, {"code", 200}, {"body", "Thanks, we will call you back."}}});
    // A dump without indentation is a single line, since line breaks inside strings are escaped.
    // The final newline ends the record, so lines can be joined or appended as they are.
    return line.dump() + '\n';
}

// The desktop state over a real engine on a temporary folder, its results folder holding 20,000 lines in
// eight files.
struct World {
    // Declared before the state so that the folder is removed only after the engine has gone.
    QTemporaryDir dir;
    std::unique_ptr<harlune::desk::AppState> state;
    // The total written here, for the megabytes in the report; the line appended later is not
    // added.
    qint64 bytes = 0;

    World() {
        state = harlune::desk::bench::startBenchState(harlune::desk::bench::benchStateOptions(dir));
        // The folder's name is empty until the state has started, so the state has to come up
        // before any file is written.
        const QString folder = state->testRunsFolder();
        QDir().mkpath(folder);
        for (int file = 0; file < kFiles; ++file) {
            std::string text;
            for (int i = file; i < kLines; i += kFiles)
                text += resultLine(i);
            QFile out(folder + QStringLiteral("/app-%1.jsonl").arg(file));
            // A short write counts as a failure too, because a cut line would change what is
            // measured.
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(text.data(), qint64(text.size())) != qint64(text.size()))
                qFatal("the results could not be written");
            bytes += qint64(text.size());
        }
    }
    // The file read last, whose appended lines are the newest results.
    QString lastFile() const { return harlune::desk::listResultsFiles(state->testRunsFolder()).paths.last(); }
};

struct Fixture {
    World world;
    BenchView view{"import Harlune.Desk.TestRuns\nTestRunsSection { model: source", 1100, 1400};

    // The section with its results read, its rows made and its first frame drawn.
    QQuickItem* build() {
        QQuickItem* item = view.build(world.state.get());
        auto* section = item->findChild<harlune::desk::TestRunsSectionModel*>();
        if (!section)
            qFatal("the section has no view model");
        // Both conditions are needed: "not loading" alone would also hold before the reading has
        // begun.
        if (!waitUntil([&] { return !section->loading() && section->hasResults(); }))
            qFatal("the results were not read");
        // Only the first batch of tiles is listed at this point, however many results were read.
        if (section->tiles()->rowCount() != harlune::desk::TestRunsSectionModel::kFirstShown)
            qFatal("the section listed %d results", section->tiles()->rowCount());
        view.window.grabWindow();
        return item;
    }
};

Fixture& fixture() {
    return harlune::desk::bench::onceFixture<Fixture>();
}

// The view model alone: the folder listed, every line read and merged, the counts and the first rows.
double modelBuildMs(harlune::desk::AppState* state, std::size_t* results) {
    // The clock covers making the view model, handing it the state and waiting for the results; it
    // is read before the model is destroyed. Each call makes a new model, so nothing is carried
    // over from the last one.
    QElapsedTimer timer;
    timer.start();
    harlune::desk::TestRunsSectionModel section;
    section.setModelObject(state);
    if (!waitUntil([&] { return !section.loading() && section.hasResults(); }))
        qFatal("the results were not read");
    const double ms = timer.nsecsElapsed() / 1e6;
    *results = section.results().size();
    return ms;
}

// The 5 s tick when nothing changed: one listing of the folder and the sum of its sizes.
double idlePollMicroseconds(harlune::desk::TestRunsSectionModel& section) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPolls; ++i) {
        // The task is held to the end of the iteration but not awaited, so the figure covers what
        // load() does before it returns. The section must have finished its first read, and no
        // file may change meanwhile.
        auto poll = section.load();
        (void)poll;
    }
    // Nanoseconds to microseconds, then per poll: 20,000,000 ns in all would be 20,000 µs, or 10
    // µs for each of the 2,000 polls.
    return timer.nsecsElapsed() / 1e3 / kPolls;
}

void BM_TestRunsIdlePoll(benchmark::State& state) {
    Fixture& f = fixture();
    harlune::desk::TestRunsSectionModel section;
    section.setModelObject(f.world.state.get());
    // The first read is waited for outside the timed loop, so the iterations see only an unchanged
    // folder.
    if (!waitUntil([&] { return !section.loading() && section.hasResults(); }))
        qFatal("the results were not read");
    for (auto _ : state) {
        auto poll = section.load();
        // Uses the signature in a way the compiler has to honour, so reading it is not optimised
        // away.
        benchmark::DoNotOptimize(section.sizeSignature());
    }
}
BENCHMARK(BM_TestRunsIdlePoll)->Unit(benchmark::kMicrosecond);

void BM_TestRunsSectionFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* item = f.build();
        // Disposal is left out of the time, as only the way to the first frame is of interest.
        state.PauseTiming();
        BenchView::dispose(item);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TestRunsSectionFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void report() {
    Fixture& f = fixture();
    harlune::desk::AppState* state = f.world.state.get();
    std::size_t results = 0;
    // A first run whose time is thrown away, so that one-off costs such as a cold file cache do
    // not weigh on the ten below.
    modelBuildMs(state, &results);
    double best = 1e9;
    double total = 0;
    for (int run = 0; run < 10; ++run) {
        const double ms = modelBuildMs(state, &results);
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("test runs section, %d result lines (%.1f MB in %d files, %zu results after merging): "
                "%.1f ms (best), %.1f ms (mean of 10) to read, merge, count and list them (budget 100 ms)\n",
                kLines, double(f.world.bytes) / 1e6, kFiles, results, best, total / 10);

    // The count is passed here because the text below says "mean of 10". The 60 tiles it names are
    // fixed text as well and have to follow kFirstShown.
    const auto [frameBest, frameMean] = harlune::desk::bench::firstFrameMs([&f] { return f.build(); }, 10);
    std::printf(
        "  the whole section to its first frame with the first 60 tiles: %.1f ms (best), %.1f ms (mean "
        "of 10)\n",
        frameBest, frameMean);

    // This one model serves both the idle polls and the append, since the append must meet a list
    // that is already filled.
    harlune::desk::TestRunsSectionModel section;
    section.setModelObject(state);
    if (!waitUntil([&] { return !section.loading() && section.hasResults(); }))
        qFatal("the results were not read");
    std::printf("  a poll with no change: %.1f µs (mean of %d; budget 1 ms), nothing read\n",
                idlePollMicroseconds(section), kPolls);

    // A lane appends one line: the list takes it as one new row, never as a reset.
    QSignalSpy resets(section.tiles(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(section.tiles(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(section.tiles(), &QAbstractItemModel::rowsRemoved);
    QFile file(f.world.lastFile());
    // Number 20,000 is not a twentieth line, so it keeps its own id, and no line written before
    // has that id. That is why exactly one more result is awaited below.
    const std::string line = resultLine(kLines);
    if (!file.open(QIODevice::Append) || file.write(line.data(), qint64(line.size())) != qint64(line.size()))
        qFatal("the line could not be appended");
    // Closing flushes the line to the file before load() looks at the folder.
    file.close();
    QElapsedTimer timer;
    timer.start();
    auto poll = section.load();
    // Waiting for the new count matters: right after load() the old results are still complete and
    // could pass for the answer.
    if (!waitUntil([&] { return !section.loading() && section.results().size() == results + 1; }))
        qFatal("the appended line was not read");
    std::printf("  a poll after one appended line: %.1f ms (everything read again off the event loop); "
                "%lld rows inserted, %lld removed, %lld list resets\n",
                timer.nsecsElapsed() / 1e6, static_cast<long long>(inserted.count()),
                static_cast<long long>(removed.count()), static_cast<long long>(resets.count()));
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
