#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/print/printer_setup.h"
#include "harlune_model/print/ticket.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class AppData;
class Db;
class RowStore;

// The serving side of the printing devices' calls over the engine's print jobs: a device takes the jobs of
// the printers it serves, prints them and reports each one; the printers page reads and changes an app's
// set-up.
//
// A take leases jobs in one transaction: a job is handed to one device only, and the jobs a device holds
// (taken, not yet reported) come back to that device, and to no other, on its next take. Printer ids are
// matched in every app the resolver knows; when two apps use one id, each job prints on its own app's
// printer of that id, so a device serving that id serves it in every app.
class PrintDesk {
public:
    // The data of a running app (with its print job store), or none for an app the engine does not run.
    using AppResolver = std::function<std::optional<AppData>(qint64 appId)>;
    // Stores an app's changed layout and makes it the one the app runs with.
    using SpecSaver = std::function<QCoro::Task<void>(qint64 appId, AppSpec spec)>;

    // Jobs handed out by one take.
    static constexpr int takeLimit = 20;
    // Printer ids read from one take; more are ignored.
    static constexpr int printerLimit = 64;
    static constexpr int deviceLimit = 64;
    // Characters of a device's failure text that are kept.
    static constexpr int errorLimit = 500;

    // Transactions go through the database's row store, so they wait for the apps' open ones.
    PrintDesk(Db& db, AppResolver apps, const platform::Clock& clock);
    // The same over another row store of that database (one that wraps its row store).
    PrintDesk(Db& db, AppResolver apps, const platform::Clock& clock, RowStore& rows);

    // The "print.take" answer: for each leased job {"id", "printer" (the printer's entry), "ticket"}, oldest
    // first. A job whose printer was removed or whose ticket cannot be built is failed with the reason and
    // left out; it never fails the take.
    QCoro::Task<Json> take(QString device, QStringList printers);
    // A device's report of one job it holds. ok: printed. Not ok: failed with the error, or with `retry`
    // (the printer provably never got it) back to waiting for any device. A report the engine already has
    // completes again and changes nothing; anything else the job's state rules out is a PrintError.
    QCoro::Task<void> finish(qint64 job, QString device, bool ok, std::optional<QString> error, bool retry);
    // The "print.setup" answer of an app: {"printers", "print_orders", "jobs"}.
    QCoro::Task<Json> setup(qint64 appId);
    // The "print.save" answer: the app's printer settings changed as the engine's own settings page changes
    // them (PrintSettings), stored with `saveSpec`, then the set-up after the change. A printer that does not
    // read refuses the whole change.
    QCoro::Task<Json> save(qint64 appId, Json change, SpecSaver saveSpec);

    // The page a test print prints.
    static Ticket testTicket(const PrinterSetup& printer);

private:
    // PrintError for an app the resolver does not know.
    AppData appOf(qint64 appId) const;

    Db& _db;
    AppResolver _apps;
    const platform::Clock& _clock;
    RowStore& _rows;
};

} // namespace harlune
