#pragma once

class QProcess;
class QString;

namespace platform {

// Makes the child that `process` starts next receive SIGKILL when this program ends, however it ends (a
// return from main, abort(), a crash, SIGKILL), so no child is left holding ports and memory. A child
// modifier set earlier still runs first. Linux ties the signal to the thread that starts the child: start
// it from the event-loop thread, or from a thread that outlives it. What the child starts in turn is not
// covered; that is the child's own affair (or its process group's).
void endWithApplication(QProcess& process);

// The same from inside, for a program whose parent is a wrapper script that could not set it up (a test
// run again under xvfb-run, the wrapper being the test program's own child): this process receives
// SIGKILL when its parent ends. Ends this process at once when its parent is no longer the program named
// `parentProgram` (the wrapper ended first). With no name, whichever parent it has now: a test tool
// started by node or by a script.
void endWithParent(const QString& parentProgram = {});

} // namespace platform
