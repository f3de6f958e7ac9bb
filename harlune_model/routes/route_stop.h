#pragma once

#include "harlune_model/routes/geo_point.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace harlune {

// One delivery to make.
struct RouteStop {
    // Unique within one plan.
    QString id;
    GeoPoint at;
    std::optional<QDateTime> due;
    // 1-based position in the run that this stop must take.
    std::optional<int> pin;
    // Stops whose trimmed, lower-case places are equal and not empty are at one place (address|postcode).
    std::optional<QString> place;
};

} // namespace harlune
