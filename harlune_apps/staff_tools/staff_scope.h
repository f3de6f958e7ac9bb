#pragma once

#include "platform/json/json.h"

#include <QString>

#include <map>
#include <string>

namespace harlune {

struct AppSpec;

// Table id to "see" or "change"; a table missing from the map is out of reach.
using TableRights = std::map<std::string, std::string>;

// What one staff member may reach through their own assistant, made afresh for every request.
struct StaffScope {
    // The member's name: changes are recorded as made by "Assistant for <name>".
    QString name{};
    TableRights rights{};

    // "see", "change", or the empty text when the table is out of reach (any other stored value is too).
    std::string rightOf(const std::string& table) const;
};

// The stored rights that still mean something: entries whose table exists and whose value, as text, is
// "see" or "change". Anything but an object gives no rights.
TableRights rightsFrom(const AppSpec& spec, const Json& stored);

// The rights a staff role has by default: "see" on every table for an accountant; for the working
// sections the tables they reach, "change" where the section may set some statuses, and for the kitchen
// also "see" on the bookings. A manager, no role or an unknown one: none (managers get the data tools).
TableRights roleRights(const AppSpec& spec, const QString& role);

} // namespace harlune
