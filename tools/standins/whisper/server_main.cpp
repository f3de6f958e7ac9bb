// Stands in for whisper.cpp's "whisper-server" in tests: takes its options (-m, --host, --port, -l, -t,
// -ac, -nf, -bo, -bs), refuses a model file without the ggml magic, answers GET / with its page and
// POST /inference with what pocketsphinx hears in the posted WAV clip. WHISPER_STANDIN_FAULT switches on
// faults (see whisper_args.h).

#include "platform/http/http_server.h"
#include "tools/standins/whisper/inference.h"
#include "tools/standins/whisper/standin_output.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto state = std::make_shared<standin::ServerState>();
    state->faults = standin::WhisperFaults::fromEnvironment();
    if (const std::optional<int> code = standin::startFaults(state->faults))
        return *code;

    QString problem;
    const std::optional<standin::WhisperArgs> args =
        standin::WhisperArgs::parse(app.arguments().mid(1), standin::WhisperArgs::Program::server, problem);
    if (!args) {
        standin::printError("error: " + problem.toUtf8() + "\n");
        return 2;
    }
    state->args = *args;
    standin::printError("whisper_init_from_file_with_params_no_state: loading model from '" +
                        args->model.toUtf8() + "'\n");
    if (!standin::hasGgmlMagic(args->model)) {
        standin::printError("whisper_model_load: invalid model data (bad magic)\n"
                            "error: failed to initialize whisper context\n");
        return 3;
    }
    state->recogniser = standin::Recogniser::load(problem);
    if (!state->recogniser) {
        standin::printError("error: " + problem.toUtf8() + "\n");
        return 3;
    }
    if (state->faults.hang)
        return app.exec();

    platform::http::HttpServer server(standin::routes(state));
    const QHostAddress address(args->host);
    if (address.isNull() || !server.listen(address, args->port)) {
        standin::printError("error: couldn't bind to server socket: hostname=" + args->host.toUtf8() +
                            " port=" + QByteArray::number(args->port) + "\n");
        return 1;
    }
    standin::printError("\nwhisper server listening at http://" + args->host.toUtf8() + ":" +
                        QByteArray::number(args->port) + "\n\n");
    if (state->faults.crashLater)
        QTimer::singleShot(300, [] { std::abort(); });
    QTimer chatter;
    if (state->faults.endlessOutput) {
        QObject::connect(&chatter, &QTimer::timeout,
                         [] { standin::printError(QByteArray(4096, 'x') + "\n"); });
        chatter.start(0);
    }
    return app.exec();
}
