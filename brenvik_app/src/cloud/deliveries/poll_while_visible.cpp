#include "brenvik_app/src/cloud/deliveries/poll_while_visible.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"
#include "platform/async/clock_timers.h"

#include <QGuiApplication>

namespace brenvik {

PollWhileVisible::PollWhileVisible(std::function<void()> refresh, platform::ClockTimers& timers,
                                   QObject* parent)
    : QObject(parent)
    , _refresh(std::move(refresh))
    , _timers(timers) {}

PollWhileVisible::~PollWhileVisible() {
    stop();
}

void PollWhileVisible::start() {
    if (_mounted)
        return;
    _mounted = true;
    _changes = connect(&deliveriesChanged(), &platform::Notifier::changed, this, [this] {
        if (_mounted)
            _refresh();
    });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        _states = connect(app, &QGuiApplication::applicationStateChanged, this,
                          &PollWhileVisible::applicationStateChanged);
    arm();
}

void PollWhileVisible::stop() {
    _mounted = false;
    disconnect(_changes);
    disconnect(_states);
    if (_timer)
        _timers.cancel(*std::exchange(_timer, std::nullopt));
}

void PollWhileVisible::applicationStateChanged(Qt::ApplicationState state) {
    const bool was = _visible;
    _visible = state == Qt::ApplicationActive;
    if (_mounted && _visible && !was)
        _refresh();
}

void PollWhileVisible::arm() {
    _timer = _timers.start(every, [this] { tick(); });
}

void PollWhileVisible::tick() {
    _timer.reset();
    if (!_mounted)
        return;
    arm();
    if (_visible && _topRoute)
        _refresh();
}

} // namespace brenvik
