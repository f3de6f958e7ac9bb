#pragma once

#include "brenvik_app/src/cloud/pages/reviews/review_records.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace brenvik {

class ControlApi;

// The reviews page's requests, all through ControlApi::send (no step-up prompt) under "/api/t/" + tenant,
// the tenant and a review id each one percent-encoded path segment. Failures come out as the request's
// ApiException; an answer of the wrong shape throws SignedIn::invalidAnswer().

// GET ".../market/reviews": the own reviews in the order received.
QCoro::Task<std::vector<BusinessReview>> marketReviews(ControlApi& api, QString tenant);
// GET ".../google-profile/reviews": the Google reviews in the order received, each with `replyEnabled` set
// from the answer's top-level "reply_enabled" (true only when exactly true), whatever the entry said. An
// entry that is not an object fails the whole answer.
QCoro::Task<std::vector<BusinessReview>> googleReviews(ControlApi& api, QString tenant);
// POST ".../market/reviews/{id}/reply" {"text"}: the changed review. `text` is sent as given (the page
// trims it).
QCoro::Task<BusinessReview> replyToMarketReview(ControlApi& api, QString tenant, QString id, QString text);
// PUT ".../google-profile/reviews/{id}/reply" {"text"}, the text unchanged.
QCoro::Task<void> putGoogleReply(ControlApi& api, QString tenant, QString id, QString text);
// POST ".../google-profile/reviews/{id}/draft": the suggested text ("" when missing).
QCoro::Task<QString> draftGoogleReply(ControlApi& api, QString tenant, QString id);
// DELETE ".../google-profile/reviews/{id}/reply".
QCoro::Task<void> deleteGoogleReply(ControlApi& api, QString tenant, QString id);

} // namespace brenvik
