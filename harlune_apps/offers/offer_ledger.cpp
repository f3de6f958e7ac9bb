/*
 * Keeps each change to a customer's points as its own JSON row and reads a customer's rows back as
 * history. Rows are found by matching the raw JSON text with LIKE patterns, so the filters depend
 * on how the writer lays out its keys. The OfferRows helpers hold those filters and the test for a
 * usable row.
 */
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/offers/offer_rows.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/store/live_rows.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <algorithm>

namespace harlune {
namespace {

Q_LOGGING_CATEGORY(lcLedger, "harlune.apps.offers")

const QString kLedgerTable = QStringLiteral("_points");

} // namespace

namespace OfferRows {

// The pattern is marked as escaped, so callers must pass literal parts through likeEscape() and
// add only their own wildcards bare.
RowFilter dataLike(const QString& pattern) {
    return RowMatch{.value = RowValue{.column = RowColumn::data},
                    .comparison = RowComparison::like,
                    .operand = QVariant(pattern),
                    .escaped = true};
}

bool isSoftDeleted(const Json& record) {
    const Json& deleted = platform::fields::member(record, "_deleted");
    return !deleted.is_null() && deleted != "";
}

// Matches only rows whose text starts with the "c" key and has another key after it. The comma
// ends the number, so customer 12 does not match a row of customer 123.
RowFilter ofCustomer(qint64 customer) {
    const QString prefix = QStringLiteral("{\"c\":%1,").arg(customer);
    return dataLike(likeEscape(prefix) + QLatin1Char('%'));
}

// The order key may stand anywhere but last, because the pattern needs the comma after its number;
// that comma keeps order 7 apart from order 70.
RowFilter ofOrder(qint64 orderId) {
    const QString middle = QStringLiteral("\"r\":%1,").arg(orderId);
    return dataLike(QLatin1Char('%') + likeEscape(middle) + QLatin1Char('%'));
}

std::optional<Json> liveObject(const DbRow& row, qint64 appId, const char* what) {
    std::optional<Json> record = platform::parseJson(row.text(QStringLiteral("data")));
    if (!record || !record->is_object()) {
        qCWarning(lcLedger) << "skipped" << what << row.integer(QStringLiteral("id")) << "of app" << appId
                            << ": its data is not a JSON object";
        return std::nullopt;
    }
    if (isSoftDeleted(*record))
        return std::nullopt;
    return record;
}

} // namespace OfferRows

// A change of 0 writes no row, and a negative one takes points off. "c" must be set first and "k"
// must stay, or ofCustomer() no longer finds the row.
QCoro::Task<void> Offers::addPoints(qint64 customer, QString kind, qint64 points, std::optional<qint64> order,
                                    std::optional<QString> note) {
    if (points == 0)
        co_return;
    Json entry = Json::object();
    entry["c"] = customer;
    entry["k"] = platform::toStdString(kind);
    entry["n"] = points;
    if (order)
        entry["o"] = *order;
    if (note)
        entry["t"] = platform::toStdString(*note);
    const QString text = platform::dumpJsonQ(entry);
    const qint64 now = _data.clock().nowMs();
    LiveRows rows = _data.liveRows();
    co_await rows.add(_data.appId(), kLedgerTable, text, now, now);
}

QCoro::Task<std::vector<Json>> Offers::pointsHistory(qint64 customer, qint64 limit) {
    std::vector<Json> history;
    if (limit < 1)
        co_return history;
    RowQuery query{.table = kLedgerTable, .filter = OfferRows::ofCustomer(customer), .order = RowOrder::id};
    const QList<DbRow> found = co_await _data.rowStore().query(_data.appId(), std::move(query));
    history.reserve(std::size_t(found.size()));
    for (const DbRow& row : found) {
        std::optional<Json> entry = OfferRows::liveObject(row, _data.appId(), "points row");
        if (!entry)
            continue;
        (*entry)["id"] = row.integer(QStringLiteral("id"));
        (*entry)["at"] = row.integer(QStringLiteral("created_at"));
        history.push_back(std::move(*entry));
    }
    // The limit is applied after deleted and unreadable rows are dropped, so these use up none of
    // it. Erasing from the front keeps the last entries in id order.
    if (qint64(history.size()) > limit)
        history.erase(history.begin(), history.end() - limit);
    co_return history;
}

} // namespace harlune
