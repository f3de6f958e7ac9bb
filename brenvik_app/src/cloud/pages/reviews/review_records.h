#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

// One review of the business: an own review customers leave after an order placed through the product
// (source "brenvik") or a review of the business's Google profile (source "google").
struct BusinessReview {
    QString id{};
    QString source = QStringLiteral("brenvik");
    bool replyEnabled = true;
    // Google's state of the posted reply ("PENDING", "REJECTED", "APPROVED", "published", ...).
    std::optional<QString> replyStatus{};
    qint64 stars = 0;
    QString text{};
    QString author{};
    QString placeName{};
    std::optional<QDateTime> createdAt{};
    std::optional<QString> reply{};
    // A path on the cloud API.
    std::optional<QString> photo{};
    // Hidden from customers while the service looks at it.
    bool hidden = false;
    bool reported = false;
    // "name stars/5" of each dish the customer rated.
    QStringList dishes{};

    bool fromGoogle() const { return source == u"google"; }

    // Read leniently: texts by their text form, flags as the fields say, a missing or unreadable value
    // takes its default. Never throws.
    static BusinessReview fromJson(const Json& object);
};

// The reviews of an answer's "reviews": the objects read, other entries skipped; none for a missing list.
// A "reviews" that is there but no list throws SignedIn::invalidAnswer().
std::vector<BusinessReview> reviewsOf(const Json& answer);

} // namespace brenvik
