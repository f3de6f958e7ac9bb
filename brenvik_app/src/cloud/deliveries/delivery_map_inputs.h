#pragma once

#include "brenvik_routing/src/lat_lng.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/geo.h"

#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// One delivery on the map, in the colour of its driver (chosen by the page), with its stop number.
struct MapPin {
    Delivery delivery{};
    QRgb color = 0xFF8FA1B5;
    std::optional<QString> label{};
    // Show the payment word under the pin.
    bool showPayment = true;
};

// A route line.
struct MapLine {
    std::vector<LatLng> points{};
    QRgb color = 0xFF8FA1B5;
};

// A driver with a live position; stale: old or not fresh.
struct MapDriver {
    QString id{};
    QString name{};
    LatLng position{};
    QRgb color = 0xFF8FA1B5;
    bool stale = false;
};

// Everything a page gives the delivery map; the map changes none of it.
struct DeliveryMapInputs {
    // Points the camera should frame (the deliveries page passes deliveryMapFitPoints of its choice).
    std::vector<Geo> focus{};
    std::vector<MapPin> pins{};
    std::optional<Geo> base{};
    // Id (as text) of the highlighted delivery.
    std::optional<QString> selectedId{};
    // The delivery whose location is being set.
    std::optional<Delivery> placing{};
    std::vector<MapLine> lines{};
    std::vector<MapDriver> drivers{};
};

// The base when valid, then the valid delivery points, then the valid driver points.
std::vector<Geo> deliveryMapFitPoints(const std::vector<Geo>& drivers, const std::optional<Geo>& base,
                                      const std::vector<Geo>& deliveries);

} // namespace brenvik
