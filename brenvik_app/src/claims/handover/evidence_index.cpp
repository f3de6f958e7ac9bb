/*
 * Stores waiting photos on disk: an SQLite table keeps their order and details, and one file per
 * photo keeps the bytes. open() prepares the folder and database, replacing a database it cannot
 * read, and the other methods run short statements through a small wrapper that finalizes them.
 * Row and file are tied only by the item's id, so the order of the steps matters: insert() writes
 * the file before the row and remove() deletes the row before the file. What an interruption
 * leaves behind is then at worst a file without a row.
 */
#include "brenvik_app/src/claims/handover/evidence_index.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace brenvik::claims {

namespace {

Q_LOGGING_CATEGORY(lcEvidenceIndex, "brenvik.claims.evidence")

const char* const kEvidenceSchema = "CREATE TABLE IF NOT EXISTS items ("
                                    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                                    " id TEXT NOT NULL UNIQUE,"
                                    " tenant TEXT NOT NULL,"
                                    " app INTEGER NOT NULL,"
                                    " order_json TEXT NOT NULL,"
                                    " at INTEGER NOT NULL)";

// Owns one prepared statement for the length of a scope. Parameters count from 1 and result
// columns from 0, as SQLite has them. Copying is deleted because two owners would finalize the
// same statement.
class EvidenceStatement {
public:
    EvidenceStatement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK || !_statement) {
            // The message is copied before the finalize, which may change the connection's last
            // error. Finalizing by hand is needed because a destructor does not run when its
            // constructor throws; on null it does nothing.
            const std::string reason = sqlite3_errmsg(db);
            sqlite3_finalize(_statement);
            throw std::runtime_error("evidence index: " + reason);
        }
    }
    ~EvidenceStatement() { sqlite3_finalize(_statement); }
    EvidenceStatement(const EvidenceStatement&) = delete;
    EvidenceStatement& operator=(const EvidenceStatement&) = delete;

    void text(int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, as utf8 is destroyed when this method
        // returns, before the statement is stepped.
        sqlite3_bind_text64(_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void integer(int index, qint64 value) { sqlite3_bind_int64(_statement, index, value); }
    // True while there is a row; throws on an error.
    bool step() {
        const int code = sqlite3_step(_statement);
        if (code == SQLITE_ROW)
            return true;
        if (code == SQLITE_DONE)
            return false;
        throw std::runtime_error(std::string("evidence index: ") + sqlite3_errstr(code));
    }
    QString textAt(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(_statement, column)),
                                 sqlite3_column_bytes(_statement, column));
    }
    qint64 integerAt(int column) const { return sqlite3_column_int64(_statement, column); }

private:
    sqlite3_stmt* _statement = nullptr;
};

// Opens the file and checks that its items can be read; null when they cannot.
sqlite3* openEvidenceIndexFile(const QString& path, QString* reason) {
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        *reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands back a connection even when opening fails, and it must still be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // A lock held by another connection is waited for up to 2 s, and the calling thread blocks
    // meanwhile.
    sqlite3_busy_timeout(db, 2000);
    char* error = nullptr;
    // CREATE TABLE IF NOT EXISTS accepts an existing table of any shape, so the SELECT names each
    // column to find a missing one. An empty table passes.
    if (sqlite3_exec(db, kEvidenceSchema, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT seq, id, tenant, app, order_json, at FROM items LIMIT 1", nullptr, nullptr,
                     &error) != SQLITE_OK) {
        *reason = QString::fromUtf8(error ? error : "unreadable");
        // The text belongs to SQLite and is freed only after it was copied into the reason.
        sqlite3_free(error);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace

std::unique_ptr<EvidenceIndex> EvidenceIndex::open(const QString& folder) {
    if (!QDir().mkpath(folder + QStringLiteral("/photos")))
        throw std::runtime_error("evidence index: the folder cannot be made");
    const QString path = folder + QStringLiteral("/index.sqlite");
    QString reason;
    sqlite3* db = openEvidenceIndexFile(path, &reason);
    if (!db) {
        // Kept for a person to look at, out of the way of new photos.
        const QString aside =
            path + QStringLiteral(".unreadable-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        qCWarning(lcEvidenceIndex).noquote()
            << "[evidence] The stored photo queue could not be read (" + reason + "); it was moved aside to"
            << aside;
        if (!QFile::rename(path, aside))
            QFile::remove(path);
        // SQLite would take a journal left under this name as belonging to the new database and
        // might try to roll it back.
        QFile::remove(path + QStringLiteral("-journal"));
        db = openEvidenceIndexFile(path, &reason);
        if (!db)
            throw std::runtime_error("evidence index: " + reason.toStdString());
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<EvidenceIndex>(new EvidenceIndex(db, folder));
}

EvidenceIndex::EvidenceIndex(sqlite3* db, QString folder)
    : _db(db)
    , _folder(std::move(folder)) {}

EvidenceIndex::~EvidenceIndex() {
    // sqlite3_close refuses while statements are open; each EvidenceStatement here is a local, so
    // none outlives its method.
    sqlite3_close(_db);
}

QString EvidenceIndex::photoPath(const QString& id) const {
    // The id holds outside text: only its hash names the file.
    const QByteArray name = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex();
    // An id contains "/" and could not serve as a file name; its hash gives 64 hexadecimal digits,
    // followed by ".photo".
    return _folder + QStringLiteral("/photos/") + QString::fromLatin1(name) + QStringLiteral(".photo");
}

std::vector<EvidenceItem> EvidenceIndex::items() {
    std::vector<EvidenceItem> found;
    std::vector<QString> broken;
    {
        // The inner block ends the SELECT before the deletions below, so no row is removed while
        // the table is being read.
        EvidenceStatement rows(_db, "SELECT id, tenant, app, order_json, at FROM items ORDER BY seq");
        while (rows.step()) {
            EvidenceItem item;
            item.id = rows.textAt(0);
            item.tenant = rows.textAt(1);
            item.app = rows.integerAt(2);
            const std::optional<Json> order = platform::parseJson(rows.textAt(3));
            item.at = rows.integerAt(4);
            // The order must parse as text or a whole number: 42 and "42" pass, while 4.2, null or
            // an object marks the row as broken.
            if (!order || !(order->is_string() || order->is_number_integer()) ||
                !QFile::exists(photoPath(item.id))) {
                broken.push_back(item.id);
                continue;
            }
            item.order = *order;
            found.push_back(std::move(item));
        }
    }
    for (const QString& id : broken) {
        qCWarning(lcEvidenceIndex) << "[evidence] A stored photo entry without its photo was dropped.";
        remove(id);
    }
    return found;
}

bool EvidenceIndex::contains(const QString& id) {
    EvidenceStatement row(_db, "SELECT 1 FROM items WHERE id = ?");
    row.text(1, id);
    return row.step();
}

void EvidenceIndex::insert(const EvidenceItem& item, const QByteArray& photo) {
    QSaveFile file(photoPath(item.id));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write never
    // leaves half a photo under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size() || !file.commit())
        throw std::runtime_error("evidence index: the photo file cannot be written");
    // An id already stored keeps its first row, with its place in the queue and its time; no error
    // is raised.
    EvidenceStatement row(
        _db, "INSERT OR IGNORE INTO items (id, tenant, app, order_json, at) VALUES (?, ?, ?, ?, ?)");
    row.text(1, item.id);
    row.text(2, item.tenant);
    row.integer(3, item.app);
    row.text(4, platform::dumpJsonQ(item.order));
    row.integer(5, item.at);
    row.step();
}

void EvidenceIndex::remove(const QString& id) {
    EvidenceStatement row(_db, "DELETE FROM items WHERE id = ?");
    row.text(1, id);
    row.step();
    // Deleting the file last means that a stop in between leaves no row without its photo.
    QFile::remove(photoPath(id));
}

std::optional<QByteArray> EvidenceIndex::photo(const QString& id) const {
    QFile file(photoPath(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace brenvik::claims
