#include "harlune_core/services/companion/device_tokens.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/companion/access_tokens.h"
#include "harlune_core/services/companion/companion_log.h"
#include "platform/async/clock.h"

#include <sqlite3.h>

#include <atomic>

namespace harlune {

namespace {

constexpr int kDeviceTokenBytes = 32;
// last_seen is kept to this precision: a write per request would make every request of a busy device
// wait for the disk, on the one thread that also serves calls.
constexpr qint64 kSeenPrecisionMs = 30'000;
const QString kDevices = QStringLiteral("devices");
// The writes that can make a remembered device wrong. An INSERT counts too: INSERT OR REPLACE deletes a
// clashing row without firing delete triggers. last_seen and ring are left out: they change nothing here.
constexpr const char* kDeviceWrites[][2] = {
    {"added", "INSERT"}, {"removed", "DELETE"}, {"changed", "UPDATE OF id, name, token_hash"}};

std::atomic<quint64> hookCount{0};

} // namespace

DeviceTokens::DeviceTokens(Db& db)
    : _db(db)
    , _hook(QStringLiteral("harlune_device_tokens_%1").arg(++hookCount)) {
    const QByteArray function = _hook.toUtf8();
    const int code = sqlite3_create_function_v2(_db.handle(), function.constData(), 0, SQLITE_UTF8, this,
                                                &DeviceTokens::forgetAll, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        throw DbError(QStringLiteral("Could not watch the devices table: %1")
                          .arg(QString::fromUtf8(sqlite3_errstr(code))),
                      code);
    try {
        for (const auto& [suffix, event] : kDeviceWrites) {
            _db.execute(QStringLiteral("CREATE TEMP TRIGGER %1_%2 AFTER %3 ON devices BEGIN SELECT %1(); END")
                            .arg(_hook, QLatin1String(suffix), QLatin1String(event)));
        }
    } catch (const DbError&) {
        // No destructor runs for this object: nothing may be left calling it.
        unwatch();
        throw;
    }
}

DeviceTokens::~DeviceTokens() {
    unwatch();
}

void DeviceTokens::unwatch() {
    try {
        for (const auto& [suffix, event] : kDeviceWrites)
            _db.execute(
                QStringLiteral("DROP TRIGGER IF EXISTS temp.%1_%2").arg(_hook, QLatin1String(suffix)));
    } catch (const DbError& error) {
        qCWarning(lcCompanion) << "Could not stop watching the devices table:" << error.what();
    }
    // Without its triggers nothing calls the function any more; removing it drops the pointer to this.
    sqlite3_create_function_v2(_db.handle(), _hook.toUtf8().constData(), 0, SQLITE_UTF8, nullptr, nullptr,
                               nullptr, nullptr, nullptr);
}

void DeviceTokens::forgetAll(sqlite3_context* context, int, sqlite3_value**) {
    static_cast<DeviceTokens*>(sqlite3_user_data(context))->_known.clear();
}

DeviceTokens::Added DeviceTokens::add(const QString& name, const QString& platform) {
    Added added;
    added.token = newAccessToken(kDeviceTokenBytes);
    added.id = _db.insert(kDevices, {{QStringLiteral("name"), name},
                                     {QStringLiteral("platform"), platform},
                                     {QStringLiteral("token_hash"), tokenHash(added.token)},
                                     {QStringLiteral("created_at"), _db.clock().nowMs()},
                                     {QStringLiteral("ring"), 1}});
    return added;
}

std::optional<PairedDevice> DeviceTokens::find(const QString& token) {
    if (token.isEmpty())
        return std::nullopt;
    const QString hash = tokenHash(token);
    std::optional<Known> entry;
    if (const auto known = _known.constFind(hash); known != _known.cend())
        entry = *known;
    else
        entry = read(hash);
    if (!entry)
        return std::nullopt;
    const qint64 now = _db.clock().nowMs();
    if (!entry->lastSeen || now < *entry->lastSeen || now - *entry->lastSeen >= kSeenPrecisionMs) {
        _db.update(kDevices, entry->device.id, {{QStringLiteral("last_seen"), now}});
        entry->lastSeen = now;
    }
    // Inside an open transaction the row may yet be rolled back, and a rollback fires no trigger.
    if (sqlite3_get_autocommit(_db.handle()))
        _known.insert(hash, *entry);
    return entry->device;
}

std::optional<DeviceTokens::Known> DeviceTokens::read(const QString& hash) {
    const QList<DbRow> rows =
        _db.query(kDevices, DbQuery{QStringLiteral("token_hash = ?"), {hash}, QStringLiteral("id")});
    if (rows.isEmpty())
        return std::nullopt;
    const DbRow& row = rows.first();
    Known known{{row.integer(QStringLiteral("id")), row.text(QStringLiteral("name"))}, std::nullopt};
    const QVariant seen = row.value(QStringLiteral("last_seen"));
    if (!seen.isNull())
        known.lastSeen = seen.toLongLong();
    return known;
}

} // namespace harlune
