#pragma once

#include "brenvik_app/src/json_object_in.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <utility>

namespace brenvik {

// Turns a model's loosely formed answer about a food-order receipt into the normalised receipt object:
// texts trimmed, money in pence, UK phone numbers and postcodes in their usual form, the due time as
// HH:MM, and a list of plain-English problems for a person to check. Nothing here fails on odd values;
// what cannot be read becomes null.

// The first JSON object of the answer, normalised; ReceiptParseException when the answer holds none.
Json parseReceiptAnswer(const QString& answer);
// The normalised object of a decoded answer object (keys as the receipt prompt asks for them).
Json normaliseReceipt(const Json& answer);

// Trimmed text of a value (a list joined with ", "); nothing for null, an object, or an empty or "null" text.
std::optional<QString> cleanText(const Json& value);
// A price as printed, in pence: "£1,234.56", "1.234,56", "50p", "(£2.00)", "Free", or a JSON number of
// pounds. Nothing when it cannot be read or lies beyond any real price.
std::optional<qint64> parsePence(const Json& value);
// A quantity of at least 1.
qint64 parseQty(const Json& value);
// "£12.50", "-£0.05".
QString formatPounds(qint64 pence);

struct ParsedPhone {
    std::optional<QString> code; // an access code printed with the number
    std::optional<QString> phone;
};
ParsedPhone parsePhone(const std::optional<QString>& text);
// "SW1A 1AA" from "sw1a1aa" or "5W1A 1AA"; nothing when it is not a UK postcode.
std::optional<QString> normalisePostcode(const std::optional<QString>& text);
// "19:00" from "7pm", "00:15" from "12:15 am"; nothing when no time can be read.
std::optional<QString> parseDueTime(const std::optional<QString>& text);

} // namespace brenvik
