/*
 * Turns a photo from the chat into list records or an order, normally over two calls. The first
 * call has a host hook read the photo, keeps the result in a process-wide map and answers with a
 * question for the owner. The confirmed call finds that reading under the same key and writes it,
 * then forgets it. A miss in the map leads to a new reading, whether or not the call is confirmed.
 * Both executors follow the same order: refuse what is impossible, get the reading, ask, write,
 * log.
 */
#include "harlune_apps/owner_tools/photo_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/new_record_notice.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/receipt_limits.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/owner_tools/owner_tool_values.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <QCryptographicHash>
#include <QHash>

#include <utility>

namespace harlune {

namespace {

namespace fields = platform::fields;

const QString& photoToolsActor() {
    static const QString actor = QStringLiteral("The owner’s assistant");
    return actor;
}

// A reading with the time it was stored, in milliseconds of the server's clock; the age test in
// cachedRead depends on that unit.
struct KeptReading {
    qint64 at = 0;
    PhotoTools::Reading read;
};

// Shared by every site's server of the process; touched only between waits of the one event loop.
QHash<QString, KeptReading>& keptReadings() {
    // Lives as long as the process and is not written to disk. A reference or iterator into it
    // must not be held across a co_await, since another call may insert or erase in the meantime.
    static QHash<QString, KeptReading> kept;
    return kept;
}

// Returned as an ordinary answer rather than thrown, so the model is told what to ask of the
// owner.
QString noPictureAnswer() {
    return QStringLiteral(
        "There is no picture in this chat. Ask the owner to send the photo here (attach it to a "
        "message), then do it again.");
}

// Feeds both the "table" choices in the schema and the refusal for a wrong table, so the two name
// the same lists in the same order.
QStringList listTableIds(const AppSpec& spec) {
    QStringList ids;
    for (const TableSpec& table : spec.tables) {
        if (!table.single)
            ids << platform::toQString(table.id);
    }
    return ids;
}

// The record's label value, else its first value, as text.
QString photoRecordName(const Json& record, const std::string& labelKey) {
    const Json& label = fields::member(record, labelKey.c_str());
    if (!label.is_null())
        return ownerText(label);
    if (record.is_object() && !record.empty())
        return ownerText(record.begin().value());
    return QString();
}

// Used for the question and again for the final answer, so the owner reads the same wording twice.
// Missing parts drop out together with their separators, except the name, which becomes "(no
// name)". Two colas with a total of 1205 pence end as "2 × Cola; total 12.05".
QString receiptDescription(const ReceiptDraft& draft) {
    QString text = draft.platform + (draft.ref.isEmpty() ? QString() : QLatin1Char(' ') + draft.ref) +
                   QStringLiteral(": ") + (draft.name.isEmpty() ? QStringLiteral("(no name)") : draft.name) +
                   QStringLiteral(", ") + draft.type +
                   (draft.postcode.isEmpty() ? QString() : QStringLiteral(" to ") + draft.postcode) +
                   QStringLiteral("; ");
    QStringList items;
    for (const ReceiptLine& line : draft.items)
        items << QString::number(line.qty) + QStringLiteral(" × ") + line.name;
    text += items.join(QStringLiteral(", "));
    if (draft.totalPence) {
        const qint64 pence = *draft.totalPence;
        // Division truncates towards zero, so the sign is lost when the amount is under one pound.
        // -5 gives whole 0 and part 5, and the minus is added by hand for "-0.05"; -1234 gives
        // whole -12, which brings its own minus, for "-12.34".
        const qint64 whole = pence / 100;
        const qint64 part = (pence < 0 ? -pence : pence) % 100;
        text += QStringLiteral("; total ") + (pence < 0 && whole == 0 ? QStringLiteral("-") : QString()) +
                QString::number(whole) + QLatin1Char('.') +
                QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
    }
    if (!draft.problems.isEmpty())
        text += QStringLiteral(" (check: ") + draft.problems.join(QStringLiteral("; ")) + QLatin1Char(')');
    return text;
}

// What one confirmed import did.
struct ImportDone {
    qint64 added = 0;
    // One "name: reason" text for each record that was turned down.
    QStringList refused;
};

} // namespace

// Hashing keeps the key short however large the picture is, and the same picture sent again gives
// the same key. The prefix carries the app id, because all sites of the process share one map.
QString PhotoTools::readKey(const QString& prefix, const QString& picture) {
    const QByteArray digest = QCryptographicHash::hash(picture.toUtf8(), QCryptographicHash::Sha256).toHex();
    return prefix + QLatin1Char(':') + QString::fromLatin1(digest);
}

std::optional<PhotoTools::Reading> PhotoTools::cachedRead(const QString& key, std::size_t kind,
                                                          qint64 nowMs) {
    QHash<QString, KeptReading>& kept = keptReadings();
    // erase returns the next entry, so the iterator is advanced by hand in the other branch alone;
    // doing both would skip an entry.
    for (auto it = kept.begin(); it != kept.end();) {
        // The comparison is strict: a reading exactly 1,800,000 ms old is still kept, one a
        // millisecond older is dropped.
        if (nowMs - it->at > keepMs)
            it = kept.erase(it);
        else
            ++it;
    }
    const auto found = kept.constFind(key);
    // Checking the variant's index here is what lets the callers use std::get<0> and std::get<1>
    // without a further test.
    if (found == kept.constEnd() || found->read.index() != kind)
        return std::nullopt;
    // A copy is handed out and the entry stays, so a write that fails can be tried again without
    // reading the photo a second time.
    return found->read;
}

// An entry already under the key is replaced, and its 30 minutes start again.
void PhotoTools::keepRead(const QString& key, Reading read, qint64 nowMs) {
    keptReadings().insert(key, KeptReading{.at = nowMs, .read = std::move(read)});
}

void PhotoTools::forgetRead(const QString& key) {
    keptReadings().remove(key);
}

void PhotoTools::clearReads() {
    keptReadings().clear();
}

// The schema has no picture property: the photo arrives in the hidden "_picture" argument, so the
// model is asked for the confirmation alone.
AppTool PhotoTools::receiptFromPhotoTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("receipt_from_photo");
    tool.description =
        QStringLiteral("Reads the photo of a receipt (Deliveroo, Just Eat, Uber Eats…) the owner sent "
                       "in this chat and, after they say yes, adds it to the orders of ") +
        OwnerTools::siteName(server) + QLatin1Char('.');
    tool.properties["confirm"] = OwnerTools::confirmProperty();
    return tool;
}

AppTool PhotoTools::importFromPhotoTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("import_from_photo");
    tool.description =
        QStringLiteral("Reads the photo the owner sent in this chat (e.g. a menu) into one of the lists "
                       "of ") +
        OwnerTools::siteName(server) +
        QStringLiteral(" and, after they say yes, adds what it read (replace: true takes the list's old "
                       "records off first).");
    tool.properties["table"] = ownerEnumProperty(listTableIds(server.data.spec()), "Which list");
    tool.properties["replace"] = ownerProperty("boolean", "true: the old records are removed first");
    tool.properties["confirm"] = OwnerTools::confirmProperty();
    // "replace" and "confirm" stay optional, because leaving either out counts as false.
    tool.required = {QStringLiteral("table")};
    return tool;
}

// Checks that need no photo come first, so a wrong table or a forbidden replacement is refused
// before anything is read. Nothing is written until the confirmed call reaches the lock further
// down.
QCoro::Task<QString> PhotoTools::importFromPhoto(OwnerCall call) {
    AppServer& server = call.server;
    AppData& data = server.data;
    const AppSpec& spec = data.spec();
    const std::string asked = platform::toStdString(ownerText(ownerArg(call.args, "table")));
    const TableSpec* found = spec.table(asked);
    // A table that holds a single record is refused like an unknown one, as it is not among the
    // offered lists.
    if (!found || found->single)
        throw AppDataError(QStringLiteral("Which list (one of ") +
                           listTableIds(spec).join(QStringLiteral(", ")) + QStringLiteral(")?"));
    // The layout may be replaced while the photo is read: keep a copy of the table.
    const TableSpec table = *found;
    const QString tableId = platform::toQString(table.id);
    const QString title = platform::toQString(table.title);
    const QString lowerTitle = title.toLower();
    if (!call.picture)
        co_return noPictureAnswer();
    const bool replace = ownerArg(call.args, "replace") == Json(true);
    // The pointers taken here are used before the first co_await and not after it, since the
    // layout may change during a wait.
    const StaffAccess access(spec);
    const TableSpec* orders = access.ordersTable();
    const TableSpec* bookings = access.bookingsTable();
    // Orders and bookings can still be added to from a photo; just the replacement is refused, and
    // already at the unconfirmed call.
    if (replace && ((orders && orders->id == table.id) || (bookings && bookings->id == table.id)))
        throw AppDataError(title +
                           QStringLiteral(" aren’t replaced from a photo: delete them with delete_records."));

    // The table is part of the key, because the same photo read for another list gives other
    // records. App 7 and table "menu" give "import.7.menu:" followed by 64 hex digits.
    const QString key =
        readKey(QStringLiteral("import.") + QString::number(data.appId()) + QLatin1Char('.') + tableId,
                *call.picture);
    std::vector<Json> records;
    // With a kept reading the hook is not needed at all, so its presence is tested in the other
    // branch.
    if (std::optional<Reading> kept = cachedRead(key, 0, server.clock().nowMs())) {
        records = std::get<0>(std::move(*kept));
    } else {
        if (!server.hooks.rowsFromPicture)
            throw AppDataError(QStringLiteral("Reading photos isn’t available here."));
        const QByteArray picture = call.picture->toUtf8();
        records = co_await server.hooks.rowsFromPicture(tableId, picture);
        // Stored before the test for emptiness, so a photo that gave nothing answers the same way
        // again while it is kept. The clock is asked anew because the reading itself took time.
        keepRead(key, records, server.clock().nowMs());
    }
    if (records.empty())
        co_return QStringLiteral("Nothing could be read from that picture for ") + lowerTitle +
            QStringLiteral(". A sharper, straight-on photo helps.");

    const std::string labelKey = SpecQueries::labelField(table);
    QStringList names;
    // At most 40 names are listed, while the count in the answer covers all records read; a longer
    // list ends in "…".
    for (std::size_t i = 0; i < records.size() && i < std::size_t(shownNames); ++i)
        names << photoRecordName(records[i], labelKey);
    const qint64 read = qint64(records.size());
    qint64 count = 0;
    if (replace) {
        AppData::RowsOptions options;
        options.limit = 5000;
        options.manager = true;
        const std::vector<Json> current = co_await data.rows(tableId, options);
        count = qint64(current.size());
    }
    if (!call.confirm) {
        // Replacing an empty list is put to the owner as a plain addition. With 12 records there
        // and 15 read, the question is "replace the 12 menu there now with these 15".
        const QString action =
            replace && count > 0
                ? QStringLiteral("replace the ") + QString::number(count) + QLatin1Char(' ') + lowerTitle +
                      QStringLiteral(" there now with these ") + QString::number(read)
                : QStringLiteral("add these ") + QString::number(read) + QStringLiteral(" to ") + lowerTitle;
        co_return QStringLiteral("Read ") + QString::number(read) + QStringLiteral(" for ") + lowerTitle +
            QStringLiteral(": ") + names.join(QStringLiteral(", ")) +
            (read > shownNames ? QStringLiteral(", …") : QString()) + QStringLiteral(". ") +
            OwnerTools::askFirst(action);
    }

    // The old records out and the new ones in as one change: a failure other than a refused record leaves
    // the list as it was.
    auto change = [&data, tableId, replace, records,
                   labelKey](const LockHold& hold) -> QCoro::Task<ImportDone> {
        // The lambda owns copies of what it needs, including the hold on the lock, because it is
        // moved into the transaction and runs across waits. Its reads and writes go through tx, so
        // they belong to the transaction; the lock is taken outside it.
        auto writes = [tableId, replace, records, labelKey, hold](AppData& tx) -> QCoro::Task<ImportDone> {
            ImportDone done;
            if (replace) {
                AppData::RowsOptions options;
                options.limit = 5000;
                options.manager = true;
                // Read again inside the transaction, so what is removed is what the list holds at
                // the moment of writing, not what it held when the question was asked.
                const std::vector<Json> current = co_await tx.rows(tableId, options);
                for (const Json& old : current) {
                    const qint64 oldId = fields::member(old, "id").get<qint64>();
                    co_await tx.remove(tableId, oldId);
                }
            }
            for (const Json& record : records) {
                AddOptions options;
                options.manager = true;
                options.via = QStringLiteral("The owner’s assistant");
                // Just the addition is guarded, and against AppDataError alone: a refused record
                // is noted and the loop goes on, so 15 records with 2 refused end as 13 added. A
                // refusal while removing old records is not caught here and ends the whole change.
                try {
                    co_await tx.add(tableId, record, std::move(options), &hold);
                    ++done.added;
                } catch (const AppDataError& error) {
                    const Json& label = fields::member(record, labelKey.c_str());
                    const QString name = label.is_null() ? QStringLiteral("?") : ownerText(label);
                    done.refused << name + QStringLiteral(": ") + error.message();
                }
            }
            co_return done;
        };
        co_return co_await data.inTransaction(std::move(writes));
    };
    const ImportDone done = co_await data.locked(std::move(change));
    // Reached after the change has succeeded; if it throws, the reading stays for another attempt.
    forgetRead(key);
    // Gives a log line such as "replaced Menu from a photo (13 added, 12 removed)"; a plain
    // addition has no removed part.
    QString auditAction = (replace ? QStringLiteral("replaced ") : QStringLiteral("added to ")) + title +
                          QStringLiteral(" from a photo (") + QString::number(done.added) +
                          QStringLiteral(" added");
    if (replace)
        auditAction += QStringLiteral(", ") + QString::number(count) + QStringLiteral(" removed");
    auditAction += QLatin1Char(')');
    co_await OwnerTools::audit(server, std::move(auditAction));
    if (server.hooks.onSiteChanged)
        server.hooks.onSiteChanged();
    QString answer =
        QStringLiteral("Done: ") + QString::number(done.added) + QStringLiteral(" added to ") + lowerTitle +
        (replace ? QStringLiteral(" (") + QString::number(count) + QStringLiteral(" old ones removed)")
                 : QString()) +
        QLatin1Char('.');
    // Names the first 10 refusals at most, so that a bad photo does not flood the chat.
    if (!done.refused.isEmpty())
        answer += QStringLiteral(" Not added: ") +
                  done.refused.mid(0, listedRefusals).join(QStringLiteral("; ")) + QLatin1Char('.');
    co_return answer;
}

// The same two steps as the import, but the writing is left to Deliveries, which reports whether
// the receipt made a new order or belongs to one already there.
QCoro::Task<QString> PhotoTools::receiptFromPhoto(OwnerCall call) {
    AppServer& server = call.server;
    AppData& data = server.data;
    if (!call.picture)
        co_return noPictureAnswer();
    // An empty directory setting is passed on as no folder, not as an empty path.
    std::optional<QString> folder;
    if (!server.filesDir.isEmpty())
        folder = server.filesDir;
    Deliveries deliveries(data, std::move(folder), server.deliveryServices);
    const QStringList photos{*call.picture};
    const QString key = readKey(QStringLiteral("receipt.") + QString::number(data.appId()), *call.picture);
    ReceiptDraft draft;
    if (std::optional<Reading> kept = cachedRead(key, 1, server.clock().nowMs())) {
        draft = std::get<1>(std::move(*kept));
    } else {
        // A kept reading skips this branch, so the confirmed call is not held to the read limit a
        // second time. The limit is checked before the hook is awaited, so a refused call costs no
        // reading.
        deliveries.receiptPhotos(photos);
        ReceiptLimits::shared().check(QStringLiteral("read"), data.appId(), QStringLiteral("assistant"));
        if (!server.hooks.readReceipt)
            throw AppDataError(QStringLiteral("Reading receipts isn’t available here."));
        // The hook gets its own copy, because the photos are needed again when the order is saved.
        QStringList sent = photos;
        draft = co_await server.hooks.readReceipt(std::move(sent));
        keepRead(key, draft, server.clock().nowMs());
    }
    const QString description = receiptDescription(draft);
    if (!call.confirm)
        co_return QStringLiteral("Read the receipt as: ") + description + QStringLiteral(". ") +
            OwnerTools::askFirst(QStringLiteral("add it to the orders"));
    const QString actor = photoToolsActor();
    const QString actorId = QStringLiteral("assistant");
    const QString role = QStringLiteral("manager");
    const Deliveries::ReceiptSaved saved =
        co_await deliveries.addFromReceipt(draft, photos, actor, actorId, role);
    forgetRead(key);
    // An order that was already there is not announced again, so the kitchen hears of each
    // receipt's order once.
    if (saved.isNew) {
        // A copy, so that the table stays valid while the announcement is awaited.
        const TableSpec table = deliveries.requireShape().table;
        co_await announceNew(table, saved.id, data);
    }
    const QString id = QString::number(saved.id);
    QString auditAction = QStringLiteral("added order #") + id + QStringLiteral(" from a receipt’s photo");
    co_await OwnerTools::audit(server, std::move(auditAction));
    if (saved.isNew)
        co_return QStringLiteral("Done: added as order #") + id + QStringLiteral(" (") + description +
            QStringLiteral("). The kitchen is told.");
    co_return QStringLiteral("That receipt is already order #") + id +
        QStringLiteral(": its photo is added to it.");
}

} // namespace harlune
