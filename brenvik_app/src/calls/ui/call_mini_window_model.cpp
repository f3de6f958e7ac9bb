/*
 * Connects the geometry to QML: setters and gestures change it, and changed() makes the bindings
 * read the new rectangle. Area and video shape are pushed in through _sync(), which also runs
 * whenever the watched screen model changes.
 */
#include "brenvik_app/src/calls/ui/call_mini_window_model.h"

#include "brenvik_app/src/calls/ui/call_screen_model.h"

namespace brenvik {

CallMiniWindowModel::CallMiniWindowModel(QObject* parent)
    : QObject(parent) {}

void CallMiniWindowModel::setScreen(CallScreenModel* screen) {
    if (screen == _screen)
        return;
    // Without this the previous screen would keep triggering _sync() after being replaced.
    disconnect(_screenWatch);
    _screen = screen;
    if (_screen)
        _screenWatch = connect(_screen, &CallScreenModel::changed, this, &CallMiniWindowModel::_sync);
    _sync();
}

void CallMiniWindowModel::setAreaWidth(qreal width) {
    if (qFuzzyCompare(width, _areaWidth))
        return;
    _areaWidth = width;
    _sync();
}

void CallMiniWindowModel::setAreaHeight(qreal height) {
    if (qFuzzyCompare(height, _areaHeight))
        return;
    _areaHeight = height;
    _sync();
}

void CallMiniWindowModel::tap() {
    // The geometry decides first: a tucked window only slides out, and the screen is restored only
    // by a tap on a free one.
    const bool restore = _geometry.tap();
    emit changed();
    if (restore && _screen)
        _screen->restore();
}

void CallMiniWindowModel::longPress() {
    _geometry.longPress();
    emit changed();
}

void CallMiniWindowModel::startGesture() {
    _geometry.gestureStart();
    emit changed();
}

void CallMiniWindowModel::moveGesture(qreal dx, qreal dy, qreal scale) {
    _geometry.gestureMove({dx, dy}, scale);
    emit changed();
}

void CallMiniWindowModel::endGesture() {
    _geometry.gestureEnd();
    emit changed();
}

void CallMiniWindowModel::_sync() {
    _geometry.setArea({_areaWidth, _areaHeight});
    // Without a screen the dimensions are cleared, so the window falls back to the default shape.
    _geometry.setVideoDimensions(_screen ? _screen->largeDimensions() : std::nullopt);
    emit changed();
}

} // namespace brenvik

#include "moc_call_mini_window_model.cpp"
