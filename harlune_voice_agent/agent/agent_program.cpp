/*
 * Runs the agent's command line: picks a command and, for "start", reads the configuration, gets a
 * media client and keeps a VoiceAgent going in the Qt event loop. The exit code tells failures
 * apart: 2 for bad usage or configuration, 3 for no media transport, 1 for an agent error or the
 * offline-voice command.
 */
#include "harlune_voice_agent/agent/agent_program.h"

#include "harlune_voice_agent/agent/agent_log.h"
#include "harlune_voice_agent/agent/run_then_exit.h"
#include "harlune_voice_agent/agent/voice_agent.h"
#include "platform/async/start_guarded.h"
#include "platform/media/media_room.h"
#include "platform/process/termination_signal.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace harlune::voice {

namespace {

int startAgent(QCoreApplication& app, AgentLog& log,
               const std::function<std::shared_ptr<platform::MediaClient>()>& makeMedia) {
    QString problem;
    // Configuration comes before the media client, so a missing variable ends with 2 even where
    // the transport is missing too.
    std::optional<AgentConfig> config =
        AgentConfig::fromEnvironment(QProcessEnvironment::systemEnvironment(), problem);
    if (!config) {
        log.error(QString(), QStringLiteral("start"), problem);
        return 2;
    }
    std::shared_ptr<platform::MediaClient> media = makeMedia();
    if (!media) {
        log.error(QString(), QStringLiteral("media"),
                  QStringLiteral("The media transport for live calls is not installed on this computer."));
        return 3;
    }
    // Lives in this stack frame until app.exec() returns. The callbacks below hold references to
    // it and to the log, so both must outlast the loop. The configuration is moved out here and
    // must not be read afterwards.
    VoiceAgent agent(std::move(*config), std::move(media), log);
    platform::onTermination(&app, [&agent] { agent.stop(); });
    platform::startGuarded(&agent, runThenExit(agent), [&log](QString error) {
        log.error(QString(), QStringLiteral("agent"), error);
        QCoreApplication::exit(1);
    });
    return app.exec();
}

} // namespace

int runAgentProgram(int argc, char** argv,
                    std::function<std::shared_ptr<platform::MediaClient>()> makeMedia) {
    QCoreApplication app(argc, argv);
    AgentLog log;
    const QStringList arguments = app.arguments().mid(1);
    // value(0) gives an empty string when no command was typed; that matches no command below and
    // ends at the usage line.
    const QString command = arguments.value(0);
    if (command == u"start")
        return startAgent(app, log, makeMedia);
    if (command == u"download-files") {
        log.info(QStringLiteral("Nothing to download: the agent hears through the engine's hearing servers "
                                "and speaks with its installed voices."));
        return 0;
    }
    if (command == u"offline-voice") {
        log.error(
            QString(), QStringLiteral("offline-voice"),
            QStringLiteral("This voice agent speaks with the installed voices; there is no optional voice "
                           "to fetch."));
        return 1;
    }
    log.error(
        QString(), QStringLiteral("usage"),
        QStringLiteral("harlune-voice-agent start | download-files | offline-voice FOLDER --revision REV"));
    return 2;
}

} // namespace harlune::voice
