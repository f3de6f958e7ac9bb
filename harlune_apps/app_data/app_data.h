#pragma once

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/store/keyed_lock.h"
#include "harlune_apps/store/live_rows.h"
#include "harlune_core/data/db_row.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/routes/geo_point.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace harlune {

class Db;
struct BookingShape;
class PrintJobStore;

// An idempotency key as records keep it: without NULs, which SQLite's JSON functions stop at, so two
// keys differing after one can never pass for the same.
QString writeKey(const std::optional<QString>& key);

// How a record is added. Without `manager` the caller is a customer, caller or page: manager-only fields
// are dropped and the availability, reach, minimum-order, places and stock checks run.
struct AddOptions {
    // A numeric link value is the linked record's id when that record exists.
    bool ids = false;
    bool manager = false;
    // Fields whose required flag is waived for this add.
    QSet<QString> optional{};
    // The channel stored in "_via"; "seed" loads sample data past the day and booking checks.
    std::optional<QString> via{};
    // Look for a repeat of a recent record first.
    bool dedupe = true;
    // Quotes the offers of an order: the "_offer" map, or none.
    std::function<QCoro::Task<std::optional<Json>>(const TableSpec& table, const Json& values)> priced{};
    // The delivery point that must lie within the delivery reach.
    std::optional<GeoPoint> deliverTo{};
    // The idempotency key stored in "_key".
    std::optional<QString> key{};
};

// The data layer of one business app: its records, rows of the shared row store, read and written in the
// terms of the app's layout. Cheap and short-lived: made per app start or per piece of work. The lock,
// the watcher and the files folder belong to the database, so every AppData of one database shares them.
//
// Records leave it only as record views. Operations that take a lock accept the LockHold of a caller
// already running under the app's lock, so nested calls in one flow neither wait for nor release it.
class AppData {
public:
    // Tells the app's server and the delivery hooks of a change: (app, table or none, record or none).
    using Watcher = std::function<void(qint64 appId, std::optional<QString> table, std::optional<qint64> id)>;
    // The files folder of an app, or none.
    using FilesResolver = std::function<std::optional<QString>(qint64 appId)>;

    struct RowsOptions {
        qint64 limit = 500;
        bool manager = false;
        // Loose words the views must hold; blank means no search. Searches only the records read.
        std::optional<QString> search{};
    };
    struct WhereOptions {
        bool deletedToo = false;
        std::optional<qint64> limit{};
        bool newestFirst = false;
        // Only these fields in the views (the system keys always): reports tally a few over many records.
        std::optional<std::vector<std::string>> fields{};
    };
    // Who soft-deleted records, and the batch they went in.
    struct Deletion {
        QString by{};
        QString batch{};
    };

    struct Added {
        qint64 id = 0;
        bool isNew = false;
    };

    AppData(RowStore& rowStore, Db& db, qint64 appId, AppSpec spec, const platform::Clock& clock);

    // The website's save sets mayMove around one add: the booking check may then move a booking to
    // another free resource, and leaves the sentence saying so in moveNote.
    bool mayMove = false;
    std::optional<QString> moveNote{};

    qint64 appId() const { return _appId; }
    const AppSpec& spec() const { return _spec; }
    // Makes an edited layout the live one; later reads and views follow it.
    void setSpec(AppSpec spec) {
        _spec = std::move(spec);
        ++_specGeneration;
    }
    // How many times the layout was replaced: answers built from the layout are stale once it moves.
    qint64 specGeneration() const { return _specGeneration; }
    Db& db() const { return _db; }
    const platform::Clock& clock() const { return _clock; }
    // The print jobs of the engine's apps, set by whoever runs printing; none while printing is not set up.
    const std::shared_ptr<PrintJobStore>& printJobs() const { return _printJobs; }
    void setPrintJobs(std::shared_ptr<PrintJobStore> jobs) { _printJobs = std::move(jobs); }
    // The time now on the computer's wall clock.
    QDateTime now() const;
    // Now as logs and payment states write it: YYYY-MM-DDTHH:MM:SS on the local clock.
    QString localStamp() const;

    // The table of the layout; AppDataError "There is no table "…"." otherwise.
    const TableSpec& tableOf(const QString& table) const;
    // The row store without soft-deleted records.
    LiveRows liveRows() const { return LiveRows(_rowStore); }
    RowStore& rowStore() const { return _rowStore; }

    // A stored row as its reader sees it.
    Json recordView(const TableSpec& table, const DbRow& row, bool manager) const;

    // Reading (no lock). Views come in id order unless said otherwise.
    QCoro::Task<std::vector<Json>> rows(QString table, RowsOptions options);
    QCoro::Task<std::optional<Json>> row(QString table, qint64 id, bool manager);
    // The first view, or an empty object.
    QCoro::Task<Json> single(QString table, bool manager);
    // Manager views of the records matching the filter; soft-deleted ones too with deletedToo.
    QCoro::Task<std::vector<Json>> where(QString table, RowFilter filter, WhereOptions options);
    // Every live record's stored data with "id" set to its row id.
    QCoro::Task<std::vector<Json>> rawRows(QString table);
    // The live record whose "_key" is exactly `key`; none for an empty key.
    QCoro::Task<std::optional<qint64>> findByKey(QString table, QString key);

    // Adding and changing (every refusal is an AppDataError and writes nothing).
    // The whole add runs under the app's lock: checks, duplicate search, daily number and insert.
    QCoro::Task<Added> addLocked(QString table, Json data, std::optional<qint64> customer, AddOptions options,
                                 const LockHold* held = nullptr);
    QCoro::Task<qint64> add(QString table, Json data, AddOptions options, const LockHold* held = nullptr);
    // The one record of a single-record table, made or changed.
    QCoro::Task<qint64> put(QString table, Json data, bool ids = false, bool manager = true,
                            const LockHold* held = nullptr);
    // The manager's change: values cleaned as the manager's, order repriced, booking fitted again, total
    // and stock following. Fields changed meanwhile by someone else keep their new values.
    QCoro::Task<void> update(QString table, qint64 id, Json changes, bool ids = false,
                             const LockHold* held = nullptr);
    // A customer's change of a saved booking or order, with the checks of an add.
    QCoro::Task<void> change(QString table, qint64 id, Json changes, const LockHold* held = nullptr);
    // The record view as a customer's change would leave it; nothing is saved.
    QCoro::Task<Json> preview(QString table, qint64 id, Json changes);
    // An online order not paid by card becomes "pay on collection"; whether it did.
    QCoro::Task<bool> payOnCollection(QString table, qint64 id, bool cardOnly);
    // The name of a dining table from the number an order holds; the value itself as text otherwise.
    QCoro::Task<QString> tableName(Json value);

    // System parts of a record ("_driver", "_stop", ...): a null value removes the key. Parts that are
    // field values or owned by another writer are a programming error (std::invalid_argument).
    QCoro::Task<void> patch(QString table, qint64 id, Json parts, bool deletedToo = false,
                            const LockHold* held = nullptr);
    // The same, written only when `test` holds for the stored data, read and written in one transaction.
    QCoro::Task<bool> patchIf(QString table, qint64 id, std::function<bool(const Json&)> test, Json parts,
                              const LockHold* held = nullptr);
    // Appends to the record's "_log" (the newest 30 kept) without changing its updated time; a missing
    // record is skipped.
    QCoro::Task<void> addLog(QString table, qint64 id, Json entry, const LockHold* held = nullptr);
    // Deletes the record for good, with the receipt photos it names.
    QCoro::Task<void> remove(QString table, qint64 id);
    // Marks live records deleted; the number marked.
    QCoro::Task<qint64> softDelete(QString table, std::vector<qint64> ids, Deletion deletion,
                                   const LockHold* held = nullptr);

    // The lock of integer app ids kept for a database.
    static KeyedLock<qint64>& lockFor(Db& db);
    // Runs `action` (const LockHold& -> QCoro::Task<T>) under the app's lock.
    template <typename Action>
    auto locked(Action action, const LockHold* held = nullptr) {
        return lockFor(_db).run(_appId, std::move(action), held);
    }
    // Runs `action` (AppData& -> QCoro::Task<T>) over a copy of this AppData whose reads and writes all go
    // through one row transaction: committed when the action completes, rolled back when it throws, so a
    // change made of several writes is stored whole or not at all. Writes that open a transaction of their
    // own become savepoints of this one. Statements on the base store wait until it ends: inside it, reach
    // the records only through the copy. Take the app's lock around it when the change reads, then writes.
    template <typename Action>
    auto inTransaction(Action action) -> decltype(action(std::declval<AppData&>())) {
        auto bound = [this, action = std::move(action)](RowStore& rows) mutable {
            return actBound(this, &rows, &action);
        };
        co_return co_await _rowStore.transaction(std::move(bound));
    }
    // Under the app's lock when the table works as bookings, else at once (with the caller's hold).
    template <typename Action>
    auto withBookingLock(const QString& table, Action action, const LockHold* held = nullptr) {
        return lockedIf(worksAsBookings(table), std::move(action), held);
    }
    // The lock of a change: the booking lock, and the app's lock too for records that claim stock.
    template <typename Action>
    auto withChangeLock(const TableSpec& table, Action action, const LockHold* held = nullptr) {
        const QString id = platform::toQString(table.id);
        return lockedIf(worksAsBookings(id) || holdsStock(table), std::move(action), held);
    }
    bool worksAsBookings(const QString& table) const;
    // Whether the table's records claim stock of another table: their changes take the app's lock, so the
    // last items cannot sell twice.
    bool holdsStock(const TableSpec& table) const;

    static void watch(Db& db, Watcher watcher);
    // Tells the database's watcher; what it throws is dropped.
    void notify(std::optional<QString> table, std::optional<qint64> id) const;
    static void setFilesAt(Db& db, FilesResolver resolver, bool ifUnset = false);
    std::optional<QString> filesDir() const;

    // "No orders record with id 7.": the sentence of a record that is not there.
    AppDataError missingRecord(const TableSpec& table, qint64 id) const;

private:
    template <typename Action>
    auto lockedIf(bool needed, Action action, const LockHold* held)
        -> decltype(action(std::declval<const LockHold&>())) {
        if (needed)
            co_return co_await locked(std::move(action), held);
        // A named hold: g++ 12 mishandles a temporary made in the operand of co_await.
        const LockHold hold = held ? *held : LockHold{};
        co_return co_await action(hold);
    }

    template <typename Action>
    static auto actBound(AppData* self, RowStore* rows, Action* action)
        -> decltype((*action)(std::declval<AppData&>())) {
        AppData bound(*rows, self->_db, self->_appId, self->_spec, self->_clock);
        bound._printJobs = self->_printJobs;
        co_return co_await (*action)(bound);
    }

    QCoro::Task<Added> addUnderLock(const TableSpec& table, Json data, std::optional<qint64> customer,
                                    AddOptions options, const LockHold& held);
    QCoro::Task<Added> keepDuplicate(const TableSpec& table, qint64 duplicate, Json values, bool manager,
                                     const LockHold& held);
    QCoro::Task<qint64> insert(const TableSpec& table, Json values);
    QCoro::Task<void> updateHeld(const TableSpec& table, qint64 id, Json changes, bool ids,
                                 const LockHold& held);
    QCoro::Task<void> changeHeld(const TableSpec& table, qint64 id, Json changes, const LockHold& held);
    // Fits a changed booking to a free resource again, or refuses it.
    QCoro::Task<void> refitBooking(BookingShape shape, qint64 id, Json changes, Json& merged);
    // Writes what `after` changed of `before` over the record as it is stored now, in one transaction.
    QCoro::Task<void> writeChanges(const TableSpec& table, qint64 id, Json before, Json after,
                                   std::optional<qint64> updatedAt);
    std::vector<Json> viewsOf(const TableSpec& table, const QList<DbRow>& rows, bool manager,
                              const std::vector<std::string>* only = nullptr) const;
    QCoro::Task<std::optional<DbRow>> readRow(const TableSpec& table, qint64 id, bool deletedToo);
    QCoro::Task<void> writeParts(const TableSpec& table, const DbRow& row, const Json& parts,
                                 RowStore& store);
    void removeReceiptPhotos(const QString& data) const;

    RowStore& _rowStore;
    Db& _db;
    qint64 _appId = 0;
    AppSpec _spec;
    qint64 _specGeneration = 0;
    const platform::Clock& _clock;
    std::shared_ptr<PrintJobStore> _printJobs{};
};

} // namespace harlune
