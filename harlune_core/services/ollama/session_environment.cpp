/*
 * Chooses where session variables live, then reads and writes them there, either by running a
 * helper program or through this process's own environment. detect() settles the store once, and
 * getenv() and setenv() branch on it. Calls after the probe go through run(), which applies the
 * configured time-out and returns standard output whatever the exit code was. The probe is the one
 * place where an exit code decides something.
 */
#include "harlune_core/services/ollama/session_environment.h"

#include "platform/process/run_and_capture.h"

namespace harlune {

namespace {

QStringList systemdUser(QStringList arguments) {
    arguments.prepend(QStringLiteral("--user"));
    return arguments;
}

} // namespace

QCoro::Task<SessionEnvironment> SessionEnvironment::detect(SessionPrograms programs) {
#ifdef Q_OS_MACOS
    co_return SessionEnvironment(Store::launchctl, std::move(programs));
#else
    platform::ProcessCommand probe;
    // Copied rather than moved, because the whole of programs is still handed to the result below.
    probe.program = programs.systemctl;
    probe.arguments = systemdUser(QStringList(QStringLiteral("show-environment")));
    bool answers = false;
    try {
        const platform::CapturedRun run =
            co_await platform::runAndCapture(std::move(probe), programs.timeout);
        answers = run.exit.succeeded();
    } catch (const std::exception&) {
        // A systemctl that cannot be run throws instead of reporting a bad exit, so both outcomes
        // end in the application store.
        answers = false;
    }
    co_return SessionEnvironment(answers ? Store::systemdUser : Store::application, std::move(programs));
#endif
}

QCoro::Task<QByteArray> SessionEnvironment::run(QString program, QStringList arguments) const {
    platform::ProcessCommand command;
    command.program = std::move(program);
    command.arguments = std::move(arguments);
    const platform::CapturedRun run = co_await platform::runAndCapture(std::move(command), _programs.timeout);
    co_return run.standardOutput;
}

QCoro::Task<QString> SessionEnvironment::getenv(QString name) const {
    switch (_store) {
    case Store::launchctl: {
        QStringList arguments{QStringLiteral("getenv"), name};
        const QByteArray output = co_await run(_programs.launchctl, std::move(arguments));
        co_return QString::fromUtf8(output).trimmed();
    }
    case Store::systemdUser: {
        QStringList arguments = systemdUser(QStringList(QStringLiteral("show-environment")));
        const QByteArray output = co_await run(_programs.systemctl, std::move(arguments));
        // The '=' belongs to the prefix so that asking for OLLAMA_HOST does not match a line such
        // as OLLAMA_HOSTNAME=x.
        const QByteArray prefix = name.toUtf8() + '=';
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith(prefix))
                co_return QString::fromUtf8(line.mid(prefix.size())).trimmed();
        }
        // No line matched: the variable counts as unset, which callers see as an empty string.
        co_return QString();
    }
    case Store::application:
        break;
    }
    co_return qEnvironmentVariable(name.toLocal8Bit().constData()).trimmed();
}

QCoro::Task<void> SessionEnvironment::setenv(QString name, QString value) const {
    switch (_store) {
    case Store::launchctl: {
        QStringList arguments{QStringLiteral("setenv"), name, value};
        co_await run(_programs.launchctl, std::move(arguments));
        co_return;
    }
    case Store::systemdUser: {
        QStringList arguments = systemdUser({QStringLiteral("set-environment"), name + u'=' + value});
        co_await run(_programs.systemctl, std::move(arguments));
        co_return;
    }
    case Store::application:
        break;
    }
    // This changes the environment of the whole process, so other SessionEnvironment objects using
    // the application store read the new value too.
    qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

QCoro::Task<void> SessionEnvironment::pkill(QStringList arguments) const {
    co_await run(_programs.pkill, std::move(arguments));
}

QCoro::Task<void> SessionEnvironment::open(QStringList arguments) const {
    co_await run(_programs.open, std::move(arguments));
}

} // namespace harlune
