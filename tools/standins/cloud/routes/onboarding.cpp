// What the screens between signing in and an open business ask of the service beyond the invitation and
// terms routes: declining a listed invitation, and a business's plan checkout and billing portal. The
// stand-in plays the payment provider too: the checkout and portal addresses it answers are small pages of
// its own, and the first visit of one does what paying there would. A page's token is a secret of the
// address (kept only as its hash, in memory, spent by that visit) and rides in the query, where the request
// record masks it.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/html_page.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

#include <QHash>
#include <QUrl>

#include <memory>
#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

constexpr const char* kCheckoutPage = "/pay/checkout";
constexpr const char* kPortalPage = "/pay/portal";

// What a page's visit settles: the business and, for a checkout, the catalogue plan bought.
struct PayPage {
    QString business;
    std::optional<Json> plan;
};

// The pages handed out and not visited yet, by the hash of their token.
class PayPages {
public:
    QString add(PayPage page) {
        const QString token = randomToken();
        _pages.insert(secretHash(token), std::move(page));
        return token;
    }
    bool has(const QString& token) const { return _pages.contains(secretHash(token)); }
    std::optional<PayPage> take(const QString& token) {
        const auto found = _pages.constFind(secretHash(token));
        if (found == _pages.cend())
            return std::nullopt;
        PayPage page = *found;
        _pages.erase(found);
        return page;
    }

private:
    QHash<QString, PayPage> _pages;
};

// A listed invitation of the caller's that still waits; 404 otherwise, as for accepting it.
InviteRecord waitingInvite(CloudState& state, const Caller& caller, const QString& id) {
    bool number = false;
    const qint64 value = id.toLongLong(&number);
    const std::optional<InviteRecord> invite = number ? state.invite(value) : std::nullopt;
    if (!invite || invite->usedMs || invite->email != normalisedEmail(caller.account.email) ||
        !caller.account.emailVerified)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("This invitation is no longer available."));
    return *invite;
}

// A declined invitation is spent like an accepted one, without the membership: its link no longer works.
Response declineInvite(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const InviteRecord invite = waitingInvite(state, caller, request.param(QStringLiteral("id")));
    state.file().run("UPDATE invites SET used_ms = ? WHERE id = ? AND used_ms IS NULL",
                     {state.nowMs(), invite.id});
    return Response::json(Json{{"ok", true}});
}

Member billingMember(CloudState& state, const Request& request, std::initializer_list<const char*> roles) {
    const Member member = requireMember(state, request);
    requireRole(member, roles);
    requireStepUp(state, member.caller.account, QStringLiteral("billing"));
    return member;
}

// A catalogue plan (or website plan) by its code; 400 "invalid_plan" for one the catalogue does not offer.
Json offeredPlan(const QString& code) {
    const Json catalogue = plansAnswer();
    const std::string wanted = platform::toStdString(code);
    for (const char* list : {"plans", "websitePlans"}) {
        for (const Json& plan : catalogue.at(list)) {
            if (plan.at("code") != wanted)
                continue;
            if (!plan.value("purchasable", true))
                throw CloudError(400, QStringLiteral("invalid_plan"),
                                 QStringLiteral("That plan can no longer be chosen."),
                                 Json{{"field", "plan"}});
            return plan;
        }
    }
    throw CloudError(400, QStringLiteral("invalid_plan"), QStringLiteral("That plan isn't offered."),
                     Json{{"field", "plan"}});
}

// The page's address on the loopback host the client reached the stand-in by, so a forged Host field cannot
// point the visit anywhere else.
Json pageAnswer(const Request& request, const char* path, const QString& token) {
    return Json{{"url", platform::toStdString(loopbackPageAddress(request, path, token))}};
}

// What paying does to the business: its billing active with nothing owed, an archived business back in use,
// and a bought plan in force (also as the plan name its members see).
std::optional<BusinessRecord> settlePayPage(CloudState& state, const PayPage& page) {
    std::optional<BusinessRecord> business = state.business(page.business);
    if (!business || business->id != page.business)
        return std::nullopt;
    Json billing = business->billing;
    billing["status"] = "active";
    billing["unpaidPlan"] = nullptr;
    billing["paymentProblem"] = nullptr;
    billing["subscription"] = Json{{"status", "active"}, {"cancellable", true}, {"cancelAtPeriodEnd", false}};
    QVariant planName = business->plan ? QVariant(*business->plan) : QVariant();
    if (page.plan) {
        billing["plan"] = *page.plan;
        planName = QString::fromStdString(page.plan->at("name").get<std::string>());
    }
    const QString status =
        business->status == QLatin1String("archived") ? QStringLiteral("active") : business->status;
    state.file().run("UPDATE businesses SET billing = ?, plan = ?, status = ? WHERE id = ?",
                     {platform::dumpJsonQ(billing), planName, status, business->id});
    return business;
}

Response spentPage() {
    return textPage(404, QStringLiteral("Link not available"),
                    QStringLiteral("This payment link has expired or was already used."));
}

// A visit spends the page; a HEAD request (a link check) only asks whether it is still there.
Response visitPage(CloudState& state, PayPages& pages, const Request& request) {
    const QString token = request.queryValue(QStringLiteral("token"));
    if (request.method() == "HEAD")
        return pages.has(token) ? textPage(200, QString(), QString()) : spentPage();
    const std::optional<PayPage> page = pages.take(token);
    const std::optional<BusinessRecord> business = page ? settlePayPage(state, *page) : std::nullopt;
    if (!business)
        return spentPage();
    if (page->plan)
        return textPage(
            200, QStringLiteral("Payment complete"),
            QStringLiteral("%1 is now on the %2 plan. You can close this page and go back to Brenvik.")
                .arg(business->name, QString::fromStdString(page->plan->at("name").get<std::string>())));
    return textPage(
        200, QStringLiteral("Billing up to date"),
        QStringLiteral("%1 has nothing left to pay. You can close this page and go back to Brenvik.")
            .arg(business->name));
}

} // namespace

std::optional<BusinessRecord> payBilling(CloudState& state, const QString& business,
                                         const std::optional<Json>& plan) {
    return settlePayPage(state, PayPage{business, plan});
}

void addOnboardingRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    // Each kind of page has its own tokens: a checkout's cannot settle the portal's way, nor the reverse.
    const auto checkouts = std::make_shared<PayPages>();
    const auto portals = std::make_shared<PayPages>();
    addStateRoute(routes, state, "POST", "/api/me/invites/{id}/decline", declineInvite);
    // The billing page changes plans for owners and admins alike; paying what is owed is the owner's.
    routes.add("POST", QStringLiteral("/api/t/{tenant}/billing/checkout"),
               [s, checkouts](const Request& request) {
                   const Member member = billingMember(*s, request, {"owner", "admin"});
                   const Json plan = offeredPlan(requiredText(bodyObject(request), "plan"));
                   return Response::json(pageAnswer(request, kCheckoutPage,
                                                    checkouts->add(PayPage{member.business().id, plan})));
               });
    routes.add("POST", QStringLiteral("/api/t/{tenant}/billing/portal"),
               [s, portals](const Request& request) {
                   const Member member = billingMember(*s, request, {"owner"});
                   return Response::json(
                       pageAnswer(request, kPortalPage, portals->add(PayPage{member.business().id, {}})));
               });
    for (const auto& entry : {std::pair{kCheckoutPage, checkouts}, std::pair{kPortalPage, portals}}) {
        const std::shared_ptr<PayPages> pages = entry.second;
        routes.add("GET", QLatin1String(entry.first),
                   [s, pages](const Request& request) { return visitPage(*s, *pages, request); });
    }
}

} // namespace cloud_standin
