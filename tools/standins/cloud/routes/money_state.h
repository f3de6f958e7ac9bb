#pragma once

// A business's money state, shared by the money routes, their control routes and the payment pages: the
// figures each answer starts from (defaults, with what a test laid over them), the card checkouts and what
// settling one does.

#include "platform/json/json.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace cloud_standin {

class CloudRoutes;
class CloudState;

namespace money {

// A card checkout of the stand-in's payment page. "state" is "open", "paid", "failed" or "cancelled".
struct Checkout {
    QString id;
    QString business;
    QString kind;
    QString item;
    qint64 amountCents = 0;
    QString currency = QStringLiteral("gbp");
    // What paying applies: {"plan": catalogue plan}, {"minutes": n}, {"asset", "units"} or {} for nothing
    // beyond the purchases row.
    Json effect = Json::object();
    QString state = QStringLiteral("open");
    QString next = QStringLiteral("billing");
    qint64 answers = 0;
    qint64 createdMs = 0;
};

// How many result answers a paid checkout stays "pending", then "processing", before it is "complete".
struct AnswerCounts {
    qint64 pending = 0;
    qint64 processing = 0;
};
AnswerCounts& answerCounts();

// The TLS server's port, 0 until it listens (the payment page is served over TLS only).
quint16 pagePort();
void setPagePort(quint16 port);
// Throws CloudError 503 "unavailable" while there is no TLS server for the payment pages.
void requirePaymentPages();
// "https://127.0.0.1:{tls port}/pay/checkout/{id}"; throws as requirePaymentPages.
QString checkoutPageUrl(const QString& id);

// The business's stored money members ({"usage", "report", "wallet", "controls", "alerts", "activity",
// "purchases", ...}), made from the defaults on first use.
Json stored(CloudState& state, const QString& business);
void keep(CloudState& state, const QString& business, const Json& data);

// The answers as the routes give them, worked out from the stored members at the stand-in's now.
Json usageAnswer(CloudState& state, const QString& business);
Json reportAnswer(CloudState& state, const QString& business, const QString& from, const QString& to);
Json walletAnswer(CloudState& state, const QString& business);
Json controlsAnswer(CloudState& state, const QString& business);
Json purchasesAnswer(CloudState& state, const QString& business);

// "YYYY-MM" of the stand-in's clock.
QString currentMonth(const CloudState& state);

// A new open checkout; its id ("cs_test_" and 24 random letters and digits).
QString makeCheckout(CloudState& state, Checkout checkout);
std::optional<Checkout> checkout(CloudState& state, const QString& id);
// The result answer of GET "/billing/checkout/{id}"; counts the answer of a paid checkout.
Json resultAnswer(CloudState& state, const Checkout& checkout);

enum class Settle { pay, decline, cancel };
// Settles an open checkout: paying applies its effect and adds a purchases row, declining adds a refunded
// row, cancelling changes nothing else. A checkout that is no longer open stays as it is. Returns whether
// anything changed.
bool settle(CloudState& state, const QString& id, Settle how);

// The one-time purchase links of the signed-in site: each token (kept only as its hash, in memory) leads
// to one checkout until its time runs out or its first visit spends it.
constexpr qint64 kPurchaseLinkMs = 5 * 60 * 1000;
class PurchaseLinks {
public:
    QString add(const QString& checkoutId, qint64 untilMs);
    // The checkout of a live token, which this spends; nullopt for a spent, expired or unknown one.
    std::optional<QString> take(const QString& token, qint64 nowMs);

private:
    struct Link {
        QString checkout;
        qint64 untilMs = 0;
    };
    QHash<QString, Link> _links;
};
// "https://127.0.0.1:{tls port}/pay/purchase?token=..."; throws as checkoutPageUrl.
QString purchasePageUrl(const QString& token);

// The payment pages over TLS: "/pay/checkout/{id}" with its "/pay", "/decline" and "/cancel" forms, and
// the purchase links' "/pay/purchase?token=", which lead to them.
void addPaymentPages(CloudRoutes& routes, CloudState& state, std::shared_ptr<PurchaseLinks> links);

} // namespace money

} // namespace cloud_standin
