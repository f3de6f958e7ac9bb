#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brenvik {

// A reference to one order of one of the business's apps.
struct OrderRef {
    qint64 app = 0;
    qint64 order = 0;
    QString label{};

    // None when the value is no object or its "app" or "order" is no number.
    static std::optional<OrderRef> fromJson(const Json& value);
    // {"app", "order", "label"}.
    Json toJson() const;
    bool operator==(const OrderRef&) const = default;
};

// One message of a drivers' chat (apart from the language model's chat messages).
struct ChatMessage {
    qint64 id = 0;
    // True for the driver's side (the driver also writes in an order chat).
    bool fromDriver = false;
    // "text", "voice" or "photo".
    QString kind = QStringLiteral("text");
    QString body{};
    // Local time; the time of reading when missing or unreadable.
    QDateTime at{};
    std::optional<QString> sender{};
    std::optional<QDateTime> readAt{};
    std::optional<qint64> voiceMs{};
    std::optional<OrderRef> order{};

    // Throws WireTypeError for a value that is no object, an "id" that is no number, a "sender" neither
    // text nor null, or a "voice_ms" neither number nor null; a bad "order" only drops the reference.
    static ChatMessage fromJson(const Json& value);
    bool operator==(const ChatMessage&) const = default;
};

} // namespace brenvik
