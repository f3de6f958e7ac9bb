#pragma once

#include "brenvik_app/src/cloud/business/engine/today_api.h"

#include <QString>

#include <optional>

// The texts of the home's today card and of the phone ordering panel in every view wording ("en", "fa",
// "faDigits"); the Persian-digits one writes its numbers in Persian digits.
namespace brenvik::today_texts {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// A count in the wording's digits; "–" for none.
QString count(const QString& wording, std::optional<qint64> value);

// "Calls today: " and the count, or "–" without call figures.
QString callsTitle(const QString& wording, const std::optional<Today::Calls>& calls);
// Missed, " missed · ", minutes, " minutes"; "–" for each without call figures.
QString callsValue(const QString& wording, const std::optional<Today::Calls>& calls);
// "Orders now: " and waiting + kitchen + ready + out, or "–" without order figures.
QString ordersTitle(const QString& wording, const std::optional<Today::Orders>& orders);
// The four figures with their words; empty without order figures.
QString ordersValue(const QString& wording, const std::optional<Today::Orders>& orders);
QString bookingsTitle(const QString& wording, const Today::Bookings& bookings);
// "None coming up", or "Next " time " · " name " (" guests ")"; in Persian the time between left-to-right
// isolates and the guests followed by the word for people.
QString bookingsValue(const QString& wording, const Today::Bookings& bookings);
QString messagesTitle(const QString& wording, qint64 messages);

// "Allow " + agent + " to use " + skill, the names isolated so their own direction marks end with them.
QString allowLabel(const QString& wording, const QString& agent, const QString& skill);

} // namespace brenvik::today_texts
