#pragma once

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>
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

    // `timers` outlives this.
    PollWhileVisible(std::function<void()> refresh, platform::ClockTimers& timers, QObject* parent = nullptr);
    ~PollWhileVisible() override;

    // Listens and ticks from now (after the page's first refresh).
    void start();
    // The page is gone: no tick, no listener.
    void stop();
    bool mounted() const { return _mounted; }
    // The application is in the foreground (true at first).
    bool visible() const { return _visible; }
    // The page is the topmost route, or has no route.
    bool topRoute() const { return _topRoute; }
    void setTopRoute(bool top) { _topRoute = top; }

    // The application's state moved (Qt's applicationStateChanged).
    void applicationStateChanged(Qt::ApplicationState state);

private:
    void arm();
    void tick();

    std::function<void()> _refresh;
    platform::ClockTimers& _timers;
    bool _mounted = false;
    bool _visible = true;
    bool _topRoute = true;
    std::optional<quint64> _timer{};
    QMetaObject::Connection _changes{};
    QMetaObject::Connection _states{};
};

} // namespace brenvik
