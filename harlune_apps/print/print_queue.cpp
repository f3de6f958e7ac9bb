/*
 * Turns requests for prints into stored jobs and reads those jobs back as JSON for display.
 * Automatic prints, asked prints and test pages each pass their own checks and then meet in
 * enqueue, which prunes old jobs and adds the new one. Asked prints and directly built tickets
 * share mayPrint as their permission check, and it has to finish before anything is queued or
 * built. Printers and the print_orders switch are read from the app's site settings on each call,
 * and job store access goes through the row store's transactions.
 */
#include "harlune_apps/print/print_queue.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/order_apps/order_tickets.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/print/print_error.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/store/row_store.h"
#include "harlune_core/data/db_error.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcPrintQueue, "harlune.apps.print")

namespace harlune {

namespace {

// The first entry with the key wins. The pointer leads into the given settings, so it must not
// outlive them; null means the key is absent, which callers treat differently from an empty value.
const std::string* printSetting(const SiteSettings& site, std::string_view key) {
    for (const auto& [name, value] : site)
        if (name == key)
            return &value;
    return nullptr;
}

Json textOrNull(const QVariant& value) {
    if (value.isNull())
        return nullptr;
    return platform::toStdString(value.toString());
}

} // namespace

// Printing is on unless the value is exactly "no": a missing setting, an empty one or "No" all
// leave it on.
bool PrintQueue::printOrders(const SiteSettings& site) {
    const std::string* value = printSetting(site, "print_orders");
    return !value || *value != "no";
}

// Missing settings, text that is not JSON and JSON that is not an array all give an empty list
// instead of an error. An entry that does not read is skipped, so one bad printer does not hide
// the others.
std::vector<PrinterSetup> PrintQueue::printersOf(const SiteSettings& site) {
    std::vector<PrinterSetup> printers;
    const std::string* text = printSetting(site, "printers");
    if (!text)
        return printers;
    const std::optional<Json> list = platform::parseJson(QByteArray::fromStdString(*text));
    if (!list || !list->is_array())
        return printers;
    for (const Json& entry : *list) {
        if (std::optional<PrinterSetup> printer = PrinterSetup::fromJson(entry))
            printers.push_back(std::move(*printer));
        // The cap counts printers that were read, not entries, so skipped entries use up no place.
        if (printers.size() == std::size_t(PrinterSetup::maxPrinters))
            break;
    }
    return printers;
}

TicketStyle PrintQueue::styleFor(const std::optional<QString>& section, TicketStyle style) {
    return OrderTickets::styleFor(section, style);
}

QString PrintQueue::styleName(TicketStyle style) {
    return style == TicketStyle::kitchen ? QStringLiteral("kitchen") : QStringLiteral("full");
}

std::optional<TicketStyle> PrintQueue::styleNamed(const QString& name) {
    if (name == u"kitchen")
        return TicketStyle::kitchen;
    if (name == u"full")
        return TicketStyle::full;
    return std::nullopt;
}

// The time is shifted to UK wall-clock time first and then formatted as UTC, so no second zone
// shift is applied. An instant of 12:00 UTC in July reads 13:00:00.000, and the text carries no
// offset.
QString PrintQueue::listTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(UkTime::toUkTime(ms), QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

// When two printers share an id the first one is found, the same choice jobs() makes for names.
std::optional<PrinterSetup> PrintQueue::printer(const QString& id) const {
    for (PrinterSetup& printer : printersOf(_data.spec().site))
        if (printer.id == id)
            return std::move(printer);
    return std::nullopt;
}

PrintJobStore& PrintQueue::store() const {
    if (!_data.printJobs())
        throw PrintError::notSetUp();
    return *_data.printJobs();
}

// Returns how many jobs this call added. With three auto-printing printers, one of which already
// has its job, the result is 2. An enqueue that fails is logged or passed over, and the loop goes
// on to the next printer.
QCoro::Task<int> PrintQueue::autoPrint(QString table, qint64 id) {
    const SiteSettings& site = _data.spec().site;
    if (!printOrders(site))
        co_return 0;
    const TableSpec* orders = StaffAccess(_data.spec()).ordersTable();
    if (!orders || platform::toQString(orders->id) != table)
        co_return 0;
    // Fetched only after the checks above, so an app with order printing turned off returns 0 here
    // even without a job store, where store() would throw.
    PrintJobStore& jobs = store();
    const qint64 appId = _data.appId();
    int queued = 0;
    // The list is built once as its own copy, so the loop does not depend on the settings while it
    // waits at a co_await.
    for (const PrinterSetup& printer : printersOf(site)) {
        if (!printer.autoPrint)
            continue;
        bool already = false;
        // This lambda is a coroutine that reaches its captures through the lambda object, so it is
        // kept in a named variable that lives until the co_await is done.
        auto check = [&](RowStore&) -> QCoro::Task<void> {
            already = jobs.hasAuto(appId, printer.id, table, id);
            co_return;
        };
        co_await _data.rowStore().transaction(check);
        if (already)
            continue;
        // Two announcements of one order may both get here; the unique index keeps the second job out.
        try {
            QString reason = PrintJobStore::reasonAuto;
            std::optional<QString> nobody;
            std::optional<TicketStyle> noStyle;
            co_await enqueue(printer.id, table, id, std::move(reason), std::move(nobody), noStyle);
            ++queued;
        } catch (const DbError& error) {
            // A unique violation means the job is already there, which is the wanted outcome, so
            // it is not logged. It is not counted either, as the increment comes after the
            // co_await that threw.
            if (!error.isUniqueViolation())
                qCWarning(lcPrintQueue).noquote()
                    << "An automatic print for printer" << printer.id << "was skipped:" << error.message();
        } catch (const std::exception& error) {
            qCWarning(lcPrintQueue).noquote()
                << "An automatic print for printer" << printer.id << "was skipped:" << error.what();
        }
    }
    co_return queued;
}

QCoro::Task<qint64> PrintQueue::add(QString printer, QString table, qint64 id, PrintAsker asker) {
    if (!this->printer(printer))
        throw PrintError::printerGone();
    co_await mayPrint(table, id, asker.driver, asker.section);
    std::optional<TicketStyle> style;
    // Only the kitchen section fixes a style on the job; for any other asker, or none, the style
    // is stored as null.
    if (asker.section == QStringLiteral("kitchen"))
        style = TicketStyle::kitchen;
    const QString reason = PrintJobStore::reasonAsked;
    std::optional<QString> by = asker.by;
    co_return co_await enqueue(printer, table, id, reason, std::move(by), style);
}

// No order is involved, so mayPrint is not called: it would refuse the test table as not being the
// orders table. The record id is 0.
QCoro::Task<qint64> PrintQueue::test(QString printer, QString by) {
    if (!this->printer(printer))
        throw PrintError::printerGone();
    const QString table = PrintJobStore::testTable;
    const QString reason = PrintJobStore::reasonTest;
    std::optional<QString> asker = std::move(by);
    const std::optional<TicketStyle> noStyle;
    co_return co_await enqueue(printer, table, 0, reason, std::move(asker), noStyle);
}

// Returns normally when the print is allowed and throws otherwise. The checks that need only the
// app's spec come first, so a wrong table or section is refused before a row is read. Without a
// section, neither the section check nor the driver check applies.
QCoro::Task<void> PrintQueue::mayPrint(QString table, qint64 id, std::optional<DriverWho> driver,
                                       std::optional<QString> section) {
    const StaffAccess access(_data.spec());
    const TableSpec* orders = access.ordersTable();
    const std::string tableId = platform::toStdString(table);
    if (!orders || orders->id != tableId)
        throw PrintError::onlyOrders();
    if (section && !access.tablesFor(platform::toStdString(*section)).contains(tableId))
        throw PrintError::sectionMayNot();
    const std::optional<Json> order = co_await _data.row(table, id, true);
    // An order still awaiting payment gets the same answer as a missing one, so the asker cannot
    // tell them apart.
    if (!order || awaitsPayment(*order))
        throw PrintError::orderGone();
    // An absent section never equals "driver", so it leaves here too. Only drivers go on, and they
    // need an identity to be matched with the delivery.
    if (section != QStringLiteral("driver"))
        co_return;
    if (!driver)
        throw PrintError::notYourDelivery();
    Deliveries deliveries(_data);
    const bool may = co_await deliveries.driverMay(*order, *driver);
    if (!may)
        throw PrintError::notYourDelivery();
}

QCoro::Task<Ticket> PrintQueue::ticketFor(QString table, qint64 id, std::optional<DriverWho> driver,
                                          std::optional<QString> section, TicketStyle style) {
    // The section is copied, not moved, because it is needed again below to settle the style.
    co_await mayPrint(table, id, std::move(driver), section);
    OrderTickets tickets(_data);
    const TicketStyle printed = styleFor(section, style);
    std::optional<Ticket> ticket = co_await tickets.ticket(table, id, printed);
    // The order was there during mayPrint, but the ticket is built after a further wait and can
    // still come back empty.
    if (!ticket)
        throw PrintError::orderGone();
    co_return std::move(*ticket);
}

QCoro::Task<qint64> PrintQueue::orderNumbered(qint64 number) {
    std::optional<OrderNumbers> numbers = OrderNumbers::of(_data);
    if (!numbers)
        throw PrintError::onlyOrders();
    const std::vector<Json> found = co_await numbers->find(number);
    // A trading day gives each number once: the newest order stands for any other.
    const std::optional<qint64> id =
        found.empty() ? std::nullopt : integerValue(platform::fields::member(found.front(), "id"));
    if (!id)
        throw PrintError::orderGone();
    co_return *id;
}

QCoro::Task<Json> PrintQueue::jobs() {
    QHash<QString, QString> names;
    const std::vector<PrinterSetup> printers = printersOf(_data.spec().site);
    // Inserting replaces an earlier value, hence the reverse walk: with "a" named Bar and later
    // "a" named Till, Till goes in first and Bar then replaces it.
    for (auto it = printers.rbegin(); it != printers.rend(); ++it)
        names.insert(it->id, it->name); // the first printer of an id names it
    PrintJobStore& store = this->store();
    const qint64 appId = _data.appId();
    QList<DbRow> rows;
    auto read = [&](RowStore&) -> QCoro::Task<void> {
        rows = store.recent(appId, listedJobs);
        co_return;
    };
    co_await _data.rowStore().transaction(read);
    // Looked up after the read transaction has ended, from the rows it copied out.
    const QHash<qint64, qint64> numbers = co_await orderNumbersOf(rows);

    const qint64 now = _data.clock().nowMs();
    Json list = Json::array();
    for (const DbRow& row : rows) {
        const QString printer = row.text(QStringLiteral("printer"));
        const QString table = row.text(QStringLiteral("tbl"));
        const QString state = row.text(QStringLiteral("state"));
        const qint64 created = row.integer(QStringLiteral("created_at"));
        Json job = Json::object();
        job["id"] = row.integer(QStringLiteral("id"));
        job["printer"] = platform::toStdString(printer);
        job["printer_name"] =
            platform::toStdString(names.value(printer, QStringLiteral("A removed printer")));
        // A test page refers to no record, so its entry has no "order" key at all.
        if (table != PrintJobStore::testTable) {
            const qint64 order = row.integer(QStringLiteral("row_id"));
            job["order"] = {{"table", platform::toStdString(table)}, {"id", order}};
            if (const auto number = numbers.constFind(order); number != numbers.cend())
                job["order"]["number"] = *number;
        }
        job["reason"] = platform::toStdString(row.text(QStringLiteral("reason")));
        job["by"] = textOrNull(row.value(QStringLiteral("by")));
        job["state"] = platform::toStdString(state);
        job["error"] = textOrNull(row.value(QStringLiteral("error")));
        job["created"] = platform::toStdString(listTime(created));
        const QVariant done = row.value(QStringLiteral("done_at"));
        // "done" and "stuck" appear only when they apply, while "by" and "error" are present in
        // each entry and may be null.
        if (!done.isNull())
            job["done"] = platform::toStdString(listTime(done.toLongLong()));
        // Only a job still waiting can be stuck, and only once it is older than stuckMs; at
        // exactly that age it is not yet marked.
        if (state == PrintJobStore::waiting && now - created > stuckMs)
            job["stuck"] = true;
        list.push_back(std::move(job));
    }
    co_return list;
}

// Maps order ids to the numbers people see, leaving out test pages and deleted orders. If order 7
// has number 12 and order 9 has none, jobs for 7, 7 and 9 give 7 to 12 and 9 to 9, and the second
// job for 7 reads no row.
QCoro::Task<QHash<qint64, qint64>> PrintQueue::orderNumbersOf(QList<DbRow> jobs) {
    QHash<qint64, qint64> numbers;
    const TableSpec* orders = StaffAccess(_data.spec()).ordersTable();
    if (!orders)
        co_return numbers;
    const QString table = platform::toQString(orders->id);
    for (const DbRow& job : jobs) {
        const qint64 id = job.integer(QStringLiteral("row_id"));
        if (job.text(QStringLiteral("tbl")) != table || numbers.contains(id))
            continue;
        // An order deleted since has no number to show.
        const std::optional<Json> order = co_await _data.row(table, id, true);
        if (order)
            numbers.insert(id, orderNumberOf(*order).value_or(id));
    }
    co_return numbers;
}

QCoro::Task<qint64> PrintQueue::enqueue(QString printer, QString table, qint64 id, QString reason,
                                        std::optional<QString> by, std::optional<TicketStyle> style) {
    // Throws when the app has no job store, before anything is written.
    PrintJobStore& jobs = store();
    const qint64 appId = _data.appId();
    const qint64 now = _data.clock().nowMs();
    PrintJobNamed named{.by = std::move(by), .createdAt = now};
    if (style)
        named.style = styleName(*style);
    qint64 added = 0;
    // One transaction: the job is stored whole with its pruning, and committed before the caller hears of
    // it (inside a caller's own transaction it becomes part of that one).
    auto write = [&](RowStore&) -> QCoro::Task<void> {
        // Pruning first takes expired automatic jobs out of the unique index before the add. The
        // new job carries the same `now`, and the cut-off is exclusive: with a keepMs of 1000 and
        // now at 5000, a job from 3999 goes and one from 4000 stays.
        jobs.prune(appId, now - keepMs);
        added = jobs.add(appId, printer, table, id, reason, named);
        co_return;
    };
    co_await _data.rowStore().transaction(write);
    co_return added;
}

} // namespace harlune
