#include "brenvik_app/src/cloud/pages/sections/order_services.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

namespace fields = platform::fields;

} // namespace

QCoro::Task<QStringList> HttpDriversApi::onDuty(ControlApi& api, QString tenant) {
    auto asking = api.send(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/drivers")));
    const Json answer = co_await std::move(asking);
    QStringList ids;
    const Json& drivers = fields::member(answer, "drivers");
    if (drivers.is_array()) {
        for (const Json& driver : drivers) {
            const QString id = fields::trimmed(fields::textForm(fields::member(driver, "id")));
            if (!id.isEmpty())
                ids << id;
        }
    }
    co_return ids;
}

QCoro::Task<DeliveryBoard> DeliveriesApi::board() const {
    auto asking = _business.callMap(QStringLiteral("deliveries.board"));
    const Json answer = co_await std::move(asking);
    co_return DeliveryBoard::fromJson(answer);
}

QCoro::Task<Json> DeliveriesApi::assign(Json order, std::optional<QString> driver) const {
    Json named{{"order", std::move(order)}, {"driver", driver ? Json(driver->toStdString()) : Json()}};
    auto asking = _business.call(QStringLiteral("deliveries.assign"), std::move(named));
    co_return co_await std::move(asking);
}

QCoro::Task<Json> DeliveriesApi::evidence(Json order, qint64 app) const {
    auto asking = _business.callMap(QStringLiteral("deliveries.evidence"),
                                    Json{{"order", std::move(order)}, {"app", app}});
    co_return co_await std::move(asking);
}

bool deliveryIsClosed(const Delivery& delivery) {
    static const QRegularExpression closed(QStringLiteral("delivered|done|complet|cancel|refund"),
                                           QRegularExpression::CaseInsensitiveOption);
    return closed.match(delivery.status).hasMatch() ||
           closed.match(delivery.fulfilmentStatus.value_or(QString())).hasMatch() ||
           delivery.paymentStatus.contains(QLatin1String("refund"), Qt::CaseInsensitive);
}

QString shortDriverName(const QString& name) {
    const QString trimmed = fields::trimmed(name);
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    const qsizetype blank = trimmed.indexOf(blanks);
    return blank < 0 ? trimmed : trimmed.left(blank);
}

} // namespace brenvik
