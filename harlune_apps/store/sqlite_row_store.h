#pragma once

#include "harlune_apps/store/row_store.h"
#include "harlune_apps/store/row_store_error.h"
#include "harlune_core/data/db.h"
#include "harlune_core/data/db_gate.h"

#include <QVariantList>

#include <memory>

namespace harlune {

// The row store over the engine database's app_rows table, one per Db.
//
// Within one app and table no two records carry the same non-null "_key" in their data: the unique index
// app_rows_write_key keeps that rule, and where a database's rows already broke it (so the index could not
// be made) each add checks for a record holding the key first, with nothing run in between.
//
// Statements run at once on the connection. While a row transaction is open (its action may await), the
// statements of this base store wait at the connection's gate until it has ended; the store handed to the
// action runs its statements inside the transaction. Until the action first waits, all it runs on the
// connection is inside the transaction; once it has waited, only the statements of the store it was handed
// are, and other writes on the connection are refused until it ends.
class SqliteRowStore : public RowStore {
public:
    // The store of that database, made (with its write-key index) on the first call.
    static SqliteRowStore& of(Db& db);

    // SQL text with "?" placeholders for a filter; appends their values to `arguments` in order.
    static QString whereOf(const RowFilter& filter, QVariantList& arguments);

    // Whether app_rows_write_key exists, so the database itself refuses a second record of a key.
    bool hasWriteKeyIndex() const;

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
    // On a store handed to a transaction action the nested transaction is a savepoint of the outer one.
    QCoro::Task<void> runTransaction(TransactionAction action) override;

private:
    struct Shared;
    // Only this class makes stores: a second base store of one Db would bypass its gate.
    struct Made {};

public:
    SqliteRowStore(Made, Db& db, std::shared_ptr<Shared> shared, std::shared_ptr<const bool> transactionOpen);

private:
    // Where statements may run now: the base store waits at the gate, a transaction store checks that its
    // transaction is still open. Its statements run in the Holding it gives, before the next await.
    struct Turn {
        DbGate::Awaiter gate;
        Db* db = nullptr;
        bool await_ready() const noexcept { return gate.await_ready(); }
        void await_suspend(std::coroutine_handle<> waiter) { gate.await_suspend(waiter); }
        Db::Holding await_resume() const { return Db::Holding(*db); }
    };
    Turn enter();
    QCoro::Task<void> runSavepoint(TransactionAction action);

    Db& _db;
    std::shared_ptr<Shared> _shared;
    std::shared_ptr<const bool> _transactionOpen; // set only on a transaction's store
};

} // namespace harlune
