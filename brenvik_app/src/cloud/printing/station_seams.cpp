/*
 * Puts the station's two seams on Qt: a repeating QTimer and the application state signal, each
 * holding one callback at a time.
 */
#include "brenvik_app/src/cloud/printing/station_seams.h"

#include <QGuiApplication>
#include <QTimer>

namespace brenvik {

QtStationTimer::QtStationTimer()
    : _timer(std::make_unique<QTimer>()) {
    // Connected once; start and stop only swap the callback this reads.
    QObject::connect(_timer.get(), &QTimer::timeout, [this] {
        if (_tick)
            _tick();
    });
}

// Defined here, where QTimer is a complete type that unique_ptr can delete.
QtStationTimer::~QtStationTimer() = default;

void QtStationTimer::start(std::chrono::milliseconds period, std::function<void()> tick) {
    _tick = std::move(tick);
    _timer->start(period);
}

void QtStationTimer::stop() {
    _timer->stop();
    _tick = nullptr;
}

QtAppLifecycle::~QtAppLifecycle() {
    stop();
}

void QtAppLifecycle::listen(std::function<void(bool resumed)> changed) {
    // Without this a second listen would add a listener instead of replacing it.
    stop();
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    _connection = QObject::connect(app, &QGuiApplication::applicationStateChanged,
                                   [changed = std::move(changed)](Qt::ApplicationState state) {
                                       // Inactive, hidden and suspended all give false.
                                       changed(state == Qt::ApplicationActive);
                                   });
}

void QtAppLifecycle::stop() {
    QObject::disconnect(_connection);
    _connection = {};
}

} // namespace brenvik
