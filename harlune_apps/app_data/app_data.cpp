/*
 * Reads and changes the records of one app's tables, stored as JSON text in database rows. Reads
 * go through a view of the live rows unless a caller asks for deleted ones too, and then become
 * record views that depend on whether a manager is looking. The patching, logging and
 * soft-deleting methods do their work inside withBookingLock, and changes other than log entries
 * are announced through notify after the write. The lock, the watcher and the files resolver hang
 * on the database, so every AppData object over the same Db shares them.
 */
#include "harlune_apps/app_data/app_data.h"

#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/app_data/record_search.h"
#include "harlune_apps/app_data/record_view.h"
#include "harlune_apps/app_data/system_keys.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcAppData, "harlune.apps.data")

namespace harlune {

namespace {

// What one database keeps for all the AppData objects over it.
struct Shared {
    KeyedLock<qint64> lock;
    AppData::Watcher watcher;
    AppData::FilesResolver files;
};

// Only the address of this constant matters: it is the key under which the shared state is
// attached to a database.
const char sharedKey = 0;

// The first call for a database creates the state and later calls find it again. The cast relies
// on nothing but Shared being stored under this key.
Shared& sharedOf(Db& db) {
    std::shared_ptr<void>& slot = db.attachment(&sharedKey);
    if (!slot)
        slot = std::make_shared<Shared>();
    return *static_cast<Shared*>(slot.get());
}

QString lowerTitle(const TableSpec& table) {
    return platform::toQString(table.title).toLower();
}

// Gives nothing for text that does not parse and for valid JSON that is no object, such as an
// array, and logs the record's id so the row can be found.
std::optional<Json> objectOf(const DbRow& row) {
    std::optional<Json> parsed = platform::parseJson(row.text(QStringLiteral("data")));
    if (parsed && parsed->is_object())
        return parsed;
    qCWarning(lcAppData) << "record" << row.integer(QStringLiteral("id")) << "holds no JSON object";
    return std::nullopt;
}

// A record to change: one that holds no JSON object is changed as an empty one.
Json dataOf(const DbRow& row) {
    return objectOf(row).value_or(Json::object());
}

QString dataText(const Json& data) {
    return platform::toQString(data.dump());
}

RowFilter keyMatch(const QString& key) {
    return RowMatch{
        .value = RowValue{.key = QStringLiteral("_key")}, .comparison = RowComparison::equal, .operand = key};
}

} // namespace

AppData::AppData(RowStore& rowStore, Db& db, qint64 appId, AppSpec spec, const platform::Clock& clock)
    : _rowStore(rowStore)
    , _db(db)
    , _appId(appId)
    , _spec(std::move(spec))
    , _clock(clock) {}

QDateTime AppData::now() const {
    return QDateTime::fromMSecsSinceEpoch(_clock.nowMs());
}

QString AppData::localStamp() const {
    // The first 19 characters are yyyy-MM-ddTHH:mm:ss, so anything that might follow the seconds
    // is cut off.
    return now().toLocalTime().toString(Qt::ISODate).left(19);
}

// Also serves as the check that a table exists: an unknown id throws AppDataError. The reference
// points into _spec, so coroutines that keep it across a co_await need this object to outlive
// them.
const TableSpec& AppData::tableOf(const QString& table) const {
    const std::string id = platform::toStdString(table);
    for (const TableSpec& spec : _spec.tables)
        if (spec.id == id)
            return spec;
    throw AppDataError(QStringLiteral("There is no table \"%1\".").arg(table));
}

AppDataError AppData::missingRecord(const TableSpec& table, qint64 id) const {
    return AppDataError(QStringLiteral("No %1 record with id %2.").arg(lowerTitle(table)).arg(id));
}

Json AppData::recordView(const TableSpec& table, const DbRow& row, bool manager) const {
    return RecordView::of(table,
                          StoredRecord{.id = row.integer(QStringLiteral("id")),
                                       .data = row.text(QStringLiteral("data")),
                                       .createdAt = row.integer(QStringLiteral("created_at"))},
                          manager, now());
}

std::vector<Json> AppData::viewsOf(const TableSpec& table, const QList<DbRow>& rows, bool manager,
                                   const std::vector<std::string>* only) const {
    std::vector<Json> views;
    views.reserve(std::size_t(rows.size()));
    // The reader takes the time once, so all records of one list are viewed at the same moment.
    RecordView::Reader reader(table, manager, now(), only);
    // A row that holds no JSON object is left out (and logged): it never stops a list. Each is read once,
    // and its parsed data becomes its view.
    for (const DbRow& row : rows)
        if (std::optional<Json> data = objectOf(row))
            views.push_back(reader.view(row.integer(QStringLiteral("id")), std::move(*data),
                                        row.integer(QStringLiteral("created_at"))));
    return views;
}

QCoro::Task<std::vector<Json>> AppData::rows(QString table, RowsOptions options) {
    const TableSpec& spec = tableOf(table);
    LiveRows live = liveRows();
    // A table marked single never yields more than its lowest-id row, whatever limit the caller
    // passes.
    RowQuery query{.table = table, .order = RowOrder::id, .limit = spec.single ? 1 : options.limit};
    const QList<DbRow> found = co_await live.query(_appId, std::move(query));
    std::vector<Json> views = viewsOf(spec, found, options.manager);
    // The search works on the finished views, so it sees what this viewer is shown and only the
    // rows the query returned.
    if (options.search)
        co_return RecordSearch::searchRecords(std::move(views), *options.search);
    co_return views;
}

QCoro::Task<std::optional<Json>> AppData::row(QString table, qint64 id, bool manager) {
    const TableSpec& spec = tableOf(table);
    const std::optional<DbRow> found = co_await readRow(spec, id, false);
    if (!found)
        co_return std::nullopt;
    co_return recordView(spec, *found, manager);
}

// An empty table gives an empty object rather than an error, so callers can read fields without a
// check for a missing record.
QCoro::Task<Json> AppData::single(QString table, bool manager) {
    const RowsOptions first{.limit = 1, .manager = manager};
    const std::vector<Json> views = co_await rows(table, first);
    co_return views.empty() ? Json::object() : views.front();
}

QCoro::Task<std::vector<Json>> AppData::where(QString table, RowFilter filter, WhereOptions options) {
    const TableSpec& spec = tableOf(table);
    LiveRows live = liveRows();
    RowStore& store = options.deletedToo ? _rowStore : live;
    RowQuery query{.table = table,
                   .filter = std::move(filter),
                   .order = options.newestFirst ? RowOrder::idDescending : RowOrder::id,
                   .limit = options.limit};
    const QList<DbRow> found = co_await store.query(_appId, std::move(query));
    // These views are always made as for a manager. The pointer to the field list stays valid
    // because options lives in the coroutine until it ends.
    co_return viewsOf(spec, found, true, options.fields ? &*options.fields : nullptr);
}

// Gives the stored data itself, without RecordView, so keys that a view might treat differently
// arrive as they are. Rows without a JSON object are skipped.
QCoro::Task<std::vector<Json>> AppData::rawRows(QString table) {
    LiveRows live = liveRows();
    RowQuery query{.table = table, .order = RowOrder::id};
    const QList<DbRow> found = co_await live.query(_appId, std::move(query));
    std::vector<Json> rows;
    rows.reserve(std::size_t(found.size()));
    for (const DbRow& row : found) {
        std::optional<Json> data = objectOf(row);
        if (!data)
            continue;
        (*data)["id"] = row.integer(QStringLiteral("id"));
        rows.push_back(std::move(*data));
    }
    co_return rows;
}

// Drops NUL characters, and turns an absent key into an empty text. A key made only of NULs
// therefore counts as no key.
QString writeKey(const std::optional<QString>& key) {
    return key ? QString(*key).remove(QChar(0)) : QString();
}

QCoro::Task<std::optional<qint64>> AppData::findByKey(QString table, QString given) {
    const QString key = writeKey(given);
    // Without this, a request that carries no key could be matched against stored keys; an empty
    // key is never looked up.
    if (key.isEmpty())
        co_return std::nullopt;
    LiveRows live = liveRows();
    RowQuery query{.table = table, .filter = keyMatch(key), .order = RowOrder::id, .limit = 1};
    const QList<DbRow> found = co_await live.query(_appId, std::move(query));
    if (found.isEmpty())
        co_return std::nullopt;
    // If several records share the key, the one with the lowest id is returned, by the order and
    // limit of the query.
    co_return found.first().integer(QStringLiteral("id"));
}

// Finds the label of the table record whose id is given. If the app has no such table, the value
// is no integer, the record is gone or its label is null, the value itself is returned as text.
QCoro::Task<QString> AppData::tableName(Json value) {
    // Looked up even with table ordering switched off, so tickets of old orders still name their table.
    const std::optional<TableQr> qr = TableQr::of(_spec, true);
    const std::optional<qint64> id = integerValue(value);
    if (qr && id) {
        const std::optional<Json> table = co_await row(platform::toQString(qr->tables.id), *id, true);
        if (table) {
            const Json& name = platform::fields::member(*table, qr->labelField.c_str());
            if (!name.is_null())
                co_return recordText(name);
        }
    }
    co_return recordText(value);
}

// Looks a record up by id and gives nothing when it is absent; the caller decides whether that is
// an error.
QCoro::Task<std::optional<DbRow>> AppData::readRow(const TableSpec& table, qint64 id, bool deletedToo) {
    LiveRows live = liveRows();
    RowStore& store = deletedToo ? _rowStore : live;
    RowQuery query{.table = platform::toQString(table.id), .id = id, .limit = 1};
    const QList<DbRow> found = co_await store.query(_appId, std::move(query));
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.first();
}

// Merges the parts into the stored data: a null removes its key, any other value replaces it, and
// keys not named stay. With {"a":1,"b":2} and parts {"b":null,"c":3} the record becomes
// {"a":1,"c":3}. The caller passes the store of its transaction, so this write belongs to the same
// one as the read.
QCoro::Task<void> AppData::writeParts(const TableSpec& table, const DbRow& row, const Json& parts,
                                      RowStore& store) {
    Json data = dataOf(row);
    for (const auto& [key, value] : parts.items()) {
        if (value.is_null())
            data.erase(key);
        else
            data[key] = value;
    }
    const qint64 id = row.integer(QStringLiteral("id"));
    QString text = dataText(data);
    RowUpdate options{.table = platform::toQString(table.id), .updatedAt = _clock.nowMs()};
    co_await store.update(_appId, id, std::move(text), std::move(options));
}

QCoro::Task<void> AppData::patch(QString table, qint64 id, Json parts, bool deletedToo,
                                 const LockHold* held) {
    // Checked before any read or lock, so a call with keys that SystemKeys does not allow changes
    // nothing.
    if (!SystemKeys::mayPatch(parts))
        throw std::invalid_argument("Only delivery parts are set this way.");
    const TableSpec& spec = tableOf(table);
    // Read and written in one transaction, so a change made meanwhile to another part of the record stays.
    auto inTransaction = [&](RowStore& store) -> QCoro::Task<void> {
        RowQuery query{.table = table, .id = id, .limit = 1};
        const QList<DbRow> found = co_await store.query(_appId, std::move(query));
        if (found.isEmpty())
            throw missingRecord(spec, id);
        co_await writeParts(spec, found.first(), parts, store);
    };
    // Lambdas are named before they are awaited: g++ 12 destroys one made inside a co_await twice.
    auto work = [&](const LockHold&) -> QCoro::Task<void> {
        LiveRows live = liveRows();
        RowStore& store = deletedToo ? _rowStore : live;
        co_await store.transaction(inTransaction);
    };
    co_await withBookingLock(table, std::move(work), held);
    // Reached only when the write went through: a missing record throws before this, and no
    // watcher is told.
    notify(table, id);
}

// Like patch, but writes only if the test accepts the record as it stands inside the transaction,
// so nothing decided on an earlier read can slip in. Returns whether it wrote; a refusal is no
// error, whereas a missing record throws. It works on live records only.
QCoro::Task<bool> AppData::patchIf(QString table, qint64 id, std::function<bool(const Json&)> test,
                                   Json parts, const LockHold* held) {
    if (!SystemKeys::mayPatch(parts))
        throw std::invalid_argument("Only delivery parts are set this way.");
    const TableSpec& spec = tableOf(table);
    auto inTransaction = [&](RowStore& store) -> QCoro::Task<bool> {
        RowQuery query{.table = table, .id = id, .limit = 1};
        const QList<DbRow> found = co_await store.query(_appId, std::move(query));
        if (found.isEmpty())
            throw missingRecord(spec, id);
        // The test gets an empty object when the stored text holds no JSON object, so it must cope
        // with missing keys.
        if (!test(dataOf(found.first())))
            co_return false;
        co_await writeParts(spec, found.first(), parts, store);
        co_return true;
    };
    auto work = [&](const LockHold&) -> QCoro::Task<bool> {
        LiveRows live = liveRows();
        co_return co_await live.transaction(inTransaction);
    };
    const bool written = co_await withBookingLock(table, std::move(work), held);
    if (written)
        notify(table, id);
    co_return written;
}

// Appends one timeline entry to the record's _log. Unlike patch, it returns quietly when the
// record is missing and tells no watcher.
QCoro::Task<void> AppData::addLog(QString table, qint64 id, Json entry, const LockHold* held) {
    auto work = [&](const LockHold&) -> QCoro::Task<void> {
        LiveRows live = liveRows();
        RowQuery query{.table = table, .id = id, .limit = 1};
        const QList<DbRow> found = co_await live.query(_appId, std::move(query));
        if (found.isEmpty())
            co_return;
        Json data = dataOf(found.first());
        // A _log that is missing or not an array is started afresh instead of stopping the entry.
        Json log = data.contains("_log") && data["_log"].is_array() ? data["_log"] : Json::array();
        Json line = entry.is_object() ? entry : Json::object();
        // Set after copying the entry, so an "at" given by the caller is replaced by the time of
        // writing.
        line["at"] = platform::toStdString(localStamp());
        log.push_back(std::move(line));
        constexpr std::size_t kept = 30;
        // The oldest entries sit in front and go first: with 31 entries, 31 - 30 = 1 is erased and
        // the newest 30 stay.
        if (log.size() > kept)
            log.erase(log.begin(), log.begin() + std::ptrdiff_t(log.size() - kept));
        data["_log"] = std::move(log);
        // A timeline entry is no change of the record: its updated time stays.
        QString text = dataText(data);
        RowUpdate options{.table = table};
        co_await live.update(_appId, id, std::move(text), std::move(options));
    };
    co_await withBookingLock(table, std::move(work), held);
}

QCoro::Task<void> AppData::remove(QString table, qint64 id) {
    const TableSpec& spec = tableOf(table);
    // Read before the row is removed, because its data names the receipt photos and cannot be
    // fetched afterwards.
    const std::optional<DbRow> found = co_await readRow(spec, id, false);
    LiveRows live = liveRows();
    const std::optional<QString> tableId = table;
    const qint64 removed = co_await live.remove(_appId, tableId, id);
    // The count of removed rows decides, not the read above, so a record that vanished between the
    // two steps is still reported as missing.
    if (removed == 0)
        throw missingRecord(spec, id);
    notify(table, id);
    // Photos go last: if the removal fails, the record still exists and keeps its files.
    if (found)
        removeReceiptPhotos(found->text(QStringLiteral("data")));
}

void AppData::removeReceiptPhotos(const QString& data) const {
    const std::optional<QString> folder = filesDir();
    // A plain text search spares parsing the JSON of records that never had a receipt. It also
    // ends here when no files folder is known.
    if (!folder || !data.contains(QStringLiteral("\"_receipt\"")))
        return;
    // Uses \z rather than $, which would also accept a name followed by a line break.
    static const QRegularExpression photoName(QStringLiteral("^r-[a-z0-9]+\\.jpg\\z"));
    try {
        const Json stored = platform::parseJson(data).value_or(Json());
        const Json& receipt = platform::fields::member(stored, "_receipt");
        const Json& photos = platform::fields::member(receipt, "photos");
        if (!photos.is_array())
            return;
        for (const Json& photo : photos) {
            if (!photo.is_string())
                continue;
            // Only the part after the last slash is used and it must fit the pattern, so the path
            // is always built directly under receipts/. For example "x/y/r-ab12.jpg" becomes
            // "r-ab12.jpg", while "x/photo.jpg" is skipped.
            const QString name = platform::toQString(photo.get<std::string>()).section(u'/', -1);
            if (!photoName.match(name).hasMatch())
                continue;
            const QString path = QDir(*folder).filePath(QStringLiteral("receipts/") + name);
            // A file that is already gone is no problem; only a failed deletion is logged, and the
            // loop goes on to the next photo.
            if (QFile::exists(path) && !QFile::remove(path))
                qCWarning(lcAppData) << "could not delete the receipt photo" << path;
        }
    } catch (const std::exception& error) {
        // The record is gone either way.
        qCWarning(lcAppData) << "receipt photos of a removed record were not deleted:" << error.what();
    }
}

// Marks records as deleted instead of removing their rows, in one transaction for the whole list.
// Ids that are not found are skipped, and the result counts the records marked.
QCoro::Task<qint64> AppData::softDelete(QString table, std::vector<qint64> ids, Deletion deletion,
                                        const LockHold* held) {
    const QString deletedKey = QStringLiteral("_deleted");
    const QString writeKey = QStringLiteral("_key");
    // Declared out here because both lambdas refer to them: work fills them in and inTransaction
    // reads them. They stay valid since this coroutine awaits the work before it ends.
    qint64 at = 0;
    Json mark;
    auto inTransaction = [&](RowStore& store) -> QCoro::Task<qint64> {
        qint64 count = 0;
        for (const qint64 id : ids) {
            RowQuery query{.table = table, .id = id, .limit = 1};
            const QList<DbRow> found = co_await store.query(_appId, std::move(query));
            if (found.isEmpty())
                continue;
            co_await store.setField(_appId, table, id, deletedKey, mark, at);
            // Frees the write key, so the same request may make a new record later.
            if (dataOf(found.first()).contains("_key"))
                co_await store.setField(_appId, table, id, writeKey, Json(), at);
            ++count;
        }
        co_return count;
    };
    auto work = [&](const LockHold&) -> QCoro::Task<qint64> {
        // Taken once the work runs, not when the call came in, so waiting for the lock does not
        // make the time too early. The mark and the field writes all use this one value, and so
        // every record of the batch carries the same time.
        at = _clock.nowMs();
        mark = Json::object();
        mark["at"] =
            platform::toStdString(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODateWithMs));
        mark["by"] = platform::toStdString(deletion.by);
        mark["batch"] = platform::toStdString(deletion.batch);
        LiveRows live = liveRows();
        co_return co_await live.transaction(inTransaction);
    };
    const qint64 marked = co_await withBookingLock(table, std::move(work), held);
    // One notice without an id stands for the whole batch; if nothing was marked, none is sent.
    if (marked > 0)
        notify(table, std::nullopt);
    co_return marked;
}

// Returns the same lock object for every caller over this database, so code outside AppData can
// wait on the same lock.
KeyedLock<qint64>& AppData::lockFor(Db& db) {
    return sharedOf(db).lock;
}

// An unknown table answers false here, where tableOf would throw.
bool AppData::worksAsBookings(const QString& table) const {
    const std::string id = platform::toStdString(table);
    for (const TableSpec& spec : _spec.tables)
        if (spec.id == id)
            return BookingShape::of(_spec, spec).has_value();
    return false;
}

// There is one watcher for each database: a new one replaces the old, and an empty one stops the
// notices.
void AppData::watch(Db& db, Watcher watcher) {
    sharedOf(db).watcher = std::move(watcher);
}

// Whatever a watcher throws is logged and goes no further. The record has already been changed by
// now, so an exception would make a finished write look failed to the caller.
void AppData::notify(std::optional<QString> table, std::optional<qint64> id) const {
    const Watcher& watcher = sharedOf(_db).watcher;
    if (!watcher)
        return;
    try {
        watcher(_appId, std::move(table), id);
    } catch (const std::exception& error) {
        qCWarning(lcAppData) << "a record watcher failed:" << error.what();
    } catch (...) {
        qCWarning(lcAppData) << "a record watcher failed";
    }
}

// With ifUnset a resolver that is already there wins, so a default can be offered without
// overriding an earlier choice.
void AppData::setFilesAt(Db& db, FilesResolver resolver, bool ifUnset) {
    Shared& shared = sharedOf(db);
    if (ifUnset && shared.files)
        return;
    shared.files = std::move(resolver);
}

// Gives nothing while no resolver is set, which makes removeReceiptPhotos leave the disk alone.
std::optional<QString> AppData::filesDir() const {
    const FilesResolver& files = sharedOf(_db).files;
    return files ? files(_appId) : std::nullopt;
}

} // namespace harlune
