// The payment accounts and the provider's own pages. The onboarding page asks for no bank details: it
// offers what the provider could conclude (finish, more details needed, restrict), each a form posting to
// the page's own one-time address; the dashboard is a plain page of the payouts.

#include "tools/standins/cloud/routes/payments_state.h"

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/card_payments.h"
#include "tools/standins/cloud/routes/html_page.h"
#include "tools/standins/cloud/routes/money_state.h"
#include "tools/standins/cloud/secrets.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QUrl>
#include <QUrlQuery>

namespace cloud_standin::payments {

namespace {
// Named apart: the stand-in's files share translation units.
namespace provider_pages {

using platform::http::Request;
using platform::http::Response;

// The text is escaped here, so callers pass plain text and not markup.
Response outcomePage(int status, const QString& title, const QString& text) {
    return htmlPage(status, title, QStringLiteral("<p id=\"outcome\">%1</p>").arg(text.toHtmlEscaped()));
}

// One answer for every refused visit: plain HTTP, an unknown token, the wrong kind, or one that is
// spent or too old. The visitor isn't told which it was.
Response missingPage() {
    return outcomePage(404, QStringLiteral("Page not available"),
                       QStringLiteral("This link has expired, was already used or does not exist."));
}

// Each choice's button id, label and the state it leaves the account in.
struct Choice {
    // Serves as the button's id and also as the last part of the path that the form posts to, so
    // it has to be fit for a URL as it stands.
    const char* id;
    const char* label;
    // Written unchanged into Account::state. The routes compare that text with "ready" and
    // "restricted", so the spelling here has to match theirs.
    const char* state;
    const char* outcome;
};
// The routes keep pointers to these entries, so the array has to live as long as the program.
constexpr Choice kChoices[] = {
    {"finish", "Finish", "ready", "Your account is ready to take card payments."},
    {"more", "More details needed", "pending", "We need a few more details. We'll be in touch."},
    {"restrict", "Restrict", "restricted", "Card payments are stopped for this account."},
};

// Opening the page spends the onboarding link, so reloading it gives the missing page. What
// carries the visitor on is a second token of the kind "choice", placed in the forms.
Response onboardingPage(CloudState& state, Accounts& accounts, const Request& request) {
    // Checked before takeLink, so a visit over plain HTTP doesn't use up the token.
    if (!request.isSecure())
        return missingPage();
    const std::optional<QString> business =
        accounts.takeLink(request.queryValue(QStringLiteral("token")), LinkKind::onboarding, state.nowMs());
    if (!business)
        return missingPage();
    // The forms carry a token of their own (URL-safe base64), spent by the first choice.
    const QString formToken = accounts.addLink(*business, LinkKind::choice, state.nowMs());
    QString forms = QStringLiteral("<p>Tell us about your business. Stripe never shares your bank "
                                   "details.</p>");
    // All the forms share one token. Once one of them is posted, the others on the same page lead
    // to the missing page.
    for (const Choice& choice : kChoices) {
        // The three values are filled in by a single arg call, so a percent sign inside one of
        // them wouldn't be taken for a placeholder.
        forms += QStringLiteral("<form method=\"post\" action=\"/provider/onboarding/%1?token=%2\">"
                                "<button type=\"submit\" id=\"%1\">%3</button></form>")
                     .arg(QLatin1String(choice.id), formToken, QLatin1String(choice.label));
    }
    return htmlPage(200, QStringLiteral("Set up payments"), forms);
}

// The route fixes the choice and the token names the business, so the form needs no fields and the
// handler no signed-in member.
Response choose(CloudState& state, Accounts& accounts, const Request& request, const Choice& choice) {
    if (!request.isSecure())
        return missingPage();
    const std::optional<QString> business =
        accounts.takeLink(request.queryValue(QStringLiteral("token")), LinkKind::choice, state.nowMs());
    if (!business)
        return missingPage();
    // A reference into the shared accounts, so the new state is seen by the next request to any
    // route.
    Account& account = accounts.of(*business);
    account.state = QLatin1String(choice.state);
    // Only "ready" touches more than the state. The other choices leave the payout details and the
    // live connection flag as they were.
    if (account.state == u"ready") {
        account.requiresLiveConnection = false;
        // The provider's page took a bank account; one laid by the test stays.
        if (account.payoutLast4.isEmpty()) {
            // Kind and digits are set together: accountJson and dashboardPage look only at
            // payoutLast4 to decide whether to show both.
            account.payoutKind = QStringLiteral("bank_account");
            account.payoutLast4 = QStringLiteral("6789");
        }
    }
    return outcomePage(200, QStringLiteral("Set up payments"), QLatin1String(choice.outcome));
}

// Formats hundredths as an amount with the currency behind it. The sign is taken off first,
// because the remainder of a negative number is negative too: -1205 becomes "-", 12 and 5, and the
// padding to two digits makes that "-12.05 GBP".
QString penceText(qint64 pence, const QString& currency) {
    const QString sign = pence < 0 ? QStringLiteral("-") : QString();
    const qint64 whole = pence < 0 ? -pence : pence;
    return sign + QStringLiteral("%1.%2 %3")
                      .arg(whole / 100)
                      .arg(whole % 100, 2, 10, QLatin1Char('0'))
                      .arg(currency.toUpper());
}

// Shows the state, the payout schedule, the payout account if there is one, and a balance per
// currency. The link is spent by the visit, so a second look needs a new one from dashboardLink.
Response dashboardPage(CloudState& state, Accounts& accounts, const Request& request) {
    if (!request.isSecure())
        return missingPage();
    const std::optional<QString> business =
        accounts.takeLink(request.queryValue(QStringLiteral("token")), LinkKind::dashboard, state.nowMs());
    if (!business)
        return missingPage();
    const Account& account = accounts.of(*business);
    // The same sum as in accountAnswer: amount less refunds for each currency, starting from 0. A
    // QHash has no fixed order, so with several currencies the order of the balance lines may
    // vary.
    QHash<QString, qint64> balances;
    for (const card_payments::CardPayment& payment : card_payments::list(state, *business))
        balances[payment.currency] += payment.amount - payment.refunded;
    // The state and the schedule are escaped because layAccount accepts any text for them.
    QString body = QStringLiteral("<p id=\"state\">%1</p><p id=\"schedule\">Payouts: %2</p>")
                       .arg(account.state.toHtmlEscaped(), account.payoutSchedule.toHtmlEscaped());
    if (!account.payoutLast4.isEmpty())
        body += QStringLiteral("<p id=\"payout-to\">To %1 ending %2</p>")
                    .arg(account.payoutKind.toHtmlEscaped(), account.payoutLast4.toHtmlEscaped());
    for (auto balance = balances.cbegin(); balance != balances.cend(); ++balance)
        body += QStringLiteral("<p class=\"balance\">Balance: %1</p>")
                    .arg(penceText(balance.value(), balance.key()).toHtmlEscaped());
    return htmlPage(200, QStringLiteral("Payouts and bank details"), body);
}

bool isText(const Json& value) {
    return value.is_string();
}

} // namespace provider_pages
} // namespace

// Stores the link under the token's hash and returns the token itself, which isn't kept here. The
// caller has to pass it on, as it can't be read back later.
QString Accounts::addLink(const QString& business, LinkKind kind, qint64 nowMs) {
    const QString token = randomToken();
    _links.insert(secretHash(token), Link{business, kind, nowMs + kLinkMs});
    return token;
}

// Redeems a token once and gives the business it was made for. An unknown, mismatched, spent or
// expired token gives nullopt alike.
std::optional<QString> Accounts::takeLink(const QString& token, LinkKind kind, qint64 nowMs) {
    const auto found = _links.constFind(secretHash(token));
    // A token shown to the wrong page is refused but not removed, so it still works on the page it
    // was made for.
    if (found == _links.cend() || found->kind != kind)
        return std::nullopt;
    // Copied before the erase, since the iterator and the entry behind it are no longer valid
    // afterwards.
    const Link link = *found;
    _links.erase(found);
    // Tested after the erase, so an expired link is removed as well. The end is exclusive: a link
    // made at 1000 is already refused at 1000 + kLinkMs.
    if (link.untilMs <= nowMs)
        return std::nullopt;
    return link.business;
}

// Created on the first call and then shared by the whole process, so the member routes, the
// provider pages and the control route work on the same accounts and links.
std::shared_ptr<Accounts> sharedAccounts() {
    static const auto accounts = std::make_shared<Accounts>();
    return accounts;
}

// The view used by both the member route and the control answer. "payoutTo" is left out while
// there are no digits, and the website mode isn't part of it; modesAnswer gives that.
Json accountJson(const Account& account) {
    Json answer{{"available", account.available},
                {"inCountry", account.inCountry},
                {"state", platform::toStdString(account.state)},
                {"requiresLiveConnection", account.requiresLiveConnection}};
    if (!account.payoutLast4.isEmpty())
        answer["payoutTo"] = Json{{"kind", platform::toStdString(account.payoutKind)},
                                  {"last4", platform::toStdString(account.payoutLast4)}};
    answer["payoutSchedule"] = platform::toStdString(account.payoutSchedule);
    return answer;
}

// Changes only the members named in the object and returns the reason when one is refused. The
// caller has to make sure that it is an object.
std::optional<QString> layAccount(Account& account, const Json& over) {
    using namespace provider_pages;
    // Works on a copy so that a refusal changes nothing. With {"available": false, "state": 5} the
    // flag is set in the copy, the state is then refused, and the account keeps its old flag.
    Account next = account;
    for (const auto& [key, value] : over.items()) {
        if (key == "available" || key == "inCountry" || key == "requiresLiveConnection") {
            if (!value.is_boolean())
                return QStringLiteral("\"%1\" must be true or false.").arg(QString::fromStdString(key));
            bool& flag = key == "available"
                             ? next.available
                             : (key == "inCountry" ? next.inCountry : next.requiresLiveConnection);
            flag = value.get<bool>();
        } else if (key == "state" || key == "payoutSchedule" || key == "websiteMode") {
            if (!isText(value))
                return QStringLiteral("\"%1\" must be a text.").arg(QString::fromStdString(key));
            // Any text is accepted for the state, not just those in kChoices, so a test can lay a
            // state that the provider pages don't offer.
            QString& text = key == "state"
                                ? next.state
                                : (key == "payoutSchedule" ? next.payoutSchedule : next.websiteMode);
            text = platform::stringOf(value);
        } else if (key == "payoutTo") {
            // Null removes the payout account, and otherwise both parts are needed. The object
            // check has to come first in the condition, because value() throws on anything that
            // isn't an object.
            if (value.is_null()) {
                next.payoutKind.clear();
                next.payoutLast4.clear();
            } else if (value.is_object() && isText(value.value("kind", Json())) &&
                       isText(value.value("last4", Json()))) {
                next.payoutKind = platform::stringOf(value["kind"]);
                next.payoutLast4 = platform::stringOf(value["last4"]);
            } else {
                return QStringLiteral("\"payoutTo\" must be {\"kind\", \"last4\"} or null.");
            }
        } else {
            // Unknown names are refused, so a misspelt member shows up as an error instead of
            // having no effect.
            return QStringLiteral("\"account\" has no member \"%1\".").arg(QString::fromStdString(key));
        }
    }
    account = next;
    return std::nullopt;
}

// A laid object is the entire answer and isn't merged with the terms below. It therefore needs its
// own "fees" member inside, as the built-in answer has.
Json feesAnswer(const Account& account) {
    if (account.fees.is_object())
        return account.fees;
    return Json{{"fees", Json{{"demo", false},
                              {"ownCollectionPercent", 1},
                              {"labels", Json{{"own_collection", "Your own customers: 1% when they collect"},
                                              {"market", "Customers Brenvik finds: 15% of the order"}}},
                              {"stepsText", "15% of the order"}}}};
}

// As with the fees, a laid object replaces the whole answer. Otherwise the business gets one link
// made from its slug, with no customers counted yet.
Json linksAnswer(const Account& account, const BusinessRecord& business) {
    if (account.links.is_object())
        return account.links;
    const std::string url =
        "https://food.brenvik.test/r/" + platform::toStdString(business.slug) + "?via=link";
    // The 15 and 1 percent repeat the terms in feesAnswer and have to be changed along with them.
    // Fees laid on the account don't alter them, as only account.links is read here.
    return Json{{"links", Json::array({Json{{"place_name", platform::toStdString(business.name)},
                                            {"site", platform::toStdString(business.slug)},
                                            {"url", url}}})},
                {"customers", Json{{"own", 0}, {"market", 0}}},
                {"own_customers_fee", true},
                {"fees", Json{{"market_percent", 15}, {"collection_own_percent", 1}}}};
}

// Builds the address on the loopback host, so it opens only in a browser on the same machine. The
// port is read after requirePaymentPages, which has to come first.
QString providerPageUrl(const QString& path, const QString& token) {
    money::requirePaymentPages();
    QUrl address(QStringLiteral("https://127.0.0.1") + path);
    address.setPort(money::pagePort());
    QUrlQuery query;
    // URL-safe base64: nothing to encode.
    query.addQueryItem(QStringLiteral("token"), token);
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

// These pages have no tenant in their paths; the token alone tells them which business is meant.
void addProviderPages(CloudRoutes& routes, CloudState& state, std::shared_ptr<Accounts> accounts) {
    using namespace provider_pages;
    CloudState* s = &state;
    routes.add("GET", QStringLiteral("/provider/onboarding"),
               [s, accounts](const Request& request) { return onboardingPage(*s, *accounts, request); });
    for (const Choice& choice : kChoices) {
        // The loop variable is a reference, so this is the address of the array's own entry.
        // Iterating by value would leave the handler with a dangling pointer.
        const Choice* chosen = &choice;
        // The path has to match the form action written by onboardingPage; both are built from the
        // choice's id.
        routes.add("POST", QStringLiteral("/provider/onboarding/") + QLatin1String(choice.id),
                   [s, accounts, chosen](const Request& request) {
                       return choose(*s, *accounts, request, *chosen);
                   });
    }
    routes.add("GET", QStringLiteral("/provider/dashboard"),
               [s, accounts](const Request& request) { return dashboardPage(*s, *accounts, request); });
}

} // namespace cloud_standin::payments
