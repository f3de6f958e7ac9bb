#pragma once

class QCoreApplication;

namespace cloud_standin {

// SIGTERM and SIGINT end the event loop (exit code 0) instead of the process, so the state is closed
// as usual.
void quitOnTermination(QCoreApplication& app);

} // namespace cloud_standin
