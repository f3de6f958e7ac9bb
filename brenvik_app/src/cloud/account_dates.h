#pragma once

#include <QDateTime>
#include <QString>

namespace brenvik {

// The short account date of periods, renewals, devices and invites: "5 Mar 2026" in English, the Solar
// Hijri day, month name and year in Persian.
class AccountDates {
public:
    // "fa" gives the Persian date, every other code (the empty one too) the English one. The date is shown
    // in the device's time; an invalid date gives "—".
    static QString format(const QDateTime& date, const QString& language);
};

} // namespace brenvik
