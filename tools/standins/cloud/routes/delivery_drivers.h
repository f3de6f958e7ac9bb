#pragma once

// What the driver's own routes change of a driver on the business's lists of drivers on duty (GET
// "/drivers" and "/deliveries/live"), which the deliveries routes keep.

#include <QString>

#include <optional>

namespace cloud_standin {

struct DutyDriverChange {
    QString name{};
    // Set: on duty (listed, with this end time and start), or off duty (no longer listed).
    std::optional<bool> onDuty{};
    std::optional<QString> until{};
    std::optional<QString> since{};
    // Set: where the driver is now, at `positionAt`.
    std::optional<double> lat{};
    std::optional<double> lng{};
    QString positionAt{};
};

// Applies the change to the business's driver; the first one put on duty replaces the team's driver section
// as the list of drivers on duty. Answers how many stops the driver has on the list (0 when not listed).
qint64 changeDutyDriver(const QString& business, const QString& driver, const DutyDriverChange& change);

} // namespace cloud_standin
