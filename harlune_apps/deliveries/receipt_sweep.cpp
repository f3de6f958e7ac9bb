/*
 * Deletes receipt photos that are too old or that no order names, then corrects the orders whose
 * photos are gone. The sweep first reads the orders holding a "_receipt" and gathers their photo
 * names, then goes through the folder, and last compares the orders with what is left on disk. The
 * folder pass has to come before the pruning, because pruning goes by which files exist, so a
 * photo deleted here is counted as expired in the same call.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace harlune {

namespace {

using platform::fields::member;
using platform::fields::textForm;

// An order that names receipt photos, as stored.
struct SweptOrder {
    QString table;
    qint64 id = 0;
    Json data;
};

// Keeps what follows the last slash, so "receipts/a.jpg" becomes "a.jpg", the form that can be
// compared with QFileInfo::fileName().
QString sweptName(const Json& entry) {
    return textForm(entry).section(u'/', -1);
}

bool sweptFileExists(const QDir& folder, const QString& name) {
    return !name.isEmpty() && QFileInfo(folder.filePath(name)).isFile();
}

// The "_receipt" with the photos whose files are gone taken out and counted in "expired"; none when
// every photo is still there.
std::optional<Json> prunedReceipt(const Json& data, const QDir& folder) {
    const Json& receipt = member(data, "_receipt");
    const Json photos = receiptPhotosOf(data);
    Json kept = Json::array();
    for (const Json& entry : photos)
        if (sweptFileExists(folder, sweptName(entry)))
            kept.push_back(entry);
    // The kept photos are a subset, so equal sizes mean nothing was dropped. An order without
    // photos ends here too, as 0 == 0.
    if (kept.size() == photos.size())
        return std::nullopt;
    Json pruned = receipt.is_object() ? receipt : Json::object();
    // The count adds up over sweeps: with 2 expired before, 3 photos listed and 1 still there, the
    // new value is 2 + (3 - 1) = 4.
    const qint64 before = wholeNumberOf(member(receipt, "expired")).value_or(0);
    pruned["expired"] = before + qint64(photos.size() - kept.size());
    pruned["photos"] = std::move(kept);
    return pruned;
}

} // namespace

QCoro::Task<int> Deliveries::sweepReceipts() {
    const std::optional<QString> path = receiptsDir();
    // Without the folder the orders are left alone as well; compared with a missing folder, every
    // photo would count as expired.
    if (!path || !QFileInfo(*path).isDir())
        co_return 0;
    const QDir folder(*path);
    const qint64 now = _data.clock().nowMs();

    // The orders that name photos, deleted ones too. Without a delivery shape the orders table cannot be
    // told, so every table of the site is searched: a photo an order still names is never taken for a
    // stray.
    const std::optional<DeliveryShape> shape = currentShape();
    // The backslash makes the underscore literal, since LIKE otherwise lets it match any
    // character. This is just a text search, so the rows are still parsed and checked below.
    RowQuery query{.table = shape ? std::optional<QString>(shape->tableId()) : std::nullopt,
                   .filter = RowMatch{.value = RowValue{.column = RowColumn::data},
                                      .comparison = RowComparison::like,
                                      .operand = QStringLiteral("%\"\\_receipt\"%"),
                                      .escaped = true},
                   .order = RowOrder::id};
    const QList<DbRow> rows = co_await _data.rowStore().query(_data.appId(), std::move(query));
    std::vector<SweptOrder> orders;
    QSet<QString> named;
    for (const DbRow& row : rows) {
        std::optional<Json> data = platform::parseJson(row.text(QStringLiteral("data")));
        if (!data || !data->is_object())
            continue;
        for (const Json& entry : receiptPhotosOf(*data))
            named.insert(sweptName(entry));
        orders.push_back(SweptOrder{.table = row.text(QStringLiteral("tbl")),
                                    .id = row.integer(QStringLiteral("id")),
                                    .data = std::move(*data)});
    }

    constexpr qint64 hour = 3600LL * 1000;
    constexpr qint64 month = 30LL * 24 * hour;
    int deleted = 0;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!file.isFile())
            continue;
        const QDateTime modified = file.lastModified();
        if (!modified.isValid())
            continue;
        const qint64 age = now - modified.toMSecsSinceEpoch();
        const bool old = age > month;
        // A named photo goes after 30 days, an unnamed one after an hour: at two hours old the
        // first stays and the second goes. The hour protects a photo saved after the orders were
        // read, whose name is not in the set.
        if (!old && (named.contains(file.fileName()) || age <= hour))
            continue;
        if (QFile::remove(file.filePath()))
            ++deleted;
        else
            qCWarning(lcDeliveries) << "a receipt photo could not be deleted:" << file.filePath();
    }

    for (const SweptOrder& order : orders) {
        // This look at the earlier read takes no lock, so orders with nothing to prune cost no
        // write.
        if (!prunedReceipt(order.data, folder))
            continue;
        if (!_data.spec().table(platform::toStdString(order.table))) {
            qCWarning(lcDeliveries) << "receipt photos of" << order.table << order.id
                                    << "are gone, but its table is no longer in the layout";
            continue;
        }
        // Read again and written in one step of the app's lock, so photos added meanwhile stay listed.
        const QString table = order.table;
        const qint64 id = order.id;
        auto prune = [this, table, id, folder](const LockHold& hold) -> QCoro::Task<void> {
            auto write = [table, id, folder, hold](AppData& tx) -> QCoro::Task<void> {
                RowQuery again{.table = table, .id = id, .limit = 1};
                const QList<DbRow> found = co_await tx.rowStore().query(tx.appId(), std::move(again));
                // The order may have been deleted since the first read.
                if (found.isEmpty())
                    co_return;
                const Json data =
                    platform::parseJson(found.first().text(QStringLiteral("data"))).value_or(Json::object());
                std::optional<Json> receipt = prunedReceipt(data, folder);
                if (!receipt)
                    co_return;
                Json parts = Json::object();
                parts["_receipt"] = std::move(*receipt);
                co_await tx.patch(table, id, std::move(parts), true, &hold);
            };
            co_await _data.inTransaction(std::move(write));
        };
        co_await _data.locked(std::move(prune));
    }
    co_return deleted;
}

} // namespace harlune
