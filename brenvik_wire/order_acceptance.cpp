/*
 * Reads and writes the acceptance part of an order and fetches the orders through a caller's RPC
 * function. fromJson falls back to the shared none() for a record it cannot use, and toJson
 * answers nothing for that state, so the two mirror each other. Optional members are written only
 * when set.
 */
#include "brenvik_wire/order_acceptance.h"

#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_type_error.h"

namespace brenvik {

namespace {

std::optional<QString> statusWord(const Json& acceptance, const char* key) {
    // Missing and null both mean no word, whereas a number or boolean throws instead of being
    // turned into text.
    const Json& value = wire_fields::at(acceptance, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw WireTypeError(QString::fromUtf8(key), QStringLiteral("text"));
    return platform::stringOf(value);
}

void putText(Json& object, const char* key, const QString& text) {
    object[key] = platform::toStdString(text);
}

} // namespace

const OrderAcceptance& OrderAcceptance::none() {
    static const OrderAcceptance acceptance;
    return acceptance;
}

OrderAcceptance OrderAcceptance::fromJson(const Json& value) {
    using wire_fields::at;
    const Json& label = at(value, "label");
    if (!value.is_object() || !label.is_string())
        return none();
    const Json& state = at(value, "state");
    // Any other state, "none" included, ends here before the status words are looked at, so a bad
    // "accept_status" throws only in a "waiting" or "payment" record with a label.
    if (state != Json("waiting") && state != Json("payment"))
        return none();
    return OrderAcceptance{.state = platform::stringOf(state),
                           .label = platform::stringOf(label),
                           .cardHeld = wire_fields::trueOnlyWhenTrue(at(value, "card_held")),
                           .ownMarket = wire_fields::trueOnlyWhenTrue(at(value, "brenvik")),
                           .acceptStatus = statusWord(value, "accept_status"),
                           .declineStatus = statusWord(value, "decline_status")};
}

std::optional<Json> OrderAcceptance::toJson() const {
    if (state == u"none")
        return std::nullopt;
    Json object = Json::object();
    putText(object, "state", state);
    putText(object, "label", label);
    // False flags are left out, since a missing key reads back as false.
    if (cardHeld)
        object["card_held"] = true;
    if (ownMarket)
        object["brenvik"] = true;
    if (acceptStatus)
        putText(object, "accept_status", *acceptStatus);
    if (declineStatus)
        putText(object, "decline_status", *declineStatus);
    return object;
}

bool OrderAcceptance::isWaiting() const {
    return state == u"waiting";
}

QCoro::Task<Json> OrderAcceptance::ordersRpc(BusinessCallMap callMap) {
    QCoro::Task<Json> answering = callMap(QStringLiteral("business.orders"), Json::object());
    co_return co_await std::move(answering);
}

} // namespace brenvik
