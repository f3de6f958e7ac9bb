#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace brenvik {

// The readers below take the cloud's answer objects. Absent and null keys take their defaults; a present
// value of the wrong kind where a number, boolean, text, list or object is needed throws
// SignedIn::invalidAnswer(). A date that does not parse is none and never fails a read.

// The AI spending notice of a business that is near or at its AI limit.
struct AiNotice {
    QString level = QStringLiteral("near");
    // Charged so far; the cloud may send fractions of a penny.
    double chargedPence = 0;
    qint64 limitPence = 0;
    bool cardOnFile = false;

    static AiNotice fromJson(const Json& json);
};

// A phone number the business pays for monthly.
struct MonthlyNumber {
    QString id{};
    QString number{};
    QString currency = QStringLiteral("gbp");
    std::optional<qint64> priceCents{};
    std::optional<QDateTime> currentPeriodEnd{};
    bool cancelAtPeriodEnd = false;

    static MonthlyNumber fromJson(const Json& json);
};

// A billing payment that failed, and where the business stands since.
struct PaymentProblem {
    std::optional<QDateTime> since{};
    std::optional<QDateTime> pauseOn{};
    std::optional<QDateTime> archivedAt{};
    std::optional<qint64> amountCents{};
    std::optional<QString> currency{};
    // Where the person can pay.
    std::optional<QString> payUrl{};
    bool paused = false;
    bool restoring = false;

    static PaymentProblem fromJson(const Json& json);
};

// One plan of the catalogue (or the business's current plan).
struct Plan {
    std::optional<Json> website{};
    // "year" or "month".
    QString interval = QStringLiteral("month");
    QString code{};
    QString name{};
    QString currency = QStringLiteral("usd");
    std::optional<QString> description{};
    qint64 priceCents = 0;
    std::optional<qint64> includedMinutes{};
    std::optional<qint64> overageCentsPerMinute{};
    qint64 catalogVersion = 0;
    qint64 billingTokens = 0;
    qint64 trialTokens = 0;
    qint64 trialMinutes = 0;
    // Quotas the cloud sets, by name; none: no limit. Shown and compared only, never enforced here.
    QMap<QString, std::optional<qint64>> limits{};
    bool purchasable = true;
    bool managementIncluded = true;

    static Plan fromJson(const Json& json);
};

// The card cost and VAT terms of the billing and plans answers. Only their types are checked; the pages
// show the cloud's own wording, so nothing is kept.
struct Terms {
    static Terms fromJson(const Json& json);
};

struct CardRate {
    static CardRate fromJson(const Json& json);
};

// Whether VAT is charged, and the VAT number.
struct Vat {
    bool charged = false;
    std::optional<QString> number{};

    // Null or absent: not charged, no number.
    static Vat fromJson(const Json& json);
};

// The minimum monthly statement of a website business.
struct MinimumStatement {
    struct Past {
        qint64 charged = 0;
        qint64 credit = 0;
        qint64 fees = 0;
        std::optional<QDateTime> from{};
        qint64 minimum = 0;
        std::optional<QDateTime> to{};
    };

    qint64 minimum = 0;
    qint64 fees = 0;
    qint64 charge = 0;
    QString currency = QStringLiteral("gbp");
    std::optional<QDateTime> renews{};
    // Elements of "past" that are not objects are skipped.
    std::vector<Past> past{};

    // None when the value is not an object.
    static std::optional<MinimumStatement> fromJson(const Json& json);
};

// A business's plan, subscription, website plan, paid numbers and billing state.
struct Billing {
    bool hasGift = false;
    std::optional<QDateTime> giftUntil{};
    std::optional<AiNotice> aiNotice{};
    bool subscriptionCancellable = false;
    bool websiteCancellable = false;
    bool websiteCancelAtPeriodEnd = false;
    std::vector<MonthlyNumber> numbers{};
    std::optional<PaymentProblem> paymentProblem{};
    QString status = QStringLiteral("active");
    std::optional<Plan> websitePlan{};
    std::optional<QDateTime> websitePeriodEnd{};
    std::optional<Terms> terms{};
    std::optional<Plan> plan{};
    // A plan chosen but not paid for.
    std::optional<Plan> unpaidPlan{};
    std::optional<QString> subscriptionStatus{};
    // In the zone the answer names, not converted to local time.
    std::optional<QDateTime> subscriptionPeriodEnd{};
    bool subscriptionCancelAtPeriodEnd = false;
    bool onlinePayment = false;
    std::optional<QString> paymentMode{};
    bool topupsLive = false;

    // The answer of GET "/api/t/{tenant}/billing".
    static Billing fromJson(const Json& json);

    // Whether the business must pay before it can work: archived, an unpaid plan, past due with no
    // payment problem on record, or a paid plan whose subscription is neither active nor trialing.
    bool isBlocked() const;
    // Exactly the status "archived" (case-sensitive): an owner or admin must pay before the business opens.
    bool isArchived() const { return status == QStringLiteral("archived"); }
};

// A pack of call minutes to buy (GET "/api/billing/minute-packs").
struct MinutePack {
    QString code{};
    QString name{};
    QString currency = QStringLiteral("gbp");
    qint64 minutes = 0;
    qint64 priceCents = 0;
    bool purchasable = true;

    static MinutePack fromJson(const Json& json);
};

// Where a card checkout stands (GET "/api/t/{tenant}/billing/checkout/{id}").
struct CheckoutResult {
    // What was bought: "number", "domain", "minutes", ...; empty when the answer does not say.
    QString kind{};
    // "pending", "processing", "failed", "cancelled"; anything else means done.
    QString state = QStringLiteral("pending");
    // Where the result page leads on.
    QString next = QStringLiteral("billing");
    // The bought thing in words (a number, a domain, an amount).
    std::optional<QString> item{};
    std::optional<QString> reason{};
    std::optional<QString> currency{};
    bool refunded = false;
    // Must be a whole number when present.
    std::optional<qint64> refundedCents{};

    static CheckoutResult fromJson(const Json& json);
};

// The plan catalogue: the business plans, the website plans and the card and VAT terms, from one answer.
struct PlanCatalogue {
    std::vector<Plan> plans{};
    std::vector<Plan> websitePlans{};
    std::optional<Terms> terms{};
};

class ControlApi;

// The catalogue and the minute packs are public: both are asked for without the access token.
// GET "/api/billing/plans": its "plans", "websitePlans" and "terms".
QCoro::Task<PlanCatalogue> plans(ControlApi& api);
// GET "/api/billing/minute-packs": its "packs".
QCoro::Task<std::vector<MinutePack>> minutePacks(ControlApi& api);
// The result of a card checkout of the business; both ids are sent percent-encoded as path segments.
QCoro::Task<CheckoutResult> checkoutResult(ControlApi& api, QString tenantId, QString checkoutId);
// POST "/api/t/{tenant}/billing/cancel" {"what", "id"?}: the answer's "endsAt" in the device's time, or none
// when it is missing or does not parse. "what" is "package", "website", "number" (with the number's id) or
// "backups".
QCoro::Task<std::optional<QDateTime>> cancelBilling(ControlApi& api, QString tenantId, QString what,
                                                    std::optional<QString> id = std::nullopt);

// What a purchase in the browser buys: a plan by its code, or a top-up of an asset.
struct BrowserPurchase {
    // "plan" or "topup".
    QString kind{};
    std::optional<QString> plan{};
    std::optional<QString> asset{};
    std::optional<qint64> quantity{};
};
// POST "/api/auth/purchase-browser" {"tenant", "kind", "plan"?, "asset"?, "quantity"?}: the answer's "url",
// a page of the service's website on which the person is already signed in. The link is a secret of its
// own: it is never logged.
QCoro::Task<QUrl> purchaseInBrowser(ControlApi& api, QString tenantId, BrowserPurchase purchase);

} // namespace brenvik
