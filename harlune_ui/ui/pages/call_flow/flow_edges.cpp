/*
 * Paints the links that CallFlowModel computes, in canvas units, with the painter moved and scaled
 * to the model's view. The item keeps no geometry of its own: linksChanged, another flow or
 * another muted colour schedules a repaint, and paint reads the links, the view and the dragged
 * link afresh.
 */
#include "harlune_ui/ui/pages/call_flow/flow_edges.h"

#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace harlune::ui {

namespace {

const QColor amber(0xF2, 0xA9, 0x3B);

void drawLink(QPainter& painter, QPointF a, QPointF b, const QColor& color, double width) {
    const QList<QPointF> points = flow::curvePath(a, b);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.constData(), int(points.size()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QList<QPointF> head = flow::arrowHead(a, b);
    painter.drawPolygon(head.constData(), int(head.size()));
}

} // namespace

FlowEdges::FlowEdges(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void FlowEdges::setFlow(CallFlowModel* flow) {
    if (_flow == flow)
        return;
    // Without this the former flow would go on repainting the item after it was replaced.
    if (_watch)
        disconnect(_watch);
    _flow = flow;
    if (_flow)
        _watch = connect(_flow, &CallFlowModel::linksChanged, this, [this] { update(); });
    emit flowChanged();
    update();
}

void FlowEdges::setMuted(QColor color) {
    if (_muted == color)
        return;
    _muted = color;
    emit mutedChanged();
    update();
}

void FlowEdges::paint(QPainter* painter) {
    if (!_flow)
        return;
    const flow::View& view = _flow->transform();
    painter->setRenderHint(QPainter::Antialiasing);
    // Translation comes first, so a canvas point p lands at p * scale + (dx, dy); the other order
    // would scale the offset too.
    painter->translate(view.dx, view.dy);
    painter->scale(view.scale, view.scale);
    QColor agentColour = _muted;
    agentColour.setAlphaF(agentColour.alphaF() * 0.7);
    // Start and line links come first in the list, so they sit under the agent links.
    for (const flow::Link& link : _flow->links()) {
        if (link.kind == flow::Link::Kind::agent)
            drawLink(*painter, link.from, link.to, agentColour, 2);
        else
            drawLink(*painter, link.from, link.to, amber, 2.5);
    }
    // Painted last, so the link being dragged lies over the others.
    if (const auto dragged = _flow->dragLink())
        drawLink(*painter, dragged->first, dragged->second, amber, 2);
}

} // namespace harlune::ui

#include "moc_flow_edges.cpp"
