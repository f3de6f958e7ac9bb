#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik {

// The kinds of order a history row marks with a chip.
enum class OrderKindPill { table, delivery, collection };

// The kind an order's "type" names: delivery when it mentions delivering, else collection, else table;
// none when it names none of them.
std::optional<OrderKindPill> orderKindOf(const QString& type);
// "Table", "Delivery", "Collection" in the view wording.
QString orderKindLabel(const QString& wording, OrderKindPill kind);
QString orderKindIcon(OrderKindPill kind);

// An order's or booking's title as the hub shows it: the kind word after the first " · " and a bare
// "Order"/"Booking" in the wording's words, the number in local digits, the parts joined by the wording's
// list separator.
QString orderTitleWords(const QString& wording, const QString& title, bool isBooking);

// The customer's phone: "phone" when it is text, else the value of the first phone detail.
std::optional<QString> orderPhoneOf(const Json& order);

// When the order was made: a date and time in the Solar Hijri calendar in Persian; the text as it came
// otherwise.
QString orderCreatedWords(const QString& wording, const QString& created);

// The order history's texts and the lines of its rows.
class OrderHistoryWords {
public:
    // A receipt-reading problem: unchanged except in Persian, where the engine's known sentences are
    // worded with their numbers isolated.
    static QString problem(const QString& wording, const QString& text);
    // The screen's fixed texts by key ("search", "all", "toCheck", "retry", "noMatch", "empty", "more",
    // "reading", "photo", "closePhoto", "photoFailed", "loading", "deleteAll", "deleteOne").
    static QString text(const QString& key, const QString& wording);
    // "2 × Latte, 1 × Scone" from the order's "items"; empty without items.
    static QString itemsLine(const QString& wording, const Json& items);
    // The details of two parts or more, each "Label: value", joined by the list separator.
    static QString detailsLine(const QString& wording, const Json& details);
    // The problems worded and joined by spaces.
    static QString problemsLine(const QString& wording, const Json& problems);
};

} // namespace brenvik
