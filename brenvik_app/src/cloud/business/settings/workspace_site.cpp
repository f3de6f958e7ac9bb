/*
 * Reads one website entry of a JSON answer into a Site. The app number decides whether the entry
 * is accepted at all, while a missing or null host and any other workspace flag fall back to the
 * defaults.
 */
#include "brenvik_app/src/cloud/business/settings/workspace_site.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include <cmath>
#include <limits>

namespace brenvik::workspace {

Site Site::fromJson(const Json& json) {
    if (!json.is_object() || !json.contains("app") || !json.at("app").is_number())
        throw SignedIn::invalidAnswer();
    Site site;
    const Json& app = json.at("app");
    if (app.is_number_float()) {
        // Cut toward zero, so 7.9 gives 7 and -7.9 gives -7.
        const double whole = std::trunc(app.get<double>());
        // Beyond this a double no longer names one whole number.
        if (!std::isfinite(whole) || std::abs(whole) > 9007199254740992.0)
            throw SignedIn::invalidAnswer();
        site.app = qint64(whole);
    } else if (app.is_number_unsigned() && app.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
        throw SignedIn::invalidAnswer();
    } else {
        site.app = app.get<qint64>();
    }
    // A host that is no string keeps its JSON text, so the number 12 becomes "12".
    if (json.contains("host") && !json.at("host").is_null()) {
        const Json& host = json.at("host");
        site.host = host.is_string() ? QString::fromStdString(host.get<std::string>())
                                     : QString::fromStdString(host.dump());
    }
    site.restaurantWorkspace =
        json.contains("restaurantWorkspace") && json.at("restaurantWorkspace") == Json(true);
    return site;
}

} // namespace brenvik::workspace
