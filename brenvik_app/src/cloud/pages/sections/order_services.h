#pragma once

// What the order cards reach besides the business front: the in-person bills (which till sales use too)
// and the drivers on duty in the cloud, and the engine's deliveries.

#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/delivery_board.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

class ControlApi;

// An in-person bill of an order: what is left to collect, in pence.
struct Bill {
    QString id{};
    QString description{};
    QString currency = QStringLiteral("gbp");
    QString status{};
    Json parts = Json::array();
    qint64 leftPence = 0;

    // Absent keys take their defaults; an "id" that is no text or number, or a "left_pence" that is not a
    // whole number, fails with SectionAnswerError.
    static Bill fromJson(const Json& json);
};

// What a new in-person bill is made of; only what is given is sent.
struct BillRequest {
    // The business app the bill belongs to.
    std::optional<qint64> app{};
    // The order the bill collects.
    std::optional<qint64> runtimeOrder{};
    // The pence of a sale that is no order (a till sale).
    std::optional<qint64> food{};
    // The bill's title.
    std::optional<QString> description{};
    // The pence the staff member typed.
    std::optional<qint64> amount{};
    bool confirmAmount = false;
    // "paid" when an outside platform took the order's money, "unpaid" when it is to be collected.
    std::optional<QString> platformPayment{};

    // The keys given, in the order "app", "runtime_order", "food", "description", "amount",
    // "confirm_amount" (only when true), "platform_payment".
    Json body() const;
};

struct InPersonApi {
    // POST /api/t/<tenant>/in-person/bills with the request's body.
    static QCoro::Task<Bill> createBill(ControlApi& api, QString tenant, BillRequest request);
};

// Part payments of a bill, each under a request id: the service records a repeated request once, so a
// resend after a lost answer never takes the money twice. Never retried by the client itself.
struct PayInPersonBills {
    static QCoro::Task<Bill> cash(ControlApi& api, QString tenant, Bill bill, qint64 pence, QString request);
    static QCoro::Task<Bill> cardElsewhere(ControlApi& api, QString tenant, Bill bill, qint64 pence,
                                           QString request);
};

struct HttpDriversApi {
    // GET /api/t/<tenant>/drivers: the ids of the drivers it lists.
    static QCoro::Task<QStringList> onDuty(ControlApi& api, QString tenant);
};

// The engine's deliveries front over the business front.
class DeliveriesApi {
public:
    explicit DeliveriesApi(RpcBusinessApi business)
        : _business(business) {}
    static DeliveriesApi make(harlune::ui::AppModel* model) { return DeliveriesApi(RpcBusinessApi(model)); }

    QCoro::Task<DeliveryBoard> board() const;
    // {"order", "driver"}: none takes the delivery back.
    QCoro::Task<Json> assign(Json order, std::optional<QString> driver) const;
    QCoro::Task<Json> evidence(Json order, qint64 app) const;

private:
    RpcBusinessApi _business;
};

// Delivered, done or completed, cancelled, or refunded (its status or its payment).
bool deliveryIsClosed(const Delivery& delivery);
// The first word of the trimmed name.
QString shortDriverName(const QString& name);

} // namespace brenvik
