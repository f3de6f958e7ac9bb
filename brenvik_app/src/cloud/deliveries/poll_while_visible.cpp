/*
 * Runs a page's refresh callback from three sources: a repeating tick, the deliveries notifier and
 * the return of the application to the foreground. start() refreshes once, then connects and arms
 * the timer; each tick arms the next. stop() is final, and the callback may call it, so the state
 * is checked again after the first refresh.
 */
#include "brenvik_app/src/cloud/deliveries/poll_while_visible.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QGuiApplication>

namespace brenvik {

PollWhileVisible::PollWhileVisible(std::function<void()> refresh, QObject* parent)
    : QObject(parent)
    , _refresh(std::move(refresh)) {}

PollWhileVisible::~PollWhileVisible() {
    stop();
}

void PollWhileVisible::useTimers(platform::ClockTimers* timers) {
    _timers = timers;
}

platform::ClockTimers& PollWhileVisible::timers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void PollWhileVisible::start() {
    if (_started || _stopped)
        return;
    _started = true;
    _refresh();
    // The first refresh may have closed the page.
    if (_stopped)
        return;
    _changes = connect(&deliveriesChanged(), &platform::Notifier::changed, this, [this] {
        // Not held back by _visible or _topRoute, unlike a tick, so a covered page is refreshed
        // too.
        if (mounted())
            _refresh();
    });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        _states = connect(app, &QGuiApplication::applicationStateChanged, this,
                          &PollWhileVisible::applicationStateChanged);
    arm();
}

void PollWhileVisible::stop() {
    _stopped = true;
    disconnect(_changes);
    disconnect(_states);
    // The pending tick captures this, so it has to be cancelled before the object goes; the
    // destructor relies on that.
    if (_timer)
        timers().cancel(*std::exchange(_timer, std::nullopt));
}

bool PollWhileVisible::setTopRoute(bool top) {
    if (top == _topRoute)
        return false;
    _topRoute = top;
    return true;
}

void PollWhileVisible::applicationStateChanged(Qt::ApplicationState state) {
    const bool was = _visible;
    _visible = state == Qt::ApplicationActive;
    // Only the step from not active to active refreshes; a repeated active state does nothing.
    if (mounted() && _visible && !was)
        _refresh();
}

void PollWhileVisible::arm() {
    _timer = timers().start(every, [this] { tick(); });
}

void PollWhileVisible::tick() {
    // This timer has fired, so its id is dropped and stop() will not cancel a spent one.
    _timer.reset();
    if (!mounted())
        return;
    // Armed before the refresh, so that a stop() from within it cancels the new timer. Ticks go on
    // while the page is hidden: covered at 20 s and back at 32 s, it skips the tick at 30 s and
    // refreshes at about 45 s.
    arm();
    if (_visible && _topRoute)
        _refresh();
}

} // namespace brenvik

#include "moc_poll_while_visible.cpp"
