// The call flow page's view side: what the panel and canvas show, and the view's commands.
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/call_flow/flow_words.h"

#include <algorithm>
#include <cmath>

namespace harlune::ui {

// A line's place follows from its index alone and is not stored, so the order of this list must
// stay that of _lines: startLineLink expects the same index back.
QVariantList CallFlowModel::lineCards() const {
    QVariantList cards;
    for (int i = 0; i < _lines.size(); ++i) {
        const QPointF place = flow::linePos(i);
        cards.append(QVariantMap{{QStringLiteral("title"), _lines[i].title},
                                 {QStringLiteral("label"), _lines[i].label},
                                 {QStringLiteral("x"), place.x()},
                                 {QStringLiteral("y"), place.y()}});
    }
    return cards;
}

bool CallFlowModel::showStart() const {
    return flow::showsStart(_agents, _lines, _positions);
}

// Worked out on every read from the number of lines and the card positions. moveCard does not emit
// layoutChanged, so bound views keep their canvas size during a drag and pick up the new one at
// endCardMove.
double CallFlowModel::canvasWidth() const {
    return flow::canvasSize(flow::bounds(int(_lines.size()), _positions)).width();
}

double CallFlowModel::canvasHeight() const {
    return flow::canvasSize(flow::bounds(int(_lines.size()), _positions)).height();
}

QString CallFlowModel::zoomText() const {
    return QString::number(std::lround(_transform.scale * 100)) + QLatin1Char('%');
}

int CallFlowModel::shownMax() const {
    // The stored choice comes first, then the app model's default, then 1 when there is no model.
    // The cap limits only what is shown: a stored 8 under a cap of 5 shows 5, and the 8 stays
    // stored, so it returns if the cap is lifted.
    const int chosen = _maxCalls.value_or(_model ? _model->defaultMaxCalls() : 1);
    const std::optional<int> cap = _model ? _model->callsCap() : std::nullopt;
    return cap ? std::min(*cap, chosen) : chosen;
}

bool CallFlowModel::plusEnabled() const {
    const std::optional<int> cap = _model ? _model->callsCap() : std::nullopt;
    return !cap || shownMax() < *cap;
}

QString CallFlowModel::plusTip() const {
    const std::optional<int> cap = _model ? _model->callsCap() : std::nullopt;
    if (!cap || plusEnabled())
        return {};
    return flow_words::capTipStart + QString::number(*cap) + flow_words::capTipEnd;
}

QString CallFlowModel::callsText() const {
    if (!_model)
        return {};
    const std::optional<int> cap = _model->callsCap();
    return QString::number(_model->activeCalls()) + flow_words::inProgress +
           (cap ? flow_words::planAllows + QString::number(*cap)
                : flow_words::suggested + QString::number(_model->defaultMaxCalls()));
}

std::optional<std::pair<QPointF, QPointF>> CallFlowModel::dragLink() const {
    if (!_dragPoint)
        return std::nullopt;
    // The start is computed from the source's present place rather than remembered, so it stays
    // attached if a load moves the card. If the card has gone, no link is drawn.
    if (_dragLine)
        return std::pair{flow::lineRightMiddle(*_dragLine), *_dragPoint};
    if (_dragAgent) {
        const auto place = _positions.find(flow::key(*_dragAgent));
        if (place != _positions.end())
            return std::pair{place->second + QPointF(flow::cardWidth, 59), *_dragPoint};
    }
    return std::nullopt;
}

// Zooming, panning, fitting and jumping all end here. An unchanged view emits nothing, which
// spares a repaint when a command has no effect; otherwise the links are redrawn along with the
// cards.
void CallFlowModel::setTransform(flow::View view) {
    if (view == _transform)
        return;
    _transform = view;
    emit viewMoved();
    emit linksChanged();
}

void CallFlowModel::reload() {
    start(load());
}

void CallFlowModel::setViewport(double width, double height) {
    // Zero or negative sizes are ignored and the last usable size stays, since fitting and
    // centring work from it.
    if (width > 0 && height > 0)
        _viewport = QSizeF(width, height);
}

void CallFlowModel::setWindowHeight(double height) {
    if (height == _windowHeight)
        return;
    _windowHeight = height;
    emit tallChanged();
}

double CallFlowModel::boxHeight() const {
    // The tall box leaves 140 pixels of the window free but never drops below the normal height: a
    // window of 900 gives 760, while one of 700 would give 560 and so gets 640.
    return _tall ? std::max(640.0, _windowHeight - 140) : 640.0;
}

void CallFlowModel::zoomIn() {
    // 1.25 and the 0.8 in zoomOut are reciprocals, so one step in and one step out multiply to 1.
    // The middle of the viewport is the anchor.
    setTransform(flow::zoomView(_transform, 1.25, QPointF(_viewport.width() / 2, _viewport.height() / 2)));
}

void CallFlowModel::zoomOut() {
    setTransform(flow::zoomView(_transform, 0.8, QPointF(_viewport.width() / 2, _viewport.height() / 2)));
}

void CallFlowModel::zoomAround(double factor, double x, double y) {
    // A factor of zero would bring the scale to zero, and tapBackground, moveCard and moveLink
    // divide by it. NaN and infinity would spoil the transform in the same way.
    if (std::isfinite(factor) && factor > 0)
        setTransform(flow::zoomView(_transform, factor, QPointF(x, y)));
}

void CallFlowModel::fit() {
    setTransform(flow::fitView(flow::bounds(int(_lines.size()), _positions), _viewport));
}

void CallFlowModel::goTo(qint64 agentId) {
    const auto place = _positions.find(flow::key(agentId));
    if (place != _positions.end())
        setTransform(flow::goToView(_transform, place->second, _viewport));
}

void CallFlowModel::pan(double dx, double dy) {
    setTransform(
        flow::panView(_transform, QPointF(dx, dy), QSizeF(canvasWidth(), canvasHeight()), _viewport));
}

void CallFlowModel::toggleTall() {
    _tall = !_tall;
    emit tallChanged();
}

void CallFlowModel::plus() {
    // Counts from the number shown, not the stored one. With 8 stored and a cap of 5, minus writes
    // 4, so the button always has a visible effect.
    if (plusEnabled())
        start(changeMaxCalls(shownMax() + 1));
}

void CallFlowModel::minus() {
    if (minusEnabled())
        start(changeMaxCalls(shownMax() - 1));
}

void CallFlowModel::tapBackground(double x, double y) {
    // Reverses the drawing transform, where a viewport point is canvas times scale plus offset.
    // With dx 100 and scale 2, a tap at x 300 lands on canvas x 100.
    const QPointF canvas((x - _transform.dx) / _transform.scale, (y - _transform.dy) / _transform.scale);
    start(removeLinkAt(canvas));
}

void CallFlowModel::moveCard(qint64 agentId, double dx, double dy) {
    const auto place = _positions.find(flow::key(agentId));
    if (place == _positions.end())
        return;
    // The move is a step since the last call, in viewport pixels. At scale 0.5, 10 pixels on
    // screen are 20 on the canvas. Places are held at zero or above, and nothing is stored until
    // endCardMove.
    const QPointF moved = place->second + QPointF(dx, dy) / _transform.scale;
    place->second = QPointF(std::max(0.0, moved.x()), std::max(0.0, moved.y()));
    _cardMoved = true;
    _cards.movedOne(agentId, place->second);
    relink();
}

void CallFlowModel::endCardMove() {
    // A press that never moved the card leaves the flag unset, so it causes no write.
    if (!_cardMoved)
        return;
    _cardMoved = false;
    emit layoutChanged();
    start(saveLayout());
}

void CallFlowModel::tapCard(qint64 agentId) {
    start(openEditor(agentId));
}

void CallFlowModel::startAgentLink(qint64 agentId) {
    const auto place = _positions.find(flow::key(agentId));
    const auto agent =
        std::find_if(_agents.cbegin(), _agents.cend(), [&](const FlowAgent& a) { return a.id == agentId; });
    // People are rung, not AI agents: they pass no calls on.
    if (place == _positions.end() || agent == _agents.cend() || agent->isPerson())
        return;
    // Clearing the other kind of source keeps at most one set; dragLink looks at the line first
    // and would otherwise draw from the wrong place.
    _dragLine.reset();
    _dragAgent = agentId;
    _dragPoint = place->second + QPointF(flow::cardWidth, 59);
    emit linksChanged();
}

void CallFlowModel::startLineLink(int lineIndex) {
    if (lineIndex < 0 || lineIndex >= _lines.size())
        return;
    _dragAgent.reset();
    _dragLine = lineIndex;
    _dragPoint = flow::lineRightMiddle(lineIndex);
    emit linksChanged();
}

void CallFlowModel::moveLink(double dx, double dy) {
    // If the start was refused, as for a person's card, this still gathers a point, but with no
    // source set dragLink draws nothing and endLinkTask writes nothing.
    _dragPoint = _dragPoint.value_or(QPointF()) + QPointF(dx, dy) / _transform.scale;
    emit linksChanged();
}

void CallFlowModel::endLink() {
    start(endLinkTask());
}

QCoro::Task<void> CallFlowModel::endLinkTask() {
    // The drag is copied and cleared before the first wait, so a new drag can begin while this one
    // is being stored and is not wiped when it finishes.
    const std::optional<QPointF> point = _dragPoint;
    const std::optional<qint64> fromAgent = _dragAgent;
    const std::optional<int> fromLine = _dragLine;
    _dragAgent.reset();
    _dragLine.reset();
    _dragPoint.reset();
    emit linksChanged();
    if (!point)
        co_return;
    const std::optional<qint64> target = flow::cardAt(_agents, _positions, *point);
    if (!target)
        co_return;
    const FlowAgent* dropped = nullptr;
    const FlowAgent* source = nullptr;
    for (const FlowAgent& agent : _agents) {
        if (agent.id == *target)
            dropped = &agent;
        if (fromAgent && agent.id == *fromAgent)
            source = &agent;
    }
    if (fromAgent && source && *target != *fromAgent) {
        // setPassTo replaces the whole list, so the current targets are carried over. Dropping on
        // an agent already linked adds no second entry, and dropping a card on itself never gets
        // here.
        QList<qint64> ids = passTargets(*source, _agents);
        if (!ids.contains(*target))
            ids.append(*target);
        auto writing = setPassTo(*fromAgent, ids);
        co_await std::move(writing);
    } else if (fromLine && dropped && !dropped->isPerson()) {
        // A line can be given to an AI agent only; dropping it on a person changes nothing.
        auto writing = setLineAgent(*fromLine, *target);
        co_await std::move(writing);
    }
}

void CallFlowModel::tidyUp() {
    if (!_agents.isEmpty())
        start(tidy());
}

void CallFlowModel::findAgent() {
    start(find());
}

void CallFlowModel::runSetupTeam() {
    start(runFlow(_actions.setupTeam));
}

void CallFlowModel::runPickRole() {
    start(runFlow(_actions.pickRole));
}

void CallFlowModel::runAddPerson() {
    start(runFlow(_actions.addPerson));
}

} // namespace harlune::ui
