/*
 * Passes row store operations on to a wrapped store, moving the arguments along, so that a derived
 * class can change one operation and leave the rest as they are. Each override is a coroutine that
 * awaits the inner call, so the result or exception of that call comes out of its own task.
 */
#pragma once

#include "harlune_apps/store/row_store.h"

#include <utility>

namespace harlune::testing {

// A row store that hands every operation to another: tests derive from it and override only the
// operations whose fault or delay they stage.
class ForwardingRowStore : public RowStore {
public:
    explicit ForwardingRowStore(RowStore& inner)
        : _inner(inner) {}

    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        co_return co_await _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    // No default is given here. Defaults go by the static type, so a call made on this class
    // itself must pass the query.
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        co_return co_await _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        co_return co_await _inner.count(appId, std::move(table), std::move(filter));
    }
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        co_return co_await _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        co_return co_await _inner.update(appId, id, std::move(data), std::move(options));
    }
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        co_await _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        co_return co_await _inner.remove(appId, std::move(table), id);
    }
    // The wrapped store chooses which store the action receives, so calls made inside a
    // transaction bypass a derived class's overrides unless it overrides this too.
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        co_await _inner.runTransaction(std::move(action));
    }

protected:
    RowStore& inner() { return _inner; }

private:
    // Borrowed: the wrapped store must outlive this object and the tasks it started.
    RowStore& _inner;
};

} // namespace harlune::testing
