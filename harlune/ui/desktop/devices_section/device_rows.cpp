/*
 * Turns records of the devices table into display rows and feeds them to the list model.
 * deviceRows() makes one DeviceRow per record, taking the icon from deviceIcon() and the status
 * line from deviceSubtitle(). DeviceRows::apply() then keeps those rows for find() and passes
 * LiveList a keyed map of each, made by itemOf().
 */
#include "harlune/ui/desktop/devices_section/device_rows.h"

#include "harlune_ui/ui/pages/calls/when_text.h"
#include "harlune_ui/ui/shared/shown_text.h"

#include <QVariant>

namespace harlune::desk {

// The match is exact and case-sensitive: "ios" gives "smartphone", while "iOS" or an empty
// platform gives "computer".
QString deviceIcon(const QString& platform) {
    return platform == u"ios" || platform == u"android" ? QStringLiteral("smartphone")
                                                        : QStringLiteral("computer");
}

// A live link wins over any stored time, so a connected device with no last_seen still reads
// "Connected now".
QString deviceSubtitle(bool connected, std::optional<qint64> lastSeenMs, const QDateTime& now) {
    if (connected)
        return QStringLiteral("Connected now");
    if (!lastSeenMs)
        return QStringLiteral("Paired · not connected yet");
    return QStringLiteral("Last seen ") + ui::whenText(*lastSeenMs, now);
}

QList<DeviceRow> deviceRows(const QList<DbRow>& rows, const std::function<bool(qint64)>& connected,
                            const QDateTime& now) {
    QList<DeviceRow> made;
    made.reserve(rows.size());
    for (const DbRow& row : rows) {
        DeviceRow device;
        device.id = row.integer(QStringLiteral("id"));
        device.name = row.text(QStringLiteral("name"));
        device.title = ui::shownText(device.name);
        device.icon = deviceIcon(row.text(QStringLiteral("platform")));
        // An empty std::function would throw when called, so it is tested first and counts as no
        // device connected.
        device.connected = connected && connected(device.id);
        // Null has to be told apart here, as toLongLong() would turn it into 0, a real time in
        // 1970.
        const QVariant seen = row.value(QStringLiteral("last_seen"));
        device.subtitle = deviceSubtitle(
            device.connected, seen.isNull() ? std::nullopt : std::optional<qint64>(seen.toLongLong()), now);
        device.ring = row.integer(QStringLiteral("ring")) == 1;
        made.append(device);
    }
    return made;
}

// The full name is left out; callers that need it read it through find().
QVariantMap DeviceRows::itemOf(const DeviceRow& row) {
    return {
        {QStringLiteral("id"), row.id},
        {QStringLiteral("title"), row.title},
        {QStringLiteral("subtitle"), row.subtitle},
        {QStringLiteral("icon"), row.icon},
        {QStringLiteral("connected"), row.connected},
        {QStringLiteral("ring"), row.ring},
    };
}

void DeviceRows::apply(const QList<DeviceRow>& rows) {
    // Stored before the model changes, so a handler of the model's signals that calls find() meets
    // the new rows.
    _rows = rows;
    QList<Entry> entries;
    entries.reserve(rows.size());
    for (const DeviceRow& row : rows)
        entries.append({QString::number(row.id), itemOf(row)});
    ui::LiveList::apply(entries);
}

// The pointer leads into _rows, so it must not be kept past the next apply().
const DeviceRow* DeviceRows::find(qint64 id) const {
    for (const DeviceRow& row : _rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

} // namespace harlune::desk

#include "moc_device_rows.cpp"
