#pragma once

#include "brenvik_wire/delivery_item.h"
#include "brenvik_wire/driver.h"
#include "brenvik_wire/geo.h"
#include "brenvik_wire/order_payment.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

// One delivery order as the business's engine publishes it. The status words are passed through as
// text; the deliveries pages give them meaning.
struct Delivery {
    // A number or text, as the engine keys the order.
    Json id = Json::string_t();
    std::optional<Json> arrival;
    std::optional<Json> locationCheck;
    bool onTheWay = false;
    std::optional<qint64> orderNo;
    QString name;
    QString phone;
    QString address;
    QString postcode;
    QString notes;
    QString addressNotes;
    QString status;
    QString platform;
    std::optional<QString> fulfilmentStatus;
    QString paymentStatus;
    OrderPayment paymentState = OrderPayment::unknown();
    qint64 refundedPence = 0;
    QString currency = QStringLiteral("gbp");
    QString ref;
    QString payment;
    QString inPersonMethod = QStringLiteral("cash");
    QString source;
    QStringList pictures;
    std::vector<Json> dropoffs;
    std::vector<DeliveryItem> items;
    // Null when the engine sent none.
    Json total;
    std::optional<QString> readyAt;
    std::optional<QString> eta;
    std::optional<QString> pickedAt;
    std::optional<QString> deliveredAt;
    std::optional<Geo> geo;
    std::optional<Driver> driver;
    std::optional<qint64> stop;
    bool pinned = false;
    std::optional<double> km;
    qint64 receiptPhotos = 0;

    // Throws WireTypeError for a count or number of the wrong type, or a driver's "online" that is no
    // boolean; everything else takes its default.
    static Delivery fromJson(const Json& map);
    // The same shape again: reading the result gives an equal delivery, except that an in-person method
    // other than "card" comes back as "cash".
    Json toJson() const;

    bool operator==(const Delivery&) const = default;
};

} // namespace brenvik
