#pragma once

#include "brenvik_wire/geo.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik {

// The business's base on the deliveries board: the base object carries its own "lat", "lng" and "src".
struct Base {
    std::optional<Geo> geo;
    QString name;

    static Base fromJson(const Json& value);

    bool operator==(const Base&) const = default;
};

} // namespace brenvik
