#include "harlune_apps/store/sqlite_row_store.h"

#include "harlune_core/data/db.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcRowStore, "harlune.store.rows")

namespace harlune {

struct SqliteRowStore::Shared {
    bool writeKeyIndexed = false;
    bool textSeeking = false; // may_hold_text is there
};

namespace {

// The key of the store in its Db's attachments (the "row stores" of each database).
const char rowStoresKey = 0;

const QString writeKeyIndex = QStringLiteral(
    "CREATE UNIQUE INDEX IF NOT EXISTS app_rows_write_key ON app_rows(app_id, tbl, json_extract(data, "
    "'$._key')) WHERE json_extract(data, '$._key') IS NOT NULL");

QString columnOf(RowColumn column) {
    switch (column) {
    case RowColumn::id:
        return QStringLiteral("id");
    case RowColumn::data:
        return QStringLiteral("data");
    case RowColumn::createdAt:
        return QStringLiteral("created_at");
    case RowColumn::updatedAt:
        return QStringLiteral("updated_at");
    }
    return QStringLiteral("data");
}

QString operatorOf(RowComparison comparison) {
    switch (comparison) {
    case RowComparison::equal:
        return QStringLiteral("=");
    case RowComparison::less:
        return QStringLiteral("<");
    case RowComparison::greater:
        return QStringLiteral(">");
    case RowComparison::atLeast:
        return QStringLiteral(">=");
    case RowComparison::like:
        return QStringLiteral("LIKE");
    case RowComparison::notLike:
        return QStringLiteral("NOT LIKE");
    case RowComparison::oneOf:
        return QStringLiteral("IN");
    case RowComparison::notOneOf:
        return QStringLiteral("NOT IN");
    }
    return QStringLiteral("=");
}

QString orderOf(RowOrder order) {
    switch (order) {
    case RowOrder::id:
        return QStringLiteral("id");
    case RowOrder::idDescending:
        return QStringLiteral("id DESC");
    case RowOrder::updatedDescending:
        return QStringLiteral("updated_at DESC");
    case RowOrder::updatedThenId:
        return QStringLiteral("updated_at, id");
    }
    return QStringLiteral("id");
}

// "app_id = ?", then the table and the id when given.
QString baseClause(qint64 appId, const std::optional<QString>& table, const std::optional<qint64>& id,
                   QVariantList& arguments) {
    QString where = QStringLiteral("app_id = ?");
    arguments.append(appId);
    if (table) {
        where += QStringLiteral(" AND tbl = ?");
        arguments.append(*table);
    }
    if (id) {
        where += QStringLiteral(" AND id = ?");
        arguments.append(*id);
    }
    return where;
}

QVariantList elementsOf(const QVariant& operand) {
    if (operand.typeId() == QMetaType::QVariantList || operand.typeId() == QMetaType::QStringList)
        return operand.toList();
    return {operand};
}

// A key goes into a JSON path after "$.": a point, a bracket, a quote or a wildcard there would reach
// other places of the record than the one field named.
void checkPlainKey(const QString& key) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plain.match(key).hasMatch())
        throw RowStoreError(QStringLiteral("A record field name may hold only letters, digits, \"_\" and "
                                           "\"-\"; \"%1\" was refused.")
                                .arg(key.left(40)));
}

// Without the unique index, the rule it keeps: no second record of one app and table with the same
// non-null "_key". Run right before the insert, with no await in between.
void refuseTakenKey(Db& db, qint64 appId, const QString& table, const QString& data) {
    const QList<DbRow> taken = db.select(
        QStringLiteral("SELECT id FROM app_rows WHERE app_id = ? AND tbl = ? AND json_extract(data, "
                       "'$._key') = json_extract(?, '$._key') LIMIT 1"),
        {appId, table, data});
    if (!taken.isEmpty())
        throw DbError(QStringLiteral("Database error while adding a record: UNIQUE constraint failed: "
                                     "index 'app_rows_write_key'."),
                      2067); // SQLITE_CONSTRAINT_UNIQUE, as the index would give
}

// Whether a record whose field equals `operand` must hold it written out in its text, unless an escape
// (a backslash) stands in for some of it. A field that is an object or a list compares as its JSON text,
// which the record may write with other spacing.
bool writtenOut(const QVariant& operand) {
    if (operand.typeId() != QMetaType::QString)
        return false;
    const QString text = operand.toString();
    // A text that is not whole UTF-16 would not come through UTF-8 as the record holds it.
    return !text.isEmpty() && text.front() != u'[' && text.front() != u'{' && text.isValidUtf16();
}

using Texts = std::vector<std::string>;

// The texts of a JSON list of texts; none when the argument is something else.
std::unique_ptr<Texts> textsIn(sqlite3_value* list) {
    const auto* text = static_cast<const char*>(static_cast<const void*>(sqlite3_value_text(list)));
    if (!text)
        return nullptr;
    const Json parsed = Json::parse(text, text + sqlite3_value_bytes(list), nullptr, false);
    if (!parsed.is_array())
        return nullptr;
    auto texts = std::make_unique<Texts>();
    for (const Json& each : parsed) {
        if (!each.is_string())
            return nullptr;
        texts->push_back(each.get<std::string>());
    }
    return texts;
}

// SQL may_hold_text(data, texts): 1 when the record's text holds one of the texts (a JSON list, one
// argument however many there are) or a backslash (an escape may hide a text from a plain search), else 0.
// Searching the text costs a fraction of decoding its JSON, which every filter on a field does for each
// record it looks at. The list is read once per statement: SQLite keeps it beside a constant argument.
void mayHoldText(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* data = static_cast<const char*>(static_cast<const void*>(sqlite3_value_text(values[0])));
    std::unique_ptr<Texts> read;
    const auto* texts = static_cast<const Texts*>(sqlite3_get_auxdata(context, 1));
    if (!texts) {
        read = textsIn(values[1]);
        texts = read.get();
    }
    bool holds = !data || !texts;
    if (!holds) {
        const auto size = static_cast<size_t>(sqlite3_value_bytes(values[0]));
        for (auto each = texts->begin(); each != texts->end() && !holds; ++each)
            holds = memmem(data, size, each->data(), each->size());
        if (!holds)
            holds = memchr(data, '\\', size);
    }
    // Last: SQLite may drop what it is given at once.
    if (read)
        sqlite3_set_auxdata(context, 1, read.release(), [](void* kept) { delete static_cast<Texts*>(kept); });
    sqlite3_result_int(context, holds ? 1 : 0);
}

// Each text sought costs a search of the whole record; past a few dozen, decoding it once costs less.
constexpr qsizetype mostSoughtTexts = 32;

// A test on the record text that every record the filter matches passes: an equal or one-of match of a
// field with a text needs one of its texts in the record. Empty when the filter gives no such test.
QString textNeedOf(const RowFilter& filter, QVariantList& arguments) {
    const auto& node = filter.node();
    if (const auto* conjunction = std::get_if<RowAnd>(&node)) {
        QStringList parts;
        for (const RowFilter& part : conjunction->filters) {
            const QString need = textNeedOf(part, arguments);
            if (!need.isEmpty())
                parts.append(need);
        }
        if (parts.size() < 2)
            return parts.value(0);
        return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    if (const auto* disjunction = std::get_if<RowAny>(&node)) {
        // Any one part may hold, so each must have its test.
        QVariantList own;
        QStringList parts;
        for (const RowFilter& part : disjunction->filters) {
            const QString need = textNeedOf(part, own);
            if (need.isEmpty())
                return {};
            parts.append(need);
        }
        if (parts.isEmpty())
            return {};
        arguments.append(own);
        return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    const auto* match = std::get_if<RowMatch>(&node);
    // A folded match may find the text in other letter cases.
    if (!match || !match->value.key || match->value.folded)
        return {};
    QVariantList operands;
    if (match->comparison == RowComparison::equal)
        operands.append(match->operand);
    else if (match->comparison == RowComparison::oneOf)
        operands = elementsOf(match->operand);
    if (operands.isEmpty() || operands.size() > mostSoughtTexts ||
        !std::all_of(operands.begin(), operands.end(), writtenOut))
        return {};
    Json texts = Json::array();
    for (const QVariant& operand : operands)
        texts.push_back(platform::toStdString(operand.toString()));
    arguments.append(platform::dumpJsonQ(texts));
    return QStringLiteral("may_hold_text(data, ?)");
}

// " AND (" + the filter's translation + ")", after the filter's text test when it has one. The test comes
// first: SQLite checks the terms of a where clause in their written order.
QString filterPart(const RowFilter& filter, bool seekText, QVariantList& arguments) {
    QString sql;
    if (seekText) {
        const QString need = textNeedOf(filter, arguments);
        if (!need.isEmpty())
            sql = QStringLiteral(" AND ") + need;
    }
    return sql + QStringLiteral(" AND (") + SqliteRowStore::whereOf(filter, arguments) + QLatin1Char(')');
}

// Whether a match of the filter compares the creation time, which app_rows_created serves better.
bool comparesCreation(const RowFilter& filter) {
    const auto& node = filter.node();
    if (const auto* conjunction = std::get_if<RowAnd>(&node))
        return std::any_of(conjunction->filters.begin(), conjunction->filters.end(), comparesCreation);
    if (const auto* disjunction = std::get_if<RowAny>(&node))
        return std::any_of(disjunction->filters.begin(), disjunction->filters.end(), comparesCreation);
    const auto* match = std::get_if<RowMatch>(&node);
    return match && !match->value.key && match->value.column == RowColumn::createdAt;
}

// Lets the gate go however the transaction ends.
struct GateHold {
    DbGate& gate;
    ~GateHold() { gate.release(); }
};

} // namespace

SqliteRowStore& SqliteRowStore::of(Db& db) {
    std::shared_ptr<void>& slot = db.attachment(&rowStoresKey);
    if (!slot) {
        auto shared = std::make_shared<Shared>();
        try {
            db.execute(writeKeyIndex);
            shared->writeKeyIndexed = true;
        } catch (const DbError& error) {
            // The records already break the rule; the store still works and checks keys itself.
            qCWarning(lcRowStore).noquote()
                << "The write-key index of" << db.path()
                << "could not be made; adds check record keys themselves:" << error.message();
        }
        // Without the function, filters decode every record they look at, with the same results.
        shared->textSeeking =
            sqlite3_create_function_v2(db.handle(), "may_hold_text", 2,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                       &mayHoldText, nullptr, nullptr, nullptr) == SQLITE_OK;
        slot = std::make_shared<SqliteRowStore>(Made{}, db, std::move(shared), nullptr);
    }
    return *static_cast<SqliteRowStore*>(slot.get());
}

SqliteRowStore::SqliteRowStore(Made, Db& db, std::shared_ptr<Shared> shared,
                               std::shared_ptr<const bool> transactionOpen)
    : _db(db)
    , _shared(std::move(shared))
    , _transactionOpen(std::move(transactionOpen)) {}

bool SqliteRowStore::hasWriteKeyIndex() const {
    return _shared->writeKeyIndexed;
}

SqliteRowStore::Turn SqliteRowStore::enter() {
    if (!_transactionOpen)
        return Turn{_db.gate().pass(), &_db};
    // SQLite ends a transaction itself after some failures; statements then would run outside it.
    if (!*_transactionOpen || !_db.inTransaction())
        throw RowStoreError(QStringLiteral("This row transaction has already ended."));
    return Turn{DbGate::Awaiter{}, &_db};
}

QString SqliteRowStore::whereOf(const RowFilter& filter, QVariantList& arguments) {
    const auto& node = filter.node();
    if (std::holds_alternative<RowAll>(node))
        return QStringLiteral("1 = 1");
    if (const auto* conjunction = std::get_if<RowAnd>(&node)) {
        if (conjunction->filters.isEmpty())
            return QStringLiteral("1 = 1");
        QStringList parts;
        for (const RowFilter& part : conjunction->filters)
            parts.append(whereOf(part, arguments));
        return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    if (const auto* disjunction = std::get_if<RowAny>(&node)) {
        if (disjunction->filters.isEmpty())
            return QStringLiteral("1 = 0");
        QStringList parts;
        for (const RowFilter& part : disjunction->filters)
            parts.append(whereOf(part, arguments));
        return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    const auto& match = std::get<RowMatch>(node);
    QString left;
    if (match.value.key) {
        left = QStringLiteral("json_extract(data, ?)");
        arguments.append(QString(QStringLiteral("$.") + *match.value.key));
    } else {
        left = columnOf(match.value.column);
    }
    if (match.value.orEmpty)
        left = QStringLiteral("coalesce(") + left + QStringLiteral(", '')");
    if (match.value.folded)
        left = QStringLiteral("lower(") + left + QLatin1Char(')');
    if (match.comparison == RowComparison::oneOf || match.comparison == RowComparison::notOneOf) {
        QStringList marks;
        for (const QVariant& element : elementsOf(match.operand)) {
            arguments.append(element);
            marks.append(QStringLiteral("?"));
        }
        return left + QLatin1Char(' ') + operatorOf(match.comparison) + QStringLiteral(" (") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    arguments.append(match.operand);
    QString text = left + QLatin1Char(' ') + operatorOf(match.comparison) + QStringLiteral(" ?");
    if (match.escaped)
        text += QStringLiteral(" ESCAPE '\\'");
    return text;
}

QCoro::Task<qint64> SqliteRowStore::add(qint64 appId, QString table, QString data, qint64 createdAt,
                                        qint64 updatedAt) {
    const Db::Holding turn = co_await enter();
    if (!_shared->writeKeyIndexed)
        refuseTakenKey(_db, appId, table, data);
    _db.execute(QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) VALUES (?, "
                               "?, ?, ?, ?)"),
                {appId, table, data, createdAt, updatedAt});
    co_return _db.lastInsertId();
}

QCoro::Task<QList<DbRow>> SqliteRowStore::query(qint64 appId, RowQuery query) {
    const Db::Holding turn = co_await enter();
    QVariantList arguments;
    QString sql =
        QStringLiteral("SELECT id, app_id, tbl, data, created_at, updated_at FROM app_rows WHERE ") +
        baseClause(appId, query.table, query.id, arguments);
    if (!query.filter.isAll())
        sql += filterPart(query.filter, _shared->textSeeking, arguments);
    if (query.order)
        sql += QStringLiteral(" ORDER BY ") + orderOf(*query.order);
    if (query.limit) {
        sql += QStringLiteral(" LIMIT ?");
        arguments.append(*query.limit);
    }
    co_return _db.select(sql, arguments);
}

QCoro::Task<qint64> SqliteRowStore::count(qint64 appId, std::optional<QString> table, RowFilter filter) {
    const Db::Holding turn = co_await enter();
    QVariantList arguments;
    // app_rows_created begins with the same columns, so the planner may take it by a coin toss; the smaller
    // index counts faster, unless the filter bounds the creation time.
    QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM app_rows ");
    if (!comparesCreation(filter))
        sql += QStringLiteral("INDEXED BY app_rows_tbl ");
    sql += QStringLiteral("WHERE ") + baseClause(appId, table, std::nullopt, arguments);
    sql += filterPart(filter, _shared->textSeeking, arguments);
    const QList<DbRow> rows = _db.select(sql, arguments);
    co_return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("n"));
}

QCoro::Task<std::optional<qint64>> SqliteRowStore::highestNumber(qint64 appId, std::optional<QString> table,
                                                                 RowFilter filter, QString key) {
    checkPlainKey(key);
    const Db::Holding turn = co_await enter();
    const QString path = QStringLiteral("$.") + key;
    QVariantList arguments{path};
    QString sql = QStringLiteral("SELECT MAX(json_extract(data, ?)) AS n FROM app_rows WHERE ") +
                  baseClause(appId, table, std::nullopt, arguments);
    if (!filter.isAll())
        sql += QStringLiteral(" AND (") + whereOf(filter, arguments) + QLatin1Char(')');
    // Only JSON integers count, and the largest one of all is left out: nothing could follow it.
    sql += QStringLiteral(" AND json_type(data, ?) = 'integer' AND json_extract(data, ?) BETWEEN 1 AND "
                          "9223372036854775806");
    arguments << path << path;
    const QList<DbRow> rows = _db.select(sql, arguments);
    if (rows.isEmpty() || rows.first().value(QStringLiteral("n")).isNull())
        co_return std::nullopt;
    co_return rows.first().integer(QStringLiteral("n"));
}

QCoro::Task<qint64> SqliteRowStore::update(qint64 appId, qint64 id, QString data, RowUpdate options) {
    const Db::Holding turn = co_await enter();
    QVariantList arguments{data};
    QString sql = QStringLiteral("UPDATE app_rows SET data = ?");
    if (options.updatedAt) {
        sql += QStringLiteral(", updated_at = ?");
        arguments.append(*options.updatedAt);
    }
    sql += QStringLiteral(" WHERE ") + baseClause(appId, options.table, id, arguments);
    co_return _db.execute(sql, arguments);
}

QCoro::Task<void> SqliteRowStore::setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                                           qint64 updatedAt) {
    checkPlainKey(key);
    const Db::Holding turn = co_await enter();
    _db.execute(
        QStringLiteral("UPDATE app_rows SET data = json_set(data, '$.' || ?, json(?)), updated_at = ? "
                       "WHERE app_id = ? AND tbl = ? AND id = ?"),
        {key, platform::dumpJsonQ(value), updatedAt, appId, table, id});
}

QCoro::Task<qint64> SqliteRowStore::remove(qint64 appId, std::optional<QString> table,
                                           std::optional<qint64> id) {
    const Db::Holding turn = co_await enter();
    QVariantList arguments;
    const QString where = baseClause(appId, table, id, arguments);
    co_return _db.execute(QStringLiteral("DELETE FROM app_rows WHERE ") + where, arguments);
}

QCoro::Task<void> SqliteRowStore::runTransaction(TransactionAction action) {
    if (_transactionOpen) {
        co_await runSavepoint(std::move(action));
        co_return;
    }
    co_await _db.gate().acquire();
    GateHold hold{_db.gate()};
    _db.begin();
    auto open = std::make_shared<bool>(true);
    SqliteRowStore bound(Made{}, _db, _shared, open);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> acting = action(bound);
        // Nothing else ran before the action's first wait; from there on, the transaction is open while
        // others run.
        std::optional<Db::HolderAway> away;
        if (!acting.isReady())
            away.emplace(_db);
        co_await std::move(acting);
    } catch (...) {
        failure = std::current_exception();
    }
    *open = false;
    if (failure) {
        _db.rollback();
        std::rethrow_exception(failure);
    }
    try {
        _db.commit();
    } catch (...) {
        _db.rollback();
        throw;
    }
}

// A transaction inside a transaction is a savepoint: its writes join the outer transaction when it
// completes, and only its own are undone when it throws, so a step that fails inside a larger change can
// be caught without losing the rest. Savepoints nest as the calls do; an action runs its nested steps
// one after another, never two at once.
QCoro::Task<void> SqliteRowStore::runSavepoint(TransactionAction action) {
    {
        const Db::Holding turn = co_await enter();
        _db.execute(QStringLiteral("SAVEPOINT row_step"));
    }
    std::exception_ptr failure;
    try {
        co_await action(*this);
    } catch (...) {
        failure = std::current_exception();
    }
    // SQLite may have ended the whole transaction after a failure; then there is no savepoint to undo.
    if (_db.inTransaction()) {
        const Db::Holding turn(_db);
        if (failure)
            _db.execute(QStringLiteral("ROLLBACK TO row_step"));
        _db.execute(QStringLiteral("RELEASE row_step"));
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace harlune
