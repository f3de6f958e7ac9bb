#pragma once

#include "brenvik_app/src/cloud/pages/reviews/review_records.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace brenvik::reviews_texts {

// The reviews page's and the Google reply dialog's texts in every wording ("en", "fa", "faDigits"); the
// Persian-digits one passes the Persian through persianDigits.

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text by name.
QVariantMap words(const QString& wording);

// The chip beside a Google reply: {"tone", "text"} by the exact reply status.
QVariantMap replyStatusPill(const QString& wording, const std::optional<QString>& status);

// The figures over the cards: own reviews, the visible ones among them and their average.
struct Summary {
    qsizetype own = 0;
    qsizetype visible = 0;
    // None without a visible own review.
    std::optional<double> average{};
    qsizetype hidden() const { return own - visible; }
};
Summary summaryOf(const std::vector<BusinessReview>& reviews);
// "4.5 public rating"; in Persian the number with Persian digits inside left-to-right isolate marks.
QString averageText(const QString& wording, double average);
// "1 review" or "N reviews", then " · N hidden" when some are hidden.
QString countText(const QString& wording, const Summary& summary);

// The muted line under the stars: the place name and the date, joined by the list separator.
QString placeAndDate(const QString& wording, const BusinessReview& review);
// The rated dishes joined the same way.
QString dishesText(const QString& wording, const BusinessReview& review);
// The Reply button's label: "Reply" without a reply, "Edit and resend" after Google refused it, else
// "Edit reply".
QString replyLabel(const QString& wording, const BusinessReview& review);

} // namespace brenvik::reviews_texts
