/*
 * Wraps another RowStore and delays each operation by a short timer wait before passing it on,
 * with arguments and results unchanged. QCoro tasks start running when called, so a call gets as
 * far as the pause and returns to its caller before the inner store is touched. A Qt event loop
 * must be running, or the timer never fires and the operation never completes.
 */
#pragma once

#include "harlune_apps/store/row_store.h"

#include <QCoroTimer>

#include <chrono>

namespace harlune::testing {

// A row store that lets the event loop turn before every operation, as a busy connection would: every
// statement becomes a point where another coroutine may run, so races that a fast local store hides show.
class SlowRowStore : public RowStore {
public:
    // The inner store is borrowed, not owned. It must outlive this object and any operation still
    // waiting in its pause.
    explicit SlowRowStore(RowStore& inner)
        : _inner(inner) {}

    // Parameters are taken by value because the coroutine keeps them across the pause; a reference
    // to a caller's temporary could dangle by the time the inner store is called.
    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        co_await pause();
        co_return co_await _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        co_await pause();
        co_return co_await _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        co_await pause();
        co_return co_await _inner.count(appId, std::move(table), std::move(filter));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        co_await pause();
        co_return co_await _inner.update(appId, id, std::move(data), std::move(options));
    }
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        co_await pause();
        co_await _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        co_await pause();
        co_return co_await _inner.remove(appId, std::move(table), id);
    }
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        co_await pause();
        co_return co_await _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    // The single pause comes before the inner store receives the action; this wrapper adds none
    // between the action's own steps.
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        co_await pause();
        co_await _inner.runTransaction(std::move(action));
    }

private:
    static QCoro::Task<void> pause() {
        using namespace std::chrono_literals;
        // Waiting on a timer really suspends the coroutine, which is what gives others their turn.
        co_await QCoro::sleepFor(1ms);
    }

    RowStore& _inner;
};

} // namespace harlune::testing
