/*
 * Sends the page's requests and hands back records, links or modes in place of raw JSON. Each
 * public coroutine picks a method and a path, awaits `ask`, which puts the tenant in front and
 * sends the request, and then reads the one part of the answer it needs. Nothing is caught here,
 * so an exception raised by a request reaches whoever awaits the coroutine. The `ControlApi` is
 * held by reference and has to outlive the request.
 */
#include "brenvik_app/src/cloud/pages/payments/payments_requests.h"

#include "brenvik_app/src/cloud/api.h"

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace payments_asking {

// The texts are taken by value so that the coroutine frame owns them for as long as it is
// suspended. Leaving out `body` differs from passing an empty object, which is a body of its own.
QCoro::Task<Json> ask(ControlApi& api, QByteArray method, QString tenantId, QString rest,
                      std::optional<Json> body = std::nullopt) {
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(std::move(method), tenantPath(tenantId, rest), std::move(options));
    Json answer = co_await std::move(request);
    co_return answer;
}

// A missing or non-text "url" gives an empty QUrl, and strict parsing makes a malformed address
// invalid instead of repairing it. Either way `isValid()` is false, which is how a caller can tell
// that there is no link to open.
QUrl urlOf(const Json& answer) {
    const auto found = answer.find("url");
    if (found == answer.end() || !found->is_string())
        return {};
    return QUrl(platform::stringOf(*found), QUrl::StrictMode);
}

// Returns a reference into `answer`, so the answer must stay alive while the result is read. The
// static null is there so that a missing "modes" also has something to refer to.
const Json& modesOf(const Json& answer) {
    static const Json none;
    const auto found = answer.find("modes");
    return found == answer.end() ? none : *found;
}

} // namespace payments_asking
} // namespace

using namespace payments_asking;

QCoro::Task<WebsitePayments> loadWebsitePayments(ControlApi& api, QString tenantId) {
    auto asking = ask(api, QByteArrayLiteral("GET"), std::move(tenantId), QStringLiteral("/payments"));
    const Json answer = co_await std::move(asking);
    co_return WebsitePayments::fromJson(answer);
}

QCoro::Task<QUrl> connectPayments(ControlApi& api, QString tenantId) {
    auto asking =
        ask(api, QByteArrayLiteral("POST"), std::move(tenantId), QStringLiteral("/payments/connect"));
    const Json answer = co_await std::move(asking);
    co_return urlOf(answer);
}

QCoro::Task<QUrl> paymentsDashboardLink(ControlApi& api, QString tenantId) {
    auto asking =
        ask(api, QByteArrayLiteral("POST"), std::move(tenantId), QStringLiteral("/payments/dashboard"));
    const Json answer = co_await std::move(asking);
    co_return urlOf(answer);
}

QCoro::Task<QString> loadWebsitePaymentMode(ControlApi& api, QString tenantId) {
    auto asking =
        ask(api, QByteArrayLiteral("GET"), std::move(tenantId), QStringLiteral("/payments/website"));
    const Json answer = co_await std::move(asking);
    co_return websitePaymentMode(modesOf(answer));
}

// The result is read from the answer and not copied from `mode`, so the caller learns what the
// cloud settled on. An answer without "modes" gives the empty text.
QCoro::Task<QString> saveWebsitePaymentMode(ControlApi& api, QString tenantId, QString mode) {
    auto asking = ask(api, QByteArrayLiteral("PUT"), std::move(tenantId), QStringLiteral("/payments/website"),
                      Json{{"mode", platform::toStdString(mode)}});
    const Json answer = co_await std::move(asking);
    co_return websitePaymentMode(modesOf(answer));
}

QCoro::Task<std::vector<SitePayment>> loadSitePayments(ControlApi& api, QString tenantId) {
    auto asking = ask(api, QByteArrayLiteral("GET"), std::move(tenantId), QStringLiteral("/payments/list"));
    const Json answer = co_await std::move(asking);
    std::vector<SitePayment> payments;
    const auto found = answer.find("payments");
    if (found != answer.end() && found->is_array()) {
        for (const Json& payment : *found) {
            // Entries that are not objects are dropped, so the result can be shorter than the list
            // that was sent.
            if (payment.is_object())
                payments.push_back(SitePayment::fromJson(payment));
        }
    }
    co_return payments;
}

QCoro::Task<SitePayment> refundSitePayment(ControlApi& api, QString tenantId, QString paymentId) {
    // pathSegment refuses "", "." and ".." before anything is sent; "/" and the rest are encoded.
    const QString rest = QStringLiteral("/payments/") + pathSegment(paymentId) + QStringLiteral("/refund");
    // The empty object makes this POST carry a body of {}, unlike the connect and dashboard
    // requests, which pass none.
    auto asking = ask(api, QByteArrayLiteral("POST"), std::move(tenantId), rest, Json::object());
    const Json answer = co_await std::move(asking);
    const auto found = answer.find("payment");
    // An answer without "payment" still gives a record, with an empty id and all amounts at 0, so
    // a caller has to check the id before putting it in place of a shown payment.
    co_return SitePayment::fromJson(found == answer.end() ? Json::object() : *found);
}

QCoro::Task<MarketFees> loadMarketFees(ControlApi& api, QString tenantId) {
    auto asking = ask(api, QByteArrayLiteral("GET"), std::move(tenantId), QStringLiteral("/market/fees"));
    const Json answer = co_await std::move(asking);
    co_return MarketFees::fromJson(answer);
}

QCoro::Task<MarketLinks> loadMarketLinks(ControlApi& api, QString tenantId) {
    auto asking = ask(api, QByteArrayLiteral("GET"), std::move(tenantId), QStringLiteral("/market/links"));
    const Json answer = co_await std::move(asking);
    co_return MarketLinks::fromJson(answer);
}

} // namespace brenvik
