/*
 * Prepares one test call and hands it to the event loop. Arguments and environment become a
 * config, the config names the persona, and both are moved with the media client into a TestCaller
 * on this stack frame. A failure in any of these steps returns its code before the loop starts;
 * from then on the exit code comes from the loop.
 */
#include "harlune_voice_agent/caller/caller_program.h"

#include "harlune_voice_agent/agent/run_then_exit.h"
#include "harlune_voice_agent/caller/caller_log.h"
#include "harlune_voice_agent/caller/test_caller.h"
#include "platform/async/start_guarded.h"
#include "platform/process/termination_signal.h"

#include <QCoreApplication>

namespace harlune::voice {

int runCallerProgram(int argc, char** argv,
                     std::function<std::shared_ptr<platform::MediaClient>()> makeMedia) {
    QCoreApplication app(argc, argv);
    QString problem;
    std::optional<CallerConfig> config =
        CallerConfig::from(app.arguments().mid(1), QProcessEnvironment::systemEnvironment(), problem);
    if (!config) {
        callerError(problem);
        callerError(
            QStringLiteral("usage: harlune-voice-caller --persona-file F --persona ID --control-port N "
                           "[--room-tag TAG] --out RESULT [--answer-seconds S]"));
        return 2;
    }
    std::optional<CallerPersona> persona;
    try {
        persona = CallerPersona::fromFile(config->personaFile, config->persona);
    } catch (const PersonaError& error) {
        callerError(error.message());
        return 2;
    }
    std::shared_ptr<platform::MediaClient> media = makeMedia();
    if (!media) {
        callerError(QStringLiteral("The media transport for live calls is not installed on this computer."));
        return 3;
    }
    // `config` and `persona` are emptied by these moves, so nothing below may read them. The
    // caller is declared after `app` and is therefore destroyed first, while the application
    // object its timer relies on still exists.
    TestCaller caller(std::move(*config), std::move(*persona), std::move(media));
    platform::onTermination(&app, [&caller] { caller.stop(); });
    platform::startGuarded(&caller, runThenExit(caller), [](QString error) {
        callerError(error);
        QCoreApplication::exit(1);
    });
    return app.exec();
}

} // namespace harlune::voice
