/*
 * Keeps at most one checkout in a process-wide record: opening a link may fill it, and taking it
 * for the same API base empties it. The checkout domain lives in the same record but survives both
 * taking and forgetting.
 */
#include "brenvik_app/src/cloud/purchase/checkout_return.h"

#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

struct PendingCheckout {
    QString domain = QStringLiteral("checkout.stripe.com");
    std::optional<QString> sessionId{};
    QUrl apiBase{};
};

PendingCheckout& pending() {
    static PendingCheckout checkout;
    return checkout;
}

bool isCheckoutHost(const QString& host) {
    const QString domain = pending().domain;
    // The dot keeps the match on whole labels: pay.checkout.stripe.com passes,
    // mycheckout.stripe.com does not. An empty domain matches nothing.
    return !domain.isEmpty() && (host == domain || host.endsWith(u'.' + domain));
}

} // namespace

QString checkoutDomain() {
    return pending().domain;
}

void setCheckoutDomain(const QString& domain) {
    // Lower case, because QUrl::host() returns lower case and the comparison is case-sensitive.
    pending().domain = domain.trimmed().toLower();
}

std::optional<QString> checkoutSessionId(const QString& link) {
    static const QRegularExpression session(QStringLiteral("cs_(?:test|live)_[A-Za-z0-9]{8,200}"));
    const QRegularExpressionMatch match = session.match(link);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

void rememberPendingCheckout(const QString& link) {
    if (!regionHas(RegionService::stripe))
        return;
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || !isCheckoutHost(url.host()))
        return;
    std::optional<QString> id = checkoutSessionId(link);
    if (!id)
        return;
    pending().sessionId = std::move(id);
    pending().apiBase = QUrl(apiBaseUrl(), QUrl::TolerantMode);
}

std::optional<QString> takePendingCheckout(const QUrl& apiBase) {
    PendingCheckout& checkout = pending();
    if (!regionHas(RegionService::stripe) || !checkout.sessionId || checkout.apiBase != apiBase)
        return std::nullopt;
    std::optional<QString> id = std::move(checkout.sessionId);
    // Moving the value out of an optional leaves it engaged, so without this reset a second call
    // would still find an id.
    checkout.sessionId.reset();
    checkout.apiBase = QUrl();
    return id;
}

void forgetPendingCheckoutForTesting() {
    pending().sessionId.reset();
    pending().apiBase = QUrl();
}

} // namespace brenvik
