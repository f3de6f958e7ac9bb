/*
 * Forwards database operations to the engine as "db." calls, with the table, id and values as
 * positional arguments and the query options as named ones. Answers pass through the shared
 * readers, which check their type before a caller sees them. The path is the exception: it comes
 * from the link's state and needs no call.
 */
#include "brenvik_remote_ui/services/remote_data.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"

namespace brenvik {

QCoro::Task<QList<Json>> RemoteData::all(QString table, std::optional<QString> where,
                                         std::optional<QList<Json>> args, std::optional<QString> orderBy) {
    // Options that were not given are left out rather than sent as null, so a plain all("t") sends
    // an empty object.
    Json named = Json::object();
    if (orderBy)
        named["orderBy"] = platform::toStdString(*orderBy);
    if (where)
        named["where"] = platform::toStdString(*where);
    // A given but empty list is still sent, as "args": [], which differs from no list at all.
    if (args) {
        Json values = Json::array();
        for (const Json& value : *args)
            values.push_back(value);
        named["args"] = std::move(values);
    }
    const Json positional = Json::array({platform::toStdString(table)});
    auto task = _link.call(QStringLiteral("db.all"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answers::objects(answer);
}

QCoro::Task<qint64> RemoteData::count(QString table, std::optional<QString> where) {
    Json named = Json::object();
    if (where)
        named["where"] = platform::toStdString(*where);
    const Json positional = Json::array({platform::toStdString(table)});
    auto task = _link.call(QStringLiteral("db.count"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answers::integer(answer);
}

QCoro::Task<qint64> RemoteData::insert(QString table, Json values) {
    // The row stays one nested element, giving [table, {column: value}]; its columns are not
    // spread over the argument list.
    const Json positional = Json::array({platform::toStdString(table), values});
    auto task = _link.call(QStringLiteral("db.insert"), positional);
    const Json answer = co_await std::move(task);
    co_return answers::integer(answer);
}

QCoro::Task<void> RemoteData::update(QString table, qint64 id, Json values) {
    const Json positional = Json::array({platform::toStdString(table), id, values});
    auto task = _link.call(QStringLiteral("db.update"), positional);
    // There is no result to read, but awaiting still matters: the caller learns of a failed call
    // through the exception.
    co_await std::move(task);
}

QCoro::Task<void> RemoteData::delete_(QString table, qint64 id) {
    const Json positional = Json::array({platform::toStdString(table), id});
    auto task = _link.call(QStringLiteral("db.delete"), positional);
    co_await std::move(task);
}

QCoro::Task<std::optional<QString>> RemoteData::setting(QString key) {
    const Json positional = Json::array({platform::toStdString(key)});
    auto task = _link.call(QStringLiteral("db.setting"), positional);
    const Json answer = co_await std::move(task);
    // A null answer becomes nullopt, so a caller can tell it from a setting that holds an empty
    // text.
    co_return answers::textOrNull(answer);
}

QCoro::Task<void> RemoteData::setSetting(QString key, QString value) {
    const Json positional = Json::array({platform::toStdString(key), platform::toStdString(value)});
    auto task = _link.call(QStringLiteral("db.setSetting"), positional);
    co_await std::move(task);
}

QCoro::Task<void> RemoteData::seedDefaults(QString name) {
    const Json positional = Json::array({platform::toStdString(name)});
    auto task = _link.call(QStringLiteral("db.seedDefaults"), positional);
    co_await std::move(task);
}

QCoro::Task<void> RemoteData::unlinkSkills(qint64 sourceId) {
    const Json positional = Json::array({sourceId});
    auto task = _link.call(QStringLiteral("db.unlinkSkills"), positional);
    co_await std::move(task);
}

QString RemoteData::path() const {
    // Read at the time of the call, so the result follows the link's current state.
    return platform::stringOf(_link.stateValue(QStringLiteral("dbPath")));
}

} // namespace brenvik
