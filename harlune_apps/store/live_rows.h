#pragma once

#include "harlune_apps/store/row_store.h"

namespace harlune {

// A row store that hides soft-deleted records: its queries and counts add notDeleted to the caller's
// filter; writes and transactions pass straight through (a transaction's action gets a LiveRows around
// the transaction's store). It keeps a reference: the wrapped store must outlive it.
class LiveRows : public RowStore {
public:
    explicit LiveRows(RowStore& rows)
        : _rows(rows) {}

    RowStore& wrapped() const { return _rows; }

    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override;
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query = {}) override;
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter = {}) override;
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override;
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options = {}) override;
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override;
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table = {},
                               std::optional<qint64> id = {}) override;
    QCoro::Task<void> runTransaction(TransactionAction action) override;

private:
    RowStore& _rows;
};

} // namespace harlune
