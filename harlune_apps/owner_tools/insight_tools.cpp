/*
 * Describes the owner's tools for reports, weekly sales, marketing texts and money matters, and
 * answers their calls in plain text. Each description names the arguments that a matching
 * coroutine reads from its OwnerCall. That coroutine gets its facts from Report, InsightRoutes or
 * the site's spec, then lays the JSON or settings out as sentences and dash lists. Sales insights
 * and marketing both go through InsightRoutes with the server's guards and hooks. A report that
 * fails and a MarketingAiError leave as AppDataError, while a problem with the sales summary is
 * added to the answer.
 */
#include "harlune_apps/owner_tools/insight_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/insight_routes.h"
#include "harlune_apps/owner_tools/owner_tool_values.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_apps/site_services/marketing/marketing_writer.h"
#include "platform/json/json_fields.h"

#include <cmath>
#include <optional>
#include <utility>

namespace harlune {

namespace {

namespace fields = platform::fields;

// Keeps the order of the values. The lists come from Report itself, so the choices offered for a
// range, measure or grouping are the ones Report names.
QStringList insightChoices(const std::vector<std::string>& values) {
    QStringList choices;
    for (const std::string& value : values)
        choices << platform::toQString(value);
    return choices;
}

// A report number: money always with a decimal point ("120.0", "120.5", "0.25"), other measures as JSON
// writes them.
QString reportNumberText(const Json& value, bool money) {
    // Text, null or other non-numbers are passed on as ownerText shows them, whatever the measure.
    if (!value.is_number())
        return ownerText(value);
    if (!money)
        return ownerText(value);
    const double amount = value.get<double>();
    // NaN and infinity have no decimal form, so they skip the rounding below.
    if (!std::isfinite(amount))
        return ownerText(value);
    // Rounds to two decimals and drops at most one zero, so a digit always stays after the point:
    // 120 becomes "120.00" and then "120.0", and 0.1 + 0.2 becomes "0.30" and then "0.3".
    QString text = QString::number(amount, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

// Writes the filter on one line for the report's heading. A field "type" with the values Delivery
// and Collection becomes {type: [Delivery, Collection]}.
QString reportFilterText(const Report::Filter& filter) {
    QStringList parts;
    for (const auto& [field, values] : filter) {
        QStringList shown;
        for (const std::string& value : values)
            shown << platform::toQString(value);
        parts << platform::toQString(field) + QStringLiteral(": [") + shown.join(QStringLiteral(", ")) +
                     QLatin1Char(']');
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

// No argument is marked as required here; report() passes on what was given and leaves it to
// Report::fromJson to accept or refuse it.
AppTool InsightTools::reportTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("report");
    tool.description =
        QStringLiteral("Works out a report of ") + OwnerTools::siteName(server) +
        QStringLiteral(", e.g. takings by day this month, how many of each dish sold today, bookings "
                       "by weekday.");
    tool.properties["list"] = ownerEnumProperty({QStringLiteral("orders"), QStringLiteral("bookings")});
    tool.properties["range"] = ownerEnumProperty(insightChoices(Report::ranges()));
    tool.properties["measure"] = ownerEnumProperty(
        insightChoices(Report::measures()), "count (how many), revenue (money), quantity (items), guests");
    tool.properties["by"] = ownerEnumProperty(insightChoices(Report::groupings()));
    // The type "object" alone does not say that each field takes a list, so the example in the
    // text carries that rule.
    tool.properties["filter"] =
        ownerProperty("object", "Optional {field: [values]}, e.g. {\"type\": [\"Delivery\"]}");
    tool.properties["top"] = ownerProperty("integer");
    tool.readOnly = true;
    return tool;
}

// The description also steers whoever calls the tool: the figures are worked out from orders, and
// new ones must not be made up from them.
AppTool InsightTools::salesInsightsTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("sales_insights");
    tool.description =
        QStringLiteral("Last week's sales summary of ") + OwnerTools::siteName(server) +
        QStringLiteral(": the numbers (orders, takings, best and least sold dishes, busy hours, "
                       "returning customers, how people ordered, offers) worked out from its orders, "
                       "a short summary and three suggestions. Use these numbers as they are; never "
                       "work out others.");
    tool.properties["refresh"] =
        ownerProperty("boolean", "true: write the summary again (only when the owner asks)");
    tool.readOnly = true;
    return tool;
}

AppTool InsightTools::marketingWriteTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("marketing_write");
    tool.description =
        QStringLiteral("Writes marketing for ") + OwnerTools::siteName(server) +
        QStringLiteral(" from its own menu, hours and best sellers, in its language: a short message "
                       "to customers, an Instagram or Facebook post, or ideas for this week's offer. "
                       "Prices only from the menu. Show the owner what it wrote; nothing is sent or "
                       "posted.");
    // marketingWrite picks its layout by these same words. A new kind added here without a branch
    // there would be laid out as a message with title and body.
    tool.properties["kind"] = ownerEnumProperty(
        {QStringLiteral("message"), QStringLiteral("instagram"), QStringLiteral("facebook"),
         QStringLiteral("ideas")},
        "message (to customers), instagram, facebook (a post), ideas (for this week's offer)");
    tool.properties["about"] =
        ownerProperty("string", "What the owner wants it to be about, in their words (optional)");
    // A call that leaves the kind out is still answered: marketingWrite then takes "message".
    tool.required = {QStringLiteral("kind")};
    tool.readOnly = true;
    return tool;
}

// Takes no arguments, and moneyInfo reads none.
AppTool InsightTools::moneyInfoTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("money_info");
    tool.description =
        QStringLiteral("Shows the plan, card payments and billing of ") + OwnerTools::siteName(server) +
        QStringLiteral(" and where in the app to change them (money matters are done there, with a "
                       "security check).");
    tool.readOnly = true;
    return tool;
}

QCoro::Task<QString> InsightTools::report(OwnerCall call) {
    Json asked = Json::object();
    // Set before the arguments are merged in, so a title given by the caller replaces it. The
    // title does not appear in the answer.
    asked["title"] = "Report";
    // update() works on objects only; with null or a list as arguments the report is asked for
    // with the title alone.
    if (call.args.is_object())
        asked.update(call.args);
    // Carries the Report out of the try block, so that only fromJson is covered by the catch. A
    // ReportError becomes one fixed sentence for the owner, without its own text.
    std::optional<Report> read;
    try {
        read = Report::fromJson(asked);
    } catch (const ReportError&) {
        read.reset();
    }
    if (!read)
        throw AppDataError(QStringLiteral("That report can’t be worked out."));
    const Report report = *read;
    const Json result = co_await report.run(call.server.data);
    // run() can also hand back a failure inside its result, under "error". Throwing here gives
    // both kinds of failure the same form.
    if (const Json& error = fields::member(result, "error"); !error.is_null())
        throw AppDataError(ownerText(error));
    const bool money = report.measure == "revenue";
    // Stays empty for counts, items and guests, so the same lines below serve every measure:
    // "total £120.5 from 8 orders." for revenue, "total 8 from 8 orders." for a count.
    QString currency;
    if (money) {
        // siteValue gives a null pointer when the site has no such setting. Both that and an empty
        // setting fall back to the pound sign.
        const std::string* set = call.server.data.spec().siteValue("currency");
        currency = set && !set->empty() ? platform::toQString(*set) : QStringLiteral("£");
    }
    const QString list = platform::toQString(report.list);
    QString text = platform::toQString(report.measure) + QStringLiteral(" of ") + list +
                   QStringLiteral(", ") + platform::toQString(report.range);
    // "none" stands for one total without groups; it drops both the "by" words and the list of
    // rows.
    const bool grouped = report.by != "none";
    if (grouped)
        text += QStringLiteral(" by ") + platform::toQString(report.by);
    if (!report.filter.empty())
        text += QStringLiteral(" (") + reportFilterText(report.filter) + QLatin1Char(')');
    text += QStringLiteral(": total ") + currency + reportNumberText(fields::member(result, "total"), money) +
            QStringLiteral(" from ") + ownerText(fields::member(result, "records")) + QLatin1Char(' ') +
            list + QLatin1Char('.');
    const Json& rows = fields::member(result, "rows");
    // A grouped report without rows ends after the total line, with no empty list below it.
    if (grouped && rows.is_array() && !rows.empty()) {
        QStringList lines;
        for (const Json& row : rows)
            lines << QStringLiteral("- ") + ownerText(fields::member(row, "label")) + QStringLiteral(": ") +
                         currency + reportNumberText(fields::member(row, "value"), money);
        text += QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    }
    co_return text;
}

QCoro::Task<QString> InsightTools::salesInsights(OwnerCall call) {
    AppServer& server = call.server;
    // Compared with the JSON value itself, so the text "true" or the number 1 does not set off a
    // new summary.
    const bool refresh = ownerArg(call.args, "refresh") == Json(true);
    // Looks the hook up when it is asked for, not when the object is built. Both lambdas hold the
    // server by reference, so they must not outlive it.
    InsightRoutes::Ask ask = [&server] { return server.hooks.appAsk; };
    // The hook may be unset. It is tested first, and no language is given instead of calling an
    // empty function.
    InsightRoutes::Language language = [&server]() -> std::optional<QString> {
        return server.hooks.language ? server.hooks.language() : std::nullopt;
    };
    InsightRoutes insights(server.guards, std::move(ask), std::move(language));
    const Json insight = co_await insights.insights(server.data, refresh);
    const Json& facts = fields::member(insight, "facts");
    // SalesFacts is always handed an object, an empty one when the facts are missing or of another
    // type.
    const SalesFacts described(facts.is_object() ? facts : Json::object());
    // The facts go first and are labelled as worked out from orders, which sets them apart from
    // the written summary after them.
    QString text = QStringLiteral("Week ") + ownerText(fields::member(insight, "week_start")) +
                   QStringLiteral(" to ") + ownerText(fields::member(insight, "week_end")) +
                   QStringLiteral(".\nFacts (worked out from the orders):\n") + described.describe() +
                   QStringLiteral("\n\nSummary: ") + ownerText(fields::member(insight, "summary"));
    QStringList suggestions;
    if (const Json& listed = fields::member(insight, "suggestions"); listed.is_array()) {
        for (const Json& suggestion : listed)
            suggestions << QStringLiteral("- ") + ownerText(suggestion);
    }
    if (!suggestions.isEmpty())
        text += QStringLiteral("\nSuggestions:\n") + suggestions.join(QLatin1Char('\n'));
    // A problem is added as a last line and not thrown, so the week's facts still reach the owner.
    if (const Json& problem = fields::member(insight, "problem"); !problem.is_null())
        text += QStringLiteral("\n(") + ownerText(problem) + QLatin1Char(')');
    co_return text;
}

QCoro::Task<QString> InsightTools::marketingWrite(OwnerCall call) {
    AppServer& server = call.server;
    const Json& kindGiven = ownerArg(call.args, "kind");
    QString kind = kindGiven.is_null() ? QStringLiteral("message") : ownerText(kindGiven);
    QString about = ownerText(ownerArg(call.args, "about"));
    InsightRoutes::Ask ask = [&server] { return server.hooks.appAsk; };
    InsightRoutes::Language language = [&server]() -> std::optional<QString> {
        return server.hooks.language ? server.hooks.language() : std::nullopt;
    };
    InsightRoutes writer(server.guards, std::move(ask), std::move(language));
    // Declared outside the try block because the layout below needs it after the catch.
    Json written;
    try {
        written = co_await writer.writeMarketing(server.data, std::move(kind), std::move(about));
    } catch (const MarketingAiError& error) {
        // Nothing has been written at this point, so unlike in salesInsights the problem is the
        // whole answer.
        throw AppDataError(error.message());
    }
    // Read from the result, because the local kind was moved into writeMarketing and can no longer
    // be relied on.
    const QString wrote = ownerText(fields::member(written, "kind"));
    // Each kind has its own fields: ideas hold a list of titles with details, posts a single text,
    // and messages a title and a body. An empty list of ideas leaves only the heading.
    if (wrote == QLatin1String("ideas")) {
        QStringList lines;
        if (const Json& ideas = fields::member(written, "ideas"); ideas.is_array()) {
            for (const Json& idea : ideas)
                lines << QStringLiteral("- ") + ownerText(fields::member(idea, "title")) +
                             QStringLiteral(": ") + ownerText(fields::member(idea, "details"));
        }
        co_return QStringLiteral("Ideas for this week's offer (the business pays for any discount):\n") +
            lines.join(QLatin1Char('\n'));
    }
    if (wrote == QLatin1String("instagram") || wrote == QLatin1String("facebook"))
        co_return (wrote == QLatin1String("instagram") ? QStringLiteral("Instagram")
                                                       : QStringLiteral("Facebook")) +
            QStringLiteral(" post (not posted; the owner copies it):\n") +
            ownerText(fields::member(written, "text"));
    // Every kind not caught above ends here. Like the post's heading, this one says that nothing
    // has gone out, so that a draft is not taken for a sent message.
    co_return QStringLiteral("Message (not sent; send it from Messages to customers):\nTitle: ") +
        ownerText(fields::member(written, "title")) + QLatin1Char('\n') +
        ownerText(fields::member(written, "body"));
}

// Awaits nothing; it is a coroutine only to match the other tools, and spec and payOnline are used
// without a suspension in between.
QCoro::Task<QString> InsightTools::moneyInfo(OwnerCall call) {
    const AppSpec& spec = call.server.data.spec();
    QStringList lines;
    // The line on card payments appears only when SitePay::of finds something for the site.
    // Without a pay_online setting it then says "no".
    if (SitePay::of(spec)) {
        const std::string* payOnline = spec.siteValue("pay_online");
        lines << QStringLiteral("Card payments on the website's orders: ") +
                     (payOnline ? platform::toQString(*payOnline) : QStringLiteral("no")) +
                     QStringLiteral(" (website_change pay_online turns them on or off once set up).");
    }
    // Added for every site, so the answer is never empty.
    lines << QStringLiteral(
        "Money matters stay in the app, with a security check: the plan and invoices in Billing; "
        "setting up card payments, refunds and transactions in Card payments; a web address "
        "(domain) in the website's Domain settings; phone numbers in Numbers. Tell the owner "
        "exactly where, and offer what you can do here.");
    co_return lines.join(QLatin1Char('\n'));
}

} // namespace harlune
