#pragma once

#include "brenvik_app/src/local_ai/receipt_draft.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/delivery_board.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class RemoteModel;

// What the picture registries keep one of per business; it carries no operations.
class ReceiptBook {
public:
    virtual ~ReceiptBook() = default;
};

// The door to the business engine's delivery and receipt methods: each operation is one call over the
// remote link, its answer read leniently into the wire records. It holds no state; failures of the link
// (RpcFailure) reach the caller unchanged.
class DeliveriesApi : public ReceiptBook {
public:
    // Replaceable: pages get their api from here. The default needs a RemoteModel and throws
    // std::invalid_argument for any other model, before any call.
    using Factory = std::function<std::shared_ptr<DeliveriesApi>(harlune::ui::AppModel* model)>;
    static Factory make;
    // The factory every run starts with.
    static std::shared_ptr<DeliveriesApi> makeRemote(harlune::ui::AppModel* model);

    // "deliveries.board".
    virtual QCoro::Task<DeliveryBoard> board() = 0;
    // "deliveries.history" with "before" only when given; the answer as a map ("orders", "next", "more").
    virtual QCoro::Task<Json> history(std::optional<Json> before) = 0;
    // "deliveries.assign": none takes the delivery back (sent as null).
    virtual QCoro::Task<Delivery> assign(Json order, std::optional<QString> driver) = 0;
    // "deliveries.reorder": the driver's run in the new order; the run as the engine keeps it.
    virtual QCoro::Task<std::vector<Delivery>> reorder(QString driver, std::vector<Json> orders) = 0;
    // "deliveries.optimise": the driver's re-planned run.
    virtual QCoro::Task<std::vector<Delivery>> optimise(QString driver) = 0;
    // "deliveries.locate": the delivery at its corrected point.
    virtual QCoro::Task<Delivery> locate(Json order, double lat, double lng) = 0;
    // "deliveries.complete"; the answer is ignored.
    virtual QCoro::Task<void> complete(Json order) = 0;
    // "deliveries.evidence" for the business app number; the answer is ignored.
    virtual QCoro::Task<void> evidence(Json order, qint64 app) = 0;
    // "deliveries.handover" with the record under "handover" only when given; the answer as a map.
    virtual QCoro::Task<Json> handover(Json order, std::optional<Json> record = std::nullopt) = 0;
    // "deliveries.setShare": true unless the answer's "share_driver_location" is false.
    virtual QCoro::Task<bool> setShare(bool on) = 0;
    // "deliveries.setTake": true only when the answer's "drivers_take" is true.
    virtual QCoro::Task<bool> setTake(bool take) = 0;
    // "deliveries.setAssignment": "manual", "suggest" or "auto"; "capacity" and "prep_minutes" only when
    // given.
    virtual QCoro::Task<void> setAssignment(QString mode, std::optional<qint64> capacity = std::nullopt,
                                            std::optional<qint64> prepMinutes = std::nullopt) = 0;
    // "deliveries.platformReport": the answer as a map.
    virtual QCoro::Task<Json> platformReport() = 0;
    // "receipts.photo": the base64 text of photo n (from 0) of the order; empty when the answer has none.
    virtual QCoro::Task<QString> receiptPhoto(Json order, qint64 n) = 0;
    // "receipts.read": the draft the engine read from the photos (base64 texts, top of the receipt first).
    virtual QCoro::Task<ReceiptDraft> readReceipt(QStringList photos) = 0;
    // "receipts.save": the answer's "order" as it came; null when the engine confirmed none.
    virtual QCoro::Task<Json> saveReceipt(ReceiptDraft draft, QStringList photos) = 0;
};

// The only implementation: each operation over the remote model the function gives at call time (owned by
// the cloud session). Every parameter travels twice, as the single positional object and as named ones.
class RpcDeliveriesApi final : public DeliveriesApi {
public:
    using ModelSource = std::function<RemoteModel*()>;
    explicit RpcDeliveriesApi(ModelSource remoteModel);

    // The raw call: positional [params] (none when params is empty) and params as the named ones.
    QCoro::Task<Json> call(QString method, Json params = Json::object());

    QCoro::Task<DeliveryBoard> board() override;
    QCoro::Task<Json> history(std::optional<Json> before) override;
    QCoro::Task<Delivery> assign(Json order, std::optional<QString> driver) override;
    QCoro::Task<std::vector<Delivery>> reorder(QString driver, std::vector<Json> orders) override;
    QCoro::Task<std::vector<Delivery>> optimise(QString driver) override;
    QCoro::Task<Delivery> locate(Json order, double lat, double lng) override;
    QCoro::Task<void> complete(Json order) override;
    QCoro::Task<void> evidence(Json order, qint64 app) override;
    QCoro::Task<Json> handover(Json order, std::optional<Json> record = std::nullopt) override;
    QCoro::Task<bool> setShare(bool on) override;
    QCoro::Task<bool> setTake(bool take) override;
    QCoro::Task<void> setAssignment(QString mode, std::optional<qint64> capacity = std::nullopt,
                                    std::optional<qint64> prepMinutes = std::nullopt) override;
    QCoro::Task<Json> platformReport() override;
    QCoro::Task<QString> receiptPhoto(Json order, qint64 n) override;
    QCoro::Task<ReceiptDraft> readReceipt(QStringList photos) override;
    QCoro::Task<Json> saveReceipt(ReceiptDraft draft, QStringList photos) override;

private:
    QCoro::Task<Delivery> loadDelivery(QString method, Json params);
    QCoro::Task<std::vector<Delivery>> loadDeliveries(QString method, Json params);

    ModelSource _remoteModel;
};

// The engine's deliveries for pages that may have no engine link: BusinessNotConnected ("The business isn’t
// connected.") unless the model is the remote one.
std::shared_ptr<DeliveriesApi> connectedDeliveries(harlune::ui::AppModel* model);

// A value as a map with text keys when it is one, else an empty map.
Json asJsonMap(const Json& value);
// One map per item of a list (an item that is no map becomes an empty map); anything else: no items.
std::vector<Json> asJsonList(const Json& value);

} // namespace brenvik
