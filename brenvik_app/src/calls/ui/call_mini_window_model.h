#pragma once

#include "brenvik_app/src/calls/ui/call_mini_window_geometry.h"
#include "brenvik_app/src/calls/ui/call_screen_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The video mini window of a minimised video call: its place and size in the layer's area, tucked into an
// edge or not, and what its gestures do. Its shape follows the video shown large.
class CallMiniWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::CallScreenModel* screen READ screen WRITE setScreen NOTIFY changed)
    // The layer's area inside its insets.
    Q_PROPERTY(qreal areaWidth READ areaWidth WRITE setAreaWidth NOTIFY changed)
    Q_PROPERTY(qreal areaHeight READ areaHeight WRITE setAreaHeight NOTIFY changed)
    Q_PROPERTY(qreal x READ x NOTIFY changed)
    Q_PROPERTY(qreal y READ y NOTIFY changed)
    Q_PROPERTY(qreal width READ width NOTIFY changed)
    Q_PROPERTY(qreal height READ height NOTIFY changed)
    Q_PROPERTY(bool tucked READ tucked NOTIFY changed)
    // Tucked into the left edge: the chevron points right, back into the screen.
    Q_PROPERTY(bool tuckedLeft READ tuckedLeft NOTIFY changed)
    // No animation while the window follows a finger.
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)

public:
    explicit CallMiniWindowModel(QObject* parent = nullptr);

    CallScreenModel* screen() const { return _screen; }
    void setScreen(CallScreenModel* screen);
    qreal areaWidth() const { return _areaWidth; }
    void setAreaWidth(qreal width);
    qreal areaHeight() const { return _areaHeight; }
    void setAreaHeight(qreal height);

    qreal x() const { return _geometry.position().x(); }
    qreal y() const { return _geometry.position().y(); }
    qreal width() const { return _geometry.windowSize().width(); }
    qreal height() const { return _geometry.windowSize().height(); }
    bool tucked() const { return _geometry.edge() != PipEdge::none; }
    bool tuckedLeft() const { return _geometry.edge() == PipEdge::left; }
    bool dragging() const { return _geometry.dragging(); }
    const CallMiniWindowGeometry& geometry() const { return _geometry; }

    // Untucks, or brings the call screen back.
    Q_INVOKABLE void tap();
    Q_INVOKABLE void longPress();
    Q_INVOKABLE void startGesture();
    Q_INVOKABLE void moveGesture(qreal dx, qreal dy, qreal scale);
    Q_INVOKABLE void endGesture();

signals:
    void changed();

private:
    void _sync();

    QPointer<CallScreenModel> _screen{};
    QMetaObject::Connection _screenWatch{};
    qreal _areaWidth = 0;
    qreal _areaHeight = 0;
    CallMiniWindowGeometry _geometry{};
};

} // namespace brenvik
