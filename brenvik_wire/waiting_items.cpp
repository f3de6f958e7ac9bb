/*
 * Turns a decoded answer into the waiting card's items. waitingItemsFrom runs collect over
 * "orders" and then "bookings", both appending to one vector, so orders come first and each group
 * keeps its order in the answer. An element is added only after its id and its acceptance have
 * passed; its text is then built by detailsOf.
 */
#include "brenvik_wire/waiting_item.h"

#include "brenvik_wire/wire_fields.h"
#include "platform/json/json_fields.h"

#include <QStringList>

#include <limits>

namespace brenvik {

namespace {

// Ids travel back to the engine as numbers: only a whole number that fits is one.
std::optional<qint64> wholeId(const Json& value) {
    // The unsigned test comes first because is_number_integer() is also true for unsigned values.
    // 9223372036854775808, one above the largest qint64, gives none here instead of turning
    // negative below.
    if (value.is_number_unsigned())
        return value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                   ? std::nullopt
                   : std::optional<qint64>(qint64(value.get<quint64>()));
    if (value.is_number_integer())
        return value.get<qint64>();
    // A fraction type such as 5.0 and a quoted "5" both end here.
    return std::nullopt;
}

// Items 2 of Tea and one Cake without a qty, with the notes "no milk", give "2× Tea, 1× Cake · no
// milk". An empty part is left out together with its separator.
QString detailsOf(const Json& element) {
    QStringList lines;
    for (const Json& item : wire_fields::listOrEmpty(element, "items")) {
        if (!item.is_object())
            continue;
        lines << wire_fields::textOr(wire_fields::at(item, "qty"), QStringLiteral("1")) +
                     QStringLiteral("× ") + wire_fields::text(wire_fields::at(item, "name"));
    }
    QStringList parts;
    if (QString items = lines.join(QStringLiteral(", ")); !items.isEmpty())
        parts << items;
    if (QString notes = platform::fields::trimmed(wire_fields::text(wire_fields::at(element, "notes")));
        !notes.isEmpty())
        parts << notes;
    return parts.join(QStringLiteral(" · "));
}

void collect(const Json& answer, const char* key, bool isBooking, std::vector<WaitingItem>& into) {
    for (const Json& element : wire_fields::listOrEmpty(answer, key)) {
        if (!element.is_object())
            continue;
        const std::optional<qint64> id = wholeId(wire_fields::at(element, "id"));
        if (!id)
            continue;
        OrderAcceptance acceptance = OrderAcceptance::fromJson(wire_fields::at(element, "acceptance"));
        // Tested before detailsOf runs, so a wrong "items" in an element that no longer waits does
        // not fail the whole answer.
        if (!acceptance.isWaiting())
            continue;
        const QString fallback = isBooking ? QStringLiteral("Booking") : QStringLiteral("Order");
        into.push_back(
            WaitingItem{.table = wire_fields::textNullWhenAbsent(wire_fields::at(element, "table")),
                        .id = *id,
                        .title = wire_fields::textOr(wire_fields::at(element, "title"), fallback),
                        .isBooking = isBooking,
                        .acceptance = std::move(acceptance),
                        .details = detailsOf(element)});
    }
}

} // namespace

std::vector<WaitingItem> waitingItemsFrom(const Json& answer) {
    std::vector<WaitingItem> items;
    collect(answer, "orders", false, items);
    collect(answer, "bookings", true, items);
    return items;
}

} // namespace brenvik
