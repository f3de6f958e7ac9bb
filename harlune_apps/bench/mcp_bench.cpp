// The engine assistant's endpoints of an app with fifty table tools: a tool call (list_, check_, add_) and
// the tools list through a real server and a kept-alive loopback client, beside the same calls made in
// process, so the cost of the endpoint itself shows as the difference. The client is one HTTP/1.1
// connection on the benchmark's own event loop, asking for gzip as the engine's client does and unpacking
// what comes; the loopback figures carry their median and 99th percentile per round trip. Compare with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=4: the same search runs slower the
// later it comes in one process, which a fixed order books to whichever benchmark runs second.

#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tool_runner.h"
#include "harlune_apps/app_server/mcp/local_mcp.h"
#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/bench/kept_alive_client.h"
#include "platform/testing/run_task.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Nine private lists (four manager tools each), bookings of dining tables, and opening hours: fifty tools
// over the two endpoints (eight plain, forty-two for the manager).
std::string benchLayout() {
    Json tables = Json::array();
    for (int each = 1; each <= 9; ++each)
        tables.push_back(
            Json{{"id", "list" + std::to_string(each)},
                 {"title", "List " + std::to_string(each)},
                 {"fields", Json::array({Json{{"id", "note"}, {"label", "Note"}, {"required", true}},
                                         Json{{"id", "count"}, {"label", "Count"}, {"type", "number"}}})}});
    tables.push_back(Json::parse(R"j({"id": "bookings", "title": "Bookings", "access": "add", "fields": [
        {"id": "name", "label": "Name", "required": true}, {"id": "phone", "label": "Phone", "type": "phone"},
        {"id": "day", "label": "Date", "type": "date", "required": true},
        {"id": "time", "label": "Time", "type": "time", "required": true},
        {"id": "guests", "label": "Guests", "type": "number"},
        {"id": "table", "label": "Table", "type": "link", "link": "dining"},
        {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled"],
         "manager_only": true}]})j"));
    tables.push_back(Json::parse(R"j({"id": "dining", "title": "Tables", "fields": [
        {"id": "name", "label": "Table", "required": true}, {"id": "seats", "label": "Seats", "type": "number"}]})j"));
    tables.push_back(
        Json::parse(R"j({"id": "hours", "title": "Opening hours", "kind": "single", "access": "see",
        "fields": [{"id": "opens", "label": "Opens", "type": "time"}, {"id": "closes", "label": "Closes", "type": "time"}]})j"));
    return Json{{"name", "Bench Bistro"}, {"tables", tables}}.dump();
}

struct McpSite : harlune::bench::BenchSite {
    explicit McpSite(qint64 records)
        : BenchSite(QDateTime(QDate(2026, 12, 1), QTime(12, 0)).toMSecsSinceEpoch(),
                    QStringLiteral("Bistro")) {
        harlune::bench::RowWriter rows(*db);
        for (qint64 each = 1; each <= records; ++each)
            rows.add("list1", Json{{"note", "Note " + std::to_string(each)}, {"count", each}}.dump(), 0);
        for (int table = 1; table <= 8; ++table)
            rows.add("dining", Json{{"name", "T" + std::to_string(table)}, {"seats", 2 + table % 4}}.dump(),
                     0);
        rows.add("hours", R"({"opens":"12:00","closes":"22:00"})", 0);
        rows.commit();
        layout = benchLayout();
        openApp(layout.c_str());
        server = std::make_unique<harlune::AppServer>(
            *data, QStringLiteral("4321"), QStringLiteral("tool-key"), QString(43, u's'), dir.path(), clock);
        harlune::installLocalMcp(*server);
        server->start(0, QHostAddress::LocalHost);
    }

    // One message to an endpoint over the kept-alive client, waiting for its answer.
    QByteArray post(const char* path, const QByteArray& body) {
        if (!client)
            client = std::make_unique<harlune::bench::KeptAliveClient>(
                server->httpServer->port(),
                harlune::bench::KeptAliveClient::Headers{{"X-Tool-Key", "tool-key"}, {"X-Key", "4321"}});
        return client->post(path, body);
    }

    std::string layout;
    std::unique_ptr<harlune::AppServer> server;
    std::unique_ptr<harlune::bench::KeptAliveClient> client;
};

struct BenchCall {
    const char* name;
    bool manager;
    const char* arguments;
};

const BenchCall kCalls[] = {
    {"list_list1", true, R"({"search":"Note 250"})"},
    {"check_bookings", false, R"({"date":"2026-12-02","time":"19:00","guests":2})"},
    {"add_list2", true, R"({"note":"Order more flour","count":3})"},
};

void InProcessCall(benchmark::State& state) {
    McpSite& site = harlune::bench::onePerSize<McpSite>(1000);
    const BenchCall& call = kCalls[state.range(0)];
    state.SetLabel(call.name);
    for (auto _ : state) {
        const QString answer = platform::testing::runTask(harlune::runDataTool(
            *site.server, QString::fromLatin1(call.name), Json::parse(call.arguments), call.manager));
        benchmark::DoNotOptimize(answer.size());
    }
}

void LoopbackCall(benchmark::State& state) {
    McpSite& site = harlune::bench::onePerSize<McpSite>(1000);
    const BenchCall& call = kCalls[state.range(0)];
    state.SetLabel(call.name);
    const QByteArray body = QByteArray::fromStdString(
        Json{{"jsonrpc", "2.0"},
             {"id", 1},
             {"method", "tools/call"},
             {"params", Json{{"name", call.name}, {"arguments", Json::parse(call.arguments)}}}}
            .dump());
    const char* path = call.manager ? "/mcp/manager" : "/mcp";
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        const QByteArray answer = site.post(path, body);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun).count());
        if (answer.contains("\"isError\":true") || !answer.contains("\"result\""))
            state.SkipWithError(answer.left(200).constData());
        benchmark::DoNotOptimize(answer.size());
    }
    harlune::bench::reportPercentiles(state, std::move(micros));
}

void LoopbackToolsList(benchmark::State& state) {
    McpSite& site = harlune::bench::onePerSize<McpSite>(1000);
    const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
    qsizetype bytes = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        bytes = site.post("/mcp/manager", body).size();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun).count());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
    harlune::bench::reportPercentiles(state, std::move(micros));
}

} // namespace

BENCHMARK(InProcessCall)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoopbackCall)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoopbackToolsList)->Unit(benchmark::kMicrosecond);

HARLUNE_APPS_BENCHMARK_MAIN()
