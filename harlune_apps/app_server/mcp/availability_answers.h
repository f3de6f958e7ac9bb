#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppData;
struct BookingShape;
struct StayShape;

// The answers of the booking and stay checks: what is free, what can be joined, other times or nights, in
// words for the model. Nothing is reserved.
QCoro::Task<QString> bookingAvailability(AppData& data, BookingShape shape, Json arguments);
QCoro::Task<QString> stayAvailability(AppData& data, StayShape shape, Json arguments);

// A whole number of people from a JSON number (cut to its whole part) or a text holding one; 0 otherwise.
qint64 guestsOf(const Json& value);

} // namespace harlune
