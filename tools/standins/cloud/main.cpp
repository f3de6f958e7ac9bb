// A local stand-in of the product's cloud service, for development and tests: the cloud's REST routes
// that the client uses so far, over SQLite state with real (random, hashed, rotated) tokens.
//
//     brenvik-cloud-standin --data DIR [--port N] [--seed FILE] [--control] [--tls] [--engine-data DIR]
//
//     --data DIR     the folder of the state (cloud.sqlite3 inside; created when missing)
//     --port N       the port on 127.0.0.1; 0 (the default) takes a free one
//     --seed FILE    a JSON fixture loaded when the state is empty
//     --control      serves "/_standin/..." for tests: seed, clock, lifetimes, revocation, faults
//     --tls          also listens with TLS (a self-signed certificate, written to DIR/tls-certificate.pem)
//                    on a second free port
//     --engine-data DIR   hosts a real engine in DIR behind the remote engine link
//     --region-services LIST   the services GET /api/region lists (comma-separated wire names; none by
//     default)
//
// Once it listens it prints "listening on 127.0.0.1:PORT" (and "tls listening on 127.0.0.1:PORT");
// SIGTERM or SIGINT ends it.

#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/control/tls_listener.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/rpc/rpc_switches.h"
#include "tools/standins/cloud/standin_router.h"
#include "tools/standins/cloud/state_control.h"

#include "platform/http/http_server.h"
#include "platform/process/termination_signal.h"

#ifdef CLOUD_STANDIN_ENGINE
#include "tools/standins/cloud/rpc/engine_host.h"

#include <QCoroTask>
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

int refuse(const char* sentence) {
    std::fprintf(stderr, "brenvik-cloud-standin: %s\n", sentence);
    return 2;
}

std::optional<Json> readFixture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return platform::parseJson(file.readAll());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("The folder of the state."),
                                        QStringLiteral("dir"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The port; 0 takes a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("A JSON fixture loaded into an empty state."),
                                        QStringLiteral("file"));
    const QCommandLineOption controlOption(QStringLiteral("control"),
                                           QStringLiteral("Serve the control routes under /_standin/."));
    const QCommandLineOption tlsOption(QStringLiteral("tls"),
                                       QStringLiteral("Also listen with TLS on a second port."));
    const QCommandLineOption engineOption(
        QStringLiteral("engine-data"),
        QStringLiteral("Host a real engine in this folder behind the RPC link."), QStringLiteral("dir"));
    const QCommandLineOption regionOption(
        QStringLiteral("region-services"),
        QStringLiteral("Comma-separated services the region answer lists (none by default)."),
        QStringLiteral("list"));
    parser.addOptions(
        {dataOption, portOption, seedOption, controlOption, tlsOption, engineOption, regionOption});
    parser.addHelpOption();
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!parser.isSet(dataOption) || !portOk || port > 65535)
        return refuse("usage: brenvik-cloud-standin --data DIR [--port N] [--seed FILE] [--control] [--tls] "
                      "[--engine-data DIR] [--region-services LIST]");
    const QString dataDir = parser.value(dataOption);
    if (!QDir().mkpath(dataDir))
        return refuse("cannot create the --data folder");

    try {
        cloud_standin::OffsetClock clock;
        cloud_standin::CloudState state(
            QDir(dataDir).filePath(QLatin1String(cloud_standin::CloudState::fileName)), clock);
        if (parser.isSet(seedOption)) {
            const std::optional<Json> fixture = readFixture(parser.value(seedOption));
            if (!fixture)
                return refuse("--seed must name a readable JSON file");
            if (state.empty())
                state.seed(*fixture);
            else
                std::fprintf(stderr, "brenvik-cloud-standin: the state is not empty; --seed is not loaded\n");
        }

        cloud_standin::RpcHost* host = nullptr;
#ifdef CLOUD_STANDIN_ENGINE
        std::unique_ptr<cloud_standin::EngineHost> engine;
        if (parser.isSet(engineOption)) {
            engine = std::make_unique<cloud_standin::EngineHost>(parser.value(engineOption));
            // Start-up only: nothing listens yet, so waiting here holds up no one.
            QCoro::waitFor(engine->open());
            host = engine.get();
        }
#else
        if (parser.isSet(engineOption))
            return refuse("this build hosts no engine (--engine-data)");
#endif
        cloud_standin::RpcSwitches switches;
        cloud_standin::StateControl control(state);
        cloud_standin::StandinGate gate(control, {.control = parser.isSet(controlOption)});
        const QStringList regionServices =
            parser.value(regionOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const platform::http::Router router =
            cloud_standin::standinRouter(state, gate, host, &switches, regionServices);
        platform::http::HttpServer server(router);
        if (!server.listen(QHostAddress::LocalHost, quint16(port))) {
            std::fprintf(stderr, "brenvik-cloud-standin: %s\n", server.errorString().toUtf8().constData());
            return 1;
        }
        std::unique_ptr<platform::http::HttpServer> tls;
        if (parser.isSet(tlsOption)) {
            tls = cloud_standin::listenWithTls(router, {},
                                               QDir(dataDir).filePath(QStringLiteral("tls-certificate.pem")));
            if (!tls)
                return 1;
            // The payment pages are addressed on the TLS port, whichever port an API request came to.
            cloud_standin::setCheckoutPagePort(tls->port());
        }
        std::printf("listening on 127.0.0.1:%u\n", unsigned(server.port()));
        if (tls)
            std::printf("tls listening on 127.0.0.1:%u\n", unsigned(tls->port()));
        std::fflush(stdout);
        platform::onTermination(&app, [] { QCoreApplication::quit(); });
        const int code = app.exec();
#ifdef CLOUD_STANDIN_ENGINE
        if (engine)
            QCoro::waitFor(engine->close());
#endif
        return code;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brenvik-cloud-standin: %s\n", error.what());
        return 1;
    }
}
