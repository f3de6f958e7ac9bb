#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace harlune {

// How a refused sign-in waits before it is answered, so guessing is slow; tests hand in one that does not.
using RefusalPause = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

// Waits through `pause` when one is given, else on a timer of the event loop.
QCoro::Task<void> pauseBeforeRefusal(RefusalPause pause, std::chrono::milliseconds duration);

} // namespace harlune
