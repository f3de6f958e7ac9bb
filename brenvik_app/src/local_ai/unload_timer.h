#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace brenvik {

// The one-shot timer behind the idle unload; tests fire it by hand instead of waiting five minutes.
class UnloadTimer {
public:
    virtual ~UnloadTimer() = default;
    // Replaces any running countdown.
    virtual void start(std::chrono::milliseconds after, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};

class QtUnloadTimer : public UnloadTimer {
public:
    QtUnloadTimer() {
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (_fire)
                _fire();
        });
    }
    void start(std::chrono::milliseconds after, std::function<void()> fire) override {
        _fire = std::move(fire);
        _timer.start(after);
    }
    void stop() override { _timer.stop(); }

private:
    QTimer _timer;
    std::function<void()> _fire;
};

} // namespace brenvik
