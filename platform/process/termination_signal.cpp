/*
 * Turns SIGTERM and SIGINT into one handler call on the event loop. The signal handler writes a
 * byte to one end of a socket pair, and a notifier on the other end runs the callback outside
 * signal context.
 */
#include "platform/process/termination_signal.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The first entry also tells whether the setup was done: a second call to onTermination finds it
// set and returns, and the first handler stays.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; the event loop reads the byte.
    (void)!::write(terminationPipe[1], &byte, 1);
}

} // namespace

void onTermination(QObject* context, std::function<void()> handler) {
    if (terminationPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [notifier, handler = std::move(handler)] {
                         // The byte is never read, so the notifier would fire again and again if
                         // it stayed enabled. Disabled, it also ignores later signals.
                         notifier->setEnabled(false);
                         handler();
                     });
    // Installed last, so the socket pair exists before a signal can reach the handler.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace platform
