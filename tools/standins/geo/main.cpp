// Stands in for the public geocoding services, the Overpass API, a UK postcode service and a raster tile
// server, all answering from one small fixture area, for tests. See README.md.

#include "platform/http/http_server.h"
#include "tools/standins/geo/geo_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// The exit code is 2 for a bad command line or a fixture that does not load, and 1 when the port
// cannot be opened.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Geo services stand-in"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0: any free)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption fixtureOption(QStringLiteral("fixture"),
                                           QStringLiteral("The area as a JSON file."), QStringLiteral("file"),
                                           QStringLiteral(":/geo_standin/york.json"));
    parser.addOption(portOption);
    parser.addOption(fixtureOption);
    // parse() only reports errors, so the message and exit code are chosen here, and --help has to
    // be looked for by hand below.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "geo_standin: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "geo_standin: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // A value that is no number also converts to 0, which is a valid port here, so only portOk
    // tells "abc" from "0". The upper bound keeps the cast to quint16 from wrapping: 65536 would
    // become 0.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "geo_standin: --port needs a number from 0 to 65535\n");
        return 2;
    }
    QString error;
    std::optional<geo_standin::Fixture> fixture =
        geo_standin::Fixture::load(parser.value(fixtureOption), &error);
    if (!fixture) {
        std::fprintf(stderr, "geo_standin: %s\n", qPrintable(error));
        return 2;
    }
    // The fixture is moved out, so from here on it is reached through state.
    auto state = std::make_shared<geo_standin::GeoState>(std::move(*fixture));
    platform::http::HttpServer server(geo_standin::geoRoutes(state));
    if (!server.listen(QHostAddress::LocalHost, quint16(port))) {
        std::fprintf(stderr, "geo_standin: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    // With --port 0 the system picks the port, so the server is asked for the real one.
    std::fprintf(stdout, "listening on 127.0.0.1:%u\n", unsigned(server.port()));
    // Output to a pipe is buffered and exec() keeps running, so without the flush a waiting reader
    // would not see the line.
    std::fflush(stdout);
    return app.exec();
}
