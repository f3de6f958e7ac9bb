/*
 * Answers the three manager-only paths for weekly sales insights and marketing texts. The route
 * handler checks the path, then the caller, then the method, and passes the work to two coroutines
 * that hold no reply and can be called directly. Both fetch the language-model function anew on
 * each call, so its absence is noticed per request. Insights are kept in the app's settings, one
 * record for each week start; marketing texts are not stored here.
 */
#include "harlune_apps/app_server/insight_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/reports/insights.h"
#include "harlune_apps/reports/number_guard.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_apps/site_services/marketing/business_brief.h"
#include "harlune_core/data/db.h"

#include <exception>
#include <utility>

namespace harlune {

namespace {

Json insightError(const std::string& sentence) {
    return Json{{"error", sentence}};
}

} // namespace

InsightRoutes::InsightRoutes(RequestGuards& guards, Ask ask, Language language)
    : _guards(guards)
    , _ask(std::move(ask))
    , _language(std::move(language)) {}

// App 7 with week start W gives "app.7.insights.W". A new week therefore finds no stored record
// and is worked out afresh, while older weeks keep theirs.
QString InsightRoutes::insightsKey(qint64 appId, const QString& weekStart) {
    return QStringLiteral("app.") + QString::number(appId) + QStringLiteral(".insights.") + weekStart;
}

QString InsightRoutes::language(const AppData& data) const {
    if (const std::string* set = data.spec().siteValue("language")) {
        // A setting of spaces only counts as unset and falls through to the engine's choice.
        const QString trimmed = platform::toQString(*set).trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    // Calling an empty std::function throws, so the test must come before the call.
    if (_language) {
        const QString chosen = _language().value_or(QString()).trimmed();
        if (!chosen.isEmpty())
            return chosen;
    }
    return QStringLiteral("English");
}

QCoro::Task<bool> InsightRoutes::routes(ApiRequest call) {
    const QString& path = call.path;
    const bool insightPath = path == QLatin1String("_insights");
    const bool refreshPath = path == QLatin1String("_insights/refresh");
    const bool writePath = path == QLatin1String("_marketing/write");
    // False leaves the reply untouched; past this line each path ends in an answer and true.
    if (!insightPath && !refreshPath && !writePath)
        co_return false;
    const SiteReply& reply = call.reply;
    // Checked before the method, so a caller who is not the manager gets 403 even for a method
    // that would earn 405.
    if (!call.caller.manager) {
        sendJson(reply, 403, insightError("Only the manager can do that."));
        co_return true;
    }
    const QByteArray method = call.request.method();
    const QString appKey = QString::number(call.data->appId());
    if (insightPath && method == "GET") {
        const Json answer = co_await insights(*call.data, false);
        sendJson(reply, 200, answer);
        co_return true;
    }
    if (refreshPath && method == "POST") {
        // The limit is kept per app and asked before any model work. The plain GET above does not
        // pass through it, although it may ask the model when nothing is stored.
        if (_guards.limited(RequestGuards::insightsRefreshed, appKey)) {
            sendJson(reply, 429, insightError("That’s a lot of summaries for one hour: try again later."));
            co_return true;
        }
        const Json answer = co_await insights(*call.data, true);
        sendJson(reply, 200, answer);
        co_return true;
    }
    if (writePath && method == "POST") {
        const Json body = co_await RequestGuards::readJson(call.request);
        if (_guards.limited(RequestGuards::marketingWrites, appKey)) {
            sendJson(reply, 429, insightError("That’s a lot of writing for one hour: try again later."));
            co_return true;
        }
        const Json& kindGiven = route_inputs::memberOf(body, "kind");
        // A null kind becomes "message"; `about` has no such default and goes on as read.
        QString kind = kindGiven.is_null() ? QStringLiteral("message") : route_inputs::textOf(kindGiven);
        QString about = route_inputs::textOf(route_inputs::memberOf(body, "about"));
        Json written;
        // Only MarketingAiError becomes a 503 with its own sentence; any other exception leaves
        // this coroutine.
        try {
            written = co_await writeMarketing(*call.data, std::move(kind), std::move(about));
        } catch (const MarketingAiError& error) {
            sendJson(reply, 503, insightError(platform::toStdString(error.message())));
            co_return true;
        }
        sendJson(reply, 200, written);
        co_return true;
    }
    // Reached by a known path with the wrong method, such as GET on "_insights/refresh".
    sendJson(reply, 405, insightError("Not allowed"));
    co_return true;
}

QCoro::Task<Json> InsightRoutes::insights(AppData& data, bool refresh) {
    // The facts are worked out even when a stored record will answer, because they supply the week
    // start for the key and the current figures.
    const SalesFacts facts = co_await SalesFacts::week(data);
    const Json& all = facts.toJson();
    const QString weekStart = route_inputs::textOf(route_inputs::memberOf(all, "week_start"));
    const QString key = insightsKey(data.appId(), weekStart);
    // Taken once, so "can_ask" and the call further down speak of the same function.
    const AppAsk ask = _ask ? _ask() : AppAsk();
    const bool canAsk = static_cast<bool>(ask);
    if (!refresh) {
        // A setting that does not parse to a JSON object is treated as absent, and the insight is
        // worked out again.
        const std::optional<Json> kept = platform::parseJson(data.db().getSetting(key).value_or(QString()));
        if (kept && kept->is_object()) {
            Json answer = *kept;
            // The stored reading is kept, but its facts are replaced by the fresh ones and
            // "can_ask" tells of this request, not of the day it was stored.
            answer["facts"] = all;
            answer["can_ask"] = canAsk;
            co_return answer;
        }
    }
    const Json& hasOrders = route_inputs::memberOf(all, "has_orders");
    const Json& orders = route_inputs::memberOf(all, "orders");
    // Only an explicit false or a numeric count below 1 rules the model out: orders 0 does, a
    // missing count does not.
    const bool worthAsking =
        canAsk && hasOrders != Json(false) && !(orders.is_number() && orders.get<double>() < 1);
    std::optional<InsightAnswer> reading;
    std::optional<QString> problem;
    if (worthAsking) {
        try {
            QList<ChatMessage> messages = facts.prompt(platform::toQString(data.spec().name), language(data));
            const QString answer = co_await ask(std::move(messages), QStringLiteral("sales_insights"), true);
            // The answer is checked against the same facts the prompt was made from; a throw here
            // is handled like a failed call and leaves `reading` empty.
            reading = NumberGuard::checkInsights(answer, facts);
        } catch (const MarketingAiError& error) {
            problem = error.message();
        } catch (const std::exception& error) {
            problem = MarketingWriter::errorFor(error).message();
        }
    }
    Json record = Insights::toJson(facts, reading, data.now());
    // After a failure nothing is written, so an earlier good record survives a failed refresh. A
    // record made without asking the model is stored too.
    if (!problem)
        data.db().setSetting(key, platform::dumpJsonQ(record));
    // Added after storing, since both this and "problem" belong to one request and must not be
    // kept.
    record["can_ask"] = canAsk;
    if (problem)
        record["problem"] = platform::toStdString(*problem);
    co_return record;
}

QCoro::Task<Json> InsightRoutes::writeMarketing(AppData& data, QString kind, QString about) {
    const AppAsk ask = _ask ? _ask() : AppAsk();
    // Tested before the brief is gathered, so no data is read for a text that cannot be written.
    if (!ask)
        throw MarketingAiError(QStringLiteral("Writing needs the AI, which isn’t available here."));
    BusinessBrief brief = co_await BusinessBrief::of(data, language(data));
    if (about.size() > 300) {
        // The limit counts UTF-16 units. If the cut falls inside a surrogate pair, the lone first
        // half is dropped too, leaving 299.
        about.truncate(300);
        if (about.back().isHighSurrogate())
            about.chop(1);
    }
    co_return co_await MarketingWriter::write(ask, std::move(brief), std::move(kind), std::move(about));
}

} // namespace harlune
