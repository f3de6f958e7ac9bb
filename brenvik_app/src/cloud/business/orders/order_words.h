#pragma once

#include <QString>

#include <optional>

namespace brenvik {

struct MarketRequest;

// The words of orders and bookings as the business side shows them. `wording` is the view wording ("en",
// "fa", or "faDigits": Persian with Persian digits). The engine and the cloud write these words in English;
// in English they come back unchanged.

// A status, type or field word: its Persian word when the lower-cased text is one of the known words (no
// trimming), else the text as orderLineWords shows it.
QString orderStatusWord(const QString& wording, const QString& word);

// Whether orderStatusWord knows the word (lower-cased, untrimmed).
bool isKnownOrderStatus(const QString& word);

// A status as a badge or bar shows it: a known word as orderStatusWord gives it; anything else as it was
// sent, through orderLineWords, between U+2068 and U+2069 so that its own direction cannot reorder the line
// around it. Empty stays empty.
QString shownStatusWord(const QString& wording, const QString& status);

// A line of order text. Persian: " · " becomes " ، ", money amounts and percentages are isolated left to
// right, and the digits are Persian.
QString orderLineWords(const QString& wording, const QString& line);

// A payment note ("NOT PAID / check payment", "PART REFUNDED: £3.00", ...): the known English notes are
// replaced by their Persian forms wherever they occur, then the line goes through orderLineWords.
QString paymentWords(const QString& wording, const QString& note);

// Whether the order is handed over at the counter: never a booking; a collection; an order without an
// address unless its type says delivery.
bool isCounterOrder(const MarketRequest& request);

// When a booking is and for how many: "Mon 5 Jan at 19:30 · 2 guests", the date in the Solar Hijri calendar
// in Persian; "Booking time not provided" when the request has no date, time nor guest count.
QString bookingWhenText(const QString& wording, const MarketRequest& request);

// "Mon 5 Jan" from a date (and time) text, read without changing its time zone; the text itself when it is
// no date, the empty text for none.
QString shortDate(const std::optional<QString>& text);

// The separator between the items of a list: "·" in English, "،" in Persian.
QString listSeparatorOf(const QString& wording);

// The text in Persian digits in Persian (either Persian wording), unchanged otherwise.
QString localDigits(const QString& wording, const QString& text);

} // namespace brenvik
