/*
 * Reads a chat message and its optional order reference from JSON and writes an order reference
 * back to JSON. ChatMessage::fromJson checks the id, the sender and the voice length before it
 * builds the message, so a bad value in one of them ends in an exception and not in a half-filled
 * message. OrderRef::fromJson answers an unusable value with an empty result, which the message
 * takes over as "no order".
 */
#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"

#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace wire = wire_fields;

std::optional<OrderRef> OrderRef::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    const Json& app = wire::at(value, "app");
    const Json& order = wire::at(value, "order");
    if (!app.is_number() || !order.is_number())
        return std::nullopt;
    OrderRef ref;
    ref.app = platform::fields::truncatedInteger(app);
    ref.order = platform::fields::truncatedInteger(order);
    ref.label = wire::text(wire::at(value, "label"));
    return ref;
}

Json OrderRef::toJson() const {
    return Json{{"app", app}, {"order", order}, {"label", label.toStdString()}};
}

ChatMessage ChatMessage::fromJson(const Json& value) {
    if (!value.is_object())
        throw WireTypeError(QString(), QStringLiteral("an object"));
    const Json& id = wire::at(value, "id");
    if (!id.is_number())
        throw WireTypeError(QStringLiteral("id"), QStringLiteral("a number"));
    const Json& sender = wire::at(value, "sender");
    if (!sender.is_null() && !sender.is_string())
        throw WireTypeError(QStringLiteral("sender"), QStringLiteral("a text or null"));
    const Json& voiceMs = wire::at(value, "voice_ms");
    if (!voiceMs.is_null() && !voiceMs.is_number())
        throw WireTypeError(QStringLiteral("voice_ms"), QStringLiteral("a number or null"));

    ChatMessage message;
    message.id = platform::fields::truncatedInteger(id);
    message.fromDriver = wire::trueOnlyWhenTrue(wire::at(value, "from_driver"));
    message.kind = wire::textOr(wire::at(value, "kind"), QStringLiteral("text"));
    message.body = wire::text(wire::at(value, "body"));
    // Without a readable time each reading takes the current moment, so two readings of the same
    // message can differ in this field and then compare unequal.
    message.at = isoTimeOf(wire::at(value, "at")).value_or(QDateTime::currentDateTime());
    // A null sender stays an empty optional, which keeps "no sender" apart from a sender whose
    // name is empty.
    if (sender.is_string())
        message.sender = wire::text(sender);
    message.readAt = isoTimeOf(wire::at(value, "read_at"));
    if (voiceMs.is_number())
        message.voiceMs = platform::fields::truncatedInteger(voiceMs);
    message.order = OrderRef::fromJson(wire::at(value, "order"));
    return message;
}

} // namespace brenvik
