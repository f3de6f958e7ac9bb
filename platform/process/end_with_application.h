#pragma once

class QProcess;

namespace platform {

// Makes the child that `process` starts next receive SIGKILL when this program ends, however it ends (a
// return from main, abort(), a crash, SIGKILL), so no child is left holding ports and memory. A child
// modifier set earlier still runs first. Linux ties the signal to the thread that starts the child: start
// it from the event-loop thread, or from a thread that outlives it. What the child starts in turn is not
// covered; that is the child's own affair (or its process group's).
void endWithApplication(QProcess& process);

} // namespace platform
