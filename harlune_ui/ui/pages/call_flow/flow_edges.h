#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

class CallFlowModel;

// The links of the call flow canvas, painted over the whole viewport in the canvas's pan and zoom, so the
// painted image stays the size of what is in sight however large the canvas grows.
class FlowEdges : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::CallFlowModel* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QColor muted READ muted WRITE setMuted NOTIFY mutedChanged)
public:
    explicit FlowEdges(QQuickItem* parent = nullptr);

    CallFlowModel* flow() const { return _flow; }
    void setFlow(CallFlowModel* flow);
    QColor muted() const { return _muted; }
    void setMuted(QColor color);

    void paint(QPainter* painter) override;

signals:
    void flowChanged();
    void mutedChanged();

private:
    QPointer<CallFlowModel> _flow{};
    QMetaObject::Connection _watch{};
    QColor _muted{};
};

} // namespace harlune::ui
