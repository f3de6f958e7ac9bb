/*
 * Moves a phone line's passwords and tokens between plain config keys and one sealed entry,
 * encoded by the McpSecretBox. open turns a stored config into one with plain values for use, and
 * seal does the reverse before storing. sealPlainLines runs both over the lines table to convert
 * rows that still hold plain secrets. The keys concerned come from secretKeys, and only the top
 * level of a config is searched for them.
 */
#include "harlune_core/services/sip_gateway/line_secrets.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "harlune_core/services/settings/line_config.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLineSecrets, "harlune.sip_gateway.secrets")

namespace harlune {

namespace {

// Null and the empty string count as no secret; a value of another type, such as a number, does
// count.
bool isSecretValue(const Json& value) {
    return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

} // namespace

const QStringList& LineSecrets::secretKeys() {
    static const QStringList keys = {QStringLiteral("password"), QStringLiteral("sipPass"),
                                     QStringLiteral("token"), QStringLiteral("apiKey")};
    return keys;
}

// A null box is replaced by one with an empty key, so the other methods can use _box without a
// check.
LineSecrets::LineSecrets(std::shared_ptr<const McpSecretBox> box)
    : _box(box ? std::move(box) : std::make_shared<const McpSecretBox>(QByteArray())) {}

bool LineSecrets::holdsPlainSecret(const Json& config) {
    if (!config.is_object())
        return false;
    for (const QString& key : secretKeys()) {
        const auto found = config.find(platform::toStdString(key));
        if (found != config.end() && isSecretValue(*found))
            return true;
    }
    return false;
}

// The line's id is used just for the log message.
Json LineSecrets::open(Json stored, qint64 lineId) const {
    if (!stored.is_object())
        return Json::object();
    const auto sealed = stored.find(kSealedKey);
    if (sealed == stored.end())
        return stored;
    // Stays empty when decoding fails or the entry is not a string; the line's other settings are
    // still returned, without the sealed secrets.
    Json secrets = Json::object();
    try {
        if (sealed->is_string())
            secrets = _box->decode(QVariant(platform::stringOf(*sealed)));
    } catch (const McpSecretError&) {
        qCWarning(lcLineSecrets) << "The stored passwords of phone line" << lineId
                                 << "cannot be read on this computer";
    }
    // Removed whether or not decoding worked, so the result holds no sealed entry.
    stored.erase(kSealedKey);
    for (const QString& key : secretKeys()) {
        const std::string name = platform::toStdString(key);
        const auto found = secrets.find(name);
        if (found == secrets.end())
            continue;
        const auto plain = stored.find(name);
        // A plain value wins over the sealed one: a stored token "new" beside a sealed "old" gives
        // "new". The sealed value fills in only where the plain one is absent, null or empty.
        if (plain == stored.end() || !isSecretValue(*plain))
            stored[name] = *found;
    }
    return stored;
}

Json LineSecrets::seal(Json config) const {
    if (!config.is_object())
        return Json::object();
    Json secrets = Json::object();
    // Unlike in open, a decoding error is passed on here, so a config whose sealed part cannot be
    // read is not returned without it.
    if (const auto sealed = config.find(kSealedKey); sealed != config.end()) {
        // A config that was not opened first keeps what was sealed in it.
        if (sealed->is_string())
            secrets = _box->decode(QVariant(platform::stringOf(*sealed)));
        config.erase(kSealedKey);
    }
    for (const QString& key : secretKeys()) {
        const std::string name = platform::toStdString(key);
        const auto found = config.find(name);
        if (found == config.end())
            continue;
        // A plain secret replaces the sealed one of the same name. An empty one is dropped from
        // the config and leaves a value decoded above in place.
        if (isSecretValue(*found))
            secrets[name] = *found;
        config.erase(name);
    }
    // With no secrets the config gets no sealed entry at all.
    if (!secrets.empty())
        config[kSealedKey] = platform::toStdString(_box->encode(secrets));
    return config;
}

Json LineSecrets::configOf(const DbRow& row) const {
    return open(lineConfig(row), row.integer(QStringLiteral("id")));
}

int LineSecrets::sealPlainLines(Db& db) const {
    // Without a key the rows stay as they are stored.
    if (!_box->hasKey())
        return 0;
    int sealed = 0;
    for (const DbRow& row : db.query(QStringLiteral("lines"), DbQuery{})) {
        const Json stored = lineConfig(row);
        // Rows without plain secrets are not written, so a second run over converted rows changes
        // nothing and returns 0.
        if (!holdsPlainSecret(stored))
            continue;
        const qint64 id = row.integer(QStringLiteral("id"));
        db.update(QStringLiteral("lines"), id,
                  DbRow{{QStringLiteral("config"), platform::dumpJsonQ(seal(open(stored, id)))}});
        ++sealed;
    }
    return sealed;
}

} // namespace harlune
