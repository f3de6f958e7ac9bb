/*
 * Turns push data into the keys, ids and payload texts that the rest of the push code works with.
 * These are free functions without shared state. pushDataJson and its two readers must stay in
 * step: pushDataFromJson restores the data when a notification is clicked, and marketActionOf
 * takes the tenant and request from the same payload.
 */
#include "brenvik_app/src/push/push_messages.h"

#include "platform/json/json.h"

#include <QCryptographicHash>

namespace brenvik {

namespace {

const QString pushTypeKey = QStringLiteral("type");

// A string gives its bare text, without JSON quotes; the number 42 gives "42" and true gives
// "true".
QString pushTextOfMember(const Json& value) {
    return value.is_string() ? platform::stringOf(value) : platform::dumpJsonQ(value);
}

} // namespace

std::optional<QString> conversationKeyOf(const PushData& data) {
    const QString type = data.value(pushTypeKey);
    if (type == u"support_message")
        return QStringLiteral("support:") + data.value(QStringLiteral("ticket"));
    if (type == u"team_message" || type == u"team_missed_call")
        return QStringLiteral("team:") + data.value(QStringLiteral("tenant")) + QLatin1Char(':') +
               data.value(QStringLiteral("driver"));
    if (type == u"order_message") {
        // A market order is enough by itself. Otherwise tenant "t1", app "2" and order "7" give
        // "order:t1:2:7"; a missing part leaves its place empty, as in "order:t1::7".
        const QString marketOrder = data.value(QStringLiteral("market_order"));
        if (!marketOrder.isEmpty())
            return QStringLiteral("order:") + marketOrder;
        return QStringLiteral("order:") + data.value(QStringLiteral("tenant")) + QLatin1Char(':') +
               data.value(QStringLiteral("app")) + QLatin1Char(':') + data.value(QStringLiteral("order"));
    }
    return std::nullopt;
}

bool isMarketRequestMessage(const PushData& data) {
    const QString type = data.value(pushTypeKey);
    return type == u"market_request" || type == u"market_missed";
}

std::optional<MarketAction> marketActionOf(const std::optional<QString>& actionId,
                                           const std::optional<QString>& payload) {
    // An absent action differs from both texts, so a plain click ends here.
    if (actionId != QStringLiteral("ACCEPT") && actionId != QStringLiteral("DECLINE"))
        return std::nullopt;
    Json data = Json::object();
    if (payload) {
        std::optional<Json> parsed = platform::parseJson(*payload);
        if (!parsed)
            return std::nullopt;
        data = std::move(*parsed);
    }
    if (!data.is_object())
        return std::nullopt;
    const auto tenant = data.find("tenant");
    const auto request = data.find("request");
    // A JSON null counts as missing, because it would otherwise turn into the text "null" and pass
    // for an id.
    if (tenant == data.end() || request == data.end() || tenant->is_null() || request->is_null())
        return std::nullopt;
    return MarketAction{*actionId == u"ACCEPT", pushTextOfMember(*request), pushTextOfMember(*tenant)};
}

QString joinLine(const QStringList& parts, const QString& separator) {
    // Empty parts keep their place: "a", "" and "b" with "·" give "a ·  · b", where joinPresent
    // gives "a · b".
    return parts.join(QLatin1Char(' ') + separator + QLatin1Char(' '));
}

QString joinPresent(const QStringList& parts, const QString& separator) {
    QStringList present;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    return joinLine(present, separator);
}

quint32 marketNotificationId(const QString& requestId) {
    const QByteArray digest = QCryptographicHash::hash(requestId.toUtf8(), QCryptographicHash::Sha256);
    // Reads the first four digest bytes, highest first. The quint8 casts stop a negative char from
    // spreading its sign into the upper bits. Bytes 9f 01 02 03 give 0x9f010203, and the mask
    // clears the top bit, leaving 0x1f010203.
    const quint32 high = quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 |
                         quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3]));
    return high & 0x7fffffffu;
}

QString pushDataJson(const PushData& data) {
    Json object = Json::object();
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        object[platform::toStdString(it.key())] = platform::toStdString(it.value());
    return platform::dumpJsonQ(object);
}

PushData pushDataFromJson(const std::optional<QString>& payload) {
    PushData data;
    if (!payload)
        return data;
    const std::optional<Json> parsed = platform::parseJson(*payload);
    if (!parsed || !parsed->is_object())
        return data;
    for (const auto& item : parsed->items())
        data.insert(platform::toQString(item.key()), pushTextOfMember(item.value()));
    return data;
}

} // namespace brenvik
