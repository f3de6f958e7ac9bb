#pragma once

#include "platform/core/user_error.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace platform {

// What to run: a program and its arguments, never a shell line, so no argument is ever interpreted.
struct ProcessCommand {
    // A path, or a bare name looked up in the application's PATH.
    QString program;
    QStringList arguments;
    // Empty: the application's own working folder.
    QString workingDirectory;
    // Added to (or replacing entries of) the application's own environment.
    QMap<QString, QString> environment;
    // Starts the program as the leader of a new process group, so that signals reach what it started too
    // (the commands of a shell line, which a shell does not always replace itself with).
    bool ownProcessGroup = false;
    // A child ends (SIGKILL) when the application ends, however it ends. Set for a program that is meant
    // to go on without it: an opener whose browser or viewer the person is now using, a package install
    // that would be left half done.
    bool outlivesApplication = false;

    // "program arg1 arg2", for logs such as "$ brew install llama.cpp".
    QString display() const;
};

// How a child process ended.
struct ProcessExit {
    // The exit code when the process exited on its own.
    int code = 0;
    // The signal that ended it, 0 when it exited on its own.
    int signal = 0;

    bool signalled() const { return signal != 0; }
    bool succeeded() const { return signal == 0 && code == 0; }
    bool operator==(const ProcessExit&) const = default;
};

// A program that could not be started (missing, not executable, bad working folder).
class ProcessError : public UserError {
public:
    using UserError::UserError;
};

enum class OutputChannel { standardOutput, standardError };

} // namespace platform
