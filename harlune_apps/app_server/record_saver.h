#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer.h"
#include "harlune_model/apps/table_spec.h"
#include "harlune_model/routes/geo_point.h"
#include "platform/http/request.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace harlune {

class CustomerStore;
class DeliveryServices;
struct OfferAsk;

// Who saved a record, for its "New" log entry: a person's name and their section (or "assistant").
struct NotedBy {
    QString by{};
    QString role{};
};

// How a keyed save is made.
struct SaveOptions {
    std::optional<qint64> customer{};
    // An order that must be paid by card before it counts: held as awaiting payment and not announced.
    bool hold = false;
    bool ids = false;
    // The write key: repeating a save with it changes the same record.
    QString key{};
    std::optional<NotedBy> noted{};
    QSet<QString> optional{};
};

struct SaveResult {
    qint64 id = 0;
    bool isNew = false;
    // The note of a booking moved to another free resource.
    std::optional<QString> swapped{};
};

// What the router gathered of a record posted to a table path by a guest, a table or the manager.
struct WebsiteSave {
    TableSpec table{};
    Json values = Json::object();
    std::optional<qint64> customer{};
    QSet<QString> optional{};
    std::optional<QString> tableNumber{};
    bool card = false;
    QString code{};
    bool usePoints = false;
    // An order of the site's orders table by someone who is not the manager: priced with the offers.
    bool isOrder = false;
    bool manager = false;
    std::optional<GeoPoint> deliverTo{};
};

// The signed-in customer of a request, and the values with the empty contact fields filled from the account.
struct CustomerFill {
    std::optional<Customer> customer{};
    Json values = Json::object();
};

// The savers every door of a site saves records through (website, tables, staff, the assistants' tools),
// and what follows a new record. Holds only what it is given; each save works on the AppData passed in
// (the server's own or a preview's).
class RecordSaver {
public:
    using Services = std::function<std::shared_ptr<DeliveryServices>()>;
    using Customers = std::function<CustomerStore&()>;
    using Secret = std::function<QString()>;

    // `live` is the server's own data; `customers` the site's accounts and `secret` the key that signs
    // their sessions.
    RecordSaver(AppData& live, Services services, Customers customers, Secret secret);

    // The keyed save: an existing record with the key is changed, else the record is added (a booking
    // without the manager's authority may move to a free resource, and one naming a resource that is
    // refused is tried once more without it). A save that loses the race to another with the same key
    // changes the record the other one added.
    QCoro::Task<SaveResult> saveRecord(AppData& data, TableSpec table, Json values, bool manager, QString via,
                                       SaveOptions options = {});
    // Changes the keyed record; a non-manager must give the phone it was saved with.
    QCoro::Task<qint64> updateKeyed(AppData& data, TableSpec table, qint64 id, Json values, bool manager);
    // What follows a new record: its "New" note when given, the announcement (automatic prints) and the
    // geocoding of a delivery.
    QCoro::Task<void> noteNew(AppData& data, TableSpec table, qint64 id, std::optional<NotedBy> noted = {});
    // The record posted through the website's table paths, priced with the site's offers when it is an
    // order (the whole save then one turn of the site's offers queue, its offer uses recorded in it).
    QCoro::Task<AppData::Added> saveFromWebsite(AppData& data, WebsiteSave save);

    // The signed-in customer (accounts on, a valid "hl_cust" session), filling the empty fields of
    // `values` that visitors may fill: a phone field, an e-mail field and a name field.
    QCoro::Task<CustomerFill> fillFromCustomer(platform::http::Request request, TableSpec table, Json values);
    // The geocoded point of a delivery order's address (at most 5 seconds), or none.
    QCoro::Task<std::optional<GeoPoint>> deliveryPoint(AppData& data, TableSpec table, Json values);

    AppData& live() const { return _live; }
    std::shared_ptr<DeliveryServices> sharedServices() const { return _services ? _services() : nullptr; }
    DeliveryServices* services() const { return sharedServices().get(); }

private:
    // One add with its own booking-swap switch and note, and the retry without a refused resource.
    QCoro::Task<SaveResult> addOnce(AppData& data, TableSpec table, Json values,
                                    std::optional<qint64> customer, AddOptions options, bool manager,
                                    std::optional<OfferAsk> offers, const LockHold* held);
    QCoro::Task<qint64> updateKeyedHeld(AppData& data, TableSpec table, qint64 id, Json values, bool manager,
                                        const LockHold* held);

    AppData& _live;
    Services _services;
    Customers _customers;
    Secret _secret;
};

// Both phone numbers have at least 9 digits and their last 9 digits agree.
bool samePhone(const QString& a, const QString& b);
// "#" and the order's daily number and a blank; empty without a whole number in "_no" or "order_no".
QString orderPrefix(const Json& record);

} // namespace harlune
