#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace brenvik {

class ControlApi;

// The sales summary's requests, all through ControlApi::send (they never ask for a step-up). Every failure
// comes out as the ApiException of the request; an answer of the wrong shape throws
// SignedIn::invalidAnswer().

// One of the business's places on the market, both members by their text form.
struct SalesPlace {
    QString id{};
    QString name{};

    bool operator==(const SalesPlace&) const = default;
};

// "/api/t/{tenant}/marketing", the tenant percent-encoded as one segment.
QString marketingPath(const QString& tenantId);

// GET the base: the answer's "places" in order (absent: none); entries that are not objects are left out.
QCoro::Task<std::vector<SalesPlace>> loadMarketingPlaces(ControlApi& api, QString tenantId);
// GET base + "/insights" with "place" and, for a refresh only, "refresh" = "1": the whole answer object.
QCoro::Task<Json> loadSalesInsights(ControlApi& api, QString tenantId, QString placeId, bool refresh);
// GET base + "/insights-email": true only when "enabled" is exactly true.
QCoro::Task<bool> loadInsightsEmail(ControlApi& api, QString tenantId);
// PUT base + "/insights-email" with {"enabled"}: the answer's "enabled", read the same way.
QCoro::Task<bool> saveInsightsEmail(ControlApi& api, QString tenantId, bool enabled);

} // namespace brenvik
