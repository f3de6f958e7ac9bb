/*
 * Finds columns by a linear, case-sensitive scan in which the first match wins, which suits rows
 * of few columns and keeps their order.
 */
#include "harlune_core/data/db_row.h"

namespace harlune {

void DbRow::set(const QString& name, const QVariant& value) {
    for (auto& column : _columns) {
        if (column.first == name) {
            column.second = value;
            return;
        }
    }
    // A new name goes last, while a replaced value keeps its column's place, so set never creates
    // a duplicate.
    _columns.append({name, value});
}

bool DbRow::contains(const QString& name) const {
    for (const auto& column : _columns) {
        if (column.first == name)
            return true;
    }
    return false;
}

QVariant DbRow::value(const QString& name) const {
    for (const auto& column : _columns) {
        if (column.first == name)
            return column.second;
    }
    return QVariant();
}

Json DbRow::toJson() const {
    Json object = Json::object();
    for (const auto& [name, value] : _columns)
        object[name.toStdString()] = platform::fromVariant(value);
    return object;
}

} // namespace harlune
