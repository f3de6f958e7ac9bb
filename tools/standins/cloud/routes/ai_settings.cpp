// A business's AI provider ("/api/t/{tenant}/ai") and its AI usage this month ("/api/t/{tenant}/billing/ai").
//
// Each business has one row of "ai_settings" (seeded by the fixture's "aiSettings"; without one the defaults
// below hold): the offered providers as given, the code the business chose (null: the service picks the
// first offered one) and the month's usage figures. The usage answer works out the limit, what is owed, the
// pause and the warning from the figures, then lays the stored members over it as given, so a fixture can
// also hand the client a figure of the wrong kind.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Reads a business's stored settings, fills the gaps with defaults, and shapes them into one of
// two answers. aiSettingsOf is the single way in for all three handlers. choiceJson then settles
// which provider is in force, while usageJson does the month's arithmetic. Only chooseAi writes,
// and it touches the choice without changing the usage figures. Choosing depends on the role,
// whereas seeing the usage depends on the billing permission, so the two checks can disagree for
// the same member.
struct AiSettings {
    Json providers = Json::array();
    std::optional<QString> chosen;
    Json usage = Json::object();
};

Json defaultProviders() {
    return Json::array({Json{{"code", "openai"}, {"name", "OpenAI"}},
                        Json{{"code", "anthropic"}, {"name", "Anthropic"}},
                        Json{{"code", "gemini"}, {"name", "Google Gemini"}}});
}

// Each column falls back on its own, so a row may hold a choice without providers or usage. A null
// column and text that doesn't parse give the same default. JSON that parses but has an unexpected
// shape is passed on, which is why the readers below check kinds themselves.
AiSettings aiSettingsOf(CloudState& state, const QString& business) {
    AiSettings settings;
    settings.providers = defaultProviders();
    const std::optional<QVariantList> row =
        state.file().row("SELECT providers, chosen, usage FROM ai_settings WHERE business = ?", {business});
    if (!row)
        return settings;
    if (!(*row)[0].isNull())
        settings.providers = platform::parseJson((*row)[0].toString()).value_or(defaultProviders());
    if (!(*row)[1].isNull())
        settings.chosen = (*row)[1].toString();
    if (!(*row)[2].isNull())
        settings.usage = platform::parseJson((*row)[2].toString()).value_or(Json::object());
    return settings;
}

// The codes of the offered providers that are objects, in their order.
QStringList offeredCodes(const Json& providers) {
    // Providers that aren't an array give an empty list, so nothing can be chosen. An entry
    // without a code is skipped here but still appears in the answer's "providers".
    QStringList codes;
    if (!providers.is_array())
        return codes;
    for (const Json& provider : providers) {
        if (provider.is_object() && provider.contains("code"))
            codes << platform::fields::textForm(provider["code"]);
    }
    return codes;
}

Json choiceJson(const AiSettings& settings) {
    const QStringList codes = offeredCodes(settings.providers);
    // Stays null when no provider has a code. A choice that is no longer offered gives way to the
    // first one: with "gemini" chosen and only "openai" and "anthropic" offered, "current" is
    // "openai" while "chosen" still says "gemini".
    Json current;
    if (settings.chosen && codes.contains(*settings.chosen))
        current = platform::toStdString(*settings.chosen);
    else if (!codes.isEmpty())
        current = platform::toStdString(codes.first());
    return Json{{"providers", settings.providers},
                {"current", current},
                {"chosen", settings.chosen ? Json(platform::toStdString(*settings.chosen)) : Json()}};
}

bool mayChoose(const Member& member) {
    return member.membership.role == QLatin1String("owner") ||
           member.membership.role == QLatin1String("admin");
}

// The "billing" permission: the membership's own list, else only owners hold it.
bool holdsBilling(const Member& member) {
    // A list that is present decides alone. An owner whose list lacks "billing" is refused, and an
    // admin whose list has it is let in.
    if (member.membership.permissions)
        return member.membership.permissions->contains(QStringLiteral("billing"));
    return member.membership.role == QLatin1String("owner");
}

// A figure stored as text, such as "620", counts as missing here and gives the fallback, although
// usageJson still hands the stored text to the client.
double numberOr(const Json& object, const char* key, double fallback) {
    const Json& value = platform::fields::member(object, key);
    return value.is_number() ? value.get<double>() : fallback;
}

Json usageJson(CloudState& state, const AiSettings& settings) {
    const Json& figures = settings.usage;
    // Kept as a double because charges may hold fractions of a penny. The allowance and the cap
    // are cut to whole pence, so 499.9 becomes 499.
    const double charged = numberOr(figures, "chargedPence", 0);
    const qint64 allowance = qint64(numberOr(figures, "allowancePence", 500));
    const qint64 cap = qint64(numberOr(figures, "capPence", 0));
    const Json& card = platform::fields::member(figures, "cardOnFile");
    // Only a real JSON true counts as a card. Text or a number leaves the cap out of the limit.
    const bool cardOnFile = card.is_boolean() && card.get<bool>();
    // The cap extends the allowance only with a card on file. An allowance of 500 and a cap of
    // 2000 give a limit of 2500 with a card and 500 without.
    const qint64 limit = allowance + (cardOnFile ? cap : 0);
    const bool reached = charged >= double(limit);
    // The warning covers the last fifth before the limit: with a limit of 500 it runs from 400 up
    // to just under 500, where `reached` takes over. A limit of zero is reached at once, even with
    // nothing charged, and gives no warning.
    const bool near = !reached && limit > 0 && charged >= 0.8 * double(limit);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC);
    // What is over is measured from the allowance and not from the limit. A charge of 620 against
    // 500 gives 120 even when a card raises the limit to 2500, and a charge below the allowance
    // gives 0.
    Json answer{{"month", now.toString(QStringLiteral("yyyy-MM")).toStdString()},
                {"chargedPence", charged},
                {"allowancePence", allowance},
                {"capPence", cap},
                {"capMaxPence", 5000},
                {"capOwn", false},
                {"limitPence", limit},
                {"overPence", std::max<qint64>(0, qint64(std::llround(charged - double(allowance))))},
                {"cardOnFile", cardOnFile},
                {"reached", reached},
                {"warning", near ? Json("near") : Json()},
                {"byPurpose", Json::array()},
                {"past", Json::array()}};
    // This must come last, since stored members replace the worked-out ones of the same name.
    // Nothing is worked out again afterwards: a stored "limitPence" of 900 shows in the answer,
    // but "reached" was still decided with the calculated limit.
    if (figures.is_object()) {
        for (const auto& item : figures.items())
            answer[item.key()] = item.value();
    }
    return answer;
}

Response aiChoice(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(choiceJson(aiSettingsOf(state, member.business().id)));
}

Response chooseAi(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (!mayChoose(member))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the business's owners and admins can change the AI provider."));
    // Comes after the role check, so a member who may not choose gets the 403 whatever the state
    // of the step-up. The body is read only after both.
    requireStepUp(state, member.caller.account, QStringLiteral("ai"));
    const Json body = bodyObject(request);
    const QString provider = requiredText(body, "provider");
    AiSettings settings = aiSettingsOf(state, member.business().id);
    // The check uses the business's own offered list, so a code from the defaults is refused when
    // the stored list leaves it out.
    if (!offeredCodes(settings.providers).contains(provider))
        throw CloudError(400, QStringLiteral("unknown_provider"),
                         QStringLiteral("There is no such AI provider."), Json{{"field", "provider"}});
    // The first choice creates the row and stores the offered list with it, so that list is what
    // later reads return. When the row exists, only the choice changes, and the stored providers
    // and usage stay.
    state.file().run("INSERT INTO ai_settings (business, providers, chosen) VALUES (?, ?, ?) "
                     "ON CONFLICT (business) DO UPDATE SET chosen = excluded.chosen",
                     {member.business().id, platform::dumpJsonQ(settings.providers), provider});
    // The copy in memory is brought up to date so that the answer shows the new choice without a
    // second read.
    settings.chosen = provider;
    return Response::json(choiceJson(settings));
}

Response aiUsage(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (!holdsBilling(member))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("You need the billing permission to see the AI usage."));
    return Response::json(usageJson(state, aiSettingsOf(state, member.business().id)));
}

} // namespace

void addAiSettingsRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/ai", aiChoice);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/ai", chooseAi);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/billing/ai", aiUsage);
}

} // namespace cloud_standin
