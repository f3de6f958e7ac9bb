#include "brenvik_app/src/cloud/business/orders/order_badges.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "platform/json/json_fields.h"

#include <QJSValue>
#include <QVariantMap>

#include <utility>

namespace brenvik {
namespace {

QString orderFieldText(const Json& object, const char* key) {
    return platform::fields::textForm(platform::fields::member(object, key));
}

qint64 orderFieldPence(const Json& object, const char* key) {
    const Json& value = platform::fields::member(object, key);
    return value.is_number() ? platform::fields::truncatedInteger(value) : 0;
}

// Pence as pounds with two decimals, whatever their sign.
QString poundsWithPence(qint64 pence) {
    const qint64 whole = pence < 0 ? -pence : pence;
    return (pence < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 100) + u'.' +
           QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

Json jsonFromQml(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return platform::fromVariant(value.value<QJSValue>().toVariant());
    return platform::fromVariant(value);
}

MarketOrder MarketOrder::fromJson(const Json& object) {
    MarketOrder order;
    order.id = orderFieldText(object, "id");
    order.status = orderFieldText(object, "status");
    order.paymentStatus = orderFieldText(object, "payment_status");
    order.payment = OrderPayment::fromJson(platform::fields::member(object, "payment_state"));
    order.refundedPence = orderFieldPence(object, "refunded_pence");
    const QString currency = orderFieldText(object, "currency");
    if (!currency.isEmpty())
        order.currency = currency;
    return order;
}

QString MarketOrder::statusKey() const {
    return status.toLower().replace(u' ', u'_');
}

bool isCancelled(const MarketOrder& order) {
    const QString key = order.statusKey();
    return key == u"cancelled" || key == u"canceled" || key == u"cancelling";
}

bool isRefunded(const MarketOrder& order) {
    return order.statusKey() == u"refunded" || order.paymentStatus == u"refunded";
}

bool showsRefund(const MarketOrder& order) {
    return isRefunded(order) || order.paymentStatus == u"part_refunded" || order.refundedPence >= 1;
}

QString refundBadgeText(const MarketOrder& order) {
    QString text = isRefunded(order) ? QStringLiteral("Refunded") : QStringLiteral("Part refunded");
    if (order.refundedPence < 1)
        return text;
    const QString code = order.currency.toUpper();
    const QString amount = poundsWithPence(order.refundedPence);
    return text + u' ' + (code == u"GBP" ? QStringLiteral("£") + amount : code + u' ' + amount);
}

std::vector<OrderBadge> orderBadges(const QString& wording, const MarketOrder& order) {
    std::vector<OrderBadge> badges;
    badges.push_back({paymentWords(wording, order.payment.label),
                      order.payment.isSettled() ? QStringLiteral("green") : QStringLiteral("amber"),
                      QStringLiteral("order-payment-") + order.id});
    if (isCancelled(order))
        badges.push_back({orderStatusWord(wording, QStringLiteral("Cancelled")), QStringLiteral("red"),
                          QStringLiteral("order-cancelled-") + order.id});
    const QString& state = order.payment.state;
    if (showsRefund(order) && state != u"refunded" && state != u"part_refunded")
        badges.push_back({paymentWords(wording, refundBadgeText(order)), QStringLiteral("amber"),
                          QStringLiteral("order-refund-") + order.id});
    return badges;
}

QVariantList badgesVariant(const std::vector<OrderBadge>& badges) {
    QVariantList list;
    for (const OrderBadge& badge : badges)
        list.append(QVariantMap{{QStringLiteral("label"), badge.label},
                                {QStringLiteral("tone"), badge.tone},
                                {QStringLiteral("key"), badge.key}});
    return list;
}

OrderBadgesState::OrderBadgesState(QObject* parent)
    : platform::Notifier(parent) {
    rebuild();
}

void OrderBadgesState::setOrder(const QVariant& order) {
    _order = order;
    rebuild();
}

void OrderBadgesState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    rebuild();
}

void OrderBadgesState::rebuild() {
    const Json object = jsonFromQml(_order);
    _badges = badgesVariant(orderBadges(_wording, MarketOrder::fromJson(object)));
    notifyListeners();
}

} // namespace brenvik

#include "moc_order_badges.cpp"
