#include "platform/process/end_with_application.h"

#include <QProcess>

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

} // namespace platform
