// A parent for the tests of children ending with their application: starts `sleep 60` as a ChildProcess,
// prints the child's process id, and then ends the way its first argument says ("exit", "abort" or
// "kill") without destroying the child's object. "--outlives" as the second argument starts the child as
// one meant to outlive the application. "wrapped NAME" instead ends with its parent, which is to be the
// program NAME, prints its own process id and waits to be ended.

#include "platform/process/child_process.h"
#include "platform/process/end_with_application.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString ending = arguments.value(1);
    if (ending == QLatin1String("wrapped")) {
        platform::endWithParent(arguments.value(2));
        std::printf("%lld\n", static_cast<long long>(::getpid()));
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    platform::ProcessCommand command;
    command.program = QStringLiteral("/bin/sleep");
    command.arguments = {QStringLiteral("60")};
    command.outlivesApplication = arguments.value(2) == QLatin1String("--outlives");
    // Never deleted: only the way the program ends may end the child.
    auto* child = new platform::ChildProcess;
    QCoro::waitFor(child->start(command));
    std::printf("%lld\n", static_cast<long long>(child->pid()));
    std::fflush(stdout);
    if (ending == QLatin1String("abort"))
        std::abort();
    if (ending == QLatin1String("kill"))
        ::raise(SIGKILL);
    std::exit(0);
}
