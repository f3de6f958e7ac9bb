/*
 * Turns the service's JSON into review records. reviewsOf checks the list and passes its objects
 * to fromJson, which reads them through small helpers that map a null or unusable value to
 * nothing, zero or an empty list. One bad field therefore costs only that field, while a list of
 * the wrong type costs the whole answer.
 */
#include "brenvik_app/src/cloud/pages/reviews/review_records.h"

#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <cmath>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace review_records_parts {

using platform::fields::member;
using platform::fields::textForm;

// Only null becomes nothing. An empty string stays a present value, so a reply of "" still counts
// as a reply when the button label is chosen.
std::optional<QString> optionalText(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return textForm(value);
}

std::optional<QDateTime> timeOf(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(textForm(value), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

qint64 wholeOf(const Json& value) {
    if (!value.is_number())
        return 0;
    // Infinity and NaN have no whole number, so they are caught before the conversion.
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        return 0;
    return platform::fields::truncatedInteger(value);
}

// An entry {"name": "Soup", "stars": 4} becomes "Soup 4/5". The stars are taken as text here and
// do not pass through wholeOf.
QStringList dishesOf(const Json& value) {
    QStringList dishes;
    if (!value.is_array())
        return dishes;
    for (const Json& dish : value) {
        if (!dish.is_object())
            continue;
        dishes.append(textForm(member(dish, "name")) + u' ' + textForm(member(dish, "stars")) +
                      QStringLiteral("/5"));
    }
    return dishes;
}

} // namespace review_records_parts
} // namespace

using namespace review_records_parts;

BusinessReview BusinessReview::fromJson(const Json& object) {
    BusinessReview review;
    review.id = textForm(member(object, "id"));
    // Assigned only when the field is there: an entry without a source keeps the default "brenvik"
    // and is counted among the own reviews.
    if (platform::fields::has(object, "source"))
        review.source = textForm(member(object, "source"));
    // The flags lean opposite ways. Replying is on unless the field is exactly false, while
    // `hidden` and `reported` below are off unless exactly true, so a missing field or a string
    // "true" leaves each at its default.
    review.replyEnabled = member(object, "reply_enabled") != Json(false);
    review.replyStatus = optionalText(member(object, "reply_status"));
    review.stars = wholeOf(member(object, "stars"));
    review.text = textForm(member(object, "text"));
    review.author = textForm(member(object, "author"));
    review.placeName = textForm(member(object, "place_name"));
    review.createdAt = timeOf(member(object, "created_at"));
    review.reply = optionalText(member(object, "reply"));
    review.photo = optionalText(member(object, "photo"));
    review.hidden = member(object, "hidden") == Json(true);
    review.reported = member(object, "reported") == Json(true);
    review.dishes = dishesOf(member(object, "dishes"));
    return review;
}

std::vector<BusinessReview> reviewsOf(const Json& answer) {
    const Json& list = member(answer, "reviews");
    if (!list.is_null() && !list.is_array())
        throw SignedIn::invalidAnswer();
    std::vector<BusinessReview> reviews;
    if (list.is_array()) {
        for (const Json& entry : list) {
            // A list of object, number, object gives two reviews here, whereas googleReviews
            // refuses such a list.
            if (entry.is_object())
                reviews.push_back(BusinessReview::fromJson(entry));
        }
    }
    return reviews;
}

} // namespace brenvik
