#include "harlune_apps/print/print_desk.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/print/print_error.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/print/print_queue.h"
#include "harlune_apps/print/print_settings.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/text/ecma_text.h"

#include <QLoggingCategory>
#include <QSet>

#include <map>

Q_LOGGING_CATEGORY(lcPrintDesk, "harlune.apps.print")

namespace harlune {

namespace {

void checkPrintDevice(const QString& device) {
    if (device.isEmpty() || device.size() > PrintDesk::deviceLimit)
        throw PrintError(
            QStringLiteral("A print device id has 1 to %1 characters.").arg(PrintDesk::deviceLimit));
}

// The valid printer ids asked for, each once, at most the limit.
QStringList askedPrinterIds(const QStringList& printers) {
    QStringList ids;
    QSet<QString> seen;
    for (const QString& id : printers) {
        if (ids.size() == PrintDesk::printerLimit)
            break;
        if (PrinterSetup::idFits(id) && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

// At most the limit, never half of a surrogate pair.
QString boundedReport(const QString& text) {
    return platform::ecma::leftUnits(text, PrintDesk::errorLimit);
}

QCoro::Task<Ticket> deskTicketOf(PrintQueue* queue, QString table, qint64 rowId, QString reason,
                                 QString style, PrinterSetup printer) {
    if (reason == PrintJobStore::reasonTest)
        co_return PrintDesk::testTicket(printer);
    const TicketStyle chosen = PrintQueue::styleNamed(style).value_or(printer.style);
    std::optional<DriverWho> noDriver;
    std::optional<QString> noSection;
    co_return co_await queue->ticketFor(std::move(table), rowId, std::move(noDriver), std::move(noSection),
                                        chosen);
}

PrintError notThisDevices() {
    return PrintError(QStringLiteral("That print job isn’t held by this device."));
}

} // namespace

PrintDesk::PrintDesk(Db& db, AppResolver apps, const platform::Clock& clock)
    : PrintDesk(db, std::move(apps), clock, SqliteRowStore::of(db)) {}

PrintDesk::PrintDesk(Db& db, AppResolver apps, const platform::Clock& clock, RowStore& rows)
    : _db(db)
    , _apps(std::move(apps))
    , _clock(clock)
    , _rows(rows) {
    SqlitePrintJobStore::createTable(db);
}

Ticket PrintDesk::testTicket(const PrinterSetup& printer) {
    Ticket ticket;
    ticket.title = QStringLiteral("Test page");
    ticket.lines.push_back(TicketText{
        .text = printer.name, .align = TicketAlign::center, .bold = true, .size = TicketSize::tall});
    ticket.lines.push_back(TicketRule{});
    ticket.lines.push_back(
        TicketText{.text = QStringLiteral("This is a test page."), .align = TicketAlign::center});
    return ticket;
}

QCoro::Task<Json> PrintDesk::take(QString device, QStringList printers) {
    checkPrintDevice(device);
    const QStringList ids = askedPrinterIds(printers);
    Json handed = Json::array();
    if (ids.isEmpty())
        co_return handed;
    QVariantList printerArgs;
    for (const QString& id : ids)
        printerArgs.append(id);
    const QString printerMarks = placeholders(ids.size());

    // Picking, building and marking all happen in this one transaction: no other take sees a job between
    // being picked here and being marked as this device's.
    auto lease = [&](RowStore& tx) -> QCoro::Task<void> {
        const qint64 now = _clock.nowMs();
        const QList<DbRow> appRows = _db.select(
            QStringLiteral("SELECT DISTINCT app_id FROM print_jobs WHERE state IN ('waiting', 'taken') "
                           "AND printer IN (") +
                printerMarks + QLatin1Char(')'),
            printerArgs);
        // Jobs of apps the engine does not run wait; they are never picked, so they never crowd out the rest.
        std::map<qint64, AppData> apps;
        for (const DbRow& row : appRows) {
            const qint64 appId = row.integer(QStringLiteral("app_id"));
            if (std::optional<AppData> data = _apps(appId))
                apps.emplace(appId, std::move(*data));
        }
        if (apps.empty())
            co_return;
        QVariantList args;
        for (const auto& [appId, data] : apps)
            args.append(appId);
        args.append(printerArgs);
        args.append(device);
        args.append(takeLimit);
        const QList<DbRow> jobs = _db.select(
            QStringLiteral("SELECT * FROM print_jobs WHERE app_id IN (") +
                placeholders(qsizetype(apps.size())) + QStringLiteral(") AND printer IN (") + printerMarks +
                QStringLiteral(
                    ") AND (state = 'waiting' OR (state = 'taken' AND device = ?)) ORDER BY id LIMIT ?"),
            args);

        for (const DbRow& job : jobs) {
            const qint64 jobId = job.integer(QStringLiteral("id"));
            const qint64 appId = job.integer(QStringLiteral("app_id"));
            const AppData& app = apps.at(appId);
            // The app's data read through this transaction.
            AppData bound(tx, app.db(), appId, app.spec(), app.clock());
            bound.setPrintJobs(app.printJobs());
            PrintQueue queue(bound);
            std::optional<QString> refusal;
            std::optional<Ticket> ticket;
            const std::optional<PrinterSetup> printer = queue.printer(job.text(QStringLiteral("printer")));
            if (!printer) {
                refusal = PrintError::printerGone().message();
            } else {
                QString table = job.text(QStringLiteral("tbl"));
                QString reason = job.text(QStringLiteral("reason"));
                QString style = job.text(QStringLiteral("style"));
                PrinterSetup entry = *printer;
                try {
                    ticket =
                        co_await deskTicketOf(&queue, std::move(table), job.integer(QStringLiteral("row_id")),
                                              std::move(reason), std::move(style), std::move(entry));
                } catch (const platform::UserError& error) {
                    refusal = error.message();
                } catch (const std::exception& error) {
                    qCWarning(lcPrintDesk)
                        << "The ticket of print job" << jobId << "could not be built:" << error.what();
                    refusal = QStringLiteral("This job’s ticket couldn’t be made.");
                }
            }
            // Building the ticket may have waited: these writes are the transaction's own.
            const Db::Holding mine(_db);
            if (refusal) {
                _db.execute(
                    QStringLiteral(
                        "UPDATE print_jobs SET state = 'failed', error = ?, done_at = ? WHERE id = ?"),
                    {boundedReport(*refusal), now, jobId});
                continue;
            }
            _db.execute(QStringLiteral("UPDATE print_jobs SET state = 'taken', device = ?, taken_at = ?, "
                                       "tries = tries + 1 WHERE id = ?"),
                        {device, now, jobId});
            Json task = Json::object();
            task["id"] = jobId;
            task["printer"] = printer->toJson();
            task["ticket"] = ticket->toJson();
            handed.push_back(std::move(task));
        }
    };
    co_await _rows.transaction(lease);
    co_return handed;
}

QCoro::Task<void> PrintDesk::finish(qint64 job, QString device, bool ok, std::optional<QString> error,
                                    bool retry) {
    checkPrintDevice(device);
    const QVariant reported = error ? QVariant(boundedReport(*error)) : QVariant();
    const QString wanted = ok      ? PrintJobStore::printed
                           : retry ? PrintJobStore::waiting
                                   : PrintJobStore::failed;
    auto report = [&](RowStore&) -> QCoro::Task<void> {
        const QList<DbRow> found =
            _db.select(QStringLiteral("SELECT state, device FROM print_jobs WHERE id = ?"), {job});
        if (found.isEmpty())
            throw PrintError(QStringLiteral("That print job isn’t there any more."));
        const QString state = found.first().text(QStringLiteral("state"));
        const QString holder = found.first().text(QStringLiteral("device"));
        if (state == PrintJobStore::taken) {
            if (holder != device)
                throw notThisDevices();
            const qint64 now = _clock.nowMs();
            if (ok)
                _db.execute(
                    QStringLiteral(
                        "UPDATE print_jobs SET state = 'printed', error = NULL, done_at = ? WHERE id = ?"),
                    {now, job});
            else if (retry)
                _db.execute(
                    QStringLiteral("UPDATE print_jobs SET state = 'waiting', device = NULL, taken_at = NULL, "
                                   "error = ? WHERE id = ?"),
                    {reported, job});
            else
                _db.execute(
                    QStringLiteral(
                        "UPDATE print_jobs SET state = 'failed', error = ?, done_at = ? WHERE id = ?"),
                    {reported, now, job});
            co_return;
        }
        // A waiting job nobody holds: only a repeated retry fits it, and it is already back in the queue.
        if (state == PrintJobStore::waiting) {
            if (wanted == PrintJobStore::waiting)
                co_return;
            throw notThisDevices();
        }
        if (holder != device)
            throw notThisDevices();
        if (wanted == state)
            co_return; // the device repeats a report the engine already has
        throw PrintError(state == PrintJobStore::printed
                             ? QStringLiteral("That print job was already reported as printed.")
                             : QStringLiteral("That print job was already reported as failed."));
    };
    co_await _rows.transaction(report);
}

AppData PrintDesk::appOf(qint64 appId) const {
    std::optional<AppData> data = _apps(appId);
    if (!data)
        throw PrintError(QStringLiteral("There is no app with id %1.").arg(appId));
    return std::move(*data);
}

QCoro::Task<Json> PrintDesk::save(qint64 appId, Json change, SpecSaver saveSpec) {
    if (!saveSpec)
        throw PrintError(QStringLiteral("The printers can’t be changed here."));
    AppSpec spec = appOf(appId).spec();
    std::optional<SiteSettings> site = PrintSettings::changed(std::move(spec.site), change);
    if (!site)
        throw PrintSettings::printerNotRight();
    spec.site = std::move(*site);
    // The layout is read and handed to the store with no wait between, so no other change is lost.
    co_await saveSpec(appId, std::move(spec));
    co_return co_await setup(appId);
}

QCoro::Task<Json> PrintDesk::setup(qint64 appId) {
    AppData data = appOf(appId);
    PrintQueue queue(data);
    Json printers = Json::array();
    for (const PrinterSetup& printer : PrintQueue::printersOf(data.spec().site))
        printers.push_back(printer.toJson());
    Json jobs = co_await queue.jobs();
    Json answer = Json::object();
    answer["printers"] = std::move(printers);
    answer["print_orders"] = PrintQueue::printOrders(data.spec().site);
    answer["jobs"] = std::move(jobs);
    co_return answer;
}

} // namespace harlune
