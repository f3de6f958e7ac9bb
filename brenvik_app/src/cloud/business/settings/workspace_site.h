#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {
// Apart from the website settings' own record of a site, which lives in a library built after this one.
namespace workspace {

// One website of the business as the restaurant workspace card reads it.
struct Site {
    qint64 app = 0;
    QString host{};
    bool restaurantWorkspace = false;

    // "app" must be a JSON number (a fraction is dropped), else SignedIn::invalidAnswer(); "host" in its
    // text form; "restaurantWorkspace" only for the JSON true.
    static Site fromJson(const Json& json);

    bool operator==(const Site&) const = default;
};

} // namespace workspace
} // namespace brenvik
