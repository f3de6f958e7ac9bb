/*
 * Times the talk page with a long conversation from its making to its first drawn frame, and
 * counts what the turn list signals while one more reply streams in. World holds the desktop state
 * and Fixture puts a window over it. The benchmark, the first-frame figures and the streaming
 * report all go through Fixture::build(), which makes the page, finds its view model, fills its
 * turns and draws. main() hands report() to the shared runner together with the registered
 * benchmark.
 */
#include "harlune/bench/bench_state.h"
#include "harlune/bench/first_frame.h"
#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/talk_page/talk_page_model.h"
#include "harlune_ui/bench/bench_view.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>

namespace {

using harlune::desk::bench::waitUntil;

constexpr int kTurns = 200;

// The desktop state over a real engine on a temporary folder.
struct World {
    // Declared before the state, so it is destroyed after it: the folder must still be there while
    // the engine shuts down.
    QTemporaryDir dir;
    std::unique_ptr<harlune::desk::AppState> state;

    World() { state = harlune::desk::bench::startBenchState(harlune::desk::bench::benchStateOptions(dir)); }
};

// A conversation of 200 turns: questions, replies of a few lines with their notes, and now and then a call.
void fill(harlune::desk::TalkTurns& turns) {
    for (int i = 1; i < kTurns; ++i) {
        harlune::desk::TalkTurn turn;
        if (i % 2 == 1) {
            turn.who = QStringLiteral("you");
            turn.text =
                QStringLiteral("Question %1: what is on the diary for Friday, and who called about it?")
                    .arg(i);
        } else {
            turn.who = QStringLiteral("ai");
            turn.text =
                QStringLiteral("Friday has three bookings: a table for four at seven, a birthday for ten at "
                               "eight and a delivery at noon.\nSam called about the birthday (reply %1).")
                    .arg(i);
            turn.note = QStringLiteral("0.84 s to first word \u00B7 Ollama \u00B7 llama3.2:3b");
            // Ten is even, so these turns always fall in the reply branch: replies 10, 20 and so
            // on up to 190 carry a call.
            if (i % 10 == 0)
                turn.task = Json{{"to", "Riverside Dental"}, {"number", ""}, {"goal", "Move the check-up"}};
        }
        turns.append(std::move(turn));
    }
}

struct Fixture {
    // The view comes after the world and is therefore destroyed first, while the state its page
    // was built on still lives.
    World world;
    BenchView view{"import Harlune.Desk.TalkPage\nTalkPage { model: source", 1100, 1000};

    // The page with its 200 turns and its first frame drawn.
    QQuickItem* build() {
        QQuickItem* item = view.build(world.state.get());
        auto* page = item->findChild<harlune::desk::TalkPageModel*>();
        if (!page)
            qFatal("the page has no view model");
        // Filling happens inside build(), so its cost counts towards the first frame.
        fill(page->turnList());
        if (page->turnList().count() != kTurns)
            qFatal("the page holds %d turns", page->turnList().count());
        // Grabbing makes the window render now and waits for the picture; without it build() would
        // return before anything was drawn.
        view.window.grabWindow();
        return item;
    }
};

Fixture& fixture() {
    return harlune::desk::bench::onceFixture<Fixture>();
}

void BM_TalkFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* page = f.build();
        // Tearing the page down is kept off the clock, so an iteration measures build() alone.
        state.PauseTiming();
        BenchView::dispose(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TalkFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The best and the mean of 20 builds.
std::pair<double, double> firstFrameMs() {
    Fixture& f = fixture();
    // No count is passed, so the helper's default applies. The "mean of 20" printed in report() is
    // fixed text and has to follow that default.
    return harlune::desk::bench::firstFrameMs([&f] { return f.build(); });
}

// A reply streamed into the last of the 200 turns: how many rows each piece changed, and list resets.
void streamReport() {
    Fixture& f = fixture();
    QQuickItem* item = f.build();
    auto* page = item->findChild<harlune::desk::TalkPageModel*>();
    harlune::desk::TalkTurns& turns = page->turnList();
    // The spies are placed once the page is full: the signals of the filling stay out of the
    // counts, while the append below is already watched.
    QSignalSpy changed(&turns, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&turns, &QAbstractItemModel::modelReset);
    // The reply starts empty, and the key returned here is what setText() uses to find the turn
    // again.
    const int key = turns.append({QStringLiteral("ai"), QString(), std::nullopt, std::nullopt});
    QString reply;
    QElapsedTimer timer;
    timer.start();
    constexpr int pieces = 200;
    for (int i = 0; i < pieces; ++i) {
        reply += QStringLiteral("word%1 ").arg(i);
        // The whole reply so far is handed over each time, not just the new piece: the third call
        // passes "word0 word1 word2 ".
        turns.setText(key, reply);
        // Lets the page handle each piece as it would when live. Without this, queued work would
        // pile up until after the loop.
        QCoreApplication::processEvents();
    }
    f.view.window.grabWindow();
    const double ms = timer.nsecsElapsed() / 1e6;
    int otherRows = 0;
    // The first argument of dataChanged is the top-left index of the change. The streamed reply is
    // the last row, so a change that starts on an earlier row is counted here.
    for (const QList<QVariant>& signal : changed)
        otherRows += signal.at(0).toModelIndex().row() != turns.count() - 1 ? 1 : 0;
    std::printf(
        "talk page, a reply of %d pieces streamed after %d turns: %.1f ms in all, %lld row changes, %d of "
        "them on another row, %lld list resets\n",
        pieces, kTurns, ms, static_cast<long long>(changed.count()), otherRows,
        static_cast<long long>(reset.count()));
    BenchView::dispose(item);
}

void report() {
    const auto [best, mean] = firstFrameMs();
    // The budget is only printed; a slower run does not fail.
    std::printf(
        "talk page with %d turns: %.1f ms (best), %.1f ms (mean of 20) to the first frame (budget 50 ms); "
        "the list makes only the rows in sight\n",
        kTurns, best, mean);
    streamReport();
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
