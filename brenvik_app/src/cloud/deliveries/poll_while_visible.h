#pragma once

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ClockTimers;
}

namespace brenvik {

// Repeats a page's refresh while a person can see the page: every 15 s while it is mounted, the application
// is in the foreground and the page is the top route; at once when the application comes back to the
// foreground, and whenever deliveries change. Returning to the page from a page pushed over it waits for the
// next tick.
class PollWhileVisible : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds every{15};

    explicit PollWhileVisible(std::function<void()> refresh, QObject* parent = nullptr);
    ~PollWhileVisible() override;

    // The timers the ticks run on (they outlive this); the system's when null or never given. Before start().
    void useTimers(platform::ClockTimers* timers);
    // The page's first refresh, then listening and ticking; once, and never after stop().
    void start();
    // The page is gone for good: no tick, no listener, no start later.
    void stop();
    bool started() const { return _started; }
    bool stopped() const { return _stopped; }
    bool mounted() const { return _started && !_stopped; }
    // The application is in the foreground (true at first).
    bool visible() const { return _visible; }
    // The page is the topmost route, or has no route; kept from before start() too.
    bool topRoute() const { return _topRoute; }
    // Whether it changed.
    bool setTopRoute(bool top);

    // The application's state moved (Qt's applicationStateChanged).
    void applicationStateChanged(Qt::ApplicationState state);

private:
    void arm();
    void tick();

    platform::ClockTimers& timers();

    std::function<void()> _refresh;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    bool _started = false;
    bool _stopped = false;
    bool _visible = true;
    bool _topRoute = true;
    std::optional<quint64> _timer{};
    QMetaObject::Connection _changes{};
    QMetaObject::Connection _states{};
};

} // namespace brenvik
