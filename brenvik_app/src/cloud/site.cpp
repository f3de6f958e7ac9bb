/*
 * Loads the websites of a business and reads them into Site values. sites() awaits one GET and
 * passes each element of the answer to Site::fromJson. A single element that cannot be read
 * throws, so the caller gets the complete list or an error, never a shortened list.
 */
#include "brenvik_app/src/cloud/site.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "platform/json/json_fields.h"

#include <cmath>
#include <limits>

namespace brenvik {

Site Site::fromJson(const Json& json) {
    if (!json.is_object() || !json.contains("app") || !json.at("app").is_number())
        throw SignedIn::invalidAnswer();
    Site site;
    const Json& app = json.at("app");
    // Fractions are cut toward zero: 12.9 gives 12. NaN and infinity survive trunc() and are
    // caught by the isfinite() test before the cast.
    if (app.is_number_float()) {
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
    site.host = platform::fields::textForm(platform::fields::member(json, "host"));
    site.restaurantWorkspace = platform::fields::member(json, "restaurantWorkspace") == Json(true);
    return site;
}

QCoro::Task<std::vector<Site>> sites(ControlApi& api, QString tenantId) {
    const QString path = tenantPath(tenantId, QStringLiteral("/sites"));
    QCoro::Task<Json> loading = api._request(QByteArrayLiteral("GET"), path);
    const Json answer = co_await std::move(loading);
    std::vector<Site> list;
    for (const Json& item : answer_fields::objectListOrNull(answer, "sites"))
        list.push_back(Site::fromJson(item));
    co_return list;
}

} // namespace brenvik
