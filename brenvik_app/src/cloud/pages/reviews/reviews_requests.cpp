/*
 * Sends the review requests and checks the shape of their answers. Calls whose answer is read go
 * through objectAnswer, while putting and deleting a Google reply need only success and use
 * sendFor directly. The ControlApi is held by reference across the waits, so it must outlive every
 * task started here; the strings are taken by value and live in the coroutine.
 */
#include "brenvik_app/src/cloud/pages/reviews/reviews_requests.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace reviews_requests_parts {

QCoro::Task<Json> sendFor(ControlApi& api, QByteArray method, QString path, RequestOptions options = {}) {
    auto request = api.send(std::move(method), std::move(path), std::move(options));
    Json answer = co_await std::move(request);
    co_return answer;
}

// Checks the outer shape once, so the callers can look up members knowing that the answer is an
// object. What lies inside is still theirs to check.
QCoro::Task<Json> objectAnswer(ControlApi& api, QByteArray method, QString path,
                               RequestOptions options = {}) {
    auto request = sendFor(api, std::move(method), std::move(path), std::move(options));
    Json answer = co_await std::move(request);
    if (!answer.is_object())
        throw SignedIn::invalidAnswer();
    co_return answer;
}

// Only the id is encoded here; `rest` is appended as it stands and must bring its own leading
// slash, as "/reply" does.
QString googleReviewPath(const QString& tenant, const QString& id, const char* rest) {
    return tenantPath(tenant, QStringLiteral("/google-profile/reviews/") + pathSegment(id) +
                                  QString::fromLatin1(rest));
}

// Not a coroutine, so the reference is enough: the text is copied into the body before anything
// waits. toStdString gives UTF-8, the encoding JSON strings use, which keeps Persian replies
// intact.
RequestOptions textBody(const QString& text) {
    RequestOptions options;
    options.body = Json{{"text", text.toStdString()}};
    return options;
}

} // namespace reviews_requests_parts
} // namespace

using namespace reviews_requests_parts;

QCoro::Task<std::vector<BusinessReview>> marketReviews(ControlApi& api, QString tenant) {
    auto request =
        objectAnswer(api, QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/market/reviews")));
    const Json answer = co_await std::move(request);
    co_return reviewsOf(answer);
}

QCoro::Task<std::vector<BusinessReview>> googleReviews(ControlApi& api, QString tenant) {
    auto request = objectAnswer(api, QByteArrayLiteral("GET"),
                                tenantPath(tenant, QStringLiteral("/google-profile/reviews")));
    const Json answer = co_await std::move(request);
    const Json& list = platform::fields::member(answer, "reviews");
    // The list is read here and not by reviewsOf because each entry needs the switch written into
    // it first, and because a bad entry must fail the answer where reviewsOf would skip it.
    if (!list.is_null() && !list.is_array())
        throw SignedIn::invalidAnswer();
    // The service's one switch decides for every Google review.
    const bool enabled = platform::fields::member(answer, "reply_enabled") == Json(true);
    std::vector<BusinessReview> reviews;
    if (list.is_array()) {
        for (const Json& entry : list) {
            if (!entry.is_object())
                throw SignedIn::invalidAnswer();
            // The answer is const, so the flag goes into a copy. It has to be set before fromJson,
            // which treats a missing flag as true: with no top-level "reply_enabled", `enabled` is
            // false and every review comes out with replying off.
            Json copy = entry;
            copy["reply_enabled"] = enabled;
            reviews.push_back(BusinessReview::fromJson(copy));
        }
    }
    co_return reviews;
}

QCoro::Task<BusinessReview> replyToMarketReview(ControlApi& api, QString tenant, QString id, QString text) {
    const QString path =
        tenantPath(tenant, QStringLiteral("/market/reviews/") + pathSegment(id) + QStringLiteral("/reply"));
    auto request = objectAnswer(api, QByteArrayLiteral("POST"), path, textBody(text));
    const Json answer = co_await std::move(request);
    // The changed review is nested in the answer. Without this check a missing one would be read
    // as a record of defaults, with an empty id, and look like a success.
    const Json& review = platform::fields::member(answer, "review");
    if (!review.is_object())
        throw SignedIn::invalidAnswer();
    co_return BusinessReview::fromJson(review);
}

// The answer's content is dropped, so this call does not tell whether Google has accepted the
// reply; that state is read from `reply_status` when the reviews are loaded.
QCoro::Task<void> putGoogleReply(ControlApi& api, QString tenant, QString id, QString text) {
    auto request =
        sendFor(api, QByteArrayLiteral("PUT"), googleReviewPath(tenant, id, "/reply"), textBody(text));
    co_await std::move(request);
}

QCoro::Task<QString> draftGoogleReply(ControlApi& api, QString tenant, QString id) {
    auto request = objectAnswer(api, QByteArrayLiteral("POST"), googleReviewPath(tenant, id, "/draft"));
    const Json answer = co_await std::move(request);
    // The draft is only handed back. Posting it takes a separate putGoogleReply call.
    co_return platform::fields::textForm(platform::fields::member(answer, "draft"));
}

// As with putGoogleReply, no shape is asked of the answer, and returning without an exception is
// the only sign of success.
QCoro::Task<void> deleteGoogleReply(ControlApi& api, QString tenant, QString id) {
    auto request = sendFor(api, QByteArrayLiteral("DELETE"), googleReviewPath(tenant, id, "/reply"));
    co_await std::move(request);
}

} // namespace brenvik
