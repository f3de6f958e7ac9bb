#include "harlune_apps/store/live_rows.h"

namespace harlune {

namespace {

// A free coroutine, so the action and the wrapper live in its frame for as long as the action runs.
QCoro::Task<void> actLive(RowStore::TransactionAction action, RowStore& transactionRows) {
    LiveRows live(transactionRows);
    co_await action(live);
}

} // namespace

// Each call returns the wrapped store's task as it is: the arguments were moved into that task's frame.
QCoro::Task<qint64> LiveRows::add(qint64 appId, QString table, QString data, qint64 createdAt,
                                  qint64 updatedAt) {
    return _rows.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
}

QCoro::Task<QList<DbRow>> LiveRows::query(qint64 appId, RowQuery query) {
    query.filter = notDeleted(query.filter);
    return _rows.query(appId, std::move(query));
}

QCoro::Task<qint64> LiveRows::count(qint64 appId, std::optional<QString> table, RowFilter filter) {
    return _rows.count(appId, std::move(table), notDeleted(filter));
}

QCoro::Task<std::optional<qint64>> LiveRows::highestNumber(qint64 appId, std::optional<QString> table,
                                                           RowFilter filter, QString key) {
    return _rows.highestNumber(appId, std::move(table), notDeleted(filter), std::move(key));
}

QCoro::Task<qint64> LiveRows::update(qint64 appId, qint64 id, QString data, RowUpdate options) {
    return _rows.update(appId, id, std::move(data), std::move(options));
}

QCoro::Task<void> LiveRows::setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                                     qint64 updatedAt) {
    return _rows.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
}

QCoro::Task<qint64> LiveRows::remove(qint64 appId, std::optional<QString> table, std::optional<qint64> id) {
    return _rows.remove(appId, std::move(table), id);
}

QCoro::Task<void> LiveRows::runTransaction(TransactionAction action) {
    TransactionAction live = [action = std::move(action)](RowStore& transactionRows) {
        return actLive(action, transactionRows);
    };
    return _rows.runTransaction(std::move(live));
}

} // namespace harlune
