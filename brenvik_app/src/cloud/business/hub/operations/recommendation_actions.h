#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;

// What the visibility section ("status", "audit", "undo", "preview") and its fix dialog ("suggest",
// "preview", "apply") do with one recommendation.
const QStringList& recommendationActions();

// "/api/t/{tenant}/visibility/recommendations/{id}/{action}", the tenant and the recommendation's "id" (as
// text) each one percent-encoded segment. None for an action word not listed above, and for an id that
// cannot be one segment (empty, "." or ".."), so that no request can reach another route.
std::optional<QString> recommendationPath(const QString& tenant, const Json& recommendation,
                                          const QString& action);

// The actions on the recommendations of one business app, each through ControlApi::send; an ApiException
// propagates, and a recommendation without a usable id fails with the client_error one before anything is
// sent.
struct RecommendationActions {
    QPointer<CloudSession> session{};
    QString tenant{};
    qint64 app = 0;

    // POST ".../status": "dismissed", or "open" again for a dismissed one. The answer as it came.
    QCoro::Task<Json> toggleStatus(Json recommendation) const;
    // GET ".../audit" with the app as text in the query: the answer's "audit" entries, in order. An answer
    // whose "audit" is no list of objects fails with a std::runtime_error (no ApiException: the service sent
    // nothing the owner could act on).
    QCoro::Task<std::vector<Json>> audit(Json recommendation) const;
    // POST ".../undo" for one audit entry's "review_id", confirmed.
    QCoro::Task<void> undo(Json recommendation, QString reviewId) const;
    // POST ".../preview": the answer's "navigate", empty when it names none.
    QCoro::Task<QString> preview(Json recommendation) const;
};

// What a test run's details show beside the run itself: its calls (each an object; anything else reads as
// an empty one) and what its check found, both empty when missing or null.
struct RunDetails {
    Json run = Json::object();
    std::vector<Json> calls{};
    std::vector<Json> failures{};

    static RunDetails of(const Json& given);
};

} // namespace brenvik
