#pragma once

#include "brenvik_wire/delivery.h"

#include <QRgb>
#include <QString>

#include <exception>
#include <optional>

namespace brenvik {

// The rules every delivery view shares. Wordings are "en", "fa" and "faDigits".

// The status says cancelled, declined, rejected or refused, anywhere and in any case.
bool deliveryCancelled(const Delivery& delivery);
// The fulfilment status (else the status) names a finished delivery; otherwise a delivered time that was
// not cancelled or refunded.
bool deliveryIsDelivered(const Delivery& delivery);
// Delivered, cancelled, or refunded (its payment or its status).
bool deliveryIsClosed(const Delivery& delivery);
// It has an arrival and is still open.
bool deliveryArrived(const Delivery& delivery);

// The driver palette by colour index, grey for a negative index.
QRgb driverColour(int index);
inline constexpr QRgb kNoDriverColour = 0xFF8FA1B5;

// The first word of the trimmed name; "Assigned driver" for an empty one.
QString shortDriverName(const QString& name, const QString& wording = QStringLiteral("en"));
// A name holding right-to-left letters, between first-strong isolates, so a label's order holds.
QString isolatedName(const QString& name);

// A failure's text with one leading "Exception: " taken off: the page's error line.
QString errorText(const std::exception_ptr& failure);
QString errorText(const QString& text);

// "#12 · Ann" (the separator of the wording), else "Order {id}".
QString deliveryTitle(const Delivery& delivery, const QString& wording);
// "Delivered", "Arrived", "Waiting for pickup" or "Picked up".
QString deliveryStatusWord(const Delivery& delivery, const QString& wording);
// "1 item" or "{n} items": the sum of the quantities.
QString deliveryItemCount(const Delivery& delivery, const QString& wording);
// A time text as local "HH:mm"; empty when none; the text itself when it does not parse.
QString timeOfDay(const std::optional<QString>& text);

// The delivery's id as text (a number as written, a text as it is).
QString deliveryIdText(const Delivery& delivery);

} // namespace brenvik
