#pragma once

#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The orders of the history as the rows show them. Older pages are appended as inserted rows, so the
// rows already shown keep their delegates while paging; only a new search replaces the list.
class OrderHistoryList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The order history screen owns its list.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { rowRole = Qt::UserRole + 1, orderRole };

    explicit OrderHistoryList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_orders.size()); }
    const std::vector<Json>& orders() const { return _orders; }
    // The words of row `index`.
    QVariantMap rowAt(int index) const;

    // Every order of `page` that is an object, after the ones shown.
    void append(const Json& page);
    void clear();
    // The rows are worded again.
    void setWording(const QString& wording);

    // What a row shows of an order: its key, title, kind chip, status, source, receipt pills, created
    // text, items, details, problems and photo count, worded for `wording`.
    static QVariantMap rowOf(const QString& wording, const Json& order);

signals:
    void countChanged();

private:
    std::vector<Json> _orders;
    std::vector<QVariantMap> _rows;
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
