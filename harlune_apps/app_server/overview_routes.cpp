/*
 * Serves table QR links, website updates and the dashboard numbers behind one access check.
 * routes() matches the path, refuses callers without the Overview group and then passes the
 * request on; each branch sends its own answer. An error thrown while the QR pictures are drawn or
 * an update runs is kept in a local, and the reply to it is sent after the catch block.
 */
#include "harlune_apps/app_server/overview_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/api_access.h"
#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_svg.h"
#include "harlune_apps/reports/overview_numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <utility>

namespace harlune {

namespace {

const QString overviewNoTables = QStringLiteral("This app has no tables to order to.");
const QString overviewBadAddress = QStringLiteral("Bad address.");
const QString overviewNotAvailable = QStringLiteral("Not available here.");
// Shown for update failures that carry no sentence for people.
const QString overviewUpdateFailed =
    QStringLiteral("The website couldn’t be updated just now. Please try again.");

void overviewRefuse(const SiteReply& reply, int status, const QString& sentence) {
    sendJson(reply, status, Json{{"error", platform::toStdString(sentence)}});
}

// Starts as an array so that no texts give [] and not null.
Json overviewTexts(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(platform::toStdString(text));
    return list;
}

} // namespace

OverviewRoutes::OverviewRoutes(AppServerHooks& hooks, SecretSource tableSecret, FailureLog log)
    : _hooks(hooks)
    , _tableSecret(std::move(tableSecret))
    , _failures(std::move(log)) {}

// The whole text must match, so a trailing slash or a path fails, and so does a colon with no
// digits after it.
bool OverviewRoutes::isOrigin(const QString& origin) {
    // Letters spelt out rather than matched without case: Unicode case folding would let "K" (Kelvin)
    // or a long s pass for ASCII letters. \z, not $, so a trailing line break never passes.
    static const QRegularExpression pattern(
        QStringLiteral("^[Hh][Tt][Tt][Pp][Ss]?://[A-Za-z0-9.-]+(:[0-9]+)?\\z"));
    return pattern.match(origin).hasMatch();
}

QCoro::Task<bool> OverviewRoutes::routes(ApiRequest call) {
    const bool tableQrPath = call.path == QStringLiteral("_tableqr");
    const bool updatePath = call.path == QStringLiteral("_update");
    const bool statsPath = call.path == QStringLiteral("_stats");
    // Decided before access is looked at: another path gives false without a 403, which leaves the
    // reply free for other routes.
    if (!tableQrPath && !updatePath && !statsPath)
        co_return false;
    const ApiAccess access(call.data->spec(), call.caller);
    if (!access.allows(ApiGroup::Overview)) {
        overviewRefuse(call.reply, 403, kOnlyManagerSentence);
        co_return true;
    }
    if (tableQrPath) {
        co_await tableQr(std::move(call));
    } else if (updatePath) {
        co_await update(std::move(call));
    } else {
        // The method is not looked at here or in tableQr(); only update() tells GET from POST.
        OverviewNumbers numbers(*call.data);
        const Json overview = co_await numbers.overview();
        sendJson(call.reply, 200, overview);
    }
    co_return true;
}

QCoro::Task<void> OverviewRoutes::tableQr(ApiRequest call) {
    AppData& data = *call.data;
    // The lookup with `true` decides whether there is anything to show. The plain lookup below
    // only fills "on" in the answer, so the links are still given when "on" is false.
    if (!TableQr::of(data.spec(), true)) {
        overviewRefuse(call.reply, 404, overviewNoTables);
        co_return;
    }
    const bool on = TableQr::of(data.spec()).has_value();
    QString origin = call.request.queryValue(QStringLiteral("origin"));
    // Checked before the links are made, because `origin` comes from the query and is handed to
    // tableLinks() to build them.
    if (!isOrigin(origin)) {
        overviewRefuse(call.reply, 400, overviewBadAddress);
        co_return;
    }
    // An unset source counts as an empty secret, which is passed on as it is.
    QString secret = _tableSecret ? _tableSecret() : QString();
    const QrLinkSet links = co_await tableLinks(data, std::move(secret), std::move(origin));
    Json tables = Json::array();
    // One link that cannot be drawn refuses the whole request: the tables drawn so far are dropped
    // and no partial list is sent.
    std::optional<QString> refusal;
    try {
        for (const QrLink& link : links.tables)
            tables.push_back(Json{{"number", platform::toStdString(link.number.value_or(QString()))},
                                  {"url", platform::toStdString(link.url)},
                                  {"svg", platform::toStdString(qrSvg(link.url))}});
    } catch (const QrCardError& error) {
        // A link too long for any QR code: the address (or a table's number) is far too long.
        refusal = error.message();
    }
    if (refusal) {
        overviewRefuse(call.reply, 400, *refusal);
        co_return;
    }
    sendJson(call.reply, 200, Json{{"on", on}, {"tables", std::move(tables)}});
}

QCoro::Task<void> OverviewRoutes::update(ApiRequest call) {
    const QByteArray method = call.request.method();
    if (method == "GET") {
        QStringList notes;
        // Without this hook a GET still answers 200, with an empty list of notes. A POST without
        // its own hook answers 503 instead.
        if (_hooks.updateNotes) {
            QCoro::Task<QStringList> asking = _hooks.updateNotes();
            notes = co_await std::move(asking);
        }
        sendJson(call.reply, 200, Json{{"notes", overviewTexts(notes)}});
        co_return;
    }
    if (method != "POST") {
        overviewRefuse(call.reply, 405, QStringLiteral("Not allowed"));
        co_return;
    }
    if (!_hooks.updateWebsite) {
        overviewRefuse(call.reply, 503, overviewNotAvailable);
        co_return;
    }
    std::exception_ptr failure;
    QStringList done;
    // The call that makes the task and the await are both inside the try, so an error from either
    // one ends in the same 400 answer.
    try {
        QCoro::Task<QStringList> updating = _hooks.updateWebsite();
        done = co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        overviewRefuse(
            call.reply, 400,
            _failures.sentence(call, failure, CallbackFailures::TypeWord::ErrorOnly, overviewUpdateFailed));
        co_return;
    }
    sendJson(call.reply, 200, Json{{"done", overviewTexts(done)}});
}

} // namespace harlune
