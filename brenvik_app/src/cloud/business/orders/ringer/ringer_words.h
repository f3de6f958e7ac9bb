#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace brenvik {

struct MarketRequest;

// The ringing page's texts in a view wording ("en", "fa" or "faDigits").
namespace ringer_words {

// "New order", "Booking approval requested" or "Order change requested" for one request by its kind; the
// count and " requests" for any other count.
QString pageTitle(const std::vector<MarketRequest>& requests, const QString& wording);
// A card's headline: the booking's time for a booking; else the customer's name (when any), the list
// separator and the order type word, "Collection" or "Order"; an order change starts with "Change request ·
// ".
QString requestTitle(const MarketRequest& request, const QString& wording);
// Until the deadline, in whole seconds rounded up, so a part of a second still counts as time left: hours and
// minutes from one hour on, "m:ss left" below it, "Time’s up" once nothing is left; empty without a deadline.
QString timeLeft(const std::optional<QDateTime>& deadline, qint64 nowMs, const QString& wording);
// The items as "2× Bread, 1× Tea".
QString itemsLine(const MarketRequest& request);
// The total in the request's currency, then for all but bookings the list separator and the payment words.
QString moneyLine(const MarketRequest& request, const QString& wording);

QString silence(const QString& wording);
QString silenced(const QString& wording);
QString accept(const QString& wording);
QString decline(const QString& wording);
QString seeAll(const QString& wording);
QString tooLate(const QString& wording);
QString bookingDeclineTitle(const QString& wording);
QString bookingDeclineText(const QString& wording);

} // namespace ringer_words
} // namespace brenvik
