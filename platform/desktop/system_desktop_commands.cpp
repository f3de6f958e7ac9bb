#include "platform/desktop/system_desktop_commands.h"

#include "platform/process/child_process.h"
#include "platform/process/process_command.h"

#include <QLoggingCategory>

#include <utility>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcDesktop, "platform.desktop")

// Runs the program to its end. Its output is dropped and its exit code only logged: the openers answer
// with codes that say nothing about whether the person saw the result.
QCoro::Task<void> runToEnd(ProcessCommand command) {
    auto child = std::make_shared<ChildProcess>();
    auto started = child->start(command);
    co_await std::move(started);
    auto ended = child->waitForExit();
    const ProcessExit exit = co_await std::move(ended);
    if (!exit.succeeded())
        qCDebug(lcDesktop) << command.display() << "ended with code" << exit.code << "signal" << exit.signal;
}

} // namespace

SystemDesktopCommands::SystemDesktopCommands(DesktopPrograms programs)
    : _programs(std::move(programs)) {}

QCoro::Task<void> SystemDesktopCommands::open(QString target) {
    ProcessCommand command;
    command.program = _programs.opener;
    command.arguments = {std::move(target)};
    // The opener may run the viewer itself: what the person opened stays open if the application ends.
    command.outlivesApplication = true;
    auto run = runToEnd(std::move(command));
    co_await std::move(run);
}

QCoro::Task<void> SystemDesktopCommands::captureRegion(QString path) {
    ProcessCommand command;
    command.program = _programs.capture;
    command.arguments = {QStringLiteral("--select"), std::move(path)};
    auto run = runToEnd(std::move(command));
    co_await std::move(run);
}

std::shared_ptr<DesktopCommands> systemDesktopCommands() {
    static const std::shared_ptr<DesktopCommands> commands = std::make_shared<SystemDesktopCommands>();
    return commands;
}

} // namespace platform
