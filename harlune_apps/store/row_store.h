#pragma once

#include "harlune_apps/store/row_filter.h"
#include "harlune_core/data/db_row.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace harlune {

struct RowQuery {
    std::optional<QString> table{};
    std::optional<qint64> id{};
    RowFilter filter{};
    std::optional<RowOrder> order{};
    std::optional<qint64> limit{};
};

struct RowUpdate {
    std::optional<QString> table{};
    std::optional<qint64> updatedAt{}; // unchanged when absent
};

namespace detail {

template <typename>
struct TaskResult;
template <typename T>
struct TaskResult<QCoro::Task<T>> {
    using type = T;
};

} // namespace detail

// The records of every app: rows of app_rows, each {id, app_id, tbl, data (one JSON object as text),
// created_at, updated_at} with times in ms. Every operation names the app, so no call reaches another
// app's records.
class RowStore {
public:
    using TransactionAction = std::function<QCoro::Task<void>(RowStore&)>;

    virtual ~RowStore() = default;

    // The new record's id.
    virtual QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                                    qint64 updatedAt) = 0;
    // Rows with the six columns in table order.
    virtual QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query = {}) = 0;
    virtual QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter = {}) = 0;
    // The highest whole number from 1 to 2^63 - 2 that the matching rows store under a top-level key (a plain
    // field name, as for setField), or none: daily numbers are found without reading every row of the day.
    virtual QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                             RowFilter filter, QString key) = 0;
    // Replaces the data of record `id` of the app; the number of rows changed.
    virtual QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options = {}) = 0;
    // Sets one top-level field of a record's data to a JSON value (null stores JSON null). `key` is a plain
    // field name (letters, digits, "_", "-"); anything else is refused with RowStoreError.
    virtual QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                                       qint64 updatedAt) = 0;
    // Deletes the app's records, of one table and one id when given; the number deleted.
    virtual QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table = {},
                                       std::optional<qint64> id = {}) = 0;

    // The type-erased form of transaction(): kept apart because a virtual function cannot be a template.
    virtual QCoro::Task<void> runTransaction(TransactionAction action) = 0;

    // Runs `action` (RowStore& -> QCoro::Task<T>) inside one transaction, handing it the store bound to the
    // transaction: committed when it completes, rolled back when it throws; the result or the error passes
    // through. All record work of the action goes through the store it gets.
    template <typename Action>
    auto transaction(Action action)
        -> QCoro::Task<typename detail::TaskResult<std::invoke_result_t<Action&, RowStore&>>::type> {
        using T = typename detail::TaskResult<std::invoke_result_t<Action&, RowStore&>>::type;
        if constexpr (std::is_void_v<T>) {
            // Named first: g++ 12 may destroy a temporary made inside a co_await twice.
            TransactionAction erased(std::move(action));
            co_await runTransaction(std::move(erased));
        } else {
            std::optional<T> result;
            TransactionAction erased = [&result, action = std::move(action)](RowStore& store) mutable {
                return keepResult<T>(action(store), &result);
            };
            co_await runTransaction(std::move(erased));
            co_return std::move(*result);
        }
    }

private:
    template <typename T>
    static QCoro::Task<void> keepResult(QCoro::Task<T> task, std::optional<T>* result) {
        result->emplace(co_await std::move(task));
    }
};

} // namespace harlune
