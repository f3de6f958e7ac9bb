#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <chrono>
#include <functional>

namespace harlune::testing {

// Runs the event loop until `done` holds or the time is up; whether it came to hold.
inline bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The complete lines a killed writer printed: a line cut by the kill does not count.
inline QStringList acknowledgedLines(const QByteArray& output) {
    QStringList lines = QString::fromUtf8(output.left(output.lastIndexOf('\n') + 1)).split('\n');
    lines.removeAll(QString());
    return lines;
}

} // namespace harlune::testing
