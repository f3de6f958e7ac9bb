#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace brenvik {

class ControlApi;

// One website of the business as the service lists it.
struct Site {
    // The site's app id, its number in paths.
    qint64 app = 0;
    // The host name in its text form; empty when missing.
    QString host{};
    // The site runs the live restaurant workspace.
    bool restaurantWorkspace = false;

    // "app" must be a JSON number (a fraction is dropped), else SignedIn::invalidAnswer(); "host" in its
    // text form; "restaurantWorkspace" only for the JSON true.
    static Site fromJson(const Json& json);

    bool operator==(const Site&) const = default;
};

// GET "/api/t/{tenant}/sites": the answer's "sites" (none when absent) in its order; an element that is
// not an object makes the answer unreadable.
QCoro::Task<std::vector<Site>> sites(ControlApi& api, QString tenantId);

} // namespace brenvik
