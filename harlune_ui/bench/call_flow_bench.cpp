/*
 * Times the call flow page over a team of agents and phone lines read from a real SQLite file: a
 * full build at three team sizes, and the redraw after one card moves. A fixture fills a new
 * database, hands it to the fake model through LocalData and builds the page over that model. Each
 * benchmark run and the report make a fixture of their own as a local, so its window and engine
 * are gone before the application is.
 */
#include "harlune_core/data/db.h"
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using harlune::DbRow;

// A team of `agents` cards (two answering, the rest AI helpers and people, each helper passing calls to the
// main agent and the next helper) and `lines` phone lines, in a SQLite file of its own.
struct Team {
    // Each of the first three members needs the one above it, and destruction runs backwards: the
    // data goes first, then the database closes its file, and only then is the folder removed.
    QTemporaryDir folder;
    std::unique_ptr<harlune::Db> db = harlune::Db::openFile(folder.filePath(QStringLiteral("bench.db")));
    harlune::ui::LocalData data{*db};
    harlune::ui::testing::FakeAppModel model;

    Team(int agents, int lines) {
        model.dataService = &data;
        for (int i = 1; i <= agents; ++i) {
            const bool person = i % 6 == 0;
            // Agents 1 and 2 answer calls, every sixth is a person and the others are helpers: a
            // team of 60 has 2 incoming, 10 human and 48 handoff.
            const QString handles = i <= 2 ? QStringLiteral("incoming")
                                           : (person ? QStringLiteral("human") : QStringLiteral("handoff"));
            // A person gets a number padded to three digits, so agent 6 ends in 006. The others
            // get links by insertion number, which counts on row ids that start at 1 and follow
            // this loop. The remainder keeps the second link inside the team: agent 4 of 15 links
            // to 5, and agent 15 wraps round to 1.
            const QString access =
                person
                    ? QStringLiteral(R"({"number":"+44 7700 900%1"})").arg(i, 3, 10, QLatin1Char('0'))
                    : QStringLiteral(R"({"passTo":[1,%1],"abilities":["message","booking"],"tools":[1,2]})")
                          .arg(i % agents + 1);
            db->insert(QStringLiteral("agents"),
                       DbRow{{QStringLiteral("name"), QStringLiteral("Agent %1").arg(i)},
                             {QStringLiteral("role"), QStringLiteral("Helper")},
                             {QStringLiteral("greeting"), QString()},
                             {QStringLiteral("instructions"), QString()},
                             {QStringLiteral("handles"), handles},
                             {QStringLiteral("transfer_when"),
                              QStringLiteral("the caller asks about topic %1").arg(i)},
                             {QStringLiteral("access"), access}});
        }
        for (int i = 1; i <= lines; ++i)
            db->insert(QStringLiteral("lines"),
                       DbRow{{QStringLiteral("provider"), QStringLiteral("sip")},
                             {QStringLiteral("label"), QStringLiteral("Line %1").arg(i)},
                             {QStringLiteral("number"),
                              QStringLiteral("+44 20 7946 %1").arg(i, 4, 10, QLatin1Char('0'))},
                             {QStringLiteral("config"), QStringLiteral(R"({"agentId":%1})").arg(i % 2 + 1)},
                             {QStringLiteral("status"), QStringLiteral("ok")}});
    }
};

struct Fixture {
    Team team;
    BenchView view;

    Fixture(int agents, int lines)
        : team(agents, lines)
        , view("import Harlune.Ui.CallFlow\nCallFlowPage { model: source", 1280, 900) {}

    // The page with its rows read, its cards made and its first frame drawn.
    QQuickItem* build() {
        QQuickItem* item = view.build(&team.model);
        auto* flow = item->findChild<harlune::ui::CallFlowModel*>();
        // This catches an empty canvas, not a short one: the number of cards is not compared with
        // the number of agents.
        if (!flow || flow->cards()->rowCount() == 0)
            qFatal("the call flow page did not show its cards");
        view.window.grabWindow();
        return item;
    }
};

void BM_CallFlowFirstFrame(benchmark::State& state) {
    // Filling the database and showing the window happen before the loop, so neither is timed.
    Fixture f(int(state.range(0)), 10);
    for (auto _ : state) {
        QQuickItem* page = f.build();
        state.PauseTiming();
        BenchView::dispose(page);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
// The team doubles at each step while the lines stay at 10, so the fitted curve shows the growth
// with agents alone.
BENCHMARK(BM_CallFlowFirstFrame)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Complexity();

// A card dragged: one place changes, the links are laid out and painted again.
void BM_CallFlowCardDrag(benchmark::State& state) {
    Fixture f(60, 10);
    QQuickItem* page = f.build();
    auto* flow = page->findChild<harlune::ui::CallFlowModel*>();
    double step = 1;
    for (auto _ : state) {
        flow->moveCard(3, step, step);
        // The calls pass (1, 1), then (-1, -1), and so on: two in a row never match, so there is a
        // change to draw, and the numbers do not grow over a long run.
        step = -step;
        benchmark::DoNotOptimize(f.view.window.grabWindow());
    }
    BenchView::dispose(page);
}
BENCHMARK(BM_CallFlowCardDrag)->Unit(benchmark::kMillisecond);

void report() {
    Fixture f(60, 10);
    QElapsedTimer timer;
    timer.start();
    QQuickItem* cold = f.build();
    const double first = timer.nsecsElapsed() / 1e6;
    BenchView::dispose(cold);
    timer.restart();
    QQuickItem* warm = f.build();
    const double second = timer.nsecsElapsed() / 1e6;
    BenchView::dispose(warm);
    constexpr double budgetMs = 30;
    // The slower of the two builds is held against the budget: 25 ms cold and 31 ms warm prints
    // the warning. It is text only and leaves the exit code alone.
    std::printf(
        "call flow canvas with 60 agents and 10 lines: build + first frame %.1f ms cold, %.1f ms warm "
        "(budget %.0f ms for both)%s\n",
        first, second, budgetMs, std::max(first, second) > budgetMs ? "  OVER THE BUDGET" : "");
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
