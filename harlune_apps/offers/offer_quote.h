#pragma once

#include "harlune_apps/offers/loyalty_rules.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace harlune {

// One line of a basket as the offer maths sees it; money in pence.
struct OfferLine {
    QString category{}; // the dish's menu category, empty when unknown
    QString id{};       // the dish's row id as text
    qint64 qty = 0;
    qint64 unit = 0;

    bool operator==(const OfferLine&) const = default;
};
// The settlement's name for the same line.
using BasketLine = OfferLine;

// What a quote knows of the customer.
struct Shopper {
    qint64 orders = 0;                          // counted orders
    std::optional<qint64> lastOrder{};          // ms since 1970 of the latest counted order
    std::map<QString, qint64> usesByCustomer{}; // offer id -> uses by this customer
    std::map<QString, qint64> usesByEveryone{}; // offer id -> uses by all customers
    std::optional<qint64> points{};             // balance (at least 0); none without an account here

    bool operator==(const Shopper&) const = default;
};

// A basket priced against a site's offers and loyalty rules; money in pence.
struct OfferQuote {
    qint64 subtotal = 0;
    qint64 deliveryFee = 0;
    // One {"id", "title", "pence", "code" (only for a coded offer)} per applied offer, in the site's order.
    Json applied = Json::array();
    qint64 foodDiscount = 0;
    qint64 deliveryDiscount = 0;
    qint64 pointsUsed = 0;
    qint64 pointsPence = 0;
    QStringList notes{};
    std::optional<QString> code{}; // trimmed, upper case; none when none was entered
    bool codeAccepted = false;
    std::optional<QString> codeMessage{}; // why the code gives nothing; none when accepted
    std::optional<qint64> pointsBalance{};
    LoyaltyRules rules{};

    // Never below 0.
    qint64 total() const;
    bool free() const { return total() == 0; }
    // The quote JSON, keys in a fixed order.
    Json toJson(const QString& currency = QStringLiteral("£")) const;
};

} // namespace harlune
