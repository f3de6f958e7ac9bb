#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik::market {

// A fixed-price deal of a place.
struct Deal {
    QString id = QStringLiteral("null");
    QString name{};
    QString description{};
    qint64 pricePence = 0;

    static Deal fromJson(const Json& object);
    // {"id", "name", "description", "price_pence"}
    Json toJson() const;

    bool operator==(const Deal&) const = default;
};

} // namespace brenvik::market
