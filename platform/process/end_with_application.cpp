#include "platform/process/end_with_application.h"

#include "platform/process/process_ids.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <csignal>
#include <functional>

#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

void endWithApplication(QProcess& process) {
    // Taken before the fork: in the child, getppid() tells whether this process is still the parent.
    const pid_t parent = ::getpid();
    std::function<void()> earlier = process.childProcessModifier();
    process.setChildProcessModifier([parent, earlier = std::move(earlier)] {
        if (earlier)
            earlier();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended between the fork and the line above; then no signal will come.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

void endWithParent(const QString& parentProgram) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parentProgram.isEmpty())
        return;
    // A script's command line is its interpreter's, the script's path second.
    const QStringList parent = processCommandLine(::getppid()).mid(0, 2);
    for (const QString& part : parent) {
        if (QFileInfo(part).fileName() == parentProgram)
            return;
    }
    ::_exit(1);
}

} // namespace platform
