/*
 * Declares the data interface of the user interface as calls over a remote link, with no rows kept
 * locally.
 */
#pragma once

#include "harlune_ui/state/data_api.h"

namespace brenvik {

class RemoteLink;

// The engine database over the link ("db.").
class RemoteData : public harlune::ui::DataApi {
public:
    explicit RemoteData(RemoteLink& link)
        : _link(link) {}

    // Default arguments follow the static type of the object, so these apply to calls through
    // RemoteData; calls through DataApi use the defaults declared there.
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
    // The state's "dbPath".
    QString path() const override;

private:
    // Borrowed, so the link has to live longer than this object and its running calls.
    RemoteLink& _link;
};

} // namespace brenvik
