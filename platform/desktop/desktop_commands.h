#pragma once

#include <QCoroTask>
#include <QString>

namespace platform {

// The desktop's own commands: opening things with their default program and letting the person pick a
// screen region. Behind one interface so tests replace them.
class DesktopCommands {
public:
    virtual ~DesktopCommands() = default;

    // Opens a file, folder or web address with the desktop's default program and completes once the
    // opener has ended; how it ended is not looked at. Fails only when the opener cannot be started.
    virtual QCoro::Task<void> open(QString target) = 0;
    // Lets the person select a region of the screen, saved as PNG at `path`, and completes once the
    // capture program has ended; a cancelled selection leaves no file. Fails only when the program cannot
    // be started.
    virtual QCoro::Task<void> captureRegion(QString path) = 0;
};

} // namespace platform
