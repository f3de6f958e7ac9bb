#pragma once

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <functional>

namespace platform {

// Decides from a process's command line (program first) whether it is one this application started.
using CommandLineMatch = std::function<bool(const QStringList& commandLine)>;

// The command line of a running process from /proc; empty when it is gone, a zombie or unreadable.
QStringList processCommandLine(qint64 pid);

// True only for a live process with id >= 2 that runs under this user and whose command line matches.
// Ids from pid files are outside input: 0, negative ids and init would address process groups or
// everything.
bool isOurProcess(qint64 pid, const CommandLineMatch& matches);

// Sends `signal` only when isOurProcess holds; the check and the signal address the same process even
// when its id is reused meanwhile. Returns whether the signal was delivered.
bool signalOurProcess(qint64 pid, int signal, const CommandLineMatch& matches);

// Ends a process of ours that is not our child (a stray from an earlier run): SIGTERM, then SIGKILL when
// it is still there after `grace`. Returns true when it is gone (or was never ours to end: false).
QCoro::Task<bool> endOurProcess(qint64 pid, CommandLineMatch matches, std::chrono::milliseconds grace);

} // namespace platform
