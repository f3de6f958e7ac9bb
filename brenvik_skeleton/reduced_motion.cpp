#include "brenvik_skeleton/reduced_motion.h"

#include <QAccessible>

namespace brenvik {

// Relays the switching on and off of assistive technology to the switch.
class AccessibilityWatch : public QAccessible::ActivationObserver {
public:
    explicit AccessibilityWatch(ReducedMotion& target)
        : _target(target) {}
    void accessibilityActiveChanged(bool active) override { _target.setAssisted(active); }

private:
    ReducedMotion& _target;
};

ReducedMotion::ReducedMotion()
    : _assisted(QAccessible::isActive()) {
    // Lives as long as the process, like the switch itself.
    _watch = new AccessibilityWatch(*this);
    QAccessible::installActivationObserver(_watch);
}

ReducedMotion& ReducedMotion::instance() {
    // Never destroyed: the accessibility registry it listens to may be gone before static destructors run.
    static ReducedMotion* const one = new ReducedMotion();
    return *one;
}

bool ReducedMotion::isOn() const {
    return _requested || _assisted || QAccessible::isActive();
}

void ReducedMotion::setAssisted(bool assisted) {
    if (assisted == _assisted)
        return;
    _assisted = assisted;
    Q_EMIT changed();
}

void ReducedMotion::setRequested(bool requested) {
    if (requested == _requested)
        return;
    _requested = requested;
    Q_EMIT changed();
}

} // namespace brenvik

#include "moc_reduced_motion.cpp"
