#pragma once

// The records of the "Get paid online" page, read leniently from the cloud's answers: the card payment
// account, the website payment mode, the recent card payments, the market's fee terms and the business's
// customer links.

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// The business's card payment account with the provider (GET "/payments").
struct WebsitePayments {
    bool available = false;
    bool inCountry = true;
    // "none", "pending", "restricted" or "ready" (any other text counts as not set up).
    QString state = QStringLiteral("none");
    bool canManage = false;
    // The earlier connection was for test payments only.
    bool requiresLiveConnection = false;
    // "card" is a debit card, anything else a bank account.
    std::optional<QString> payoutKind{};
    std::optional<QString> payoutLast4{};
    // "daily", "monthly", anything else weekly.
    std::optional<QString> payoutSchedule{};

    bool ready() const { return state == u"ready"; }
    static WebsitePayments fromJson(const Json& answer);
};

// The text of the first value of "modes" (the empty text for null); the empty text when "modes" is not a
// non-empty object.
QString websitePaymentMode(const Json& modes);

// One card payment of a website order.
struct SitePayment {
    QString id{};
    qint64 order = 0;
    qint64 amount = 0;
    qint64 refunded = 0;
    QString currency = QStringLiteral("gbp");
    // "paid", "part_refunded", "refunded"; anything else is not settled yet.
    QString status{};
    std::optional<QDateTime> paidAt{};

    // What a refund would give back.
    qint64 rest() const { return amount - refunded; }
    bool refundable() const { return status == u"paid" || status == u"part_refunded"; }
    static SitePayment fromJson(const Json& payment);
};

// A number, or the decimal number a text holds; 0 for anything else.
double numberOrNumericText(const Json& value);

// The market's fee terms (GET "/market/fees").
struct MarketFees {
    bool demo = false;
    QString ownCollectionText{};
    std::optional<double> nextPercent{};
    std::optional<QDateTime> nextChangeAt{};
    // Label key to text, in the answer's order.
    std::vector<std::pair<QString, QString>> labels{};
    double installPercent = 0;
    QString stepsText{};

    std::optional<QString> label(const QString& key) const;
    static MarketFees fromJson(const Json& answer);
};

struct MarketLink {
    std::optional<QString> place{};
    QString site{};
    QString url{};
};

struct EndedCustomer {
    QString day{};
    std::optional<QString> reason{};
};

struct NewCustomers {
    qint64 counting = 0;
    std::vector<EndedCustomer> ended{};
};

// The business's customer links and market figures (GET "/market/links").
struct MarketLinks {
    std::vector<MarketLink> links{};
    qint64 ownCustomers = 0;
    qint64 marketCustomers = 0;
    bool ownCustomersFee = true;
    double marketPercent = 0;
    QString collectionOwnText{};
    QString pitch{};
    std::optional<NewCustomers> newCustomers{};

    static MarketLinks fromJson(const Json& answer);
};

} // namespace brenvik
