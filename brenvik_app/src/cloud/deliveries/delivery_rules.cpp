/*
 * Derives the shared view of a delivery from its status texts, times and payment, then words it
 * for display. The state tests build on one another: closed joins delivered, cancelled and
 * refunded, arrived excludes closed, and the status word tries delivered before arrived before
 * pickup. A change to one pattern therefore shifts the later answers too. Nothing is kept between
 * calls except compiled patterns and constant texts, so each result depends on the arguments
 * alone, or on the local time zone for times.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QRegularExpression>

#include <array>

namespace brenvik {

namespace {

// Both tests compare the whole text, so a longer value such as "partially refunded" does not count
// as refunded. The status is compared in lower case, the payment status exactly as it stands.
bool refunded(const Delivery& delivery) {
    return delivery.paymentStatus == u"refunded" || delivery.status.toLower() == u"refunded";
}

QString picked(const QString& wording, const QString& persian, const QString& english) {
    return inWording(wording, persian, english);
}

} // namespace

bool deliveryCancelled(const Delivery& delivery) {
    // These are stems matched anywhere, so "Cancelled", "canceled" and "declined by shop" all
    // count.
    static const QRegularExpression cancelled(QStringLiteral("cancel|declin|reject|refus"),
                                              QRegularExpression::CaseInsensitiveOption);
    return cancelled.match(delivery.status).hasMatch();
}

bool deliveryIsDelivered(const Delivery& delivery) {
    // The anchors make the whole text match: "complete" and "completed" pass, while "undelivered"
    // and "not delivered" do not.
    static const QRegularExpression finished(QStringLiteral("^(delivered|done|completed?|finished)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A non-empty fulfilment status replaces the status entirely: with "preparing" there and
    // "completed" in the status, only "preparing" is tested.
    const QString status = delivery.fulfilmentStatus && !delivery.fulfilmentStatus->isEmpty()
                               ? *delivery.fulfilmentStatus
                               : delivery.status;
    // A finished word decides at once, so a delivery marked "delivered" stays delivered after a
    // refund. Cancellation and refund only hold back the weaker evidence below, a bare delivered
    // time.
    if (finished.match(status).hasMatch())
        return true;
    if (!delivery.deliveredAt)
        return false;
    return !deliveryCancelled(delivery) && !refunded(delivery);
}

bool deliveryIsClosed(const Delivery& delivery) {
    return deliveryIsDelivered(delivery) || deliveryCancelled(delivery) || refunded(delivery);
}

bool deliveryArrived(const Delivery& delivery) {
    return delivery.arrival.has_value() && !deliveryIsClosed(delivery);
}

QRgb driverColour(int index) {
    static constexpr std::array<QRgb, 8> palette = {0xFF3A7BD5, 0xFF2BB673, 0xFFE5484D, 0xFF8E5BD8,
                                                    0xFFF2A93B, 0xFF14A3B8, 0xFFD9468F, 0xFF6B7F2A};
    // This must precede the cast: -1 as an unsigned size would be a huge number and still land on
    // a palette colour.
    if (index < 0)
        return kNoDriverColour;
    // Indexes wrap round: with 8 colours, index 8 gives the same colour as index 0.
    return palette[static_cast<std::size_t>(index) % palette.size()];
}

QString shortDriverName(const QString& name, const QString& wording) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return picked(wording, QStringLiteral("پیک تعیین‌شده"),
                      QStringLiteral("Assigned driver"));
    return trimmed.split(blanks, Qt::SkipEmptyParts).value(0);
}

QString isolatedName(const QString& name) {
    for (const QChar c : name) {
        // One character in this range, which takes in Hebrew and Arabic, is enough to wrap the
        // whole name. Other names come back unchanged, without the two invisible marks.
        if (c.unicode() >= 0x0590 && c.unicode() <= 0x08FF)
            return QStringLiteral("\u2068") + name + QStringLiteral("\u2069");
    }
    return name;
}

QString errorText(const QString& text) {
    static const QString lead = QStringLiteral("Exception: ");
    return text.startsWith(lead) ? text.mid(lead.size()) : text;
}

QString errorText(const std::exception_ptr& failure) {
    // Rethrowing a null exception pointer is undefined, so it ends here as an empty text.
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const platform::UserError& error) {
        return errorText(error.message());
    } catch (const std::exception& error) {
        return errorText(QString::fromUtf8(error.what()));
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

QString deliveryIdText(const Delivery& delivery) {
    return platform::fields::textForm(delivery.id);
}

QString deliveryTitle(const Delivery& delivery, const QString& wording) {
    QStringList parts;
    if (delivery.orderNo)
        parts << QStringLiteral("#") + QString::number(*delivery.orderNo);
    if (!delivery.name.isEmpty())
        parts << delivery.name;
    if (parts.isEmpty())
        return localDigits(wording, picked(wording, QStringLiteral("سفارش ") + deliveryIdText(delivery),
                                           QStringLiteral("Order ") + deliveryIdText(delivery)));
    const QString separator = QStringLiteral(" ") + listSeparatorOf(wording) + QStringLiteral(" ");
    // Only the number takes the wording's digits here; digits inside a customer's name stay as
    // written.
    if (parts.size() == 2)
        return localDigits(wording, parts[0]) + separator + isolatedName(parts[1]);
    return delivery.orderNo ? localDigits(wording, parts[0]) : isolatedName(parts[0]);
}

QString deliveryStatusWord(const Delivery& delivery, const QString& wording) {
    if (deliveryIsDelivered(delivery))
        return picked(wording, QStringLiteral("تحویل‌شده"), QStringLiteral("Delivered"));
    if (deliveryArrived(delivery))
        return picked(wording, QStringLiteral("رسیده به مقصد"), QStringLiteral("Arrived"));
    if (!delivery.pickedAt)
        return picked(wording, QStringLiteral("در انتظار دریافت از رستوران"),
                      QStringLiteral("Waiting for pickup"));
    return picked(wording, QStringLiteral("دریافت‌شده از رستوران"),
                  QStringLiteral("Picked up"));
}

QString deliveryItemCount(const Delivery& delivery, const QString& wording) {
    // A quantity that is not a number counts as 1. Fractions are added before the cut to a whole
    // number: 1.5 and 1 make 2.5, shown as 2, and two halves show as the singular "1 item".
    double sum = 0;
    for (const DeliveryItem& item : delivery.items)
        sum += item.qty.is_number() ? item.qty.get<double>() : 1.0;
    const qint64 count = static_cast<qint64>(sum);
    const QString number = localDigits(wording, QString::number(count));
    if (count == 1)
        return picked(wording, QStringLiteral("۱ قلم"), QStringLiteral("1 item"));
    return picked(wording, number + QStringLiteral(" قلم"), number + QStringLiteral(" items"));
}

QString timeOfDay(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return {};
    // A text with an offset is converted, so 12:30Z shows as 13:30 where local time is an hour
    // ahead; one without an offset is taken as local already.
    const QDateTime time = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        return *text;
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace brenvik
