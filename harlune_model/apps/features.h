#pragma once

#include "platform/json/json.h"

namespace harlune {

// Which parts an app has: a public website, and the phone assistant ("duz").
struct Features {
    bool website = true;
    bool duz = true;

    // A part is off only when its key holds exactly false; anything that is not an object gives both on.
    static Features fromJson(const Json& value);
    // {"website", "duz"}
    Json toJson() const;

    bool operator==(const Features&) const = default;
};

} // namespace harlune
