/*
 * Runs a database query and turns each answer into the smallest practical set of list model
 * changes. Setters and model notifications go through schedule(), which gathers them into one
 * queued reload(); that starts the coroutine load(), whose answer goes to apply(). Queries are
 * numbered, so an answer overtaken by a newer query is dropped. The rows, their keys and their
 * cached QML maps are three parallel lists that must keep the same length and order, which is why
 * they are changed together.
 */
#include "harlune_ui/ui/pages/calls/rows.h"

#include "harlune_ui/state/data_api.h"

#include <QCoroTask>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(rowsLog, "harlune.ui.calls.rows")

// The identity of a row for the diff; empty when the row has no usable id.
QString keyOf(const Json& row) {
    // Rows of any other JSON type have no id to look up, so they get the empty key and force
    // matching by position.
    if (!row.is_object())
        return {};
    const auto id = row.find("id");
    if (id == row.end() || id->is_null() || id->is_object() || id->is_array())
        return {};
    return platform::dumpJsonQ(*id);
}

} // namespace

Rows::Rows(QObject* parent)
    : QAbstractListModel(parent) {}

QObject* Rows::modelObject() const {
    return _model;
}

void Rows::setModelObject(QObject* model) {
    // An object of another type casts to null, so passing one clears the model.
    setModel(qobject_cast<AppModel*>(model));
}

void Rows::setModel(AppModel* model) {
    if (_model == model)
        return;
    // The old model's connection has to go first, or its notifications would keep triggering reads
    // of the new one.
    if (_watch)
        disconnect(_watch);
    _model = model;
    if (_model)
        // Queued: a notification may come from inside a tap on a row that the answer replaces.
        _watch = connect(_model, &platform::Notifier::changed, this, &Rows::schedule, Qt::QueuedConnection);
    emit modelChanged();
    schedule();
}

void Rows::setTable(const QString& table) {
    // Setting an equal value costs nothing, here and in the setters below. A real change only
    // queues a read, so several properties set in a row end in one query.
    if (_table == table)
        return;
    _table = table;
    emit queryChanged();
    schedule();
}

void Rows::setWhere(const QString& where) {
    if (_where == where)
        return;
    _where = where;
    emit queryChanged();
    schedule();
}

void Rows::setArgs(const QVariantList& args) {
    if (_args == args)
        return;
    _args = args;
    emit queryChanged();
    schedule();
}

void Rows::setOrderBy(const QString& orderBy) {
    if (_orderBy == orderBy)
        return;
    _orderBy = orderBy;
    emit queryChanged();
    schedule();
}

void Rows::schedule() {
    if (_scheduled)
        return;
    _scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct reload() in the meantime clears the flag, and this queued call then has
            // nothing left to do.
            if (_scheduled)
                reload();
        },
        Qt::QueuedConnection);
}

void Rows::reload() {
    // Cleared before the early return; otherwise a read asked for without a model or table would
    // block later ones.
    _scheduled = false;
    try {
        if (!_model || _table.isEmpty())
            return;
        QCoro::connect(load(++_generation), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(rowsLog) << "rows of" << _table << "not asked for:" << failure.what();
    }
}

QCoro::Task<void> Rows::load(quint64 generation) {
    // The object may be destroyed while the query is awaited. Members must not be touched after
    // that point until this pointer has been checked.
    QPointer<Rows> self = this;
    // Copied so that a warning after the await names the table that was asked for, even if the
    // property has changed since.
    const QString table = _table;
    std::optional<QString> where;
    if (!_where.isEmpty())
        where = _where;
    std::optional<QList<Json>> args;
    if (!_args.isEmpty()) {
        QList<Json> values;
        for (const QVariant& value : std::as_const(_args))
            values.append(platform::fromVariant(value));
        args = std::move(values);
    }
    std::optional<QString> orderBy;
    if (!_orderBy.isEmpty())
        orderBy = _orderBy;
    std::optional<QList<Json>> answer;
    try {
        auto task = _model->db().all(table, where, args, orderBy);
        answer = co_await std::move(task);
    } catch (const std::exception& failure) {
        qCWarning(rowsLog) << "rows of" << table << "did not load:" << failure.what();
    }
    // The pointer is tested first, because reading _generation needs a living object. If query 4
    // started while 3 was running, the answer to 3 stops here, failed or not.
    if (!self || generation != _generation)
        co_return;
    if (answer) {
        apply(std::move(*answer));
        setLoaded(true);
    } else {
        apply({});
        setLoaded(false);
    }
    emit rowsChanged();
}

void Rows::setLoaded(bool on) {
    if (_loaded == on)
        return;
    _loaded = on;
    emit loadedChanged();
}

// With unique keys, old rows 5, 4, 3 and new rows 6, 5, 3 go like this: 4 is removed, 6 is
// inserted at the top, and 5 and 3 stay, with a change signal only if their content differs.
void Rows::apply(QList<Json> rows) {
    const int before = count();
    QList<QString> keys;
    keys.reserve(rows.size());
    QSet<QString> wanted;
    bool keyed = true;
    for (const Json& row : std::as_const(rows)) {
        QString key = keyOf(row);
        if (key.isEmpty() || wanted.contains(key)) {
            keyed = false;
            break;
        }
        wanted.insert(key);
        keys.append(std::move(key));
    }
    // The old keys must be unique as well: an earlier answer matched by position may have left
    // repeated or empty ones.
    if (!keyed || QSet<QString>(_keys.begin(), _keys.end()).size() != _keys.size()) {
        applyPositional(std::move(rows));
    } else {
        // Rows that went away, in runs from the end so the indexes stay valid.
        for (int i = count() - 1; i >= 0;) {
            if (wanted.contains(_keys[i])) {
                --i;
                continue;
            }
            // Widens the run towards the front while the neighbour is also unwanted, so adjacent
            // rows go in a single removal.
            int first = i;
            while (first > 0 && !wanted.contains(_keys[first - 1]))
                --first;
            removeRange(first, i);
            i = first - 1;
        }
        // Then, position by position: the row is already there, further down, or new.
        for (int i = 0; i < rows.size(); ++i) {
            if (i < count() && _keys[i] == keys[i]) {
                replaceAt(i, std::move(rows[i]));
                continue;
            }
            int from = -1;
            // Positions before i already match the new order, so the row can only be further down.
            for (int j = i + 1; j < count(); ++j) {
                if (_keys[j] == keys[i]) {
                    from = j;
                    break;
                }
            }
            if (from < 0) {
                insertAt(i, std::move(rows[i]), keys[i]);
                continue;
            }
            // Rows only move towards the front here, so the target given to Qt and the final index
            // are both i.
            beginMoveRows({}, from, from, {}, i);
            _rows.move(from, i);
            _keys.move(from, i);
            _maps.move(from, i);
            endMoveRows();
            // The move carried the old content along; this brings in the new.
            replaceAt(i, std::move(rows[i]));
        }
    }
    // Compares only the totals, so one row removed and another added gives no signal.
    if (count() != before)
        emit countChanged();
}

// Rows without ids (or with repeated ones) are matched by position.
void Rows::applyPositional(QList<Json> rows) {
    const int wanted = static_cast<int>(rows.size());
    if (count() > wanted)
        removeRange(wanted, count() - 1);
    for (int i = 0; i < wanted; ++i) {
        if (i < count()) {
            // The key is taken before the row is moved away in the next step.
            _keys[i] = keyOf(rows[i]);
            replaceAt(i, std::move(rows[i]));
        } else {
            // Worked out ahead of the call, since the order in which arguments are evaluated is
            // not fixed and the row is moved out there.
            QString key = keyOf(rows[i]);
            insertAt(i, std::move(rows[i]), std::move(key));
        }
    }
}

void Rows::insertAt(int at, Json row, QString key) {
    beginInsertRows({}, at, at);
    _rows.insert(at, std::move(row));
    _keys.insert(at, std::move(key));
    _maps.insert(at, std::nullopt);
    endInsertRows();
}

void Rows::removeRange(int first, int last) {
    beginRemoveRows({}, first, last);
    _rows.remove(first, last - first + 1);
    _keys.remove(first, last - first + 1);
    _maps.remove(first, last - first + 1);
    endRemoveRows();
}

void Rows::replaceAt(int at, Json row) {
    if (_rows[at] == row)
        return;
    _rows[at] = std::move(row);
    // The cached map has to go before the signal, because delegates read the row again in response
    // to it.
    _maps[at].reset();
    const QModelIndex changed = index(at);
    emit dataChanged(changed, changed);
}

QVariantMap Rows::get(int index) const {
    if (index < 0 || index >= count())
        return {};
    // Converted on first use and kept until the row is replaced, so repeated reads by delegates
    // stay cheap.
    if (!_maps[index])
        _maps[index] = platform::toVariant(_rows[index]).toMap();
    return *_maps[index];
}

int Rows::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : count();
}

QVariant Rows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == RowRole)
        return get(index.row());
    if (role == RowIdRole) {
        // Read from the JSON directly, so asking for the id does not build the whole map.
        const Json& row = _rows[index.row()];
        if (!row.is_object() || !row.contains("id"))
            return {};
        return platform::toVariant(row["id"]);
    }
    return {};
}

QHash<int, QByteArray> Rows::roleNames() const {
    return {{RowRole, "row"}, {RowIdRole, "rowId"}};
}

} // namespace harlune::ui

#include "moc_rows.cpp"
