#pragma once

#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/deliveries/driver_ref.h"
#include "harlune_apps/geocode/geo_hit.h"
#include "harlune_apps/store/keyed_lock.h"
#include "harlune_apps/store/row_filter.h"
#include "harlune_model/routes/geo_point.h"
#include "harlune_model/routes/planned_stop.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harlune {

class AppData;
class DeliveryServices;
struct ReceiptDraft;
struct ReceiptLine;

// The shared services every site's Deliveries gets when the caller has none to give.
std::shared_ptr<DeliveryServices> defaultDeliveryServices();

// The delivery side of one site's orders: the board, the record of a delivery, drivers and their runs,
// progress steps, history, geocoding and receipt photos. Made per request, tool call or maintenance pass
// over the site's AppData and dropped; it keeps no state, so the shape and settings are read afresh from
// the current layout each time. Orders are record views (maps with "id") unless said otherwise.
class Deliveries {
public:
    // Names and stored addresses that every record of one answer shares, loaded once per answer.
    struct Lookups {
        // A menu record's id, as text, to its name (UTF-8, as records write it).
        QHash<QString, std::string> menuNames{};
        // The address book's records (manager views).
        std::vector<Json> addresses{};

        static QCoro::Task<Lookups> load(Deliveries* deliveries);
        // The stored address that belongs to an order's phone, postcode and address values, or null. Points
        // into `addresses`.
        const Json* addressFor(const Json& phone, const Json& postcode, const Json& address) const;

        // Indexes the book by its rows' keys (load does it); without them addressFor reads every row.
        void index();
        std::unordered_map<std::string, int> byPhoneAndPostcode{};
        std::unordered_map<std::string, int> byPostcodeAndAddress{};
        bool indexed = false;
    };

    // What a receipt photo request answers.
    struct ReceiptPhoto {
        QByteArray bytes{};
        QString contentType{};
    };

    // A record updated recently, with its update time (local).
    struct RecentRow {
        Json record{};
        QDateTime updated{};
    };

    // Over the site's data, its files folder and the shared services (a default set when none).
    explicit Deliveries(AppData& data, std::optional<QString> filesDir = std::nullopt,
                        std::shared_ptr<DeliveryServices> services = nullptr);

    AppData& data() const { return _data; }
    const std::optional<QString>& filesDir() const { return _filesDir; }
    const std::shared_ptr<DeliveryServices>& services() const { return _services; }

    // Record and lookups
    // The order readers with the site's shape; DeliveryError no_deliveries without one.
    bool isDelivery(const Json& order) const;
    QString addressQuery(const Json& order) const;
    std::optional<QDateTime> dueAt(const Json& order) const;
    // The business's own position from the site settings "lat" and "lng"; needs no shape.
    std::optional<GeoPoint> base() const;
    // The delivery record of an order. The three money and receipt keys only for the manager.
    QCoro::Task<Json> toJson(Json order, bool manager, std::optional<PlannedStop> at = std::nullopt,
                             const Lookups* look = nullptr);
    // The same without waiting, for lists that loaded their lookups.
    Json recordOf(const DeliveryShape& shape, const Json& order, bool manager, const PlannedStop* at,
                  const Lookups& look) const;
    // The table "addresses" when it has an "address" field.
    const TableSpec* addressTable() const;
    // "<files folder>/receipts", or none.
    std::optional<QString> receiptsDir() const;
    // Deletes receipt photos past 30 days and those no order names after their first hour, and takes the
    // deleted ones off their orders; the number of files deleted.
    QCoro::Task<int> sweepReceipts();
    // The order's daily number: "_no", else "order_no", when a whole number.
    static std::optional<qint64> orderNumberOf(const Json& order);

    // Board
    QCoro::Task<Json> board();
    // "delivery_capacity" as a whole number, or none.
    std::optional<int> capacity() const;
    // "delivery_assignment" is exactly "auto".
    bool autoAssign() const;
    // The orders that have a driver, grouped by driver id in first-seen order, each group in list order.
    static std::vector<std::pair<QString, std::vector<Json>>> byDriver(const std::vector<Json>& orders);

    // Progress and rights
    // The manager has given out a delivery ("app.<id>.deliveries.assigned" is "1").
    bool assigning() const;
    // The site setting "drivers_take" is "yes".
    bool driversTakeOn() const;
    // Drivers may take free deliveries: the setting says so, or the manager has never given one out.
    bool driversMayTake() const;
    // Whether the driver may see and act on the order; false when the site takes no deliveries.
    QCoro::Task<bool> driverMay(Json order, DriverWho who);
    // A delivery that does not wait for payment and whose status is not finished.
    bool isOpen(const Json& order) const;
    // The delivery with this id (manager view); not_found when missing or no delivery.
    QCoro::Task<Json> find(qint64 id);
    // Open deliveries, oldest first by id; the query stops at 5000.
    QCoro::Task<std::vector<Json>> openDeliveries();
    // One driver's open deliveries (exact id) in stop order.
    QCoro::Task<std::vector<Json>> driverOpen(QString driver);
    // By stop number (none last), then by id.
    static std::vector<Json> inStopOrder(std::vector<Json> orders);
    // The site's active staff members whose role is driver.
    QCoro::Task<std::vector<DriverRef>> drivers();
    QCoro::Task<DriverRef> driverRefOf(DriverWho who);
    // The planned stop of every located order of one run, walked in the given order from the base now.
    std::map<qint64, PlannedStop> plannedStops(const std::vector<Json>& orders) const;
    // The driver's record of one delivery with its planned stop.
    QCoro::Task<Json> driverView(qint64 id);
    // A driver's "picked" or "delivered": one change under the app's lock, written in one transaction.
    QCoro::Task<Json> markStep(qint64 id, QString step, DriverWho who);
    // The bytes of receipt photo n of a delivery, for the manager (no driver) or the order's driver.
    QCoro::Task<ReceiptPhoto> receiptPhoto(qint64 id, qint64 n, std::optional<DriverWho> who);
    // Status texts that end a delivery, and those that mean it was delivered.
    static const QRegularExpression& _finished();
    static const QRegularExpression& _delivered();

    // History and driver home
    // Delivered orders of the last 12 hours with a driver (this one, or any), newest first.
    QCoro::Task<std::vector<Json>> history(std::optional<DriverWho> who, int limit = 50);
    // Live records of the table updated after `afterMs` that pass the filter, newest first, at most 500.
    QCoro::Task<std::vector<RecentRow>> recentRows(QString table, RowFilter filter, qint64 afterMs);
    QCoro::Task<Json> driverHome(DriverWho who);
    // Records grouped into drivers' runs in stop order with their planned stops, then the free ones.
    QCoro::Task<Json> listJson(std::vector<Json> orders, bool manager);
    // Directions links of one run from the base.
    QStringList directions(const std::vector<Json>& orders) const;
    // Links of at most 10 positions each, every one starting where the previous ended.
    static QStringList directionLegs(const std::optional<GeoPoint>& origin, const QList<GeoPoint>& positions);
    // {"lat", "lng", "name"} of the business.
    Json baseJson() const;

    // Assignment and run order
    QCoro::Task<Json> assign(qint64 id, std::optional<QString> driver, QString by,
                             const LockHold* held = nullptr);
    QCoro::Task<Json> take(qint64 id, DriverWho who, const LockHold* held = nullptr);
    QCoro::Task<void> claim(qint64 id, DriverWho who, const LockHold* held = nullptr);
    QCoro::Task<Json> reorder(QString driver, QList<qint64> ids);
    QCoro::Task<Json> driverRun(QString driver);
    QCoro::Task<void> replan(QString driver, bool pins, const LockHold* held = nullptr);
    QCoro::Task<Json> locate(qint64 id, double lat, double lng, std::optional<DriverWho> who);
    QCoro::Task<std::vector<DriverRef>> driverList();
    QString label(const Json& order) const;

    // Geocoding and turns
    void geocodeMissing(const std::vector<Json>& orders);
    bool needsGeocode(const Json& order) const;
    QCoro::Task<void> geocodeOne(qint64 id);
    QCoro::Task<void> keepAddress(Json order, std::optional<GeoHit> hit, bool force = false,
                                  std::optional<Json> row = std::nullopt);
    // Runs in the site's turn; code already inside that turn passes its hold and does not wait for itself.
    QCoro::Task<QSet<qint64>> autoTurn(bool now = false, const LockHold* turn = nullptr);
    void kickTurn();

    // Receipts and photos
    struct ReceiptSaved {
        qint64 id = 0;
        bool isNew = false;
    };
    struct KeptPhotos {
        QList<QByteArray> bytes{};
        QString dir{};
    };
    // Defined in receipt_orders.h.
    struct OrderValues;
    QCoro::Task<ReceiptSaved> addFromReceipt(ReceiptDraft draft, QStringList photos, QString by, QString byId,
                                             QString role);
    QCoro::Task<std::optional<Json>> findReceiptOrder(ReceiptDraft draft);
    QCoro::Task<OrderValues> orderValues(ReceiptDraft draft);
    QString platformChoice(const QString& platform) const;
    Json receiptMap(const ReceiptDraft& draft, const QStringList& paths,
                    const std::vector<ReceiptLine>& offMenu) const;
    // Adds photos to an order of the same receipt (at most 12 in all) and logs it; inside a caller's hold
    // of the app's lock its writes share one transaction.
    QCoro::Task<void> addPhotosTo(Json order, QString folder, QList<QByteArray> photos, QString text,
                                  Json who, const LockHold* held = nullptr);
    // Menu record ids to their names, every dish of the menu (no page limit), in id order.
    QCoro::Task<std::map<qint64, QString>> menuLabels();
    std::optional<DeliveryShape> currentShape() const;
    DeliveryShape requireShape() const;
    QList<QByteArray> receiptPhotos(const QStringList& photos) const;
    QCoro::Task<KeptPhotos> keepPhotos(QStringList photos, QString who);
    qint64 receiptBytesUsed() const;
    QStringList savePhotos(const QString& folder, const QList<QByteArray>& photos) const;
    void deletePhotos(const QString& folder, const QStringList& paths) const;
    static constexpr qint64 receiptQuotaBytes = 524288000;

private:
    // The same services and folder over another AppData (the one a transaction binds).
    Deliveries over(AppData& data) const { return Deliveries(data, _filesDir, _services); }
    // Every record of the orders table, newest first.
    QCoro::Task<std::vector<Json>> allNewestFirst();
    std::vector<Json> openOf(const DeliveryShape& shape, std::vector<Json> newestFirst) const;
    bool isOpenIn(const DeliveryShape& shape, const Json& order) const;
    // A step's checks and writes, inside the transaction of markStep.
    QCoro::Task<Json> stepHeld(qint64 id, QString step, DriverWho who, LockHold hold);
    // Lists of thousands of orders pass them by address, never copied.
    using OrderRefs = std::vector<const Json*>;
    std::map<qint64, PlannedStop> plannedIn(const DeliveryShape& shape, const OrderRefs& orders) const;
    Json listIn(const DeliveryShape& shape, const OrderRefs& orders, bool manager, const Lookups& look) const;
    // A list split into drivers' runs and free orders; defined with the lists.
    struct OrderRuns;
    static OrderRuns runsOf(const OrderRefs& orders);
    Json listOfRuns(const DeliveryShape& shape, const OrderRuns& runs, bool manager,
                    const Lookups& look) const;
    QStringList directionsIn(const OrderRefs& orders) const;
    bool needsGeocodeIn(const DeliveryShape& shape, const Json& order) const;

    AppData& _data;
    std::optional<QString> _filesDir;
    std::shared_ptr<DeliveryServices> _services;
};

// Record and lookups
// The order's stop number ("_stop" "n", or "_stop" itself) as a whole number, or none.
std::optional<qint64> stopNumberOf(const Json& order);
// "_stop" is a map whose "pinned" is true.
bool isPinned(const Json& order);
// "_receipt" "photos" when a list; else empty.
Json receiptPhotosOf(const Json& order);
// The order still waits for its card payment or the business's acceptance (stored "_pay"/"_accept", or the
// manager view's "pay"/"accept").
bool awaitsPayment(const Json& order);
// The order with its system parts of the wrong type taken out, one log line for each, so that readers
// see them as absent.
Json withoutBadParts(Json order);

// Receipts and photos
std::optional<QString> receiptKey(const ReceiptDraft& draft, const QDateTime& now);
QString customerLabel(const ReceiptDraft& draft);

} // namespace harlune
