#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace harlune::ui {

// Rows, counts, settings and first-run data of the engine database, wherever the engine runs. Tables,
// conditions and orders are written by the calling page's own code, never by a person; the values a
// condition compares with travel separately in `args`, one per "?".
class DataApi {
public:
    virtual ~DataApi() = default;

    // Rows as objects of column to value; newest first unless `orderBy` says otherwise.
    [[nodiscard]] virtual QCoro::Task<QList<Json>> all(QString table,
                                                       std::optional<QString> where = std::nullopt,
                                                       std::optional<QList<Json>> args = std::nullopt,
                                                       std::optional<QString> orderBy = std::nullopt) = 0;
    [[nodiscard]] virtual QCoro::Task<qint64> count(QString table,
                                                    std::optional<QString> where = std::nullopt) = 0;
    // `values` is an object of column to value; gives the new row's id.
    [[nodiscard]] virtual QCoro::Task<qint64> insert(QString table, Json values) = 0;
    [[nodiscard]] virtual QCoro::Task<void> update(QString table, qint64 id, Json values) = 0;
    // "delete" is a C++ keyword, hence the trailing underscore.
    [[nodiscard]] virtual QCoro::Task<void> delete_(QString table, qint64 id) = 0;
    // None when the setting is not there (never an empty text for a missing one).
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> setting(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<void> setSetting(QString key, QString value) = 0;
    // First-run data for the owner of that name; once only.
    [[nodiscard]] virtual QCoro::Task<void> seedDefaults(QString name) = 0;
    // Skills that kept their documents in the knowledge source lose the link; the skills stay.
    [[nodiscard]] virtual QCoro::Task<void> unlinkSkills(qint64 sourceId) = 0;
    // The engine database's file; empty while unknown.
    virtual QString path() const = 0;
};

} // namespace harlune::ui
