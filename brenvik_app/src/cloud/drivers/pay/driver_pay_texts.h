#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace brenvik::driver_pay {

// Pence as pounds with two decimals and no currency sign ("12.50", "-1.50").
QString moneyDigits(qint64 pence);
// "£" and the pounds with two decimals; in Persian held left to right between U+2066 and U+2069.
QString moneyText(qint64 pence, const QString& wording);
// moneyText of a wire value; anything but a number is "£0.00".
QString moneyOf(const Json& pence, const QString& wording);

// "Pay: £12.00/hour, £1.50/delivery, by distance band, at least £3.00 a delivery." or "No pay set.".
QString rulesSummary(const Json& rules, const QString& wording);
// "Driver pay" when the rules are enabled, else the sentence that earnings show £0.00.
QString headingText(const Json& rules, const QString& wording);
// One line per area in mode "postcode", per band in mode "distance"; none otherwise.
QStringList ruleLines(const Json& rules, const QString& wording);

// Seconds on duty as "59 min", "1 h", "1 h 31 min" (minutes rounded, halves away from zero).
QString durationText(double seconds, const QString& wording);
// An ISO-8601 time as the local "HH:mm"; empty for none or "", the text itself when it is no time.
QString timeText(const Json& value);
// "1 delivery", "0 deliveries"; in Persian the number and " تحویل".
QString deliveriesText(qint64 count, const QString& wording);

// What a driver's card shows, every line in the wording.
struct DriverPayCard {
    QString name{};
    QString total{};
    QString summary{};
    // Empty when the total is 0.
    QString split{};
    // Empty when nothing waits to be priced.
    QString review{};
    QStringList shifts{};
    QStringList drops{};
};
DriverPayCard cardOf(const Json& driver, const QString& wording);

} // namespace brenvik::driver_pay
