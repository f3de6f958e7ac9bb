/*
 * Serves the print paths: listing printers and jobs, saving printer settings, test prints, order
 * prints and ticket previews. The outer router claims the path and turns a PrintError from
 * anywhere below into a 409; the inner one admits managers and section staff, then tries method
 * and path pairs in turn and ends in a 404. Each request builds its own PrintQueue over the site's
 * data. The caller's section and driver go to the queue with order prints and previews, so that
 * their limits can be applied there.
 */
#include "harlune_apps/app_server/print_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/print/print_error.h"
#include "harlune_apps/print/print_queue.h"
#include "harlune_apps/print/print_settings.h"
#include "harlune_model/print/ticket_html.h"

#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

using route_inputs::memberOf;
using route_inputs::storeLiveLayout;
using route_inputs::wholeFromText;
using route_inputs::wholeOf;

void printRefuse(const SiteReply& reply, int status, const char* sentence) {
    sendJson(reply, status, Json{{"error", sentence}});
}

// Shared by the listing and the settings answer, so a page gets printers in the same form from
// both.
Json printPrintersJson(const SiteSettings& site) {
    Json printers = Json::array();
    for (const PrinterSetup& printer : PrintQueue::printersOf(site))
        printers.push_back(printer.toJson());
    return printers;
}

// Only a JSON whole number, else a text holding one: a float id names no order.
std::optional<qint64> printOrderId(const Json& value) {
    // The number 7 takes this way and the text "7" the next one; 7.0 is parsed as a float and
    // gives none, as do null and true.
    if (value.is_number_integer())
        return wholeOf(value);
    if (value.is_string())
        return wholeFromText(platform::toQString(value.get<std::string>()));
    return std::nullopt;
}

// The order a print names: its record id ("id"), else the number of the day the customer knows ("number",
// as the owner types it); none when neither is a whole number.
QCoro::Task<std::optional<qint64>> printOrderOf(PrintQueue& queue, std::optional<qint64> id,
                                                std::optional<qint64> number) {
    // A record id wins over a day number and is passed on without a lookup: id 812 with number 14
    // gives 812, and the queue isn't asked.
    if (id)
        co_return id;
    if (!number)
        co_return std::nullopt;
    co_return co_await queue.orderNumbered(*number);
}

} // namespace

PrintRoutes::PrintRoutes(SaveSpec saveSpec)
    : _saveSpec(std::move(saveSpec)) {}

// The policy goes in behind the first charset tag, or at the very front when the page has none.
QString PrintRoutes::previewPage(const QString& ticketHtml) {
    // The preview is opened as a page of the site's own origin: even though every ticket text is escaped,
    // a policy of its own keeps anything a ticket might smuggle in from running or loading.
    static const QString policy = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" "
                                                 "content=\"default-src 'none'; style-src 'unsafe-inline'; "
                                                 "img-src data:; form-action 'none'; base-uri 'none'\">");
    static const QString charset = QStringLiteral("<meta charset=\"utf-8\">");
    QString page = ticketHtml;
    // A policy in a meta tag doesn't govern what was parsed before it, so it has to stand ahead of
    // the rest of the ticket's markup.
    const qsizetype at = page.indexOf(charset);
    if (at >= 0)
        page.insert(at + charset.size(), policy);
    else
        page.prepend(policy);
    return page;
}

QCoro::Task<bool> PrintRoutes::routes(ApiRequest call) {
    // The slash is part of the test, so "_printer" isn't taken while "_print/order" is.
    if (call.path != QLatin1String("_print") && !call.path.startsWith(QLatin1String("_print/")))
        co_return false;
    // Copied before the call is moved away, because the handler below still needs it to answer.
    const SiteReply reply = call.reply;
    try {
        co_await printRoutes(std::move(call));
    } catch (const PrintError& error) {
        sendJson(reply, 409, Json{{"error", platform::toStdString(error.message())}});
    }
    co_return true;
}

QCoro::Task<void> PrintRoutes::printRoutes(ApiRequest call) {
    const SiteReply& reply = call.reply;
    const bool manager = call.caller.manager;
    // Staff are recognised by their section; a caller who is neither manager nor has one gets no
    // further.
    if (!manager && !call.caller.section) {
        printRefuse(reply, 403, "Only the manager can do that.");
        co_return;
    }
    // The manager prints with every right: no section applies.
    std::optional<QString> section;
    // Stays empty for a manager even if the caller also carries a section.
    if (!manager)
        section = call.caller.section;
    AppData& data = *call.data;
    PrintQueue queue(data);
    const QByteArray method = call.request.method();
    const QString& path = call.path;

    if (method == "GET" && path == QLatin1String("_print")) {
        const Json jobs = co_await queue.jobs();
        // Taken after the wait for the jobs, so the reference isn't held across a suspension in
        // which the layout might change.
        const SiteSettings& site = data.spec().site;
        sendJson(reply, 200,
                 Json{{"printers", printPrintersJson(site)},
                      {"print_orders", PrintQueue::printOrders(site)},
                      {"manage", manager},
                      {"jobs", jobs}});
        co_return;
    }
    if (method == "PUT" && path == QLatin1String("_print/settings")) {
        // The check at the top also lets section staff in, so the paths that are the manager's
        // alone must ask again.
        if (!manager) {
            printRefuse(reply, 403, "Only the manager can do that.");
            co_return;
        }
        // `reply` and `path` refer into the call that is moved away here, so they must not be used
        // after this.
        co_await saveSettings(std::move(call));
        co_return;
    }
    if (method == "POST" && path == QLatin1String("_print/test")) {
        if (!manager) {
            printRefuse(reply, 403, "Only the manager can do that.");
            co_return;
        }
        const Json body = co_await RequestGuards::readJson(call.request);
        QString printer = route_inputs::textOf(memberOf(body, "printer"));
        const qint64 job = co_await queue.test(std::move(printer), call.caller.byName);
        sendJson(reply, 200, Json{{"job", job}});
        co_return;
    }
    if (method == "POST" && path == QLatin1String("_print/order")) {
        const Json body = co_await RequestGuards::readJson(call.request);
        const std::optional<qint64> id = co_await printOrderOf(queue, printOrderId(memberOf(body, "id")),
                                                               printOrderId(memberOf(body, "number")));
        if (!id) {
            printRefuse(reply, 400, "Which order?");
            co_return;
        }
        QString printer = route_inputs::textOf(memberOf(body, "printer"));
        QString table = route_inputs::textOf(memberOf(body, "table"));
        // Uses the local section, not the caller's own, so that a manager's print stays
        // unrestricted.
        PrintAsker asker{.by = call.caller.byName, .driver = call.caller.driver, .section = section};
        const qint64 job = co_await queue.add(std::move(printer), std::move(table), *id, std::move(asker));
        sendJson(reply, 200, Json{{"job", job}});
        co_return;
    }
    if (method == "GET" && path == QLatin1String("_print/ticket")) {
        const std::optional<qint64> id =
            co_await printOrderOf(queue, wholeFromText(call.request.queryValue(QStringLiteral("id"))),
                                  wholeFromText(call.request.queryValue(QStringLiteral("number"))));
        if (!id) {
            printRefuse(reply, 400, "Which order?");
            co_return;
        }
        // A missing or unknown style falls back to the full ticket rather than being refused.
        const TicketStyle style =
            ticketStyleNamed(call.request.queryValue(QStringLiteral("style"))).value_or(TicketStyle::full);
        QString table = call.request.queryValue(QStringLiteral("table"));
        // The query text is wrapped as a JSON string because paperMm, which reads printer set-ups,
        // takes JSON. A width it doesn't accept becomes 80.
        const Json paperGiven(platform::toStdString(call.request.queryValue(QStringLiteral("paper"))));
        const Paper paper = Paper::of(PrinterSetup::paperMm(paperGiven).value_or(80));
        const std::optional<DriverWho> driver = call.caller.driver;
        const Ticket ticket = co_await queue.ticketFor(std::move(table), *id, driver, section, style);
        sendJson(reply, 200,
                 Json{{"title", platform::toStdString(ticket.title)},
                      {"html", platform::toStdString(previewPage(ticketHtml(ticket, paper)))}});
        co_return;
    }
    printRefuse(reply, 404, "Not found");
}

// Relies on printRoutes having checked for the manager; it makes no check of its own.
QCoro::Task<void> PrintRoutes::saveSettings(ApiRequest call) {
    const Json body = co_await RequestGuards::readJson(call.request);
    AppData& data = *call.data;
    // A copy, so a refused change leaves the live layout as it was.
    AppSpec spec = data.spec();
    // Moves the site settings out of the copy, which is incomplete until the changed ones are put
    // back below. The refusal returns before the copy is used again.
    std::optional<SiteSettings> changed = PrintSettings::changed(std::move(spec.site), body);
    if (!changed) {
        sendJson(call.reply, 400,
                 Json{{"error", platform::toStdString(PrintSettings::printerNotRight().message())}});
        co_return;
    }
    spec.site = std::move(*changed);
    // Kept for the answer, since the layout itself is moved into the store call.
    const SiteSettings site = spec.site;
    // Awaited before answering, so a 200 is sent only once storing has finished without an
    // exception.
    co_await storeLiveLayout(data, std::move(spec), _saveSpec);
    sendJson(call.reply, 200,
             Json{{"printers", printPrintersJson(site)}, {"print_orders", PrintQueue::printOrders(site)}});
}

} // namespace harlune
