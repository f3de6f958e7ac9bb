#pragma once

#include "brenvik_wire/base.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/driver.h"
#include "platform/json/json.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace brenvik {

// The deliveries board of one business app: its drivers, open and finished deliveries and settings.
struct DeliveryBoard {
    qint64 app = 1;
    std::vector<Driver> drivers;
    std::vector<Delivery> orders;
    std::vector<Delivery> done;
    Base base;
    bool driversTake = false;
    bool shareDriverLocation = true;
    bool autoAssign = false;
    // "suggest" or "manual"; automatic assignment counts as manual here and sets autoAssign.
    QString assignMode = QStringLiteral("manual");
    qint64 prepMinutes = 15;
    // The suggested driver id per order key. Keys keep their JSON type: 7 and "7" are two orders.
    std::map<Json, QString> suggestions;
    std::vector<Json> returning;
    std::vector<Json> prepPrompts;
    std::optional<qint64> capacity;

    // Throws WireTypeError where a count is no number, a driver's "online" is no boolean, or a
    // delivery cannot be read; everything else takes its default.
    static DeliveryBoard fromJson(const Json& map);

    bool operator==(const DeliveryBoard&) const = default;
};

} // namespace brenvik
