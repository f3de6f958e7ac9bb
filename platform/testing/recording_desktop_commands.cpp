/*
 * Each call is logged first, then ends as the test configured it, so a failing call still shows in
 * the log, and its exception reaches whoever awaits the task.
 */
#include "platform/testing/recording_desktop_commands.h"

#include "platform/process/process_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace platform::testing {

QCoro::Task<void> RecordingDesktopCommands::open(QString target) {
    calls.append(QStringLiteral("open ") + target);
    if (failOpen)
        throw ProcessError(QStringLiteral("The opener could not start."));
    co_return;
}

QCoro::Task<void> RecordingDesktopCommands::captureRegion(QString path) {
    calls.append(QStringLiteral("capture ") + path);
    switch (capture) {
    case Capture::writeFile: {
        QFile file(path);
        // A short write counts as a failure too, so a test never goes on with a truncated shot.
        if (!file.open(QIODevice::WriteOnly) || file.write(shot) != shot.size())
            throw std::runtime_error("the recording stub could not write the shot");
        break;
    }
    case Capture::leaveNone:
        break;
    case Capture::unreadable:
        // The link points at its own parent: /tmp/a/shot.png leads to /tmp/a, which exists but
        // cannot be opened as a file.
        if (!QFile::link(QFileInfo(path).absolutePath(), path))
            throw std::runtime_error("the recording stub could not make the link");
        break;
    case Capture::fail:
        throw ProcessError(QStringLiteral("The capture program could not start."));
    }
    co_return;
}

} // namespace platform::testing
