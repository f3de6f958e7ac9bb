#include "harlune_ui/state/local_data.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "platform/core/user_error.h"

namespace harlune::ui {

namespace {

// Db binds scalars; structured values go into their text columns as JSON.
QVariant localDataValue(const Json& value) {
    if (value.is_object() || value.is_array())
        return platform::dumpJsonQ(value);
    return platform::toVariant(value);
}

DbRow localDataRow(const Json& values) {
    if (!values.is_object())
        throw platform::UserError(QStringLiteral("The values must be an object of column to value."));
    DbRow row;
    for (const auto& [column, value] : values.items())
        row.set(platform::toQString(column), localDataValue(value));
    return row;
}

bool sameName(const QString& name, const char* expected) {
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

QVariant storedMcpSecret(const QVariant& secret, const McpSecretBox* box) {
    if (!box || !box->hasKey() || secret.isNull() || secret.toString().trimmed().isEmpty() ||
        McpSecretBox::isSealed(secret.toString()))
        return secret;
    // Only a JSON object is a credentials value; anything else is refused rather than stored readable.
    const std::optional<Json> plain = platform::parseJson(secret.toString());
    if (!plain || !plain->is_object())
        throw platform::UserError(QStringLiteral("The sign-in details must be a JSON object."));
    return box->encode(*plain);
}

// A line's passwords and tokens are sealed before the row is written, whichever page or link wrote it;
// without a key to seal them the write is refused rather than kept readable.
QVariant storedLineConfig(const QVariant& config, const McpSecretBox* box, qint64 id) {
    if (config.isNull())
        return config;
    const std::optional<Json> parsed = platform::parseJson(config.toString());
    if (!parsed || !LineSecrets::holdsPlainSecret(*parsed))
        return config;
    // Borrowed for this one write: the engine owns the box.
    const LineSecrets secrets(
        std::shared_ptr<const McpSecretBox>(std::shared_ptr<const McpSecretBox>(), box));
    return platform::dumpJsonQ(secrets.seal(secrets.open(*parsed, id)));
}

} // namespace

DbRow LocalData::rowToStore(const QString& table, const Json& values, qint64 id) const {
    const DbRow given = localDataRow(values);
    const McpSecretBox* box = _secrets ? _secrets() : nullptr;
    // SQLite matches table and column names in any case, so the checks do too.
    const bool servers = sameName(table, "mcp_servers");
    const bool lines = sameName(table, "lines");
    DbRow row;
    for (const auto& [column, value] : given.columns()) {
        if (servers && sameName(column, "secret"))
            row.set(column, storedMcpSecret(value, box));
        else if (lines && sameName(column, "config"))
            row.set(column, storedLineConfig(value, box, id));
        else
            row.set(column, value);
    }
    return row;
}

QCoro::Task<QList<Json>> LocalData::all(QString table, std::optional<QString> where,
                                        std::optional<QList<Json>> args, std::optional<QString> orderBy) {
    DbQuery query;
    if (where)
        query.where = *where;
    if (args) {
        for (const Json& value : *args)
            query.args.append(localDataValue(value));
    }
    if (orderBy)
        query.orderBy = *orderBy;
    QList<Json> rows;
    for (const DbRow& row : _db.query(table, query))
        rows.append(row.toJson());
    co_return rows;
}

QCoro::Task<qint64> LocalData::count(QString table, std::optional<QString> where) {
    DbFilter filter;
    if (where)
        filter.where = *where;
    co_return _db.count(table, filter);
}

QCoro::Task<qint64> LocalData::insert(QString table, Json values) {
    co_return _db.insert(table, rowToStore(table, values, 0));
}

QCoro::Task<void> LocalData::update(QString table, qint64 id, Json values) {
    _db.update(table, id, rowToStore(table, values, id));
    co_return;
}

QCoro::Task<void> LocalData::delete_(QString table, qint64 id) {
    _db.deleteById(table, id);
    co_return;
}

QCoro::Task<std::optional<QString>> LocalData::setting(QString key) {
    co_return _db.getSetting(key);
}

QCoro::Task<void> LocalData::setSetting(QString key, QString value) {
    _db.setSetting(key, value);
    co_return;
}

QCoro::Task<void> LocalData::seedDefaults(QString name) {
    _db.seed(name);
    co_return;
}

QCoro::Task<void> LocalData::unlinkSkills(qint64 sourceId) {
    _db.unlinkSkills(sourceId);
    co_return;
}

QString LocalData::path() const {
    return _db.path();
}

} // namespace harlune::ui
