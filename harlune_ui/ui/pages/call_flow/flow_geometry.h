#pragma once

#include "harlune_ui/ui/pages/call_flow/flow_rows.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <optional>

// The call flow canvas in canvas units: where cards sit, which links are drawn and how the view moves.
namespace harlune::ui::flow {

inline constexpr double cardWidth = 230;
inline constexpr double cardHeight = 118;
inline constexpr double lineWidth = 170;
inline constexpr double lineHeight = 52;
inline constexpr double minScale = 0.25;
inline constexpr double maxScale = 2.5;
inline constexpr double fitMaxScale = 1.2;
inline constexpr double hitDistance = 8;

// Agent id text → top-left corner of its card.
using Positions = std::map<QString, QPointF>;

QString key(qint64 id);

// The top-left corner of line card i.
QPointF linePos(int index);
// Where a dragged link from line card i starts: its right middle.
QPointF lineRightMiddle(int index);

// "flow.layout" as stored: entries that are not a pair of numbers are skipped (their agents get a default
// place); text that is not an object gives no entries.
Positions parseLayout(const std::optional<QString>& text);
// The text "flow.layout" gets: every entry, rounded to whole units.
QString layoutText(const Positions& positions);
// Gives every agent without a place its default one.
void placeDefaults(const QList<FlowAgent>& agents, Positions& positions);

struct Link {
    enum class Kind { start, line, agent };
    Kind kind = Kind::agent;
    QPointF from{};
    QPointF to{};
    qint64 source = 0;
    qint64 target = 0;
};

// Every link in painting order: the start link, the line links, then the agent links.
QList<Link> links(const QList<FlowAgent>& agents, const QList<FlowLine>& lines, const Positions& positions);
// Whether the start node shows: no lines and a placed incoming agent.
bool showsStart(const QList<FlowAgent>& agents, const QList<FlowLine>& lines, const Positions& positions);

// The link's cubic curve at t.
QPointF curvePoint(QPointF a, QPointF b, double t);
// The polyline that draws the link: a, then the curve at t = 0.02, 0.04, … up to 1.
QList<QPointF> curvePath(QPointF a, QPointF b);
// The arrowhead at b: b and the two back corners.
QList<QPointF> arrowHead(QPointF a, QPointF b);

// The top-most card at the point; none when no card holds it.
std::optional<qint64> cardAt(const QList<FlowAgent>& agents, const Positions& positions, QPointF point);
// The first agent link (index into `all`) passing within 8 of the point; none when none does.
std::optional<int> agentLinkAt(const QList<Link>& all, QPointF point);

QRectF bounds(int lineCount, const Positions& positions);
QSizeF canvasSize(const QRectF& bounds);

// The pan and zoom of the canvas: a canvas point p shows at p·scale + (dx, dy).
struct View {
    double scale = 1;
    double dx = 0;
    double dy = 0;
    bool operator==(const View&) const = default;
};

View fitView(const QRectF& bounds, QSizeF viewport);
// Zooms by factor (kept within 25 % and 250 %) about a viewport point, such as the viewport's centre.
View zoomView(const View& view, double factor, QPointF centre);
// Pans by a move in viewport pixels; the view stays within 600 canvas units of the canvas's edges.
View panView(const View& view, QPointF move, QSizeF canvas, QSizeF viewport);
View goToView(const View& view, QPointF card, QSizeF viewport);

// The tidy layout: a place for every agent.
Positions tidyPositions(const QList<FlowAgent>& agents);

} // namespace harlune::ui::flow
