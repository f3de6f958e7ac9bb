#pragma once

#include "harlune_apps/deliveries/driver_ref.h"
#include "harlune_core/data/db_row.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/print/printer_setup.h"
#include "harlune_model/print/ticket.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class AppData;
class PrintJobStore;

// Who asks for a print: the name kept with the job, and the driver and staff section whose rights apply.
struct PrintAsker {
    QString by{};
    std::optional<DriverWho> driver{};
    std::optional<QString> section{};
};

// The engine's side of printing for one app: which prints happen (one automatic job per automatic
// printer for a new order, staff prints with their section's rights, test pages), the job list, and the
// ticket of an order. It prints nothing itself; printing devices take the jobs. Made per request over the
// app's data; it keeps nothing. Every job is committed before the call that queued it completes.
class PrintQueue {
public:
    explicit PrintQueue(AppData& data)
        : _data(data) {}

    // Jobs older than this are deleted when the next job of the app is queued.
    static constexpr qint64 keepMs = 604800000;
    // A job still waiting after this long is stuck.
    static constexpr qint64 stuckMs = 120000;
    static constexpr int listedJobs = 30;

    // Automatic printing is on unless the setting "print_orders" is "no".
    static bool printOrders(const SiteSettings& site);
    // The valid entries of the setting "printers", at most six; none when it is missing, not JSON or not an
    // array.
    static std::vector<PrinterSetup> printersOf(const SiteSettings& site);
    // The kitchen section always prints kitchen tickets; everyone else the given style.
    static TicketStyle styleFor(const std::optional<QString>& section, TicketStyle style);
    // "kitchen" or "full", as jobs store a style.
    static QString styleName(TicketStyle style);
    static std::optional<TicketStyle> styleNamed(const QString& name);
    // A moment as the job list writes it: the UK wall clock in ISO 8601 with milliseconds and no zone.
    static QString listTime(qint64 ms);

    // The first of the site's printers with that id.
    std::optional<PrinterSetup> printer(const QString& id) const;

    // Queues the automatic jobs of a newly announced order; how many it queued.
    QCoro::Task<int> autoPrint(QString table, qint64 id);
    // A print someone asked for, after checking their rights; the new job's id.
    QCoro::Task<qint64> add(QString printer, QString table, qint64 id, PrintAsker asker);
    // A test page on the printer; the new job's id.
    QCoro::Task<qint64> test(QString printer, QString by);
    // Completes when the asker may print the record; PrintError otherwise.
    QCoro::Task<void> mayPrint(QString table, qint64 id, std::optional<DriverWho> driver,
                               std::optional<QString> section);
    // The ticket of the order in the style the section prints, after the same checks.
    QCoro::Task<Ticket> ticketFor(QString table, qint64 id, std::optional<DriverWho> driver,
                                  std::optional<QString> section, TicketStyle style);
    // The record id of the order the owner calls by its number of the day (as OrderNumbers finds it: today's,
    // else the newest day's); PrintError when no order has that number.
    QCoro::Task<qint64> orderNumbered(qint64 number);
    // The app's 30 newest jobs as the print settings page lists them (a JSON array). An order's entry carries
    // the number its customer knows ("number": the daily number, else the record id) while it is kept.
    QCoro::Task<Json> jobs();
    // Prunes the app's old jobs and stores this one, in one transaction; its id.
    QCoro::Task<qint64> enqueue(QString printer, QString table, qint64 id, QString reason,
                                std::optional<QString> by, std::optional<TicketStyle> style);

private:
    // The app's job store; PrintError when printing is not set up.
    PrintJobStore& store() const;
    // The numbers the customers know of the orders still kept among the jobs, by record id.
    QCoro::Task<QHash<qint64, qint64>> orderNumbersOf(QList<DbRow> jobs);

    AppData& _data;
};

} // namespace harlune
