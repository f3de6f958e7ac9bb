#pragma once

#include "harlune_ui/ui/pages/call_flow/flow_geometry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// The agent cards of the canvas in agent order (later cards drawn on top). A moved card changes only its
// place, so no delegate is made again while a card is dragged.
class FlowCards : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the call flow page")
public:
    enum Role {
        cardId = Qt::UserRole + 1,
        name,
        cardX,
        cardY,
        person,
        incoming,
        off,
        whenText,
        detailText,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(const QList<FlowAgent>& agents, const flow::Positions& positions);
    // Tells the views where every card now is.
    void moved(const flow::Positions& positions);
    void movedOne(qint64 id, QPointF place);

private:
    struct Card {
        FlowAgent agent{};
        QString when{};
        QString detail{};
        QPointF place{};
    };
    QList<Card> _cards{};
};

} // namespace harlune::ui
