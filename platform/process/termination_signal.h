#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs `handler` on the event loop when the process gets SIGTERM or SIGINT, instead of dying at once, so
// that a program can close what it holds. Later signals while the handler's work runs are ignored. Set up
// once per process; `context` owns the watch.
void onTermination(QObject* context, std::function<void()> handler);

} // namespace platform
