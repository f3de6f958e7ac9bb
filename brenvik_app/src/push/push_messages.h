#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// The data of a push message: text keys to text values; a missing key reads as the empty text.
using PushData = QMap<QString, QString>;

// The conversation a message is about, named as the chat pages name it: "support:<ticket>",
// "team:<tenant>:<driver>", "order:<market order>" or "order:<tenant>:<app>:<order>"; none for other types.
std::optional<QString> conversationKeyOf(const PushData& data);

// "market_request" or "market_missed".
bool isMarketRequestMessage(const PushData& data);

// A button's answer to a market request notification.
struct MarketAction {
    bool accepted = false;
    QString request{};
    QString tenant{};

    bool operator==(const MarketAction&) const = default;
};

// "ACCEPT" or "DECLINE" with a payload (a JSON object, none: {}) naming "tenant" and "request"; none for
// any other action, a payload that is not JSON or not an object, or one without either key.
std::optional<MarketAction> marketActionOf(const std::optional<QString>& actionId,
                                           const std::optional<QString>& payload);

// The parts joined with a blank, the separator and a blank.
QString joinLine(const QStringList& parts, const QString& separator);
// The same, leaving out empty parts.
QString joinPresent(const QStringList& parts, const QString& separator);

// The desktop notification of a market request: the same request always gives the same id, below 2^31.
quint32 marketNotificationId(const QString& requestId);

// The data as a JSON object of texts, for a notification's payload.
QString pushDataJson(const PushData& data);
// A payload back into data: every member as text (others as their JSON); {} for none or anything else.
PushData pushDataFromJson(const std::optional<QString>& payload);

} // namespace brenvik
