/*
 * Turns a ProcessCommand into settings on a QProcess, which the caller then starts;
 * configureChild() adds the steps that run in the child between fork and exec.
 */
#include "platform/process/process_command.h"

#include "platform/process/end_with_application.h"
#include "platform/process/process_setup.h"

#include <QProcess>

#include <unistd.h>

namespace platform {

// Nothing is quoted, so a single argument "a b" reads like two.
QString ProcessCommand::display() const {
    QStringList parts{program};
    parts += arguments;
    return parts.join(u' ');
}

namespace detail {

void configureProcess(QProcess& process, const ProcessCommand& command) {
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    if (!command.workingDirectory.isEmpty())
        process.setWorkingDirectory(command.workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = command.environment.cbegin(); it != command.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
}

void configureChild(QProcess& process, const ProcessCommand& command) {
    configureProcess(process, command);
    // Set before endWithApplication(), which wraps the modifier it finds; the other way round,
    // this one would replace it and the child would no longer end with the application.
    if (command.ownProcessGroup)
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (!command.outlivesApplication)
        endWithApplication(process);
}

} // namespace detail

} // namespace platform
