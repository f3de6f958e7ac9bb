#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

// One line of an order read from a receipt; the price is of one unit, in pence.
struct ReceiptItem {
    QString name;
    qint64 qty = 1;
    qint64 pricePence = 0;
    Json menuId; // the matched menu entry, set elsewhere; null when none

    Json toJson() const;
    // Any JSON value; what cannot be read takes the default.
    static ReceiptItem fromJson(const Json& value);

    bool operator==(const ReceiptItem&) const = default;
};

// One order read from a receipt, money in pence, with the doubts a person should check before it is saved.
struct ReceiptDraft {
    QString platform;
    QString ref;
    QString name;
    QString phone;
    QString type = QStringLiteral("Delivery");
    QString address;
    QString postcode;
    QString notes;
    std::optional<QString> due;
    std::vector<ReceiptItem> items;
    std::optional<qint64> totalPence;
    std::optional<qint64> deliveryFeePence;
    std::optional<qint64> serviceFeePence;
    std::optional<qint64> discountPence;
    QStringList problems;

    // The fifteen keys in their fixed order.
    Json toJson() const;
    // Any JSON value; keys may be missing or of any type.
    static ReceiptDraft fromJson(const Json& value);

    bool operator==(const ReceiptDraft&) const = default;
};

} // namespace brenvik
