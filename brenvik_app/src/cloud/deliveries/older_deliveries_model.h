#pragma once

#include "brenvik_wire/delivery.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The finished deliveries of the older deliveries page, in the order received, each as three lines.
class OlderDeliveriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by OlderDeliveriesState.")
public:
    enum Role { keyRole = Qt::UserRole + 1, titleRole, placeRole, finishedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(std::vector<Delivery> deliveries);
    // The lines follow the wording ("en", "fa", "faDigits").
    void setWording(const QString& wording);
    const std::vector<Delivery>& deliveries() const { return _deliveries; }

private:
    std::vector<Delivery> _deliveries;
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
