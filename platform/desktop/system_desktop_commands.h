#pragma once

#include "platform/desktop/desktop_commands.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace platform {

struct ProcessCommand;

// The programs behind the desktop commands, found on the PATH unless given as paths.
struct DesktopPrograms {
    QString opener = QStringLiteral("xdg-open");
    QString capture = QStringLiteral("scrot");
};

// The desktop commands of a freedesktop system: "xdg-open <target>" and "scrot --select <path>", run as
// child processes with argument lists.
class SystemDesktopCommands : public DesktopCommands {
public:
    explicit SystemDesktopCommands(DesktopPrograms programs = {});

    QCoro::Task<void> open(QString target) override;
    QCoro::Task<void> captureRegion(QString path) override;

    const DesktopPrograms& programs() const { return _programs; }

private:
    DesktopPrograms _programs;
};

// The system's commands, shared.
std::shared_ptr<DesktopCommands> systemDesktopCommands();

} // namespace platform
