#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// A driver as boards list them: a site staff member of the driver section ("site-" and the member id).
struct DriverRef {
    QString id{};
    QString name{};

    // {"id", "name"}.
    Json toJson() const;

    bool operator==(const DriverRef&) const = default;
};

// The driver who makes a request, as the app server signs them in.
struct DriverWho {
    QString id{};
    QString name{};

    // The driver of a site staff member.
    static DriverWho site(qint64 memberId, QString name);

    bool operator==(const DriverWho&) const = default;
};

// The driver id of an order ("_driver" "user" as text), or none when the order is free.
std::optional<QString> driverUserOf(const Json& order);

// Whether a stored driver id is this driver's: the same id, or for ids that are not site staff ids, the
// same normalised key.
bool whoMatches(const DriverWho& who, const std::optional<QString>& driverId);

// The key older driver ids were compared by: lower case, "u" in front, only a-z, 0-9, ".", "_" and "-";
// a longer one only its letters and digits, at most 32 of them.
QString legacyKey(const QString& id);

} // namespace harlune
