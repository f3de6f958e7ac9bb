// Stands in for llama.cpp's "llama-server" in tests: takes the built-in engine's command line (and refuses
// any other), checks that -m names a GGUF file, answers /health with 503 while "loading"
// (LLAMA_STANDIN_LOAD_MS, default 100) and 200 after, lists the alias at /v1/models and answers chats with
// LLAMA_STANDIN_REPLY. LLAMA_STANDIN_FAULT switches on faults (see llama_standin.h).

#include "platform/http/http_server.h"
#include "tools/standins/llama_server/llama_standin.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto state = std::make_shared<standin::ServerState>();
    state->faults = standin::Faults::parse(qEnvironmentVariable("LLAMA_STANDIN_FAULT"));
    if (qEnvironmentVariableIsSet("LLAMA_STANDIN_REPLY"))
        state->reply = qEnvironmentVariable("LLAMA_STANDIN_REPLY");
    say("main: arguments: " + app.arguments().mid(1).join(u' ').toUtf8() + "\n");
    if (state->faults.ignoreSigterm)
        std::signal(SIGTERM, SIG_IGN);
    if (state->faults.invalidUtf8)
        say("main: odd bytes \xff\xfe\xc3\x28 end\n");
    if (state->faults.exitAtStart) {
        say("main: exiting at start as asked\n");
        return 1;
    }

    QString problem;
    const std::optional<standin::ServerArgs> args =
        standin::ServerArgs::parse(app.arguments().mid(1), problem);
    if (!args) {
        say("error: " + problem.toUtf8() + "\n");
        return 2;
    }
    state->args = *args;
    QFile model(args->model);
    if (!model.open(QIODevice::ReadOnly) || model.read(4) != "GGUF") {
        say("llama_model_load: error loading model: " + args->model.toUtf8() + " is not a GGUF file\n");
        return 1;
    }

    platform::http::HttpServer server(standin::routes(state));
    if (!server.listen(QHostAddress::LocalHost, args->port)) {
        say("couldn't bind HTTP server socket, hostname: 127.0.0.1, port: " + QByteArray::number(args->port) +
            "\n");
        return 1;
    }
    say("main: HTTP server is listening, loading model\n");

    bool ok = false;
    int loadMs = qEnvironmentVariableIntValue("LLAMA_STANDIN_LOAD_MS", &ok);
    if (!ok)
        loadMs = 100;
    if (!state->faults.hang) {
        QTimer::singleShot(loadMs, &app, [state] {
            state->loaded = true;
            say("main: model loaded\n");
            if (state->faults.crashLater)
                QTimer::singleShot(300, [] { std::abort(); });
        });
    }
    QTimer chatter;
    if (state->faults.endlessOutput) {
        // A first megabyte before anything else: the pipe makes it wait until the engine has read it.
        for (int i = 0; i < 256; ++i)
            say(QByteArray(4095, 'x') + "\n");
        QObject::connect(&chatter, &QTimer::timeout, [] { say(QByteArray(4096, 'x') + "\n"); });
        chatter.start(0);
    }
    return app.exec();
}
