/*
 * Answers named print calls from the desk and the print queue in this process. DeskPrintApi::call
 * hands a copy of its service to servePrintCall, which awaits the dispatcher and turns the
 * engine's PrintError into a PrintRefusal. The dispatcher compares the method name branch by
 * branch and reads the named arguments through small readers that throw PrintRefusal on a wrong
 * form. Each branch reads its arguments before it asks the desk or queue for anything, so a
 * refused argument leaves no half-done work.
 */
#include "brenvik_app/src/cloud/printing/desk_print_api.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/print/print_error.h"
#include "harlune_apps/print/print_queue.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

using platform::fields::member;

PrintRefusal deskArgumentMissing(const PrintCall& call, const char* key) {
    return PrintRefusal(
        QStringLiteral("The print call “%1” needs “%2”.").arg(call.method, QLatin1String(key)));
}

QString deskText(const PrintCall& call, const char* key) {
    const Json& value = member(call.named, key);
    if (!value.is_string())
        throw deskArgumentMissing(call, key);
    return platform::stringOf(value);
}

// A number written with a fraction, such as 3.0, is a float to the JSON library and is refused, as
// is the text "3".
qint64 deskInteger(const PrintCall& call, const char* key) {
    const Json& value = member(call.named, key);
    if (!value.is_number_integer())
        throw deskArgumentMissing(call, key);
    return platform::fields::truncatedInteger(value);
}

bool deskFlag(const PrintCall& call, const char* key) {
    const Json& value = member(call.named, key);
    if (!value.is_boolean())
        throw deskArgumentMissing(call, key);
    return value.get<bool>();
}

// Falls back to the service's app only when the call has no "app"; one that is there but isn't an
// integer is refused, so a bad id doesn't land on the default app.
qint64 deskApp(const PrintDeskService& service, const PrintCall& call) {
    return platform::fields::has(call.named, "app") ? deskInteger(call, "app") : service.app;
}

harlune::AppData deskAppData(const PrintDeskService& service, qint64 app) {
    // A service without a resolver counts as knowing no apps; calling an empty std::function would
    // throw std::bad_function_call instead of a refusal.
    std::optional<harlune::AppData> data = service.apps ? service.apps(app) : std::nullopt;
    if (!data)
        throw PrintRefusal(QStringLiteral("There is no app with id %1.").arg(app));
    return std::move(*data);
}

QCoro::Task<Json> answerDeskCall(PrintDeskService service, PrintCall call) {
    // Refers into the coroutine's own copy of the call, which is not moved from below, so it stays
    // valid across each co_await.
    const QString& method = call.method;
    if (method == QLatin1String("print.setup")) {
        co_return co_await service.desk->setup(deskApp(service, call));
    }
    if (method == QLatin1String("print.take")) {
        QString device = deskText(call, "device");
        const Json& ids = member(call.named, "printers");
        if (!ids.is_array())
            throw deskArgumentMissing(call, "printers");
        QStringList printers;
        // Entries that aren't strings are skipped: ["a", 5, "b"] gives a and b, and an empty array
        // still reaches the desk as an empty list.
        for (const Json& id : ids) {
            if (id.is_string())
                printers.append(platform::stringOf(id));
        }
        co_return co_await service.desk->take(std::move(device), std::move(printers));
    }
    if (method == QLatin1String("print.finish")) {
        const qint64 job = deskInteger(call, "job");
        QString device = deskText(call, "device");
        const bool ok = deskFlag(call, "ok");
        // "error" and "retry" may be absent, giving no error and false; when present they must
        // have the right form or the call is refused.
        std::optional<QString> error;
        if (platform::fields::has(call.named, "error"))
            error = deskText(call, "error");
        const bool retry = platform::fields::has(call.named, "retry") && deskFlag(call, "retry");
        co_await service.desk->finish(job, std::move(device), ok, std::move(error), retry);
        co_return Json();
    }
    if (method == QLatin1String("print.test")) {
        QString printer = deskText(call, "printer");
        harlune::AppData data = deskAppData(service, service.app);
        harlune::PrintQueue queue(data);
        const qint64 job = co_await queue.test(std::move(printer), service.by);
        co_return Json{{"job", job}};
    }
    if (method == QLatin1String("print.order")) {
        QString table = deskText(call, "table");
        const qint64 id = deskInteger(call, "id");
        QString printer = deskText(call, "printer");
        harlune::AppData data = deskAppData(service, deskApp(service, call));
        harlune::PrintQueue queue(data);
        harlune::PrintAsker asker;
        asker.by = service.by;
        const qint64 job = co_await queue.add(std::move(printer), std::move(table), id, std::move(asker));
        co_return Json{{"job", job}};
    }
    if (method == QLatin1String("print.ticket")) {
        QString table = deskText(call, "table");
        const qint64 id = deskInteger(call, "id");
        // An unknown style name ends in the same refusal as a missing one.
        const std::optional<harlune::TicketStyle> style = harlune::ticketStyleNamed(deskText(call, "style"));
        if (!style)
            throw deskArgumentMissing(call, "style");
        harlune::AppData data = deskAppData(service, deskApp(service, call));
        harlune::PrintQueue queue(data);
        const harlune::Ticket ticket =
            co_await queue.ticketFor(std::move(table), id, std::nullopt, std::nullopt, *style);
        co_return ticket.toJson();
    }
    if (method == QLatin1String("print.save")) {
        // Only the keys given change, and each must have its form: a page never sends another.
        Json change = Json::object();
        if (platform::fields::has(call.named, "printers")) {
            if (!member(call.named, "printers").is_array())
                throw deskArgumentMissing(call, "printers");
            change["printers"] = member(call.named, "printers");
        }
        if (platform::fields::has(call.named, "print_orders"))
            change["print_orders"] = deskFlag(call, "print_orders");
        const qint64 app = deskApp(service, call);
        co_return co_await service.desk->save(app, std::move(change), service.saveSpec);
    }
    throw PrintRefusal(QStringLiteral("The engine doesn’t know the print call “%1”.").arg(method));
}

} // namespace

QCoro::Task<Json> servePrintCall(PrintDeskService service, PrintCall call) {
    try {
        // The await has to stay inside the try: a task's exception surfaces where it is awaited,
        // and only there can the catch turn it into a refusal.
        co_return co_await answerDeskCall(std::move(service), std::move(call));
    } catch (const harlune::PrintError& error) {
        throw PrintRefusal(error.message());
    }
}

QCoro::Task<Json> DeskPrintApi::call(PrintCall call) {
    // The copy lets a running call do without this object; the desk is only pointed to and must
    // outlive the call.
    PrintDeskService service = _service;
    co_return co_await servePrintCall(std::move(service), std::move(call));
}

} // namespace brenvik
