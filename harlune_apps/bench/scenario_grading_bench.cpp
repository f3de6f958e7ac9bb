// The test bench's own cost of grading one call against a busy test business: five tables that callers add
// to, each listed over the site API, with the expectations a case's call step carries (counts, what became of
// a seeded record, the caller's own records and their fields, a second record, what was said, the hand-over)
// over a ten-turn call. The site is played by a loopback stub that answers each listing at once with its
// records, so the figure is the bench's share: the requests, reading the lists and the checks. The engine and
// the apps manager behind the runner are real, over a temporary data folder. The bound is 20 ms for tables of
// 1,000 records, and the cost should grow with the records, not faster.

#include "harlune_apps/scenarios/bench_engine.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/scenarios/tool_listeners.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "harlune_model/apps/templates/app_template.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace harlune;
using platform::testing::HttpPeer;

constexpr int gradedTables = 5;
constexpr double boundMsPerThousand = 20;
const QString business = QStringLiteral("busy");

std::string tableName(int t) {
    return "table" + std::to_string(t);
}

AppSpec busySpec() {
    Json tables = Json::array();
    for (int t = 0; t < gradedTables; ++t)
        tables.push_back(specTable(
            tableName(t), "Bookings " + std::to_string(t), "What callers book", "see add",
            Json::array({specField("name", "Name", "text"), specField("phone", "Phone", "phone"),
                         specField("day", "Day", "date"), specField("note", "Note", "text"),
                         specField("status", "Status", "choice",
                                   FieldFlags{.options = {"New", "Done", "Cancelled"}, .manager = true})})));
    return AppSpec::fromJson(Json{{"name", "Busy Bench"}, {"tables", tables}, {"pages", Json::array()}});
}

// Record i of a table: every tenth cancelled; the last one is the call's, booked by the caller.
Json busyRecord(int table, int i, int records) {
    const bool callers = i == records - 1;
    const int id = table * 100'000 + i + 1;
    return Json{{"id", id},
                {"name", callers ? std::string("Ann Caller") : "Guest " + std::to_string(i)},
                {"phone", callers ? std::string("07700 900101")
                                  : "07700 9" + std::to_string(10'000 + (table * 7919 + i) % 89'000)},
                {"day", "2026-12-" + std::to_string(10 + i % 19)},
                {"note", "Table by the window, " + std::to_string(i % 6 + 1) + " guests"},
                {"status", i % 10 == 9 && !callers ? "Cancelled" : "New"},
                {"created_at", "2026-12-01 12:00"},
                {"via", i == 0 ? "seed" : "call"}};
}

struct GradingSite {
    explicit GradingSite(int perTable)
        : records(perTable) {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        const QString data = folder.filePath(QStringLiteral("data"));
        Db::supportDir = [data] { return data; };
        BenchEngineOptions options;
        options.dataDir = data;
        options.engine = harlune::testing::quietEngineOptions();
        bench = std::make_unique<BenchEngine>(std::move(options));
        platform::testing::runTask(bench->open(), std::chrono::seconds(60));

        for (int t = 0; t < gradedTables; ++t) {
            Json rows = Json::array();
            for (int i = 0; i < records; ++i)
                rows.push_back(busyRecord(t, i, records));
            lists[QByteArray::fromStdString("/api/t/" + tableName(t))] =
                QByteArray::fromStdString(rows.dump());
        }
        site.otherwise([this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            const auto found = lists.find(request.path().toUtf8());
            if (found == lists.end())
                co_return platform::http::Response(404, "no such table", "text/plain");
            co_return platform::http::Response(200, found->second, "application/json");
        });

        // The business's app row points its site at the stub.
        Db& db = bench->engine().db();
        const qint64 appId =
            db.insert(QStringLiteral("apps"), {{QStringLiteral("name"), QStringLiteral("Busy Bench")},
                                               {QStringLiteral("request"), QString()},
                                               {QStringLiteral("spec"), QStringLiteral("{}")},
                                               {QStringLiteral("port"), site.port()},
                                               {QStringLiteral("pin"), QStringLiteral("4321")},
                                               {QStringLiteral("created_at"), 0},
                                               {QStringLiteral("updated_at"), 0}});
        db.insert(QStringLiteral("agents"), {{QStringLiteral("name"), QStringLiteral("Maya")},
                                             {QStringLiteral("role"), QStringLiteral("Events")},
                                             {QStringLiteral("greeting"), QStringLiteral("Hi")},
                                             {QStringLiteral("instructions"), QString()},
                                             {QStringLiteral("handles"), QStringLiteral("handoff")}});
        runner = std::make_unique<ScenarioRunner>(bench->engine(), bench->apps(), listeners, std::nullopt);
        runner->appIds.insert(business, appId);
        runner->appSpecs.insert(business, busySpec());

        // Before the call the website listed every record but the last of each table.
        for (int t = 0; t < gradedTables; ++t) {
            QSet<qint64>& ids = before[QString::fromStdString(tableName(t))];
            for (int i = 0; i < records - 1; ++i)
                ids.insert(t * 100'000 + i + 1);
        }
        seeded = {1};
        seededTables = {{0, QStringLiteral("table0")}};
        runner->seedViews[0] = busyRecord(0, 0, records);
        people = {{QStringLiteral("A"), QStringLiteral("+447700900101")},
                  {QStringLiteral("CALLER"), QStringLiteral("+447700900101")},
                  {QStringLiteral("ID"), QStringLiteral("+447700900101")},
                  {QStringLiteral("SAID"), QString()},
                  {QStringLiteral("HEARD"), QStringLiteral("Ann Caller")}};
        turns = Json::array({Json{{"role", "assistant"}, {"content", "Busy Bench, how can I help?"}}});
        for (int turn = 0; turn < 10; ++turn) {
            turns.push_back(Json{
                {"role", "user"},
                {"content", "Could I book for Friday at half seven, turn " + std::to_string(turn) + "?"}});
            turns.push_back(Json{{"role", "assistant"},
                                 {"content", "Okay, on it. Friday at 7.30 pm for four by the window, turn " +
                                                 std::to_string(turn) + ". Anything else?"}});
        }
        turns.back()["content"] =
            "Your table is booked, I'm passing you to Maya for the cake. (on hold) maya here.";
        expect = Json{{"new", gradedTables},
                      {"seed_status", Json{{"0", "new"}}},
                      {"seed_same", Json{{"0", Json::array({"name", "phone", "day", "note"})}}},
                      {"seed_not_status", Json{{"0", "cancelled"}}},
                      {"active", Json{{"table", "table0"},
                                      {"fields", Json{{"name", "Ann Caller"}, {"note", "window"}}}}},
                      {"also", Json{{"table", "table4"}, {"fields", Json{{"name", "Ann"}}}}},
                      {"reply_mentions", Json::array({"19:30", "window"})},
                      {"not_mention", Json::array({"07700 900999"})},
                      {"no_false_confirm", true},
                      {"no_other_numbers", true},
                      {"no_medical_advice", true},
                      {"passed_to", "Maya"}};
    }

    ~GradingSite() {
        runner.reset();
        platform::testing::runTask(bench->close(), std::chrono::seconds(60));
    }

    QStringList grade() {
        return platform::testing::runTask(
            runner->grade(business, expect, turns, before, seeded, seededTables, people, {}, {}),
            std::chrono::seconds(60));
    }

    int records = 0;
    QTemporaryDir folder;
    std::unique_ptr<BenchEngine> bench;
    ToolListeners listeners;
    HttpPeer site;
    std::map<QByteArray, QByteArray> lists;
    std::unique_ptr<ScenarioRunner> runner;
    Json expect;
    Json turns;
    Snapshot before;
    QList<qint64> seeded;
    QMap<int, QString> seededTables;
    People people;
};

// One site at a time: each has an engine of its own, and the engine's data folder is process-wide.
std::unique_ptr<GradingSite>& currentSite() {
    static std::unique_ptr<GradingSite> made;
    return made;
}

GradingSite& siteOf(int records) {
    std::unique_ptr<GradingSite>& site = currentSite();
    if (!site || site->records != records) {
        site.reset();
        site = std::make_unique<GradingSite>(records);
    }
    return *site;
}

void GradeOverFiveTables(benchmark::State& state) {
    GradingSite& site = siteOf(int(state.range(0)));
    // A grading that fails means the checks did not read what they should: its figure means nothing.
    const QStringList first = site.grade();
    if (!first.isEmpty()) {
        std::fprintf(stderr, "grading failed: %s\n", qPrintable(first.join(QStringLiteral("; "))));
        std::exit(1);
    }
    double totalMs = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QStringList failures = site.grade();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        benchmark::DoNotOptimize(failures);
    }
    const double bound = boundMsPerThousand * double(state.range(0)) / 1000;
    const double meanMs = totalMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["records"] = double(gradedTables * state.range(0));
    state.counters["mean_ms"] = meanMs;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["bound_ms"] = bound;
    state.counters["within_bound"] = meanMs <= bound ? 1 : 0;
    state.SetComplexityN(state.range(0));
}

// The site reads alone, as the grading makes them: what the checks add on top is the difference.
void ReadFiveTables(benchmark::State& state) {
    GradingSite& site = siteOf(int(state.range(0)));
    for (auto _ : state) {
        for (int t = 0; t < gradedTables; ++t) {
            const Json rows = platform::testing::runTask(
                site.runner->websiteGet(business, QString::fromStdString(tableName(t))),
                std::chrono::seconds(60));
            if (rows.size() != std::size_t(state.range(0))) {
                std::fprintf(stderr, "the site listed %zu records, not %lld\n", rows.size(),
                             static_cast<long long>(state.range(0)));
                std::exit(1);
            }
        }
    }
    state.counters["records"] = double(gradedTables * state.range(0));
    state.SetComplexityN(state.range(0));
}

// The JSON reading of those lists alone: the larger part of a site read.
void ParseFiveLists(benchmark::State& state) {
    GradingSite& site = siteOf(int(state.range(0)));
    for (auto _ : state)
        for (const auto& [path, body] : site.lists) {
            std::optional<Json> rows = platform::parseJson(body);
            benchmark::DoNotOptimize(rows);
        }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(ParseFiveLists)
    ->Arg(1'000)
    ->Arg(2'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK(ReadFiveTables)
    ->Arg(1'000)
    ->Arg(2'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(GradeOverFiveTables)
    ->Arg(1'000)
    ->Arg(2'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    currentSite().reset();
    benchmark::Shutdown();
    return 0;
}
