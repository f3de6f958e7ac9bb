#pragma once

#include <QAbstractListModel>
#include <QSet>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace harlune::ui {

/**
 * @brief A list model whose rows carry keys, so that a view keeps the delegates of rows that stay: a new list
 * of rows replaces the old one by leaving the unchanged start and end alone and, in the span between them,
 * removing the rows whose keys are gone, moving the rows that stay and inserting the new ones. Rows that
 * stayed but changed are reported one by one. Keys are meant to be unique in a list; a repeated key gets a
 * row of its own.
 */
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    /**
     * @brief Turns `rows` into `next`. `keyOf(row)` gives a hashable key; `changed(old, now)` tells whether
     * a row kept under the same key shows something else now.
     */
    template <typename Row, typename KeyOf, typename Changed>
    void syncRows(std::vector<Row>& rows, std::vector<Row> next, KeyOf keyOf, Changed changed) {
        using Key = std::decay_t<std::invoke_result_t<KeyOf&, const Row&>>;
        const auto at = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
        const auto row = [](std::size_t i) { return static_cast<int>(i); };
        const std::size_t oldSize = rows.size();
        const std::size_t newSize = next.size();
        std::size_t prefix = 0;
        while (prefix < oldSize && prefix < newSize && keyOf(rows[prefix]) == keyOf(next[prefix]))
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < oldSize - prefix && suffix < newSize - prefix &&
               keyOf(rows[oldSize - 1 - suffix]) == keyOf(next[newSize - 1 - suffix]))
            ++suffix;
        std::vector<int> touched;
        for (std::size_t i = 0; i < prefix; ++i)
            if (changed(rows[i], next[i]))
                touched.push_back(row(i));
        for (std::size_t j = 0; j < suffix; ++j)
            if (changed(rows[oldSize - 1 - j], next[newSize - 1 - j]))
                touched.push_back(row(newSize - 1 - j));

        // The middle: first the rows that are gone, a run at a time.
        const std::size_t newEnd = newSize - suffix;
        QSet<Key> wanted;
        for (std::size_t i = prefix; i < newEnd; ++i)
            wanted.insert(keyOf(next[i]));
        std::size_t end = oldSize - suffix;
        for (std::size_t i = prefix; i < end;) {
            if (wanted.contains(keyOf(rows[i]))) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < end && !wanted.contains(keyOf(rows[j])))
                ++j;
            beginRemoveRows(QModelIndex(), row(i), row(j - 1));
            rows.erase(rows.begin() + at(i), rows.begin() + at(j));
            endRemoveRows();
            end -= j - i;
        }
        // Then, in the new order, a row in place stays, one found further on moves up, new ones are inserted.
        QSet<Key> present;
        for (std::size_t i = prefix; i < end; ++i)
            present.insert(keyOf(rows[i]));
        for (std::size_t i = prefix; i < newEnd;) {
            const Key key = keyOf(next[i]);
            if (i < end && keyOf(rows[i]) == key) {
                if (changed(rows[i], next[i]))
                    touched.push_back(row(i));
                ++i;
                continue;
            }
            std::size_t from = i + 1;
            while (present.contains(key) && from < end && !(keyOf(rows[from]) == key))
                ++from;
            if (present.contains(key) && from < end) {
                beginMoveRows(QModelIndex(), row(from), row(from), QModelIndex(), row(i));
                Row moved = std::move(rows[from]);
                rows.erase(rows.begin() + at(from));
                rows.insert(rows.begin() + at(i), std::move(moved));
                endMoveRows();
                if (changed(rows[i], next[i]))
                    touched.push_back(row(i));
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (j < newEnd && !present.contains(keyOf(next[j])))
                ++j;
            beginInsertRows(QModelIndex(), row(i), row(j - 1));
            rows.insert(rows.begin() + at(i), next.begin() + at(i), next.begin() + at(j));
            endInsertRows();
            end += j - i;
            i = j;
        }
        // Left over only when a key was repeated in the old list.
        if (end > newEnd) {
            beginRemoveRows(QModelIndex(), row(newEnd), row(end - 1));
            rows.erase(rows.begin() + at(newEnd), rows.begin() + at(end));
            endRemoveRows();
        }
        rows = std::move(next);
        for (int changedRow : touched)
            Q_EMIT dataChanged(index(changedRow), index(changedRow));
    }
};

} // namespace harlune::ui
