/*
 * Issues device tokens and later recognises the device that presents one, by hashing the token and
 * looking the hash up in the devices table. add() and find() must hash in the same way, or devices
 * already stored would no longer be found.
 */
#include "harlune_engine/local_api/device_tokens.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/local_api/access_tokens.h"
#include "platform/async/clock.h"

namespace harlune {

namespace {

constexpr int kDeviceTokenBytes = 32;
// last_seen is kept to this precision: a write per request would make every request of a busy device
// wait for the disk, on the one thread that also serves calls.
constexpr qint64 kSeenPrecisionMs = 30'000;
const QString kDevices = QStringLiteral("devices");

} // namespace

DeviceTokens::DeviceTokens(Db& db)
    : _db(db) {}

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
    // Sorted by id, so the lowest id wins should several rows match.
    const QList<DbRow> rows = _db.query(
        kDevices, DbQuery{QStringLiteral("token_hash = ?"), {tokenHash(token)}, QStringLiteral("id")});
    if (rows.isEmpty())
        return std::nullopt;
    const DbRow& row = rows.first();
    PairedDevice device{row.integer(QStringLiteral("id")), row.text(QStringLiteral("name"))};
    const qint64 now = _db.clock().nowMs();
    const QVariant seen = row.value(QStringLiteral("last_seen"));
    // Written if never set, if the clock now stands before it, or after 30 seconds: 29,999 ms is
    // too early, 30,000 ms is enough. Without the second test, a clock set back would freeze
    // last_seen until time caught up.
    if (seen.isNull() || now < seen.toLongLong() || now - seen.toLongLong() >= kSeenPrecisionMs)
        _db.update(kDevices, device.id, {{QStringLiteral("last_seen"), now}});
    return device;
}

} // namespace harlune
