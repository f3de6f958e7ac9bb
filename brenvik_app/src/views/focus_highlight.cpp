/*
 * Watches the application's input events and remembers whether the last telling one was touch or
 * not. The single watcher is an event filter on the application object: eventFilter asks modeAfter
 * what an event means and passes the answer to setMode, which signals real changes only. QML
 * engines reach the same object through create.
 */
#include "brenvik_app/src/views/focus_highlight.h"

#include <QCoreApplication>
#include <QInputDevice>
#include <QJSEngine>
#include <QMouseEvent>
#include <QQmlEngine>

namespace brenvik {

FocusHighlight::FocusHighlight(QObject* parent)
    : QObject(parent) {}

FocusHighlight* FocusHighlight::instance() {
    // Lives as long as the application; the filter goes with it.
    static FocusHighlight* watcher = [] {
        // The first call must come after the application object exists: the static is made once,
        // and without an application it gets neither a parent nor the filter.
        auto* made = new FocusHighlight(QCoreApplication::instance());
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return watcher;
}

FocusHighlight* FocusHighlight::create(QQmlEngine* /*engine*/, QJSEngine* /*script*/) {
    FocusHighlight* shared = instance();
    // Every engine sees the one watcher; none of them owns it.
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

void FocusHighlight::setMode(Mode mode) {
    if (_mode == mode)
        return;
    _mode = mode;
    Q_EMIT modeChanged();
}

std::optional<FocusHighlight::Mode> FocusHighlight::modeAfter(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
        return Mode::Traditional;
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return Mode::Touch;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The cast holds because Qt delivers these two event types as QMouseEvent.
        const auto& press = static_cast<const QMouseEvent&>(event);
        // A press made up from a touch is still a touch.
        const QInputDevice* device = press.device();
        const bool fromTouch = press.source() != Qt::MouseEventNotSynthesized ||
                               (device && device->type() == QInputDevice::DeviceType::TouchScreen);
        return fromTouch ? Mode::Touch : Mode::Traditional;
    }
    default:
        return std::nullopt;
    }
}

bool FocusHighlight::eventFilter(QObject* watched, QEvent* event) {
    // Events without a verdict, such as mouse moves, leave the mode alone. The base filter returns
    // false, so the event still reaches its receiver.
    if (const std::optional<Mode> next = modeAfter(*event))
        setMode(*next);
    return QObject::eventFilter(watched, event);
}

} // namespace brenvik

#include "moc_focus_highlight.cpp"
