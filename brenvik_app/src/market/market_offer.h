#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik::market {

// An offer of a place as the market shows it. Offers of the "website" channel never reach the market.
struct Offer {
    QString id = QStringLiteral("null");
    QString title{};
    QString badge{}; // the title when the answer gives no badge
    QString kind{};
    QString channel = QStringLiteral("both");
    qint64 value = 0;
    qint64 minSpendPence = 0;
    bool firstOrder = false;
    bool onItems = false;
    std::optional<qint64> lapsedDays{};
    std::vector<QString> types{};
    std::optional<QString> starts{};
    std::optional<QString> ends{};
    std::optional<QString> from{};
    std::optional<QString> until{};
    std::vector<qint64> days{};

    static Offer fromJson(const Json& object);
    // {"id", "title", "badge", "kind", "value", "min_spend_pence", "first_order", "lapsed_days"?, "channel",
    // "types", "starts"?, "ends"?, "days"? (when not empty), "from"?, "until"?, "on_items"}
    Json toJson() const;

    bool operator==(const Offer&) const = default;
};

} // namespace brenvik::market
