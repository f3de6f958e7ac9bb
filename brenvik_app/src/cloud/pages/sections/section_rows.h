#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The section home's body as rows of one list, each under a key that stays the same across refreshes (an
// order's card is keyed by its table and id), so that a refresh changes, inserts and removes rows instead of
// building the list again and the view makes only the rows it shows.
class SectionRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { keyRole = Qt::UserRole + 1, kindRole, rowRole };

    struct Row {
        QString key{};
        // "heading", "loading", "tabs", "summary", "empty", "header", "card", "cells", "bookings",
        // "noBookings".
        QString kind{};
        QVariantMap data{};
    };

    explicit SectionRows(QObject* parent = nullptr)
        : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Makes the list `rows`: rows whose key stays keep their place and change only when their data did.
    void update(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return _rows; }

    // The body rows of the blocks the view builds (sectionBlocks).
    static std::vector<Row> fromBlocks(const QVariantList& blocks);

private:
    std::vector<Row> _rows{};
};

} // namespace brenvik
