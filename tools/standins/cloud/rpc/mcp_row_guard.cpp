#include "tools/standins/cloud/rpc/mcp_row_guard.h"

#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_ui/state/data_api.h"
#include "platform/core/user_error.h"

#include <QList>

#include <optional>
#include <string>

namespace cloud_standin {

namespace {

// SQLite takes table and column names in any case, so the guard does too.
bool sameName(const QString& name, const char* expected) {
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// The keys of `values` that name `column`.
QList<std::string> keysOf(const Json& values, const char* column) {
    QList<std::string> keys;
    for (const auto& [key, value] : values.items()) {
        if (sameName(platform::toQString(key), column))
            keys.append(key);
    }
    return keys;
}

bool isLocalCommand(const Json& kind) {
    return kind.is_string() && kind.get_ref<const std::string&>() == "stdio";
}

[[noreturn]] void refuseLocalCommand(const char* done) {
    throw platform::UserError(
        QStringLiteral("Local commands can only be %1 on the computer that runs the assistant.")
            .arg(QLatin1String(done)));
}

void refuseNewLocalCommand(const Json& values) {
    for (const std::string& key : keysOf(values, "kind")) {
        if (isLocalCommand(values.at(key)))
            refuseLocalCommand("added");
    }
}

// The credentials object a value stands for; none for an empty one, and the value itself when it is no
// object (the data service refuses it). A sealed value is refused: the link never reads one, so it could
// only be another server's.
std::optional<Json> credentialsOf(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        return value;
    const QString text = platform::toQString(value.get_ref<const std::string&>());
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (harlune::McpSecretBox::isSealed(text))
        throw platform::UserError(QStringLiteral("The sign-in details must be a JSON object."));
    return platform::parseJson(text).value_or(value);
}

void refuseSealedCredentials(const Json& values) {
    for (const std::string& key : keysOf(values, "secret"))
        credentialsOf(values.at(key));
}

bool isBlank(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get_ref<const std::string&>()).trimmed().isEmpty();
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

// Whether an edit's credentials hold anything typed anew: the fields a remote dialog leaves empty, and the
// header name it fills in by itself, do not count.
bool bringsCredentials(const std::optional<Json>& credentials) {
    if (!credentials)
        return false;
    if (!credentials->is_object())
        return true;
    for (const auto& [key, value] : credentials->items()) {
        if (key != "header" && !isBlank(value))
            return true;
    }
    return false;
}

bool changes(const Json& values, const char* column, const Json& stored) {
    for (const std::string& key : keysOf(values, column)) {
        if (values.at(key) != stored.value(column, Json()))
            return true;
    }
    return false;
}

} // namespace

void McpRowGuard::checkInsert(const QString& table, const Json& values) {
    if (!sameName(table, "mcp_servers") || !values.is_object())
        return;
    refuseNewLocalCommand(values);
    refuseSealedCredentials(values);
}

QCoro::Task<Json> McpRowGuard::checkUpdate(harlune::ui::DataApi& db, QString table, qint64 id, Json values) {
    if (!sameName(table, "mcp_servers") || !values.is_object())
        co_return values;
    refuseSealedCredentials(values);
    auto reading = db.all(QStringLiteral("mcp_servers"), QStringLiteral("id = ?"), QList<Json>{Json(id)});
    const QList<Json> rows = co_await std::move(reading);
    if (rows.isEmpty()) {
        refuseNewLocalCommand(values);
        co_return values;
    }
    const Json& stored = rows.first();
    const QList<std::string> secrets = keysOf(values, "secret");
    if (isLocalCommand(stored.value("kind", Json()))) {
        if (changes(values, "kind", stored) || changes(values, "target", stored) || !secrets.isEmpty())
            refuseLocalCommand("changed");
        co_return values;
    }
    refuseNewLocalCommand(values);
    if (changes(values, "target", stored))
        co_return values;
    bool brings = false;
    for (const std::string& key : secrets)
        brings = brings || bringsCredentials(credentialsOf(values.at(key)));
    if (!brings) {
        for (const std::string& key : secrets)
            values.erase(key);
    }
    co_return values;
}

} // namespace cloud_standin
