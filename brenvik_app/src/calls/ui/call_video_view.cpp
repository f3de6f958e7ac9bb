/*
 * Draws one video track of the call into a Qt Quick item. A setter that sees a real change stores
 * it, signals it and asks for a repaint, and framesArrived from the model asks for one too. The
 * picture itself is fetched only in paint, so several frames between two paints cost one drawing.
 */
#include "brenvik_app/src/calls/ui/call_video_view.h"

#include "brenvik_app/src/calls/ui/call_screen_model.h"
#include "brenvik_remote_ui/model/call_video.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brenvik {

CallVideoView::CallVideoView(QQuickItem* parent)
    : QQuickPaintedItem(parent) {}

void CallVideoView::setScreen(CallScreenModel* screen) {
    if (screen == _screen)
        return;
    // The old model's frames must stop repainting this item before the new one is watched.
    disconnect(_watch);
    _screen = screen;
    if (_screen)
        _watch = connect(_screen, &CallScreenModel::framesArrived, this, [this] { update(); });
    emit screenChanged();
    update();
}

void CallVideoView::setTrackId(const QString& trackId) {
    if (trackId == _trackId)
        return;
    _trackId = trackId;
    emit trackIdChanged();
    update();
}

void CallVideoView::setMirrored(bool mirrored) {
    if (mirrored == _mirrored)
        return;
    _mirrored = mirrored;
    emit mirroredChanged();
    update();
}

void CallVideoView::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    emit radiusChanged();
    update();
}

void CallVideoView::paint(QPainter* painter) {
    CallVideo* video = _screen ? _screen->video() : nullptr;
    if (!video || _trackId.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const QImage frame = video->latestFrame(_trackId);
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return;
    // Cover: the picture's part of the item's shape, centred.
    const qreal scale = std::max(width() / frame.width(), height() / frame.height());
    // A 1280x720 frame in a 100x100 item scales by 100/720, so the part is 720x720 and starts at x
    // = 280.
    const QSizeF part(width() / scale, height() / scale);
    const QRectF source(QPointF((frame.width() - part.width()) / 2, (frame.height() - part.height()) / 2),
                        part);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (_radius > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath corners;
        corners.addRoundedRect(QRectF(0, 0, width(), height()), _radius, _radius);
        painter->setClipPath(corners);
    }
    if (_mirrored) {
        // Moving by the width first brings the flipped picture back inside the item: x lands on
        // width - x.
        painter->translate(width(), 0);
        painter->scale(-1, 1);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), frame, source);
    painter->restore();
}

} // namespace brenvik

#include "moc_call_video_view.cpp"
