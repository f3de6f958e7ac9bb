#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace harlune::desk {

// One paired device as its row shows it.
struct DeviceRow {
    qint64 id = 0;
    // As stored; the title is this name cut for display.
    QString name{};
    QString title{};
    QString subtitle{};
    // A kit icon name: "smartphone" or "computer".
    QString icon{};
    bool connected = false;
    bool ring = false;

    bool operator==(const DeviceRow&) const = default;
};

// A phone for the platforms phones report; every other platform (a desktop companion's "macos", "linux")
// is a computer.
QString deviceIcon(const QString& platform);
// Whether the device is there now, has never reached this computer, or when it last did.
QString deviceSubtitle(bool connected, std::optional<qint64> lastSeenMs, const QDateTime& now);
// The rows of the devices table in their order, `connected` telling which devices have a live link.
QList<DeviceRow> deviceRows(const QList<DbRow>& rows, const std::function<bool(qint64)>& connected,
                            const QDateTime& now);

// The device list: one "item" per device, told apart by id, so a device that connects, leaves or has its
// ring switched re-draws its own row only.
class DeviceRows : public ui::LiveList {
    Q_OBJECT
public:
    using ui::LiveList::LiveList;

    void apply(const QList<DeviceRow>& rows);
    const QList<DeviceRow>& rows() const { return _rows; }
    // Null when no row has the id.
    const DeviceRow* find(qint64 id) const;

    // What a row's view reads: "id", "title", "subtitle", "icon", "connected", "ring".
    static QVariantMap itemOf(const DeviceRow& row);

private:
    QList<DeviceRow> _rows;
};

} // namespace harlune::desk
