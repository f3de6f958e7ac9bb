#pragma once

#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/drivers/feed/drivers_feed.h"
#include "brenvik_wire/delivery.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace brenvik {

// The drivers pages' small texts in a wording ("en", "fa" or "faDigits"); counts take Persian digits in
// either Persian wording, the whole Persian text in "faDigits".
class DriverWords {
public:
    // "Waiting", "On the way" or "Delivered".
    static QString stateWord(DeliveryState state, const QString& wording);
    // "about n min": the whole minutes rounded up, at least 1.
    static QString aboutMinutes(std::chrono::seconds duration, const QString& wording);
    // "just now" (under 45 s, or in the future), "n min ago", or "at HH:mm" after 59 minutes.
    static QString seenAgo(const QDateTime& at, const QDateTime& now, const QString& wording);
    // Local "HH:mm"; with a wording, in its digits.
    static QString clock(const QDateTime& at);
    static QString clock(const QDateTime& at, const QString& wording);
    // The trimmed address and postcode, the non-empty ones joined with ", ".
    static QString place(const Delivery& delivery);
    // The delivery's name, else its place.
    static QString title(const Delivery& delivery);
    // " · " (" ، " in Persian).
    static QString separator(const QString& wording);
    // "Stop 2 of 3 — 1.2 mi, ~5 min"; none without a current order among the orders.
    static std::optional<QString> stepLine(const DriverWay& way, const QString& wording);
    // A Persian text in the wording's digits, else the English one.
    static QString picked(const QString& wording, const QString& persian, const QString& english);
    // A count in the wording's digits.
    static QString count(qint64 value, const QString& wording);
};

} // namespace brenvik
