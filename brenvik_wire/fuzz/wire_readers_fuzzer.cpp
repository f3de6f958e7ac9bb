// Feeds arbitrary text to every wire reader: none may crash, the only exception any of them may throw is
// WireTypeError, and what the writers write reads back to the same record.
#include "brenvik_wire/delivery_board.h"
#include "brenvik_wire/order_acceptance.h"
#include "brenvik_wire/order_payment.h"
#include "brenvik_wire/waiting_item.h"
#include "brenvik_wire/wire_type_error.h"
#include "brenvik_wire/wire_values.h"

#include <cstddef>
#include <cstdint>

namespace {

template <typename Read>
void refusedCleanly(Read read) {
    try {
        read();
    } catch (const brenvik::WireTypeError&) {
    }
}

void check(bool holds) {
    if (!holds)
        __builtin_trap();
}

// Written once, a delivery is a fixed point: reading the text back and writing again changes nothing.
void roundTrips(const brenvik::Delivery& delivery) {
    const std::string once = platform::dumpJson(delivery.toJson());
    const std::optional<Json> decoded = platform::parseJson(QByteArray::fromStdString(once));
    check(decoded.has_value());
    check(platform::dumpJson(brenvik::Delivery::fromJson(*decoded).toJson()) == once);
}

void readAll(const Json& json) {
    refusedCleanly([&] {
        const brenvik::DeliveryBoard board = brenvik::DeliveryBoard::fromJson(json);
        for (const brenvik::Delivery& delivery : board.orders)
            roundTrips(delivery);
        for (const brenvik::Delivery& delivery : board.done)
            roundTrips(delivery);
    });
    refusedCleanly([&] { roundTrips(brenvik::Delivery::fromJson(json)); });
    refusedCleanly([&] {
        const brenvik::OrderAcceptance acceptance = brenvik::OrderAcceptance::fromJson(json);
        const std::optional<Json> written = acceptance.toJson();
        check(written ? brenvik::OrderAcceptance::fromJson(*written) == acceptance
                      : acceptance == brenvik::OrderAcceptance::none());
    });
    refusedCleanly([&] { brenvik::waitingItemsFrom(json); });
    refusedCleanly([&] { brenvik::asStringMap(json); });
    const brenvik::OrderPayment payment = brenvik::OrderPayment::fromJson(json);
    check(brenvik::OrderPayment::fromJson(payment.toJson()) == payment);
    brenvik::Geo::fromJson(json);
    brenvik::numberOrNull(json);
    brenvik::textOrNull(json);
    brenvik::mapList(json);
    brenvik::textValues(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Json> json = platform::parseJson(text);
    if (json) {
        readAll(*json);
        // Values one level down meet the readers that take any value.
        if (json->is_object() || json->is_array())
            for (const Json& inner : *json)
                readAll(inner);
    } else {
        brenvik::numberOrNull(Json(platform::toStdString(QString::fromUtf8(text))));
    }
    return 0;
}
