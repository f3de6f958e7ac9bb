// Stands in for "ollama serve" in tests (and, as "ollama runner llama-server", for its model runner).
// OLLAMA_HOST ("host:port", "http://host:port" or "host") says where to listen (default 127.0.0.1:11434);
// OLLAMA_STANDIN_MODELS may name a JSON file with the installed models; OLLAMA_STANDIN_FAULT switches on a
// fault (see ollama_standin.h).

#include "platform/http/http_server.h"
#include "tools/standins/ollama/ollama_standin.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"runner" && arguments.at(2) == u"llama-server")
        return standin::runRunner();
    if (arguments.size() != 2 || arguments.at(1) != u"serve") {
        std::fprintf(stderr, "usage: ollama serve\n");
        return 2;
    }
    QString host = qEnvironmentVariable("OLLAMA_HOST", QStringLiteral("127.0.0.1:11434"));
    if (!host.contains(QStringLiteral("://")))
        host.prepend(QStringLiteral("http://"));
    const QUrl address(host);
    auto state = std::make_shared<standin::StandinState>();
    state->models = standin::StandinState::defaultModels();
    if (const QString path = qEnvironmentVariable("OLLAMA_STANDIN_MODELS"); !path.isEmpty()) {
        QFile file(path);
        std::optional<Json> models =
            file.open(QIODevice::ReadOnly) ? platform::parseJson(file.readAll()) : std::nullopt;
        if (!models || !models->is_array()) {
            std::fprintf(stderr, "OLLAMA_STANDIN_MODELS must name a file with a JSON array\n");
            return 2;
        }
        state->models = std::move(*models);
    }
    state->fault = standin::FaultSwitch::parse(qEnvironmentVariable("OLLAMA_STANDIN_FAULT"));
    platform::http::HttpServer server(standin::standinRoutes(state));
    const QHostAddress listenOn(address.host().isEmpty() ? QStringLiteral("127.0.0.1") : address.host());
    if (!server.listen(listenOn, quint16(address.port(11434)))) {
        std::fprintf(stderr, "Error: listen tcp %s: %s\n", qPrintable(host),
                     qPrintable(server.errorString()));
        return 1;
    }
    std::fprintf(stderr, "Listening on %s:%u\n", qPrintable(listenOn.toString()), unsigned(server.port()));
    return app.exec();
}
