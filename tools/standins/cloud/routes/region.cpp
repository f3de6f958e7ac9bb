// The deployment's own description: its region code and the outside services it offers.

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

void addRegionRoutes(CloudRoutes& routes, QStringList services) {
    routes.add("GET", QStringLiteral("/api/region"), [services](const platform::http::Request&) {
        Json listed = Json::array();
        for (const QString& service : services)
            listed.push_back(service.toStdString());
        return platform::http::Response::json(Json{{"code", "ir"}, {"services", std::move(listed)}});
    });
}

} // namespace cloud_standin
