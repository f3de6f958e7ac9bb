/*
 * Measures the tools page from build to first frame with 10, 25 and 50 servers of 40 tools each.
 * An in-memory server interface and a data interface answer from the same list, and a fake
 * application model hands both to the page. Their coroutines never wait for anything, so the
 * answers are ready as soon as they are asked for. Fixture::build() refills the list, builds the
 * page and checks its server count before drawing, so a page that came up short is not timed.
 */
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/tools/tools_page_model.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using harlune::McpServer;
using harlune::McpStatus;

constexpr int toolsEach = 40;

// Servers of 40 stored tools each, in every state, answered at once.
class ManyServers : public harlune::ui::McpApi {
public:
    QList<McpServer> list;

    void fill(int count) {
        list.clear();
        // Ids start at 1, and statusOf() derives the state from them.
        for (int i = 1; i <= count; ++i) {
            Json tools = Json::array();
            // Even-numbered tools are marked read-only, which makes 20 of the 40.
            for (int t = 0; t < toolsEach; ++t)
                tools.push_back(
                    {{"name", "tool_" + std::to_string(t)},
                     {"description", "Looks up the orders of the day and what each customer asked for."},
                     {"inputSchema", Json::object()},
                     {"annotations", {{"readOnlyHint", t % 2 == 0}}}});
            list.append(
                McpServer(harlune::DbRow{{"id", i},
                                         {"name", QStringLiteral("Server %1").arg(i)},
                                         {"kind", "http"},
                                         {"target", QStringLiteral("https://tools%1.example/mcp").arg(i)},
                                         {"scope", "me"},
                                         {"enabled", 1},
                                         {"auth_mode", "auto"},
                                         {"secret", "{}"},
                                         {"status", "connected"},
                                         {"tools", QString::fromStdString(tools.dump())}}));
        }
    }
    QCoro::Task<QList<McpServer>> servers() override {
        // The caller gets a list of its own, so a later fill() does not change what a page already
        // holds.
        auto copy = list;
        co_return copy;
    }
    QCoro::Task<void> connect(qint64, bool) override { co_return; }
    QCoro::Task<void> disconnect(qint64) override { co_return; }
    QCoro::Task<void> signOut(qint64) override { co_return; }
    // The state comes from the id and not from the row's "connected" text. Ten servers give two
    // for each value from 0 to 4; server 5 gets 0 and server 6 gets 1.
    McpStatus statusOf(const McpServer& server) const override {
        return static_cast<McpStatus>(server.id() % 5);
    }
    std::optional<QString> errorOf(const McpServer&) const override {
        return QStringLiteral("The server did not answer in time.");
    }
    bool hasStatus(qint64) const override { return true; }
    Json secretOf(const McpServer&) const override { return Json::object(); }
};

// The same servers as rows of the database, which the ready connectors read for what is added.
class ServerRows : public harlune::ui::DataApi {
public:
    explicit ServerRows(const ManyServers& servers)
        : _servers(servers) {}

    // The arguments are ignored: whatever table or filter is asked for, the answer is the full set
    // of server rows.
    QCoro::Task<QList<Json>> all(QString, std::optional<QString>, std::optional<QList<Json>>,
                                 std::optional<QString>) override {
        QList<Json> rows;
        for (const McpServer& server : _servers.list)
            rows.append(server.row().toJson());
        co_return rows;
    }
    QCoro::Task<qint64> count(QString, std::optional<QString>) override { co_return _servers.list.size(); }
    // Writes are accepted and dropped, so nothing the page saves can alter the rows for the next
    // run.
    QCoro::Task<qint64> insert(QString, Json) override { co_return 0; }
    QCoro::Task<void> update(QString, qint64, Json) override { co_return; }
    QCoro::Task<void> delete_(QString, qint64) override { co_return; }
    QCoro::Task<std::optional<QString>> setting(QString) override { co_return std::nullopt; }
    QCoro::Task<void> setSetting(QString, QString) override { co_return; }
    QCoro::Task<void> seedDefaults(QString) override { co_return; }
    QCoro::Task<void> unlinkSkills(qint64) override { co_return; }
    QString path() const override { return {}; }

private:
    // As a reference, this shows each refill by fill() at once, but the servers must outlive this
    // object.
    const ManyServers& _servers;
};

class BenchModel : public harlune::ui::testing::FakeAppModel {
public:
    BenchModel() { dataService = &rows; }
    // servers has to stay above rows, which is constructed with a reference to it.
    ManyServers servers;
    ServerRows rows{servers};
    harlune::ui::McpApi& mcp() override { return servers; }
};

struct Fixture {
    BenchModel model;
    BenchView view{"import Harlune.Ui.Tools\nToolsPage { model: source", 1280, 900};

    // The page with its servers read and its first frame drawn.
    QQuickItem* build(int count) {
        // The list is filled first, because the page reads its servers while it is being built.
        // Callers time the whole of build(), so making the rows is part of their figures.
        model.servers.fill(count);
        QQuickItem* item = view.build(&model);
        auto* page = item->findChild<harlune::ui::ToolsPageModel*>();
        // The count is checked straight after the build, with no events processed in between, so
        // it holds only if the servers have arrived by then. A mismatch ends the process.
        if (!page || page->servers().size() != count)
            qFatal("the page did not show %d servers", count);
        view.window.grabWindow();
        return item;
    }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

void BM_ToolsFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* page = f.build(static_cast<int>(state.range(0)));
        state.PauseTiming();
        BenchView::dispose(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolsFirstFrame)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double firstFrameMs(int count) {
    Fixture& f = fixture();
    // One build is thrown away first, so that first-use costs do not reach the timed runs.
    BenchView::dispose(f.build(count));
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QQuickItem* page = f.build(count);
        // The smallest of five runs is kept, as it is the one least disturbed by other work on the
        // machine. The time is taken before the disposal, which is therefore not counted.
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        BenchView::dispose(page);
    }
    return best;
}

void report() {
    // Both sizes get their own discarded build, so the ratio compares warm figures: 20 ms and 30
    // ms would print as 1.5 times.
    const double ten = firstFrameMs(10);
    const double fifty = firstFrameMs(50);
    std::printf("tools page, %d tools a server: 10 servers %.1f ms, 50 servers %.1f ms to the first frame "
                "(budget 50 ms); the list makes only the panels in sight, so 50 cost %.1f times what 10 do\n",
                toolsEach, ten, fifty, fifty / ten);
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
