/*
 * Turns printing requests into named calls and their JSON answers into typed values. Free
 * functions build the calls and read the answers, without any connection. PrintCallApi joins them:
 * a method builds its request, awaits the virtual call() and reads the answer where it has a type
 * for it. UnlinkedPrintApi supplies a call() that fails, for when no business is connected.
 * Answers of the wrong shape are reported as RecordError, but single unreadable entries are in
 * some lists skipped or set aside.
 */
#include "brenvik_app/src/cloud/printing/print_api.h"

#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <QLoggingCategory>

namespace brenvik {

Q_LOGGING_CATEGORY(lcPrintApi, "brenvik.printing.api")

namespace {

using platform::RecordError;
using platform::fields::member;
using platform::fields::textForm;
using platform::fields::truncatedInteger;

// Null counts as not given; another type, such as a number, is an error. The last argument is just
// the word used in that error.
std::optional<QString> optionalPrintText(const Json& object, const char* key, const char* what) {
    const Json& value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw RecordError(QStringLiteral("A print job’s %1 isn’t text.").arg(QLatin1String(what)));
    return platform::stringOf(value);
}

// Null is let through as it is, because looping over a null value runs zero times; callers can
// iterate over the result without a check. The reference isn't a copy, so the object must outlive
// it.
const Json& optionalPrintArray(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_null() && !value.is_array())
        throw RecordError(QStringLiteral("The printing set-up’s “%1” isn’t a list.").arg(QLatin1String(key)));
    return value;
}

} // namespace

PrintJob PrintJob::fromJson(const Json& value) {
    if (!value.is_object())
        throw RecordError(QStringLiteral("A print job isn’t a JSON object."));
    PrintJob job;
    const Json& id = member(value, "id");
    // The number is required, unlike the texts below, since finishing a job refers to it.
    if (!id.is_number())
        throw RecordError(QStringLiteral("A print job has no number."));
    job.id = truncatedInteger(id);
    job.printerName = textForm(member(value, "printer_name"));
    job.reason = textForm(member(value, "reason"));
    job.state = textForm(member(value, "state"));
    const Json& order = member(value, "order");
    // The order may be null, and so may its id; job.order then stays unset. A value of the wrong
    // type still throws.
    if (!order.is_null()) {
        if (!order.is_object())
            throw RecordError(QStringLiteral("A print job’s order isn’t a JSON object."));
        const Json& orderId = member(order, "id");
        if (!orderId.is_null()) {
            if (!orderId.is_number())
                throw RecordError(QStringLiteral("A print job’s order has no number."));
            job.order = truncatedInteger(orderId);
        }
    }
    job.by = optionalPrintText(value, "by", "asker");
    job.error = optionalPrintText(value, "error", "error");
    const Json& created = member(value, "created");
    // A missing or unreadable time doesn't fail the job; created just keeps its default.
    if (created.is_string()) {
        const QDateTime parsed = QDateTime::fromString(platform::stringOf(created), Qt::ISODateWithMs);
        if (parsed.isValid())
            job.created = parsed;
    }
    // The type is tested first because get<bool>() throws on a value that isn't a boolean. Text
    // such as "true" therefore counts as not stuck.
    job.stuck = member(value, "stuck").is_boolean() && member(value, "stuck").get<bool>();
    return job;
}

PrintSetup PrintSetup::fromJson(const Json& value) {
    if (!value.is_object())
        throw RecordError(QStringLiteral("The printing set-up isn’t a JSON object."));
    PrintSetup setup;
    for (const Json& entry : optionalPrintArray(value, "printers")) {
        // A printer that can't be read is skipped and the others are kept, whereas a malformed job
        // below throws and fails the whole set-up.
        if (std::optional<harlune::PrinterSetup> printer = harlune::PrinterSetup::fromJson(entry))
            setup.printers.push_back(std::move(*printer));
    }
    const Json& printOrders = member(value, "print_orders");
    // Only an explicit false turns this off; a missing, null or non-boolean value leaves order
    // printing on.
    setup.printOrders = !(printOrders.is_boolean() && !printOrders.get<bool>());
    for (const Json& entry : optionalPrintArray(value, "jobs"))
        setup.jobs.push_back(PrintJob::fromJson(entry));
    return setup;
}

// Sorts the entries into tasks ready to print and unreadable ones with a reason. One bad printer
// or ticket entry therefore doesn't hold back the rest of the batch.
TakenJobs readTakenJobs(const Json& answer) {
    TakenJobs taken;
    // No answer means no jobs were taken, which isn't an error.
    if (answer.is_null())
        return taken;
    if (!answer.is_array())
        throw RecordError(QStringLiteral("The taken print jobs aren’t a list."));
    for (const Json& entry : answer) {
        const Json& id = member(entry, "id");
        // Without a number there is nothing to report the job under, so it can't go into the
        // unreadable list and is just logged.
        if (!id.is_number()) {
            qCWarning(lcPrintApi) << "A taken print job without a number was left out";
            continue;
        }
        const qint64 jobId = truncatedInteger(id);
        std::optional<harlune::PrinterSetup> printer =
            harlune::PrinterSetup::fromJson(member(entry, "printer"));
        // The number is already known here, so the entry is kept with its reason instead of being
        // lost.
        if (!printer) {
            taken.unreadable.push_back({jobId, QStringLiteral("its printer’s set-up isn’t readable")});
            continue;
        }
        const Json& ticket = member(entry, "ticket");
        if (!ticket.is_object()) {
            taken.unreadable.push_back({jobId, QStringLiteral("its ticket isn’t readable")});
            continue;
        }
        taken.tasks.push_back({jobId, std::move(*printer), harlune::Ticket::fromJson(ticket)});
    }
    return taken;
}

harlune::Ticket readPrintTicket(const Json& answer) {
    if (!answer.is_object())
        throw RecordError(QStringLiteral("The ticket isn’t a JSON object."));
    return harlune::Ticket::fromJson(answer);
}

namespace {

PrintCall namedPrintCall(const char* method, Json named = Json::object()) {
    return PrintCall{QString::fromLatin1(method), std::move(named)};
}

// Without an app the key is left out altogether, not sent as null.
void addPrintApp(Json& named, std::optional<qint64> app) {
    if (app)
        named["app"] = *app;
}

} // namespace

PrintCall printSetupCall(std::optional<qint64> app) {
    PrintCall call = namedPrintCall("print.setup");
    addPrintApp(call.named, app);
    return call;
}

// Each part is sent only when given, so one can be saved without naming the other. An absent list
// differs from an empty one: the first sends no "printers" key, the second sends an empty list.
PrintCall printSaveCall(const std::optional<std::vector<harlune::PrinterSetup>>& printers,
                        std::optional<bool> printOrders) {
    PrintCall call = namedPrintCall("print.save");
    if (printers) {
        Json entries = Json::array();
        for (const harlune::PrinterSetup& printer : *printers)
            entries.push_back(printer.toJson());
        call.named["printers"] = std::move(entries);
    }
    if (printOrders)
        call.named["print_orders"] = *printOrders;
    return call;
}

PrintCall printTestCall(const QString& printerId) {
    return namedPrintCall("print.test", Json{{"printer", platform::toStdString(printerId)}});
}

PrintCall printOrderCall(const QString& table, qint64 id, const QString& printerId,
                         std::optional<qint64> app) {
    PrintCall call = namedPrintCall("print.order", Json{{"table", platform::toStdString(table)},
                                                        {"id", id},
                                                        {"printer", platform::toStdString(printerId)}});
    addPrintApp(call.named, app);
    return call;
}

PrintCall printTicketCall(const QString& table, qint64 id, harlune::TicketStyle style,
                          std::optional<qint64> app) {
    PrintCall call = namedPrintCall("print.ticket",
                                    Json{{"table", platform::toStdString(table)},
                                         {"id", id},
                                         {"style", platform::toStdString(harlune::ticketStyleName(style))}});
    addPrintApp(call.named, app);
    return call;
}

PrintCall printTakeCall(const QString& device, const QStringList& printerIds) {
    Json ids = Json::array();
    for (const QString& printerId : printerIds)
        ids.push_back(platform::toStdString(printerId));
    return namedPrintCall("print.take",
                          Json{{"device", platform::toStdString(device)}, {"printers", std::move(ids)}});
}

// The error goes along whenever one is given, whatever ok says. The retry key is added only when
// true, so its absence stands for false.
PrintCall printFinishCall(qint64 job, const QString& device, bool ok, const std::optional<QString>& error,
                          bool retry) {
    PrintCall call = namedPrintCall(
        "print.finish", Json{{"job", job}, {"device", platform::toStdString(device)}, {"ok", ok}});
    if (error)
        call.named["error"] = platform::toStdString(*error);
    if (retry)
        call.named["retry"] = true;
    return call;
}

// The starting factory ignores the app model and gives an API that isn't connected. It is an
// assignable variable, so another factory can take its place.
PrintApi::Factory PrintApi::make = [](harlune::ui::AppModel*) -> std::shared_ptr<PrintApi> {
    return std::make_shared<UnlinkedPrintApi>();
};

// The request is complete before the first suspension and is then moved into call(). A RecordError
// from reading the answer reaches whoever awaits this task.
QCoro::Task<PrintSetup> PrintCallApi::setup(std::optional<qint64> app) {
    PrintCall request = printSetupCall(app);
    const Json answer = co_await call(std::move(request));
    co_return PrintSetup::fromJson(answer);
}

// The answer is read as a full set-up, so the caller gets the state after saving without a second
// request.
QCoro::Task<PrintSetup> PrintCallApi::save(std::optional<std::vector<harlune::PrinterSetup>> printers,
                                           std::optional<bool> printOrders) {
    PrintCall request = printSaveCall(printers, printOrders);
    const Json answer = co_await call(std::move(request));
    co_return PrintSetup::fromJson(answer);
}

// Returns the answer as raw JSON. The text is taken by value, so the coroutine holds its own copy
// and doesn't depend on the caller's string.
QCoro::Task<Json> PrintCallApi::test(QString printerId) {
    PrintCall request = printTestCall(printerId);
    co_return co_await call(std::move(request));
}

QCoro::Task<Json> PrintCallApi::order(QString table, qint64 id, QString printerId,
                                      std::optional<qint64> app) {
    PrintCall request = printOrderCall(table, id, printerId, app);
    co_return co_await call(std::move(request));
}

QCoro::Task<harlune::Ticket> PrintCallApi::ticket(QString table, qint64 id, harlune::TicketStyle style,
                                                  std::optional<qint64> app) {
    PrintCall request = printTicketCall(table, id, style, app);
    const Json answer = co_await call(std::move(request));
    co_return readPrintTicket(answer);
}

QCoro::Task<TakenJobs> PrintCallApi::take(QString device, QStringList printerIds) {
    PrintCall request = printTakeCall(device, printerIds);
    const Json answer = co_await call(std::move(request));
    co_return readTakenJobs(answer);
}

// The answer is awaited but not used; success is a normal return, and a failure of the call comes
// through as its exception.
QCoro::Task<void> PrintCallApi::finish(qint64 job, QString device, bool ok, std::optional<QString> error,
                                       bool retry) {
    PrintCall request = printFinishCall(job, device, ok, error, retry);
    co_await call(std::move(request));
}

QString UnlinkedPrintApi::notConnected() {
    return QStringLiteral("The business isn’t connected.");
}

// The co_return is never reached, but it makes this function a coroutine. The exception is thereby
// kept in the task and thrown when the task is awaited; in a plain function it would escape at the
// call itself.
QCoro::Task<Json> UnlinkedPrintApi::call(PrintCall) {
    throw PrintLinkError(notConnected());
    co_return Json();
}

} // namespace brenvik
