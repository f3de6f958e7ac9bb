#pragma once

#include "brenvik_wire/delivery.h"

#include <QString>
#include <QVariantMap>

namespace brenvik::older_deliveries_words {

// The words of the older deliveries page ("title", "loadMore", "retry", "withoutDriver", "cancelled",
// "empty", "loading") in the wording ("en", "fa", "faDigits").
QString word(const QString& name, const QString& wording);
QVariantMap words(const QString& wording);

// "#{id} · {name}", the id in the wording's digits and the wording's separator.
QString titleLine(const Delivery& delivery, const QString& wording);
// The address and the postcode, the non-empty ones joined by ", ".
QString placeLine(const Delivery& delivery);
// When it finished, a separator and who took it ("Without a driver" when nobody did).
QString finishedLine(const Delivery& delivery, const QString& wording);
// In Persian the local delivered time in the Solar Hijri "d MMM y، HH:mm", else "Cancelled" or the status
// word; in any other language the delivered time exactly as sent, else the raw status.
QString finishedWhen(const Delivery& delivery, const QString& wording);

} // namespace brenvik::older_deliveries_words
