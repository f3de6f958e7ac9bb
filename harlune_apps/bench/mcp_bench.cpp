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
#include "platform/testing/run_task.h"

#include <QEventLoop>
#include <QTcpSocket>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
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

// Inflates a gzip body.
QByteArray gunzipped(const QByteArray& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw std::runtime_error("gzip reader could not start");
    QByteArray out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("broken gzip body");
    return out;
}

// One kept-alive HTTP/1.1 connection to the server, driven on the calling thread's event loop.
class KeptAliveClient {
public:
    explicit KeptAliveClient(quint16 port)
        : _port(port) {}

    // The answer's body, unpacked. A connection the server closed while idle, before a byte of the answer
    // came, is opened again and the request sent once more, as HTTP clients do.
    QByteArray post(const char* path, const QByteArray& body) {
        std::optional<QByteArray> answer = tryPost(path, body);
        if (!answer)
            answer = tryPost(path, body);
        if (!answer)
            throw std::runtime_error("the server closed the connection before answering");
        return *answer;
    }

private:
    std::optional<QByteArray> tryPost(const char* path, const QByteArray& body) {
        connectOnce();
        _socket.write(QByteArray("POST ") + path +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tool-Key: tool-key\r\nX-Key: 4321\r\n"
                      "Content-Type: application/json\r\nAccept-Encoding: gzip, deflate\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray buffer;
        qsizetype headEnd = -1;
        qsizetype length = -1;
        QEventLoop loop;
        const auto take = [&] {
            buffer += _socket.readAll();
            if (headEnd < 0) {
                headEnd = buffer.indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                const QByteArray head = buffer.left(headEnd).toLower();
                const qsizetype at = head.indexOf("\r\ncontent-length:");
                if (at < 0)
                    throw std::runtime_error("answer without a length: " + head.toStdString());
                length = head.mid(at + 17, head.indexOf("\r\n", at + 2) - at - 17).trimmed().toLongLong();
            }
            if (buffer.size() >= headEnd + 4 + length)
                loop.quit();
        };
        const QMetaObject::Connection reading =
            QObject::connect(&_socket, &QTcpSocket::readyRead, &loop, take);
        const QMetaObject::Connection closing =
            QObject::connect(&_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        take();
        if (headEnd < 0 || buffer.size() < headEnd + 4 + length)
            loop.exec();
        QObject::disconnect(reading);
        QObject::disconnect(closing);
        if (buffer.isEmpty())
            return std::nullopt;
        if (headEnd < 0 || buffer.size() < headEnd + 4 + length)
            throw std::runtime_error("the server closed the connection before its answer was complete");
        const QByteArray head = buffer.left(headEnd).toLower();
        const QByteArray answer = buffer.mid(headEnd + 4, length);
        return head.contains("\r\ncontent-encoding: gzip") ? gunzipped(answer) : answer;
    }

    // (Re)opens the connection: the server closes one that stayed idle, as between two benchmarks.
    void connectOnce() {
        if (_socket.state() == QAbstractSocket::ConnectedState)
            return;
        _socket.abort();
        _socket.connectToHost(QHostAddress::LocalHost, _port);
        QEventLoop loop;
        QObject::connect(&_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        if (_socket.state() != QAbstractSocket::ConnectedState)
            loop.exec();
        if (_socket.state() != QAbstractSocket::ConnectedState)
            throw std::runtime_error("cannot reach the server: " + _socket.errorString().toStdString());
    }

    quint16 _port = 0;
    QTcpSocket _socket;
};

// The median and 99th percentile of the round trips, in microseconds.
void reportPercentiles(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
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
            client = std::make_unique<KeptAliveClient>(server->httpServer->port());
        return client->post(path, body);
    }

    std::string layout;
    std::unique_ptr<harlune::AppServer> server;
    std::unique_ptr<KeptAliveClient> client;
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
    reportPercentiles(state, std::move(micros));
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
    reportPercentiles(state, std::move(micros));
}

} // namespace

BENCHMARK(InProcessCall)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoopbackCall)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoopbackToolsList)->Unit(benchmark::kMicrosecond);

HARLUNE_APPS_BENCHMARK_MAIN()
