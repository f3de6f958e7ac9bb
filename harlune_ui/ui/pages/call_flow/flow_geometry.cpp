/*
 * Computes the geometry of the call flow canvas with plain functions that keep no state. Stored
 * text becomes a position map through parseLayout, placeDefaults fills its gaps, and links and
 * cardAt read that map, skipping agents without a place. agentLinkAt tests the same points that
 * curvePath draws, so hits follow the painted line. The view functions return a new view and leave
 * the given one alone; tidyPositions builds a fresh map, ignoring where cards sit now.
 */
#include "harlune_ui/ui/pages/call_flow/flow_geometry.h"

#include "platform/json/json_fields.h"

#include <QHash>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace harlune::ui::flow {

namespace {

// The two multiply to 1, which makes the last point of curvePath the end of the link; changing one
// means changing the other.
constexpr double step = 0.02;
constexpr int steps = 50;

const FlowAgent* firstIncoming(const QList<FlowAgent>& agents) {
    for (const FlowAgent& agent : agents)
        if (agent.isIncoming())
            return &agent;
    return nullptr;
}

const FlowAgent* agentById(const QList<FlowAgent>& agents, qint64 id) {
    for (const FlowAgent& agent : agents)
        if (agent.id == id)
            return &agent;
    return nullptr;
}

const QPointF* placeOf(const Positions& positions, qint64 id) {
    const auto found = positions.find(key(id));
    return found == positions.end() ? nullptr : &found->second;
}

} // namespace

QString key(qint64 id) {
    return QString::number(id);
}

QPointF linePos(int index) {
    return {20, 40 + 110.0 * index};
}

QPointF lineRightMiddle(int index) {
    return linePos(index) + QPointF(lineWidth, 26);
}

Positions parseLayout(const std::optional<QString>& text) {
    Positions positions;
    std::optional<Json> parsed = platform::parseJson(text.value_or(QStringLiteral("{}")));
    if (!parsed || !parsed->is_object())
        return positions;
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        const Json& pair = it.value();
        if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number())
            continue;
        const double x = pair[0].get<double>();
        const double y = pair[1].get<double>();
        if (std::isfinite(x) && std::isfinite(y))
            positions[platform::toQString(it.key())] = QPointF(x, y);
    }
    return positions;
}

QString layoutText(const Positions& positions) {
    Json object = Json::object();
    for (const auto& [id, point] : positions)
        object[platform::toStdString(id)] =
            Json::array({qint64(std::llround(point.x())), qint64(std::llround(point.y()))});
    return platform::dumpJsonQ(object);
}

void placeDefaults(const QList<FlowAgent>& agents, Positions& positions) {
    // k counts just the agents that get a slot here, so they fill columns of four without gaps:
    // the first goes to (600, 20), the fourth to (600, 470), the fifth to (900, 20). An incoming
    // agent has a fixed place and takes no slot.
    int k = 0;
    for (const FlowAgent& agent : agents) {
        const QString id = key(agent.id);
        if (positions.count(id))
            continue;
        if (agent.isIncoming()) {
            positions[id] = QPointF(270, 160);
            continue;
        }
        positions[id] = QPointF((k / 4) * 300.0 + 600, (k % 4) * 150.0 + 20);
        ++k;
    }
}

bool showsStart(const QList<FlowAgent>& agents, const QList<FlowLine>& lines, const Positions& positions) {
    const FlowAgent* incoming = firstIncoming(agents);
    return lines.isEmpty() && incoming && placeOf(positions, incoming->id);
}

QList<Link> links(const QList<FlowAgent>& agents, const QList<FlowLine>& lines, const Positions& positions) {
    QList<Link> all;
    const FlowAgent* incoming = firstIncoming(agents);
    QHash<qint64, const FlowAgent*> byId;
    byId.reserve(agents.size());
    for (const FlowAgent& agent : agents)
        byId.insert(agent.id, &agent);
    // showsStart has checked that incoming exists and has a place, so neither pointer is null in
    // the branch.
    if (showsStart(agents, lines, positions))
        all.append({Link::Kind::start, QPointF(170, 185), *placeOf(positions, incoming->id) + QPointF(0, 59),
                    0, incoming->id});
    for (int i = 0; i < lines.size(); ++i) {
        // A line naming an agent that is gone is answered by the main agent, as the engine does.
        const FlowAgent* answer = lines[i].agentId ? byId.value(*lines[i].agentId) : nullptr;
        if (!answer)
            answer = incoming;
        const QPointF* p = answer ? placeOf(positions, answer->id) : nullptr;
        // The start is lineRightMiddle(i) written out: 20 + 170 across and 40 + 26 down, plus 110
        // for each earlier line. Both must change together, or a dragged link would start
        // elsewhere than the finished one.
        if (p)
            all.append({Link::Kind::line, QPointF(190, 66 + 110.0 * i), *p + QPointF(0, 59), lines[i].id,
                        answer->id});
    }
    for (const FlowAgent& agent : agents) {
        const QPointF* from = placeOf(positions, agent.id);
        if (!from)
            continue;
        for (const qint64 target : passTargets(agent, agents)) {
            const QPointF* to = byId.contains(target) ? placeOf(positions, target) : nullptr;
            if (!to)
                continue;
            // A target lying clearly to the left is entered from its right side and 12 units
            // lower, so two agents that pass to each other get separate lines. With cards at (0,
            // 0) and (300, 0), one link runs from (230, 59) to (300, 59), the other from (300, 71)
            // to (230, 71).
            if (from->x() > to->x() + cardWidth / 2)
                all.append({Link::Kind::agent, *from + QPointF(0, 71), *to + QPointF(cardWidth, 71), agent.id,
                            target});
            else
                all.append({Link::Kind::agent, *from + QPointF(cardWidth, 59), *to + QPointF(0, 59), agent.id,
                            target});
        }
    }
    return all;
}

QPointF curvePoint(QPointF a, QPointF b, double t) {
    // The control points lie level with the ends, half the horizontal gap away but at least 60, so
    // links between close cards still bend. From x 0 to x 40 they sit at x 60 and x -20.
    const double k = std::max(60.0, std::abs(b.x() - a.x()) / 2);
    const double s = b.x() >= a.x() ? 1 : -1;
    const QPointF c1(a.x() + s * k, a.y());
    const QPointF c2(b.x() - s * k, b.y());
    const double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b;
}

QList<QPointF> curvePath(QPointF a, QPointF b) {
    QList<QPointF> points;
    points.reserve(steps + 1);
    points.append(a);
    for (int i = 1; i <= steps; ++i)
        points.append(curvePoint(a, b, i * step));
    return points;
}

QList<QPointF> arrowHead(QPointF a, QPointF b) {
    // The direction comes from the last twentieth of the curve, not from a to b, so the head lies
    // along the line where it arrives. Pointing right, its back corners are about 9.2 behind b and
    // 3.9 above and below it.
    const QPointF back = curvePoint(a, b, 0.95);
    const double theta = std::atan2(b.y() - back.y(), b.x() - back.x());
    return {b, b - 10 * QPointF(std::cos(theta - 0.4), std::sin(theta - 0.4)),
            b - 10 * QPointF(std::cos(theta + 0.4), std::sin(theta + 0.4))};
}

std::optional<qint64> cardAt(const QList<FlowAgent>& agents, const Positions& positions, QPointF point) {
    // Backwards, because later cards are drawn on top. The right and bottom edges are outside: a
    // card at x 0 holds x 229 but not 230.
    for (auto it = agents.crbegin(); it != agents.crend(); ++it) {
        const QPointF* p = placeOf(positions, it->id);
        if (p && point.x() >= p->x() && point.x() < p->x() + cardWidth && point.y() >= p->y() &&
            point.y() < p->y() + cardHeight)
            return it->id;
    }
    return std::nullopt;
}

std::optional<int> agentLinkAt(const QList<Link>& all, QPointF point) {
    for (int index = 0; index < all.size(); ++index) {
        const Link& link = all[index];
        if (link.kind != Link::Kind::agent)
            continue;
        for (int i = 0; i <= steps; ++i)
            if (QLineF(curvePoint(link.from, link.to, i * step), point).length() < hitDistance)
                return index;
    }
    return std::nullopt;
}

QRectF bounds(int lineCount, const Positions& positions) {
    double left = 20, top = 40, right = 190;
    double bottom = std::max(52.0, 110.0 * lineCount) + 40;
    for (const auto& [id, p] : positions) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x() + cardWidth);
        bottom = std::max(bottom, p.y() + cardHeight);
    }
    // The starting values and this padding make the result at least 250 by 132, so fitView does
    // not divide by zero when given these bounds.
    return QRectF(QPointF(left - 40, top - 40), QPointF(right + 40, bottom + 40));
}

QSizeF canvasSize(const QRectF& b) {
    return {std::max(1300.0, b.right() + 300), std::max(640.0, b.bottom() + 300)};
}

View fitView(const QRectF& b, QSizeF v) {
    const double s = std::min({fitMaxScale, v.width() / b.width(), v.height() / b.height()});
    return {s, (v.width() - b.width() * s) / 2 - b.left() * s,
            (v.height() - b.height() * s) / 2 - b.top() * s};
}

View zoomView(const View& view, double factor, QPointF c) {
    const double next = std::clamp(view.scale * factor, minScale, maxScale);
    // Taken after the clamp, so the canvas point under c stays put at the zoom limits too.
    // Doubling scale 1 about x 100 with dx 0 gives dx -100, and canvas x 100 still shows at 100.
    const double ratio = next / view.scale;
    return {next, c.x() + ratio * (view.dx - c.x()), c.y() + ratio * (view.dy - c.y())};
}

namespace {

// One axis of a pan: the visible range stays inside the canvas grown by the margin, when it fits at all.
double panAxis(double offset, double move, double canvas, double viewport, double scale) {
    constexpr double margin = 600;
    const double moved = offset + move;
    const double highest = margin * scale;
    const double lowest = viewport - (canvas + margin) * scale;
    // Happens when canvas and margins together are smaller than the viewport, for example (1300 +
    // 1200) * 0.25 = 625 in 1000 pixels; std::clamp must not be called with its bounds reversed.
    if (lowest > highest)
        return moved;
    return std::clamp(moved, lowest, highest);
}

} // namespace

View panView(const View& view, QPointF move, QSizeF canvas, QSizeF v) {
    return {view.scale, panAxis(view.dx, move.x(), canvas.width(), v.width(), view.scale),
            panAxis(view.dy, move.y(), canvas.height(), v.height(), view.scale)};
}

View goToView(const View& view, QPointF card, QSizeF v) {
    const double s = std::max(view.scale, 1.0);
    return {s, v.width() / 2 - (card.x() + cardWidth / 2) * s,
            v.height() / 2 - (card.y() + cardHeight / 2) * s};
}

Positions tidyPositions(const QList<FlowAgent>& agents) {
    const FlowAgent* root = firstIncoming(agents);
    if (!root)
        for (const FlowAgent& agent : agents)
            if (!agent.isPerson()) {
                root = &agent;
                break;
            }
    QHash<qint64, int> depth;
    if (root) {
        depth.insert(root->id, 0);
        QList<const FlowAgent*> level{root};
        while (!level.isEmpty()) {
            QList<const FlowAgent*> next;
            for (const FlowAgent* agent : level) {
                for (const qint64 target : passTargets(*agent, agents)) {
                    const FlowAgent* found = agentById(agents, target);
                    // The first visit wins, which gives the shortest distance from the root and
                    // ends cycles. If A passes to B and C, and B to C, then C stays at depth 1.
                    if (depth.contains(target) || (found && found->isPerson()))
                        continue;
                    depth.insert(target, depth.value(agent->id) + 1);
                    if (found)
                        next.append(found);
                }
            }
            level = std::move(next);
        }
    }
    int deepest = 0;
    for (const int d : std::as_const(depth))
        deepest = std::max(deepest, d);
    // Columns in the order they were first filled, each with its agents in agent order.
    std::vector<std::pair<int, QList<qint64>>> columns;
    for (const FlowAgent& agent : agents) {
        // People and agents the root does not reach share the column after the deepest one.
        const int column = agent.isPerson() ? deepest + 1 : depth.value(agent.id, deepest + 1);
        auto it =
            std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.first == column; });
        if (it == columns.end())
            columns.push_back({column, {agent.id}});
        else
            it->second.append(agent.id);
    }
    Positions placed;
    for (const auto& [column, ids] : columns) {
        // Centres the column about y 320 until it meets the top limit: two cards start at 170,
        // four at 20, and longer columns grow downwards from 20.
        const double top = std::max(20.0, 320.0 - 75.0 * ids.size());
        for (int i = 0; i < ids.size(); ++i)
            placed[key(ids[i])] = QPointF(270 + 300.0 * column, top + 150.0 * i);
    }
    return placed;
}

} // namespace harlune::ui::flow
