#pragma once

#include "platform/testing/signal_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>

#include <unistd.h>

namespace platform::testing {

// The processes whose parent is this test program, reaped or not (zombies count).
inline int childProcessCount() {
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets, so read after the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            ++count;
    }
    return count;
}

// Runs the event loop until every child process has ended and been reaped, so work that waits for a
// child in the background (a process being stopped) finishes before the test's objects are torn down.
// False when children remain at the deadline.
inline bool waitForChildProcesses(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (!runEventsUntil([] { return childProcessCount() == 0; }, timeout))
        return false;
    // The last exits are delivered as events.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return true;
}

} // namespace platform::testing
