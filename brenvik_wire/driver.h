#pragma once

#include <QString>

namespace brenvik {

// A driver on the deliveries board or assigned to a delivery.
struct Driver {
    QString id;
    QString name;

    bool operator==(const Driver&) const = default;
};

} // namespace brenvik
