// The stand-in's payment pages, served over TLS only (as a real payment page would be): a checkout's page
// shows what is bought and its price with three buttons, Pay, Decline and Cancel, each a form posting to
// the page's address; no card is asked for. Paying settles the checkout once. A purchase link of the
// signed-in site ("/pay/purchase?token=") leads to its checkout's page once, within its five minutes.

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/html_page.h"
#include "tools/standins/cloud/routes/money_state.h"
#include "tools/standins/cloud/secrets.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QUrl>
#include <QUrlQuery>

namespace cloud_standin::money {

namespace {

using platform::http::Request;
using platform::http::Response;

// Plain HTTP, an unknown id and a spent or expired link end in this same 404, so the answer
// doesn't tell which of them it was.
Response missingPage() {
    return textPage(404, QStringLiteral("Page not available"),
                    QStringLiteral("This payment page has expired, was already used or does not exist."));
}

// "£15.00" for pounds, else the amount with its currency code.
QString amountText(const Checkout& checkout) {
    // The remainder is padded to two digits, or small amounts would read wrong: 1505 gives 15 and
    // "05", so "15.05", not "15.5".
    const QString number = QStringLiteral("%1.%2")
                               .arg(checkout.amountCents / 100)
                               .arg(checkout.amountCents % 100, 2, 10, QLatin1Char('0'));
    if (checkout.currency.compare(u"gbp", Qt::CaseInsensitive) == 0)
        return QStringLiteral("£") + number;
    return number + u' ' + checkout.currency.toUpper();
}

// Call this for a checkout that is no longer open. The last return takes every state other than
// "paid" and "failed", so an open one would be described as cancelled.
QString settledText(const Checkout& checkout) {
    if (checkout.state == u"paid")
        return QStringLiteral(
            "This checkout is already paid. You can close this page and go back to Brenvik.");
    if (checkout.state == u"failed")
        return QStringLiteral("Your card was declined. Nothing was charged.");
    return QStringLiteral("This checkout was cancelled. Nothing was charged.");
}

// The id is not looked up over plain HTTP. Both failures give nullopt, which lets the callers
// treat them alike.
std::optional<Checkout> securePageCheckout(CloudState& state, const Request& request) {
    if (!request.isSecure())
        return std::nullopt;
    return checkout(state, request.param(QStringLiteral("id")));
}

Response checkoutPage(CloudState& state, const Request& request) {
    const std::optional<Checkout> found = securePageCheckout(state, request);
    if (!found)
        return missingPage();
    // The item goes into HTML, so it is escaped first. Passing both values in one arg call fills
    // the places in a single pass, so a "%2" inside an item's name stays text.
    const QString what = QStringLiteral("<p id=\"item\">%1</p><p id=\"amount\">%2</p>")
                             .arg(found->item.toHtmlEscaped(), amountText(*found).toHtmlEscaped());
    // A settled checkout still shows its item and price, but no buttons.
    if (found->state != u"open")
        return htmlPage(200, QStringLiteral("Checkout"),
                        what + QStringLiteral("<p>%1</p>").arg(settledText(*found).toHtmlEscaped()));
    const QString address = QStringLiteral("/pay/checkout/") + found->id;
    QString forms;
    // The first word of each pair is both the button's id and the last part of the posted address,
    // so it must match the POST routes in addPaymentPages.
    for (const auto& [action, label] :
         {std::pair{"pay", "Pay"}, std::pair{"decline", "Decline"}, std::pair{"cancel", "Cancel"}}) {
        forms += QStringLiteral("<form method=\"post\" action=\"%1/%2\"><button type=\"submit\" id=\"%2\">%3"
                                "</button></form>")
                     .arg(address.toHtmlEscaped(), QLatin1String(action), QLatin1String(label));
    }
    return htmlPage(200, QStringLiteral("Checkout"), what + forms);
}

Response settlePage(CloudState& state, const Request& request, Settle how) {
    const std::optional<Checkout> found = securePageCheckout(state, request);
    if (!found)
        return missingPage();
    // settle checks the state again itself. If Pay and then Decline are posted, the second gets
    // false and the page tells how the first one ended. The checkout is read again because "found"
    // may be older than that.
    if (!settle(state, found->id, how))
        return textPage(200, QStringLiteral("Checkout"), settledText(*checkout(state, found->id)));
    if (how == Settle::pay)
        return textPage(
            200, QStringLiteral("Payment complete"),
            QStringLiteral("%1 is paid. You can close this page and go back to Brenvik.").arg(found->item));
    // "found" was read before settling and still says "open", which settledText would word as
    // cancelled, so the new state is read here.
    if (how == Settle::decline)
        return textPage(200, QStringLiteral("Payment declined"), settledText(*checkout(state, found->id)));
    return textPage(200, QStringLiteral("Payment cancelled"), settledText(*checkout(state, found->id)));
}

// The signed-in site's purchase page sends the browser on to the checkout, once.
Response purchasePage(CloudState& state, PurchaseLinks& links, const Request& request) {
    // This comes before take, so a visit over plain HTTP does not spend the token.
    if (!request.isSecure())
        return missingPage();
    const std::optional<QString> id = links.take(request.queryValue(QStringLiteral("token")), state.nowMs());
    if (!id)
        return missingPage();
    Response response(302, QByteArray(), "text/html; charset=utf-8");
    response.setHeader("Location", checkoutPageUrl(*id).toUtf8());
    response.setHeader("Cache-Control", "no-store");
    return response;
}

} // namespace

QString PurchaseLinks::add(const QString& checkoutId, qint64 untilMs) {
    const QString token = randomToken();
    _links.insert(secretHash(token), Link{checkoutId, untilMs});
    return token;
}

std::optional<QString> PurchaseLinks::take(const QString& token, qint64 nowMs) {
    const auto found = _links.constFind(secretHash(token));
    if (found == _links.cend())
        return std::nullopt;
    // Copied out first, because erasing the entry ends the iterator's use.
    const Link link = *found;
    // Erased before the time is checked, so a late visit removes the link too.
    _links.erase(found);
    // The end time itself is already too late: a link until 300000 works at 299999 and not at
    // 300000.
    if (link.untilMs <= nowMs)
        return std::nullopt;
    return link.checkout;
}

QString purchasePageUrl(const QString& token) {
    requirePaymentPages();
    QUrl address(QStringLiteral("https://127.0.0.1/pay/purchase"));
    address.setPort(pagePort());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), token);
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

void addPaymentPages(CloudRoutes& routes, CloudState& state, std::shared_ptr<PurchaseLinks> links) {
    // The handlers hold a bare pointer to the state, which must therefore outlive the routes. The
    // links are shared, so the handler's own copy keeps them alive.
    CloudState* s = &state;
    routes.add("GET", QStringLiteral("/pay/checkout/{id}"),
               [s](const Request& request) { return checkoutPage(*s, request); });
    for (const auto& [path, how] : {std::pair{"/pay/checkout/{id}/pay", Settle::pay},
                                    std::pair{"/pay/checkout/{id}/decline", Settle::decline},
                                    std::pair{"/pay/checkout/{id}/cancel", Settle::cancel}}) {
        // Captured by value, so each route keeps its own way of settling after the loop has ended.
        const Settle settleHow = how;
        routes.add("POST", QLatin1String(path),
                   [s, settleHow](const Request& request) { return settlePage(*s, request, settleHow); });
    }
    routes.add("GET", QStringLiteral("/pay/purchase"),
               [s, links](const Request& request) { return purchasePage(*s, *links, request); });
}

} // namespace cloud_standin::money
