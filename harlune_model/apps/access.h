#pragma once

#include "platform/json/json.h"

namespace harlune {

// What customers (website visitors and callers) may do with a table's records; the manager always may
// do everything.
struct Access {
    bool see = false;
    bool add = false;

    // Read from the words of any value ("see+add", ["see"], "customers can't see", "private, add").
    static Access fromJson(const Json& value);
    // [], ["see"], ["add"] or ["see", "add"]
    Json toJson() const;
    // "Customers can see and add", "Customers can see", "Customers can add (not see)" or "Manager only".
    const char* words() const;

    bool operator==(const Access&) const = default;
};

} // namespace harlune
