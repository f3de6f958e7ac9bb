/*
 * Turns the rows of the requests table into a heading and a capped list of tiles, and writes back
 * when one is marked done. Data flows one way: Rows reads the table and signals, update() rebuilds
 * the tiles, and QML is told only if they differ. Marking a request done does not touch the tiles;
 * it changes the database and notifies the model, which makes Rows read again.
 */
#include "harlune_ui/ui/pages/calls/requests_model.h"

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/calls/calls_dialogs.h"
#include "harlune_ui/ui/pages/calls/calls_logic.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(requestsLog, "harlune.ui.calls.requests")

} // namespace

RequestsModel::RequestsModel(QObject* parent)
    : QObject(parent) {
    // Both setters only queue a read, so setting table and order here leads to one query at most,
    // and none before a model is set.
    _rows.setTable(QStringLiteral("requests"));
    _rows.setOrderBy(QStringLiteral("id DESC"));
    connect(&_rows, &Rows::rowsChanged, this, &RequestsModel::update);
    connect(&_rows, &Rows::modelChanged, this, &RequestsModel::modelChanged);
}

void RequestsModel::setModelObject(QObject* model) {
    _rows.setModelObject(model);
}

void RequestsModel::setModel(AppModel* model) {
    _rows.setModel(model);
}

void RequestsModel::update() {
    const QList<Json>& rows = _rows.rows();
    // Only the tiles are capped. The heading below is worked out from the full list, so it can
    // count requests that have no tile.
    const qsizetype shown = std::min<qsizetype>(rows.size(), shownRequests);
    QVariantList tiles;
    tiles.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        tiles.append(requestTile(rows[i], i == shown - 1));
    QString heading = requestsHeading(rows);
    // Unchanged answers keep the drawn rows.
    if (tiles == _tiles && heading == _heading)
        return;
    _tiles = std::move(tiles);
    _heading = std::move(heading);
    emit changed();
}

void RequestsModel::markDone(const QVariant& id) {
    bool ok = false;
    // The id arrives from QML as a variant; one that does not convert to a whole number is
    // ignored.
    const qint64 rowId = id.toLongLong(&ok);
    if (ok)
        QCoro::connect(marking(rowId), this, [] {});
}

QCoro::Task<void> RequestsModel::marking(qint64 id) {
    // Guarded, because the model can be destroyed while the update is awaited; it is tested again
    // before the notification.
    QPointer<AppModel> model = _rows.model();
    if (!model)
        co_return;
    try {
        auto task = model->db().update(QStringLiteral("requests"), id, Json{{"status", "done"}});
        co_await std::move(task);
    } catch (const std::exception& failure) {
        // The row stays as it was; nothing shows on the page.
        qCWarning(requestsLog) << "request" << id << "not marked done:" << failure.what();
    }
    // Reached after a failed update too. It has its own try block so that a failing refresh is not
    // logged as a failed update.
    try {
        if (model)
            model->notifyListeners();
    } catch (const std::exception& failure) {
        qCWarning(requestsLog) << "refresh failed:" << failure.what();
    }
}

void RequestsModel::openSummary(QQuickItem* opener, const QString& summary) {
    try {
        QCoro::connect(showTextAlert(opener, summary), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(requestsLog) << "summary not opened:" << failure.what();
    }
}

} // namespace harlune::ui

#include "moc_requests_model.cpp"
