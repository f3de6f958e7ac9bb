// A takeaway's engine for the kill test: its orders and print jobs in an SQLite file, served on
// 127.0.0.1 over a small HTTP/JSON endpoint until it is killed.
//
//     print_engine_worker <database file> <port>
//
//     POST /call     {"method", "n"}  a print call as the remote link carries it: 200 {"result"}, or 409
//                                     {"error"} for a refusal of the engine
//     POST /enqueue  {"name"}         a new order and an asked print of it on the printer "kit":
//                                     200 {"job", "order"}, answered only once both are committed
//     GET  /jobs                      every stored job: [{"id", "state", "error"}]
//
// It prints "listening" once it takes requests.

#include "brenvik_app/src/cloud/printing/desk_print_api.h"
#include "brenvik_app/src/cloud/printing/tests/kill/kill_site.h"
#include "brenvik_app/src/cloud/printing/tests/print_engine_site.h"
#include "platform/http/http_server.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using brenvik::testing::PrintEngineSite;
using platform::http::Request;
using platform::http::Response;

Response failureAnswer(int status, const QString& message) {
    return Response::json(Json{{"error", platform::toStdString(message)}}, status);
}

QCoro::Task<Response> answerCall(PrintEngineSite* site, Request request) {
    const Json body = request.json();
    brenvik::PrintCall call{platform::stringOf(body.value("method", Json())),
                            body.value("n", Json::object())};
    brenvik::PrintDeskService service = site->service(QStringLiteral("Kill test"));
    try {
        const Json result = co_await brenvik::servePrintCall(std::move(service), std::move(call));
        co_return Response::json(Json{{"result", result}});
    } catch (const brenvik::PrintRefusal& refusal) {
        co_return failureAnswer(409, refusal.message());
    } catch (const std::exception& error) {
        co_return failureAnswer(500, QString::fromUtf8(error.what()));
    }
}

QCoro::Task<Response> answerEnqueue(PrintEngineSite* site, Request request) {
    const Json body = request.json();
    const QString name = platform::stringOf(body.value("name", Json()));
    try {
        const qint64 order = co_await site->addOrder(name);
        brenvik::PrintCall call =
            brenvik::printOrderCall(QStringLiteral("orders"), order,
                                    QString::fromLatin1(brenvik::testing::killPrinterId), std::nullopt);
        brenvik::PrintDeskService service = site->service(QStringLiteral("Kill test"));
        const Json queued = co_await brenvik::servePrintCall(std::move(service), std::move(call));
        co_return Response::json(Json{{"job", queued.value("job", Json())}, {"order", order}});
    } catch (const std::exception& error) {
        co_return failureAnswer(500, QString::fromUtf8(error.what()));
    }
}

QCoro::Task<Response> answerJobs(PrintEngineSite* site) {
    Json jobs = Json::array();
    for (const harlune::DbRow& row :
         site->db().select(QStringLiteral("SELECT id, state, error FROM print_jobs ORDER BY id")))
        jobs.push_back(row.toJson());
    co_return Response::json(jobs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: print_engine_worker <database file> <port>\n");
        return 2;
    }
    try {
        platform::SystemClock clock;
        PrintEngineSite site(QString::fromLocal8Bit(argv[1]), brenvik::testing::killSitePrinters(), clock);
        platform::http::Router router;
        router.post(QStringLiteral("/call"),
                    [&site](Request request) { return answerCall(&site, std::move(request)); });
        router.post(QStringLiteral("/enqueue"),
                    [&site](Request request) { return answerEnqueue(&site, std::move(request)); });
        router.get(QStringLiteral("/jobs"), [&site](Request) { return answerJobs(&site); });
        platform::http::HttpServer server(std::move(router));
        if (!server.listen(QHostAddress::LocalHost, quint16(QByteArray(argv[2]).toUInt()))) {
            std::fprintf(stderr, "print_engine_worker: %s\n", server.errorString().toUtf8().constData());
            return 1;
        }
        std::printf("listening\n");
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "print_engine_worker: %s\n", error.what());
        return 1;
    }
}
