#pragma once

#include "brenvik_app/src/calls/ui/call_screen_model.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// Paints the latest picture of one track of the call's video, filling the item (cover: cut, never
// stretched), mirrored when asked, inside rounded corners; repaints when a new picture arrives. Draws nothing
// without one.
class CallVideoView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::CallScreenModel* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString trackId READ trackId WRITE setTrackId NOTIFY trackIdChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    // Corners rounded by this much (a clip of the item's own children would stay square).
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CallVideoView(QQuickItem* parent = nullptr);

    CallScreenModel* screen() const { return _screen; }
    void setScreen(CallScreenModel* screen);
    const QString& trackId() const { return _trackId; }
    void setTrackId(const QString& trackId);
    bool mirrored() const { return _mirrored; }
    void setMirrored(bool mirrored);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void screenChanged();
    void trackIdChanged();
    void mirroredChanged();
    void radiusChanged();

private:
    QPointer<CallScreenModel> _screen{};
    QMetaObject::Connection _watch{};
    QString _trackId{};
    bool _mirrored = false;
    qreal _radius = 0;
};

} // namespace brenvik
