#pragma once

#include "platform/desktop/desktop_commands.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace platform::testing {

// Desktop commands that run nothing: each call is recorded as "open <target>" or "capture <path>", and a
// capture does what the test asked of it.
class RecordingDesktopCommands : public DesktopCommands {
public:
    enum class Capture {
        // Writes `shot` at the path, as a completed selection does.
        writeFile,
        // Leaves nothing, as a cancelled selection does.
        leaveNone,
        // Puts something at the path that exists but cannot be read (a link to a folder).
        unreadable,
        // The capture program could not start.
        fail,
    };

    QCoro::Task<void> open(QString target) override;
    QCoro::Task<void> captureRegion(QString path) override;

    Capture capture = Capture::writeFile;
    QByteArray shot = QByteArray("\x89PNG\r\n\x1a\n-region-", 17);
    // open() fails as an opener that cannot start does.
    bool failOpen = false;
    QStringList calls;
};

} // namespace platform::testing
