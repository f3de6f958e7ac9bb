/*
 * Turns a state name and a reduced-motion flag into a lamp's opacity. Both setters end in
 * update(), which runs or stops a looping 0 to 1 animation; while it runs, its ticks pass through
 * lampOpacity() to setOpacity(), which signals real changes only.
 */
#include "harlune_ui/ui/widgets/lamp_clock.h"

#include "harlune_ui/ui/widgets/kit_style.h"

namespace harlune::ui {

LampClock::LampClock(QObject* parent)
    : QObject(parent) {
    // Repeats from the start every second; it never runs backwards.
    _clock.setStartValue(0.0);
    _clock.setEndValue(1.0);
    _clock.setDuration(1000);
    _clock.setLoopCount(-1);
    connect(&_clock, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& phase) { setOpacity(lampOpacity(blinking(), phase.toReal())); });
}

void LampClock::setState(const QString& state) {
    if (_state == state)
        return;
    _state = state;
    update();
}

void LampClock::setReducedMotion(bool reduced) {
    if (_reducedMotion == reduced)
        return;
    _reducedMotion = reduced;
    update();
}

bool LampClock::blinking() const {
    return lampBlinks(lampStateFromName(_state), _reducedMotion);
}

void LampClock::update() {
    if (blinking()) {
        // A clock that already runs is left alone, so the blink keeps its phase.
        if (_clock.state() != QAbstractAnimation::Running)
            _clock.start();
    } else {
        _clock.stop();
        // No tick follows the stop, so a lamp halted at 0.3 is put back to full here.
        setOpacity(1);
    }
    Q_EMIT stateChanged();
}

void LampClock::setOpacity(qreal opacity) {
    if (qFuzzyCompare(_opacity, opacity))
        return;
    _opacity = opacity;
    Q_EMIT opacityChanged();
}

} // namespace harlune::ui

#include "moc_lamp_clock.cpp"
