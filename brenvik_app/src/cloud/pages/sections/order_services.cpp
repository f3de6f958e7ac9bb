#include "brenvik_app/src/cloud/pages/sections/order_services.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/sections/section_api.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

namespace fields = platform::fields;

QString billsPath(const QString& tenant) {
    return tenantPath(tenant, QStringLiteral("/in-person/bills"));
}

QCoro::Task<Bill> payPart(ControlApi& api, QString tenant, Bill bill, qint64 pence, QString request,
                          QString ending) {
    RequestOptions options;
    options.body = Json{{"amount", pence}, {"request", request.toStdString()}};
    // The request id makes a resend safe, but only a person decides to send again.
    options.retry = false;
    auto sending = api.send(QByteArrayLiteral("POST"),
                            billsPath(tenant) + u'/' + pathSegment(bill.id) + ending, std::move(options));
    const Json answer = co_await std::move(sending);
    co_return Bill::fromJson(answer);
}

} // namespace

Bill Bill::fromJson(const Json& json) {
    if (!json.is_object())
        throw SectionAnswerError();
    Bill bill;
    const Json& id = fields::member(json, "id");
    if (!id.is_string() && !id.is_number_integer())
        throw SectionAnswerError();
    bill.id = fields::textForm(id);
    bill.description = fields::textForm(fields::member(json, "description"));
    if (fields::has(json, "currency"))
        bill.currency = fields::textForm(json["currency"]);
    bill.status = fields::textForm(fields::member(json, "status"));
    const Json& parts = fields::member(json, "parts");
    if (parts.is_array())
        bill.parts = parts;
    const Json& left = fields::member(json, "left_pence");
    if (!left.is_null() && !left.is_number_integer())
        throw SectionAnswerError();
    bill.leftPence = left.is_null() ? 0 : std::max<qint64>(0, left.get<qint64>());
    return bill;
}

Json BillRequest::body() const {
    Json body = Json::object();
    if (app)
        body["app"] = *app;
    if (runtimeOrder)
        body["runtime_order"] = *runtimeOrder;
    if (food)
        body["food"] = *food;
    if (description)
        body["description"] = description->toStdString();
    if (amount)
        body["amount"] = *amount;
    if (confirmAmount)
        body["confirm_amount"] = true;
    if (platformPayment)
        body["platform_payment"] = platformPayment->toStdString();
    return body;
}

QCoro::Task<Bill> InPersonApi::createBill(ControlApi& api, QString tenant, BillRequest request) {
    RequestOptions options;
    options.body = request.body();
    auto sending = api.send(QByteArrayLiteral("POST"), billsPath(tenant), std::move(options));
    const Json answer = co_await std::move(sending);
    co_return Bill::fromJson(answer);
}

QCoro::Task<Bill> PayInPersonBills::cash(ControlApi& api, QString tenant, Bill bill, qint64 pence,
                                         QString request) {
    return payPart(api, std::move(tenant), std::move(bill), pence, std::move(request),
                   QStringLiteral("/cash"));
}

QCoro::Task<Bill> PayInPersonBills::cardElsewhere(ControlApi& api, QString tenant, Bill bill, qint64 pence,
                                                  QString request) {
    return payPart(api, std::move(tenant), std::move(bill), pence, std::move(request),
                   QStringLiteral("/card-elsewhere"));
}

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
