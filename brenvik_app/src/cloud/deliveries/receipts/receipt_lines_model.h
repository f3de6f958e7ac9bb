#pragma once

#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The lines of the receipt form as typed: quantity, item name and price each (texts), each with the menu id
// the reader matched, kept unchanged. Editing a text changes that row only.
class ReceiptLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the lines of a receipt draft form")

public:
    enum Role { QtyRole = Qt::UserRole + 1, NameRole, PriceRole };

    struct Line {
        QString qty{};
        QString name{};
        QString price{};
        Json menuId{};
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Line>& lines() const { return _lines; }
    void reset(std::vector<Line> lines);
    void append(Line line);
    void remove(int row);

private:
    std::vector<Line> _lines;
};

} // namespace brenvik
