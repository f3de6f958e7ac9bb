#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik::market {

// The claimed receipt of a table order.
struct TableReceipt {
    struct Item {
        QString name{};
        qint64 pricePence = 0;
        qint64 qty = 1;
        bool operator==(const Item&) const = default;
    };
    struct Gratuities {
        std::optional<qint64> staffTipPence{};
        std::optional<qint64> serviceChargePence{};
        std::optional<qint64> refundedPence{};
        bool operator==(const Gratuities&) const = default;
    };

    QString id{};
    QString placeName{};
    std::optional<QString> placeId{};
    std::optional<QString> restaurantVatNumber{};
    QString table{};
    QString orderRef{};
    std::vector<Item> items{};
    std::optional<qint64> totalPence{};
    QString currency = QStringLiteral("gbp");
    bool paidByCard = false;
    std::optional<Gratuities> gratuities{};
    // Local time; none when the answer had no readable time.
    std::optional<QDateTime> createdAt{};

    // Reads the answer's "receipt" object. A value of the wrong type (a text that is not a text, a number
    // that is not a number, "gratuities" that is not an object) throws brenvik::WireTypeError: the receipt
    // cannot be read. A null value counts as missing.
    static TableReceipt fromJson(const Json& object);

    bool operator==(const TableReceipt&) const = default;
};

} // namespace brenvik::market
