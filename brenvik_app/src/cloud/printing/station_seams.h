#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace brenvik {

// The print station's periodic tick; tests fire it by hand instead of waiting.
class StationTimer {
public:
    virtual ~StationTimer() = default;
    // Calls `tick` every `period` until stop(); a second start replaces the first.
    virtual void start(std::chrono::milliseconds period, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

class QtStationTimer : public StationTimer {
public:
    QtStationTimer();
    ~QtStationTimer() override;
    void start(std::chrono::milliseconds period, std::function<void()> tick) override;
    void stop() override;

private:
    std::unique_ptr<QTimer> _timer;
    std::function<void()> _tick;
};

// Follows whether the application is in the foreground and active.
class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;
    // Calls `changed` with whether the application is now resumed, on every change of its state, until
    // stop().
    virtual void listen(std::function<void(bool resumed)> changed) = 0;
    virtual void stop() = 0;
};

// The application state of the QGuiApplication; without one (a program with no screen) no change ever
// comes and the station counts as always in the foreground.
class QtAppLifecycle : public AppLifecycle {
public:
    ~QtAppLifecycle() override;
    void listen(std::function<void(bool resumed)> changed) override;
    void stop() override;

private:
    QMetaObject::Connection _connection;
};

} // namespace brenvik
