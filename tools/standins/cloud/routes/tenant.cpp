// A business of one's own, and a business's own routes: its terms, its billing, its country, the
// member's guided tour and declining a team call (the partner routes are their own file). Every route under
// "/api/t/{tenant}" needs a member of that business (404 for a business that isn't there, 403 for
// someone else's); a suspended or archived business still answers its members.

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QRegularExpression>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

constexpr int kMaxNameLength = 200;

Response tenantOk() {
    return Response::json(Json{{"ok", true}});
}

QString countryCode(const Json& body) {
    static const QRegularExpression twoLetters(QStringLiteral("^[A-Za-z]{2}$"));
    const QString country = requiredText(body, "country").trimmed();
    if (!twoLetters.match(country).hasMatch())
        throw badRequest(QStringLiteral("\"country\" must be a two-letter country code."), "country");
    return country.toUpper();
}

bool requiredBool(const Json& body, const char* key) {
    const std::optional<bool> value = optionalBool(body, key);
    if (!value)
        throw badRequest(QStringLiteral("\"%1\" is required.").arg(QLatin1String(key)), key);
    return *value;
}

// A referral code meant for a business already on the service cannot start a new one; one the service
// does not know is refused.
void checkReferral(CloudState& state, const std::optional<QString>& code) {
    if (!code || code->trimmed().isEmpty())
        return;
    const std::optional<bool> existing = state.referralForExistingBusiness(*code);
    if (!existing)
        throw CloudError(400, QStringLiteral("invalid_referral_code"),
                         QStringLiteral("That referral code isn't valid."),
                         Json{{"field", "business_referral_code"}});
    if (*existing)
        throw CloudError(
            409, QStringLiteral("business_referral_existing_business"),
            QStringLiteral("This invitation is for a business that's already on Brenvik. Open it "
                           "from your businesses instead."));
}

Response meCreateBusiness(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const Json body = bodyObject(request);
    NewBusiness business;
    business.name = requiredText(body, "name").trimmed();
    if (business.name.isEmpty() || business.name.size() > kMaxNameLength)
        throw badRequest(QStringLiteral("\"name\" must be 1 to %1 characters.").arg(kMaxNameLength), "name");
    business.country = countryCode(body);
    const std::optional<QString> referral = optionalText(body, "business_referral_code");
    business.businessType = requiredText(body, "business_type").trimmed();
    business.mcpFoodAllowed = requiredBool(body, "mcp_food_allowed");
    business.mcpBusinessAllowed = requiredBool(body, "mcp_business_allowed");
    checkReferral(state, referral);
    if (state.ownsBusiness(caller.account.id))
        throw CloudError(409, QStringLiteral("business_exists"),
                         QStringLiteral("You already have a business on Brenvik."));
    return Response::json(Json{{"tenant", tenantJson(state.createBusiness(caller.account.id, business))}});
}

Response tenantTerms(const Member& member) {
    const BusinessRecord& business = member.business();
    Json answer = Json::object();
    answer["accepted"] = business.termsAccepted;
    // Only the owner accepts for the business.
    answer["canAccept"] = member.membership.role == QLatin1String("owner");
    answer["version"] = kTermsVersion;
    if (business.termsChange.is_object())
        answer["change"] = business.termsChange;
    return Response::json(answer);
}

Response tenantTermsStatus(CloudState& state, const Request& request) {
    return tenantTerms(requireMember(state, request));
}

Response tenantAcceptTerms(CloudState& state, const Request& request) {
    Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const QString version = requiredText(body, "version");
    (void)optionalText(body, "app");
    if (member.membership.role != QLatin1String("owner"))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the business's owner can accept its terms."));
    if (version != QLatin1String(kTermsVersion))
        throw CloudError(409, QStringLiteral("terms_version_mismatch"),
                         QStringLiteral("These terms have changed. Please read them again."),
                         Json{{"version", kTermsVersion}});
    state.acceptTerms(member.business().id);
    member.membership.business.termsAccepted = true;
    return tenantTerms(member);
}

// What the billing answer holds when the business's fixture says nothing: its status follows the
// business (an archived one is unpaid) and its plan is a free one of the plan's name. The fixture's
// "billing" members replace these; a null member removes one.
Json billingJson(const BusinessRecord& business) {
    Json answer = Json::object();
    answer["status"] = business.status == QLatin1String("archived") ? "archived" : "active";
    if (business.plan) {
        answer["plan"] = Json{{"code", platform::toStdString(business.plan->toLower())},
                              {"name", platform::toStdString(*business.plan)},
                              {"priceCents", 0},
                              {"currency", "gbp"},
                              {"interval", "month"}};
    }
    answer["subscription"] = Json{{"status", "active"}, {"cancellable", false}, {"cancelAtPeriodEnd", false}};
    answer["onlinePayment"] = false;
    answer["topupsLive"] = false;
    for (const auto& [key, value] : business.billing.items()) {
        if (value.is_null())
            answer.erase(key);
        else
            answer[key] = value;
    }
    return answer;
}

Response tenantBilling(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    requireStepUp(state, member.caller.account, QStringLiteral("billing"));
    return Response::json(billingJson(member.business()));
}

// {"country"} and/or {"name"}: the business's country, its name as the person's workspaces show it.
Response tenantSetCountry(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const Json body = bodyObject(request);
    const std::optional<QString> name = optionalText(body, "name");
    if (name) {
        const QString trimmed = name->trimmed();
        if (trimmed.isEmpty() || trimmed.size() > kMaxNameLength)
            throw badRequest(QStringLiteral("\"name\" must be 1 to %1 characters.").arg(kMaxNameLength),
                             "name");
        state.file().run("UPDATE businesses SET name = ? WHERE id = ?", {trimmed, member.business().id});
        if (!body.contains("country"))
            return tenantOk();
    }
    state.setBusinessCountry(member.business().id, countryCode(body));
    return tenantOk();
}

Response tenantTour(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    state.setTourDone(member.caller.account.id, member.business().id,
                      requiredBool(bodyObject(request), "done"));
    return tenantOk();
}

// The stand-in keeps no calls: a member may decline any call of their business.
Response tenantDeclineCall(CloudState& state, const Request& request) {
    (void)requireMember(state, request);
    return tenantOk();
}

} // namespace

Json billingAnswer(const BusinessRecord& business) {
    return billingJson(business);
}

void addTenantRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "POST", "/api/me/business", meCreateBusiness);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/terms", tenantTermsStatus);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/terms", tenantAcceptTerms);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/billing", tenantBilling);
    addStateRoute(routes, state, "PATCH", "/api/t/{tenant}", tenantSetCountry);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/me/tour", tenantTour);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/calls/{call}/decline", tenantDeclineCall);
}

} // namespace cloud_standin
