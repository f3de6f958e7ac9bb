#pragma once

#include "brenvik_wire/order_payment.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// A value a view passes from QML (a map, or a script object) as JSON.
Json jsonFromQml(const QVariant& value);

// What the badges of a row read of one market order. Never throws: missing keys take their defaults.
struct MarketOrder {
    QString id{};
    QString status{};
    QString paymentStatus{};
    // The fallback payment when "payment_state" is missing or not a valid record.
    OrderPayment payment = OrderPayment::unknown();
    qint64 refundedPence = 0;
    QString currency = QStringLiteral("GBP");

    static MarketOrder fromJson(const Json& object);
    // The status compared by the rules: lower case, spaces as "_".
    QString statusKey() const;
};

// Cancelled, or on its way to it.
bool isCancelled(const MarketOrder& order);
bool isRefunded(const MarketOrder& order);
// Refunded, part refunded, or with any money given back.
bool showsRefund(const MarketOrder& order);
// "Refunded" or "Part refunded", with the amount given back when there is one: "£3.50" in pounds, else the
// code in capitals and the amount ("EUR 12.00").
QString refundBadgeText(const MarketOrder& order);

// One badge: its words already in the view's wording.
struct OrderBadge {
    QString label{};
    // "neutral", "green", "amber", "red" or "blue".
    QString tone{};
    // The control key: the badge's kind and the order id.
    QString key{};

    bool operator==(const OrderBadge&) const = default;
};

// The badges of one market order in order: payment, cancellation, refund.
std::vector<OrderBadge> orderBadges(const QString& wording, const MarketOrder& order);

QVariantList badgesVariant(const std::vector<OrderBadge>& badges);

// The badges of the order a row shows, for BusinessOrderBadges.
class OrderBadgesState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The order's JSON object as the cloud service sends it.
    Q_PROPERTY(QVariant order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Each {"label", "tone", "key"}.
    Q_PROPERTY(QVariantList badges READ badges NOTIFY changed)

public:
    explicit OrderBadgesState(QObject* parent = nullptr);

    const QVariant& order() const { return _order; }
    void setOrder(const QVariant& order);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QVariantList& badges() const { return _badges; }

private:
    void rebuild();

    QVariant _order{};
    QString _wording = QStringLiteral("en");
    QVariantList _badges{};
};

} // namespace brenvik
