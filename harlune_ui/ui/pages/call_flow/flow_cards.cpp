/*
 * Feeds agent cards to QML as a flat list model. reset builds the whole list and works out both
 * card texts once, with cardWhenText and cardDetailText; moved and movedOne later touch just the
 * stored place and announce cardX and cardY. The texts therefore stay as they were until the next
 * reset.
 */
#include "harlune_ui/ui/pages/call_flow/flow_cards.h"

namespace harlune::ui {

int FlowCards::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_cards.size());
}

QVariant FlowCards::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card& card = _cards[index.row()];
    switch (role) {
    case cardId:
        return card.agent.id;
    case name:
    case Qt::DisplayRole:
        return card.agent.name;
    case cardX:
        return card.place.x();
    case cardY:
        return card.place.y();
    case person:
        return card.agent.isPerson();
    case incoming:
        return card.agent.isIncoming();
    case off:
        return !card.agent.enabled;
    case whenText:
        return card.when;
    case detailText:
        return card.detail;
    default:
        return {};
    }
}

QHash<int, QByteArray> FlowCards::roleNames() const {
    return {{cardId, "cardId"}, {name, "name"},         {cardX, "cardX"},
            {cardY, "cardY"},   {person, "person"},     {incoming, "incoming"},
            {off, "off"},       {whenText, "whenText"}, {detailText, "detailText"}};
}

void FlowCards::reset(const QList<FlowAgent>& agents, const flow::Positions& positions) {
    beginResetModel();
    _cards.clear();
    _cards.reserve(agents.size());
    for (const FlowAgent& agent : agents) {
        // No place is made up here: an agent missing from positions sits at (0, 0) until moved or
        // movedOne gives it one.
        const auto place = positions.find(flow::key(agent.id));
        _cards.append({agent, cardWhenText(agent), cardDetailText(agent),
                       place == positions.end() ? QPointF() : place->second});
    }
    endResetModel();
}

void FlowCards::moved(const flow::Positions& positions) {
    for (int row = 0; row < _cards.size(); ++row) {
        const auto place = positions.find(flow::key(_cards[row].agent.id));
        // A card without an entry keeps its old place, and an unchanged card sends no signal, so
        // dragging one of ten cards notifies for one row.
        if (place == positions.end() || place->second == _cards[row].place)
            continue;
        _cards[row].place = place->second;
        emit dataChanged(index(row), index(row), {cardX, cardY});
    }
}

// An id that no card has changes nothing; the search ends at the first match.
void FlowCards::movedOne(qint64 id, QPointF place) {
    for (int row = 0; row < _cards.size(); ++row) {
        if (_cards[row].agent.id != id)
            continue;
        _cards[row].place = place;
        emit dataChanged(index(row), index(row), {cardX, cardY});
        return;
    }
}

} // namespace harlune::ui

#include "moc_flow_cards.cpp"
