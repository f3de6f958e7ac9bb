#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brenvik {

struct MarketRequest;

// The words of the market requests page, in a view wording ("en", "fa", "faDigits").
namespace market_texts {

// A fixed text of the page by name ("title", "retry", "loading", ...); the name itself when unknown.
QString text(const QString& name, const QString& wording);

// "Booking · Ann", "#42 · Delivery · Ann", "Cancellation request", ...
QString requestHeadline(const QString& wording, const MarketRequest& request);

// An amount of the request's currency, exact to the penny; `reduces` puts the minus sign U+2212 in front.
QString cardMoney(const QString& wording, qint64 pence, const QString& currency, bool reduces = false);

// The whole seconds until the deadline, none without one; negative once it has passed.
std::optional<qint64> secondsLeft(const MarketRequest& request, const QDateTime& now);
// "4:07 left", or "Lapsed" once the deadline has passed; empty without a deadline.
QString countdownText(const QString& wording, const MarketRequest& request, const QDateTime& now);
// The countdown pill's tone: "amber" from a minute left, "red" below, "neutral" once lapsed.
QString countdownTone(const MarketRequest& request, const QDateTime& now);

// How an answered request ended, and the tone of its pill ("green" for accepted orders).
QString outcomeLabel(const QString& wording, const MarketRequest& request);
QString outcomeTone(const MarketRequest& request);

// The line under the headline of an earlier request: a booking's time, else its total and payment.
QString earlierDetail(const QString& wording, const MarketRequest& request);
// Where the order goes: collected, no address or "Deliver to …".
QString fulfilmentLine(const QString& wording, const MarketRequest& request);

struct DeclineQuestion {
    QString title{};
    QString text{};
};
DeclineQuestion declineQuestion(const QString& wording, const QString& kind);

// The snack bar after a decision went through.
QString decisionSentText(const QString& wording, const QString& kind, bool accepted);

// The fold titles with their counts.
QString missedTitle(const QString& wording, qsizetype count);
QString earlierTitle(const QString& wording, qsizetype count);
// "Points (120)".
QString pointsLabel(const QString& wording, qint64 pointsUsed);

} // namespace market_texts
} // namespace brenvik
