#pragma once

#include "brenvik_wire/delivery.h"

#include <QString>

namespace brenvik::delivery_map_words {

// A word of the delivery map ("showAll", "zoomIn", "zoomOut", "customerPin", "addressCentre",
// "lastDelivered", "aWhileAgo", "cancel") in the wording ("en", "fa", "faDigits").
QString word(const QString& name, const QString& wording);

// What the pin says of the delivery's payment: "PAID", the platform's label, "£12.50 to collect", "CARD
// HELD", "REFUNDED", "PART REFUNDED", "DISPUTED" or "Check payment" (their Persian twins in Persian).
QString paymentWord(const OrderPayment& payment, const QString& wording);
// Paid here or on the platform: the payment word is drawn in green, else in red.
bool paymentSettledWord(const OrderPayment& payment);
// "£12.50", "€3.05", "SEK 12.50"; a negative amount starts with "-".
QString collectAmount(qint64 pence, const QString& currency);

// "Tap the map where <address, postcode | name | this delivery> is."
QString placingText(const Delivery& delivery, const QString& wording);

} // namespace brenvik::delivery_map_words
