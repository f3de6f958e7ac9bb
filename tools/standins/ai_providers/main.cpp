// Stands in for the AI providers in tests: OpenAI, Anthropic, Google Gemini and Azure OpenAI model lists,
// Azure's one-line chat and an OpenAI-compatible server with streamed chat, all on 127.0.0.1.
//
//   ai_providers_standin --port N [--key K] [--models a,b,...] [--reply TEXT] [--fault KIND[@PATH]]
//                        [--silence-ms N] [--huge-bytes N]
//
// Port 0 takes any free port; the one taken is printed as "Listening on 127.0.0.1:<port>". Everything
// set here can be changed while it runs through POST /standin/script (see providers_state.h).

#include "platform/http/http_server.h"
#include "tools/standins/ai_providers/providers_routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Turns the command line into the same JSON script that a POST to /standin/script carries, applies
// it to a new ProvidersState and serves that state until the event loop ends. Going through
// ProvidersState::apply means start options and later changes obey one set of checks. The exit
// code is 2 for a bad port or a refused option, and 1 when the port cannot be opened.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback stand-in of the AI providers' web services."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any)."),
                                  QStringLiteral("port"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("The expected API key."),
                                 QStringLiteral("key"));
    const QCommandLineOption models(QStringLiteral("models"), QStringLiteral("Model names, comma-separated."),
                                    QStringLiteral("names"));
    const QCommandLineOption reply(
        QStringLiteral("reply"),
        QStringLiteral("The chat reply; \"|\" separates streamed pieces, \"!stall\" stops them."),
        QStringLiteral("text"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("A status code, html, huge, endless, odd-types, not-list, "
                                                  "stall or hang, optionally @/path."),
                                   QStringLiteral("kind"));
    const QCommandLineOption silence(QStringLiteral("silence-ms"),
                                     QStringLiteral("Silence before the first piece of a streamed reply."),
                                     QStringLiteral("ms"));
    const QCommandLineOption huge(QStringLiteral("huge-bytes"), QStringLiteral("Size of a huge answer."),
                                  QStringLiteral("bytes"));
    parser.addOptions({port, key, models, reply, fault, silence, huge});
    parser.process(app);

    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // The range is checked before the cast to quint16 below, which would wrap: 65536 would become
    // 0 and silently take any free port. An explicit 0 passes; a missing, negative or non-numeric
    // port does not.
    if (!parser.isSet(port) || !portOk || portNumber > 65535) {
        std::fprintf(stderr, "usage: ai_providers_standin --port N [options] (see --help)\n");
        return 2;
    }
    Json script = Json::object();
    // Only options that were given enter the script, so the others keep the defaults of
    // ProvidersState.
    if (parser.isSet(key))
        script["key"] = platform::toStdString(parser.value(key));
    if (parser.isSet(models)) {
        Json names = Json::array();
        // "a, b,,c" gives a, b and c: empty parts are dropped and blanks around a name are
        // trimmed.
        for (const QString& name : parser.value(models).split(u',', Qt::SkipEmptyParts))
            names.push_back(platform::toStdString(name.trimmed()));
        script["models"] = std::move(names);
    }
    if (parser.isSet(reply))
        script["reply"] = platform::toStdString(parser.value(reply));
    if (parser.isSet(fault))
        script["fault"] = platform::toStdString(parser.value(fault));
    if (parser.isSet(silence))
        script["silenceMs"] = parser.value(silence).toInt();
    // Text that is not a number becomes 0 here, which apply() refuses for hugeBytes, so a mistyped
    // size ends the program.
    if (parser.isSet(huge))
        script["hugeBytes"] = parser.value(huge).toLongLong();
    auto state = std::make_shared<ai_standin::ProvidersState>();
    // An empty string means success; otherwise it holds the reason, for example for an unknown
    // fault kind.
    if (const QString wrong = state->apply(script); !wrong.isEmpty()) {
        std::fprintf(stderr, "ai_providers_standin: %s\n", qPrintable(wrong));
        return 2;
    }
    // The routes share ownership of this one state, so a later script changes what the next
    // request sees.
    platform::http::HttpServer server(ai_standin::providerRoutes(state));
    if (!server.listen(QHostAddress::LocalHost, quint16(portNumber))) {
        std::fprintf(stderr, "ai_providers_standin: cannot listen on 127.0.0.1:%u: %s\n", portNumber,
                     qPrintable(server.errorString()));
        return 1;
    }
    // Printed only once listen() has succeeded, with the port really taken, so a caller that
    // passed 0 can read it from here.
    std::fprintf(stderr, "Listening on 127.0.0.1:%u\n", unsigned(server.port()));
    return app.exec();
}
