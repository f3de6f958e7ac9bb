#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_ui/state/data_api.h"

#include <functional>

namespace harlune {
class Db;
class McpSecretBox;
} // namespace harlune

namespace harlune::ui {

// The engine database of this process. Object and array values are stored as their JSON text; the
// credentials of MCP servers (when the box `secrets` gives has a key) and the passwords and tokens in a
// phone line's config are sealed by that box before they are stored.
class LocalData : public DataApi {
public:
    using SecretBox = std::function<const McpSecretBox*()>;

    explicit LocalData(Db& db, SecretBox secrets = {})
        : _db(db)
        , _secrets(std::move(secrets)) {}

    QCoro::Task<QList<Json>> all(QString table, std::optional<QString> where = std::nullopt,
                                 std::optional<QList<Json>> args = std::nullopt,
                                 std::optional<QString> orderBy = std::nullopt) override;
    QCoro::Task<qint64> count(QString table, std::optional<QString> where = std::nullopt) override;
    QCoro::Task<qint64> insert(QString table, Json values) override;
    QCoro::Task<void> update(QString table, qint64 id, Json values) override;
    QCoro::Task<void> delete_(QString table, qint64 id) override;
    QCoro::Task<std::optional<QString>> setting(QString key) override;
    QCoro::Task<void> setSetting(QString key, QString value) override;
    QCoro::Task<void> seedDefaults(QString name) override;
    QCoro::Task<void> unlinkSkills(qint64 sourceId) override;
    QString path() const override;

private:
    // `id` names the row in warnings; 0 for a new one.
    DbRow rowToStore(const QString& table, const Json& values, qint64 id) const;

    Db& _db;
    SecretBox _secrets;
};

} // namespace harlune::ui
