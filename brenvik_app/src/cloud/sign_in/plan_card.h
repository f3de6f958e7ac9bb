#pragma once

#include "brenvik_app/src/cloud/billing.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace brenvik {

// The catalogue version of the token packages: only its plans list AI amounts and the food listing.
inline constexpr qint64 tokenCatalogVersion = 20261019;

// An amount of AI tokens in pounds, 1,000,000 tokens to the pound: whole pounds of at least 1 without
// decimals ("£5"), anything else rounded to the penny with two decimals ("£0.50"), and "−" (U+2212) in
// front of a negative amount.
QString tokenAmount(qint64 tokens);

// The card of one plan, on the plans screen and the billing page. The texts come in the wording `locale`
// ("en", or "fa" for Persian with Persian digits); the plan's name and description are the service's and
// are shown as plain text.
struct PlanCard {
    Plan plan{};
    // The button's label when the plan is not being chosen.
    QString label{};
    // Whether the button has an action; without one it is disabled.
    bool choosable = false;
    // The workspace's current plan.
    bool current = false;
    // This plan is being chosen.
    bool opening = false;
    // The plan is a gift of the service, until `giftUntil` when known.
    bool gift = false;
    std::optional<QDateTime> giftUntil{};

    // "Free", or the price and its interval ("£29 / month").
    QString priceText(const QString& locale) const;
    // The price line: "Free for you" for a gift, else priceText().
    QString priceLine(const QString& locale) const;
    // What a gift usually costs, and until when it lasts; empty without a gift.
    QString giftLine(const QString& locale) const;
    // "Gift" or "Current" on the current plan; empty on any other.
    QString badge(const QString& locale) const;
    // The check-marked lines of what the plan holds, in the card's order.
    QStringList featureLines(const QString& locale) const;
    QString buttonText(const QString& locale) const;
    // A paid plan's button has the amber look, a free plan's the normal one.
    QString buttonKind() const;
    // Everything PlanCard.qml shows, by name; the feature lines come escaped for styled text.
    QVariantMap view(const QString& locale) const;
};

// The plans screen's button label: "Choose " and the plan's name for a paid plan, "Start free" for a free
// one.
QString planChooseLabel(const Plan& plan, const QString& locale);

} // namespace brenvik
