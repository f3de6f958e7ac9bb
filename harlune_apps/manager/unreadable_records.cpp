/*
 * Clears app_rows of records that would break JSON queries: one query finds them, then each is
 * handled in its own transaction and described in a line for the caller. The replacement data is
 * itself a JSON object, so a second run does not pick the same rows up again.
 */
#include "harlune_apps/manager/unreadable_records.h"

#include "harlune_core/data/db.h"
#include "platform/json/json.h"

#include <QDateTime>

namespace harlune {

QStringList setAsideUnreadableRecords(Db& db, qint64 nowMs) {
    // CASE keeps json_type away from text that is not JSON, which it would refuse.
    const QList<DbRow> unreadable = db.select(QStringLiteral(
        "SELECT r.id, r.app_id, r.tbl, r.data, a.name FROM app_rows r LEFT JOIN apps a ON a.id = r.app_id "
        "WHERE CASE WHEN json_valid(r.data) THEN json_type(r.data) <> 'object' ELSE 1 END ORDER BY r.id"));
    QStringList lines;
    for (const DbRow& row : unreadable) {
        const qint64 id = row.integer(QStringLiteral("id"));
        const qint64 appId = row.integer(QStringLiteral("app_id"));
        const QString key = QStringLiteral("app.%1.record.%2.unreadable").arg(appId).arg(id);
        Json deleted = Json::object();
        deleted["at"] =
            QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
        deleted["by"] = "unreadable";
        deleted["batch"] = "";
        Json mark = Json::object();
        mark["_deleted"] = std::move(deleted);
        // The copy and the overwrite must succeed together: without the transaction, a failure
        // between them could leave the row and its setting out of step.
        db.transaction([&] {
            db.setSetting(key, row.text(QStringLiteral("data")));
            db.execute(QStringLiteral("UPDATE app_rows SET data = ?, updated_at = ? WHERE id = ?"),
                       {platform::dumpJsonQ(mark), nowMs, id});
        });
        // The LEFT JOIN also returns records whose app has no row in apps; their name is empty and
        // the line falls back to the app's number.
        const QString app = row.text(QStringLiteral("name"));
        // The texts go into one arg() call, so a "%1" inside an app or table name is not itself
        // replaced.
        lines.append(
            QStringLiteral("A record of %1 (%2, record %3) is not readable JSON; it was kept under the "
                           "setting %4 and left out of the table.")
                .arg(app.isEmpty() ? QStringLiteral("app %1").arg(appId) : app,
                     row.text(QStringLiteral("tbl")), QString::number(id), key));
    }
    return lines;
}

} // namespace harlune
