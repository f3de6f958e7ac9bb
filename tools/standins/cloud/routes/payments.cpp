// A business's card payments for its website orders: the payment account with the provider (set up on the
// stand-in's own provider pages over TLS, payments_state.cpp), how website customers pay, the recent card
// payments and their refunds, and the market's fee terms and the business's customer links. Every member
// reads the account; owners and admins manage it, in the protected area "payments".

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/card_payments.h"
#include "tools/standins/cloud/routes/money_state.h"
#include "tools/standins/cloud/routes/payments_state.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QAbstractSocket>

#include <sys/socket.h>

#include <memory>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace payments_routes {

using platform::http::Request;
using platform::http::Response;

// Upper bound for whole numbers taken from a control body. At 10^12 per amount, a qint64 sum has
// room for about nine million of the largest payments before it overflows.
constexpr qint64 kMaxWhole = 1'000'000'000'000;

// Compares role names exactly, so every other role counts as a plain member: it can read the
// account but fails the manage check in paymentsMember.
bool manages(const Member& member) {
    return member.membership.role == u"owner" || member.membership.role == u"admin";
}

// The common entry check of the payment handlers. It resolves the caller's membership, applies the
// role check when manage is set, and then asks for the step-up for the "payments" area, which
// plain reads go through as well.
Member paymentsMember(CloudState& state, const Request& request, bool manage) {
    const Member member = requireMember(state, request);
    // The role is judged before the step-up, so a member who may not manage payments gets the 403
    // at once instead of being asked to confirm first.
    if (manage && !manages(member))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin can set up payments."));
    requireStepUp(state, member.caller.account, QStringLiteral("payments"));
    return member;
}

// Reads a JSON number as an integer from 0 to kMaxWhole. Null, strings, negative numbers and
// floats all give nullopt, so 5 passes while 5.0 and "5" don't.
std::optional<qint64> wholeNumber(const Json& value) {
    // The comparison is made on the unsigned value before the cast. A value above the qint64 range
    // would otherwise turn negative in the cast and slip under the upper bound.
    if (value.is_number_unsigned())
        return value.get<quint64>() <= quint64(kMaxWhole)
                   ? std::optional<qint64>(qint64(value.get<quint64>()))
                   : std::nullopt;
    // The parser stores non-negative integers as unsigned, so this branch serves values built in
    // code from a signed int, such as the Json(0) default for "refunded" in controlPayments.
    if (value.is_number_integer() && value.get<qint64>() >= 0 && value.get<qint64>() <= kMaxWhole)
        return value.get<qint64>();
    return std::nullopt;
}

// Builds the account view for one member: the account's own JSON, whether this member may manage
// it, and a balance worked out afresh from the recorded payments. Nothing is stored, so a refund
// shows in the next answer.
Json accountAnswer(CloudState& state, payments::Accounts& accounts, const Member& member) {
    Json answer = payments::accountJson(accounts.of(member.business().id));
    answer["canManage"] = manages(member);
    Json balance = Json::object();
    for (const card_payments::CardPayment& payment : card_payments::list(state, member.business().id)) {
        const std::string currency = platform::toStdString(payment.currency);
        // Sums what is left of each payment per currency. For example, 2500 gbp with 500 refunded
        // gives 2000, and a further 1000 gbp makes 3000. A currency seen for the first time starts
        // at 0, and with no payments the balance stays an empty object.
        balance[currency] = balance.value(currency, qint64(0)) + payment.amount - payment.refunded;
    }
    answer["balance"] = balance;
    return answer;
}

// Shared by the GET and the PUT of the website mode, so both answer in the same shape.
Json modesAnswer(const payments::Account& account) {
    return Json{{"modes", Json{{"website", platform::toStdString(account.websiteMode)}}}};
}

// Hands out a one-time address for the onboarding page. The account's state isn't looked at, so an
// account that is already ready can go through onboarding again; only the two flags below can rule
// it out.
Response connectLink(CloudState& state, payments::Accounts& accounts, const Request& request) {
    const Member member = paymentsMember(state, request, true);
    const payments::Account& account = accounts.of(member.business().id);
    if (!account.available || !account.inCountry)
        throw CloudError(409, QStringLiteral("payments_unavailable"),
                         QStringLiteral("Card payments aren't available for this business."));
    // Comes before addLink so that a refusal here leaves no unused token stored.
    money::requirePaymentPages();
    const QString token =
        accounts.addLink(member.business().id, payments::LinkKind::onboarding, state.nowMs());
    return Response::json(Json{{"url", platform::toStdString(payments::providerPageUrl(
                                           QStringLiteral("/provider/onboarding"), token))}});
}

Response dashboardLink(CloudState& state, payments::Accounts& accounts, const Request& request) {
    const Member member = paymentsMember(state, request, true);
    const payments::Account& account = accounts.of(member.business().id);
    // A restricted account may still open its dashboard; a pending one may not, and gets the 409.
    if (account.state != u"ready" && account.state != u"restricted")
        throw CloudError(409, QStringLiteral("not_connected"), QStringLiteral("Set up payments first."));
    money::requirePaymentPages();
    // The kind ties the token to one page: a dashboard token shown to the onboarding page isn't
    // accepted there.
    const QString token =
        accounts.addLink(member.business().id, payments::LinkKind::dashboard, state.nowMs());
    return Response::json(Json{{"url", platform::toStdString(payments::providerPageUrl(
                                           QStringLiteral("/provider/dashboard"), token))}});
}

// Checks the body before the account, so a wrong mode gives 400 even when the account isn't ready.
// The mode can be changed only while the state is "ready"; a later change of state leaves the
// stored mode as it was.
Response setWebsiteMode(CloudState& state, payments::Accounts& accounts, const Request& request) {
    const Member member = paymentsMember(state, request, true);
    const Json body = bodyObject(request);
    // A missing "mode" becomes null here and is refused with the other values that aren't strings,
    // rather than being read as a choice.
    const Json mode = body.value("mode", Json());
    if (!mode.is_string() || (mode != "" && mode != "yes" && mode != "only"))
        throw CloudError(400, QStringLiteral("invalid_mode"),
                         QStringLiteral("\"mode\" must be \"\", \"yes\" or \"only\"."),
                         Json{{"field", "mode"}});
    // This must stay a reference: the assignment below writes straight into the shared account,
    // and there is no separate save.
    payments::Account& account = accounts.of(member.business().id);
    if (account.state != u"ready")
        throw CloudError(409, QStringLiteral("payments_not_ready"),
                         QStringLiteral("Finish setting up payments on Stripe first."));
    account.websiteMode = platform::stringOf(mode);
    return Response::json(modesAnswer(account));
}

Response paymentList(CloudState& state, const Request& request) {
    // The single payments need the managing role, whereas the balance in accountAnswer is open to
    // every member.
    const Member member = paymentsMember(state, request, true);
    Json list = Json::array();
    for (const card_payments::CardPayment& payment : card_payments::list(state, member.business().id))
        list.push_back(card_payments::toJson(payment));
    return Response::json(Json{{"payments", list}});
}

// SO_LINGER with a zero time makes the close send RST instead of FIN.
void resetConnection(const Request& request) {
    // Takes the connection away from the HTTP layer with no bytes to send first. Without a device
    // there is nothing to reset.
    QIODevice* device = request.takeOver(QByteArray());
    if (!device)
        return;
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        const qintptr descriptor = socket->socketDescriptor();
        // A descriptor of -1 means that the socket has no open connection, so there is nothing to
        // set the option on.
        if (descriptor != -1) {
            // The option has to be set while the descriptor is still open, so it comes before
            // abort(), which closes it.
            linger immediate{};
            immediate.l_onoff = 1;
            immediate.l_linger = 0;
            ::setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
        }
        socket->abort();
    }
    // Deletion is left to the event loop, since signals of this device may still be on the call
    // stack.
    device->deleteLater();
}

// Refunds what is left of one payment. The lookup first tells an unknown id (404) from a payment
// with nothing left to refund (409), which refundRest reports with an empty result.
Response refund(CloudState& state, payments::Accounts& accounts, const Request& request) {
    const Member member = paymentsMember(state, request, true);
    const QString id = request.param(QStringLiteral("id"));
    const QString business = member.business().id;
    if (!card_payments::find(state, business, id))
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("That payment isn't known."));
    const std::optional<qint64> refunded = card_payments::refundRest(state, business, id);
    if (!refunded)
        throw CloudError(409, QStringLiteral("already_refunded"),
                         QStringLiteral("This payment has been refunded already."));
    // The counter belongs to Accounts and not to one business, so it counts refunds across all of
    // them. With 2 set, the next two successful refunds are reset and the third is answered.
    // Refusals throw before this point and don't use it up.
    if (accounts.dropRefundAnswers > 0) {
        // The refund stands; only its answer is lost on the way.
        --accounts.dropRefundAnswers;
        // The refund has been applied by now, so a client that tries again is judged against the
        // already refunded payment.
        resetConnection(request);
        // The handler has to return a Response even after the connection was taken over.
        return Response::empty(204);
    }
    // Looked up again because the first lookup ran before the refund, and the answer should carry
    // the new figures.
    return Response::json(Json{{"payment", card_payments::toJson(*card_payments::find(state, business, id))},
                               {"refunded", *refunded}});
}

// Returns the error instead of throwing it, so the call sites keep a visible throw.
// badControl("fees", "an object") gives the text: "fees" must be an object.
CloudError badControl(const char* key, const char* shape) {
    return CloudError(400, QStringLiteral("bad_request"),
                      QStringLiteral("\"%1\" must be %2.").arg(QLatin1String(key), QLatin1String(shape)));
}

// POST "/_standin/payments": {"business", "order"?, "amount"?, "currency"?, "account"?, "fees"?, "links"?,
// "dropRefundAnswers"?}: records a customer's paid website order (order, amount and currency together),
// lays members over the payment account, replaces the fee terms or links answers, and has the next refunds
// applied with their connection reset instead of answered.
Response controlPayments(CloudState& state, payments::Accounts& accounts, const Request& request) {
    // Besides the members listed above, the body may hold "refunded" and "status", which describe
    // the recorded payment. They are read only when "order" or "amount" is there.
    const std::optional<Json> parsed = platform::parseJson(request.body());
    if (!parsed || !parsed->is_object())
        throw CloudError(400, QStringLiteral("bad_request"),
                         QStringLiteral("The body must be a JSON object."));
    const Json& body = *parsed;
    if (!body.value("business", Json()).is_string())
        throw badControl("business", "a business id");
    const std::optional<BusinessRecord> business = state.business(platform::stringOf(body["business"]));
    if (!business)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No such business."));
    // An absent member is fine, but null is refused as it isn't an object. Laid fees or links can
    // therefore be replaced through this route, but not taken back to the built-in answers.
    for (const char* key : {"account", "fees", "links"}) {
        if (body.contains(key) && !body[key].is_object())
            throw badControl(key, "an object");
    }
    Json answer{{"business", platform::toStdString(business->id)}};
    // Either member starts a recording, and the other one then reads as null and is refused, so
    // half a payment isn't recorded.
    if (body.contains("order") || body.contains("amount")) {
        const std::optional<qint64> order = wholeNumber(body.value("order", Json()));
        const std::optional<qint64> amount = wholeNumber(body.value("amount", Json()));
        const Json currency = body.value("currency", Json("gbp"));
        if (!order)
            throw badControl("order", "a whole number");
        // wholeNumber accepts 0, so the lower limit for an amount needs its own check.
        if (!amount || *amount <= 0)
            throw badControl("amount", "a whole number of pence above 0");
        if (!currency.is_string() || currency.get<std::string>().size() != 3)
            throw badControl("currency", "a three-letter code");
        const std::optional<qint64> refunded = wholeNumber(body.value("refunded", Json(0)));
        if (!refunded || *refunded < 0 || *refunded > *amount)
            throw badControl("refunded", "a whole number of pence from 0 to the amount");
        // The default status follows from the figures. With an amount of 2500, a refund of 2500
        // gives "refunded", 500 gives "part_refunded" and 0 gives "paid". As the amount is above
        // 0, a refund of 0 can't count as a full one.
        const char* settled = *refunded == *amount ? "refunded" : *refunded > 0 ? "part_refunded" : "paid";
        // A given status wins over the derived one and may be any text that isn't empty, even one
        // that doesn't match the figures.
        const Json status = body.value("status", Json(settled));
        if (!status.is_string() || status.get<std::string>().empty())
            throw badControl("status", "a status word");
        // The currency is lower-cased so that "GBP" and "gbp" end up in the same balance entry.
        const QString id = card_payments::record(state, business->id, *order, *amount,
                                                 platform::stringOf(currency).toLower());
        // Needs the id that record returns, so a payment is entered first and then given its
        // refunded sum and status.
        card_payments::settle(state, id, *refunded, platform::stringOf(status));
        answer["payment"] = platform::toStdString(id);
    }
    payments::Account& account = accounts.of(business->id);
    if (body.contains("account")) {
        // A returned text is the reason for the refusal; in that case the account keeps its former
        // values.
        if (const std::optional<QString> refused = payments::layAccount(account, body["account"]))
            throw CloudError(400, QStringLiteral("bad_request"), *refused);
    }
    if (body.contains("fees"))
        account.fees = body["fees"];
    if (body.contains("links"))
        account.links = body["links"];
    if (body.contains("dropRefundAnswers")) {
        // The number replaces the current count and isn't added to it, so 0 ends the dropping
        // early.
        const std::optional<qint64> count = wholeNumber(body["dropRefundAnswers"]);
        if (!count || *count > 100)
            throw badControl("dropRefundAnswers", "a whole number from 0 to 100");
        accounts.dropRefundAnswers = int(*count);
    }
    answer["account"] = payments::accountJson(account);
    return Response::json(answer);
}

// The request and the accounts are taken by value, so the coroutine's frame owns them for as long
// as the task lives. The state is a bare pointer and must outlive the task.
QCoro::Task<Response> controlPaymentsRoute(CloudState* state, std::shared_ptr<payments::Accounts> accounts,
                                           Request request) {
    const Response answer = controlAnswer([&] { return controlPayments(*state, *accounts, request); });
    co_return answer;
}

} // namespace payments_routes
} // namespace

// The handlers keep a bare pointer to the state, which therefore has to outlive the routes, while
// the accounts are held by shared pointer.
void addPaymentsRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace payments_routes;
    CloudState* s = &state;
    // The same object that addPaymentsControlRoute gets, so what a control call lays shows up in
    // these routes.
    const std::shared_ptr<payments::Accounts> accounts = payments::sharedAccounts();
    routes.add("GET", QStringLiteral("/api/t/{tenant}/payments"), [s, accounts](const Request& request) {
        const Member member = paymentsMember(*s, request, false);
        return Response::json(accountAnswer(*s, *accounts, member));
    });
    routes.add("POST", QStringLiteral("/api/t/{tenant}/payments/connect"),
               [s, accounts](const Request& request) { return connectLink(*s, *accounts, request); });
    routes.add("POST", QStringLiteral("/api/t/{tenant}/payments/dashboard"),
               [s, accounts](const Request& request) { return dashboardLink(*s, *accounts, request); });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/payments/website"),
               [s, accounts](const Request& request) {
                   const Member member = paymentsMember(*s, request, true);
                   return Response::json(modesAnswer(accounts->of(member.business().id)));
               });
    routes.add("PUT", QStringLiteral("/api/t/{tenant}/payments/website"),
               [s, accounts](const Request& request) { return setWebsiteMode(*s, *accounts, request); });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/payments/list"),
               [s](const Request& request) { return paymentList(*s, request); });
    routes.add("POST", QStringLiteral("/api/t/{tenant}/payments/{id}/refund"),
               [s, accounts](const Request& request) { return refund(*s, *accounts, request); });
    // The two market reads call requireMember directly: any member may read them, without the
    // step-up that the payments routes ask for.
    routes.add("GET", QStringLiteral("/api/t/{tenant}/market/fees"), [s, accounts](const Request& request) {
        const Member member = requireMember(*s, request);
        return Response::json(payments::feesAnswer(accounts->of(member.business().id)));
    });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/market/links"), [s, accounts](const Request& request) {
        const Member member = requireMember(*s, request);
        return Response::json(payments::linksAnswer(accounts->of(member.business().id), member.business()));
    });
    // The provider pages must get the same accounts, as they look up the tokens that connectLink
    // and dashboardLink stored there.
    payments::addProviderPages(routes, state, accounts);
}

// Registered on the router itself and not through CloudRoutes. The business comes from the body,
// as there is no tenant in the path.
void addPaymentsControlRoute(platform::http::Router& router, CloudState& state) {
    using namespace payments_routes;
    CloudState* s = &state;
    const std::shared_ptr<payments::Accounts> accounts = payments::sharedAccounts();
    // The request is taken by value and moved on, because the coroutine needs its own copy.
    router.post(QStringLiteral("/_standin/payments"), [s, accounts](Request request) {
        return controlPaymentsRoute(s, accounts, std::move(request));
    });
}

} // namespace cloud_standin
