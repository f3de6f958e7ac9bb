#pragma once

// What the order cards reach besides the business front: the in-person bills (which till sales use too)
// and the drivers on duty in the cloud, and the engine's deliveries.

#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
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
