#pragma once

#include <QString>

namespace brenvik::wording {

// Persian sentences with values inserted unchanged (Latin digits; the Persian-digit localisation converts
// them later), beside the English sentence each page builds.
QString noOrdersForMonthsFa(int months);
QString noOrdersForMonthsEn(int months);
QString timeLeftFa(int hours, int minutes);
QString timeLeftEn(int hours, int minutes);
QString bookingAtFa(const QString& day, const QString& time);
QString bookingAtEn(const QString& day, const QString& time);
QString bookingWithGuestsFa(const QString& day, const QString& time, int guests);
QString bookingWithGuestsEn(const QString& day, const QString& time, int guests);
QString orderRemainsActiveFa(const QString& refund);
QString orderRemainsActiveEn(const QString& refund);
QString refundAmountFa(const QString& refund);
QString refundAmountEn(const QString& refund);

// English in every localisation.
QString noVisionModel(const QString& productName);
QString unreadablePicture();
QString downloadCancelled();

// Reworded points-history note: only an "expire" entry whose note is exactly "No orders for N months".
QString pointsNoteFa(const QString& kind, const QString& note);

} // namespace brenvik::wording
