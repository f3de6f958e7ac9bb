#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {

class ControlApi;

// The release feed of the business app and the one of the customer side.
inline constexpr char16_t businessReleases[] = u"business";
inline constexpr char16_t foodReleases[] = u"food";

// GET "/api/releases/{app}": the answer object as the service sent it.
QCoro::Task<Json> loadReleases(ControlApi& api, QString app);
// Whether a feed answer has releases the person has not seen: only an "unread" of exactly true says so.
bool hasUnreadReleases(const Json& answer);
// The seen report of `releases` (the feed's "releases"): one {"id", "revision"} per release in the feed's
// order, both values sent back as they came.
Json seenReport(const Json& releases);
// POST "/api/releases/{app}/seen" with the seen report of `releases`.
QCoro::Task<void> markReleasesSeen(ControlApi& api, QString app, Json releases);

} // namespace brenvik
