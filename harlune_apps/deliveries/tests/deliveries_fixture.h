#pragma once

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_core/data/db.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace harlune::testing {

// A takeaway that delivers: a menu, orders with every delivery field, and an address book.
inline Json deliverySiteLayout(const Json& site = Json::object()) {
    Json layout = Json::parse(R"({"name": "Quay Pizza", "tables": [
      {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "price", "label": "Price", "type": "money"}]},
      {"id": "orders", "title": "Orders", "access": "add", "fields": [
         {"id": "name", "label": "Name", "type": "text"},
         {"id": "phone", "label": "Phone", "type": "phone"},
         {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
         {"id": "address", "label": "Address", "type": "text"},
         {"id": "postcode", "label": "Postcode", "type": "text"},
         {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
         {"id": "ready_at", "label": "Ready at", "type": "time"},
         {"id": "notes", "label": "Notes", "type": "longtext"},
         {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
          "options": ["New", "Preparing", "Out for delivery", "Delivered", "Cancelled"]},
         {"id": "total", "label": "Total", "type": "money", "manager_only": true},
         {"id": "platform", "label": "Platform", "type": "choice", "options": ["Deliveroo", "Just Eat", "Other"]}]},
      {"id": "addresses", "title": "Addresses", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "phone", "label": "Phone", "type": "phone"}, {"id": "address", "label": "Address", "type": "text"},
         {"id": "postcode", "label": "Postcode", "type": "text"}, {"id": "notes", "label": "Notes", "type": "text"},
         {"id": "lat", "label": "Lat", "type": "number"}, {"id": "lng", "label": "Lng", "type": "number"}]}
    ]})");
    layout["site"] = site;
    return layout;
}

// The app data fixture over the delivery site, with a files folder, shared services without a geocoder
// and helpers for orders and drivers.
class DeliveriesTest : public AppDataTest {
protected:
    static constexpr const char* kOrders = "orders";

    // Background geocoding started by boards and homes ends before the database goes.
    void TearDown() override {
        if (_data) {
            platform::testing::runTask(services->enqueue(*_data, {}));
            turnEventLoop();
        }
        services->dispose();
        AppDataTest::TearDown();
    }

    // The site (again) with these site settings, or another layout.
    AppData& open(const Json& site = Json::object()) { return openLayout(deliverySiteLayout(site)); }
    AppData& openLayout(const Json& layout) {
        _layout = layout.dump();
        _data = std::make_unique<AppData>(dataOf(_layout.c_str()));
        return *_data;
    }
    AppData& data() {
        if (!_data)
            open();
        return *_data;
    }
    Deliveries deliveries(bool withFiles = true) {
        return Deliveries(data(), withFiles ? std::optional<QString>(filesDir()) : std::nullopt, services);
    }
    QString filesDir() const { return _files.path(); }
    QString receiptsDir() const { return _files.path() + QStringLiteral("/receipts"); }

    // A delivery order stored as the website leaves it, with these values over the defaults.
    qint64 order(const Json& values = Json::object()) {
        return store(QString::fromLatin1(kOrders), with(Json{{"name", "Sam Lee"},
                                                             {"type", "Delivery"},
                                                             {"address", "1 Quay St"},
                                                             {"postcode", "SW1A 1AA"},
                                                             {"status", "New"}},
                                                        values));
    }
    // A delivery held by a driver at a stop and a position.
    qint64 heldOrder(const QString& driver, qint64 stop, double lat = 51.5, double lng = -0.12,
                     const Json& more = Json::object()) {
        return order(with(
            Json{{"_driver", {{"user", platform::toStdString(driver)}, {"name", "Driver"}}},
                 {"_stop", {{"n", stop}, {"pinned", false}}},
                 {"_geo", {{"lat", lat}, {"lng", lng}, {"src", "address"}, {"q", "1 quay st|sw1a 1aa"}}}},
            more));
    }

    // Staff members kept as the staff store keeps them.
    void setStaff(const Json& members) {
        db->setSetting(QStringLiteral("app.1.staff"), QString::fromStdString(members.dump()));
    }
    static Json member(qint64 id, const char* name, const char* role = "driver", bool active = true) {
        return Json{{"id", id},
                    {"name", name},
                    {"email", std::string("m") + std::to_string(id)},
                    {"role", role},
                    {"sections", Json::array({role})},
                    {"active", active},
                    {"hash", ""},
                    {"salt", ""},
                    {"version", 1},
                    {"created", 0}};
    }
    static DriverWho driver(qint64 id, const char* name = "Driver") { return DriverWho::site(id, name); }
    // The manager has given out a delivery before.
    void markAssigned() { db->setSetting(QStringLiteral("app.1.deliveries.assigned"), QStringLiteral("1")); }

    std::shared_ptr<DeliveryServices> services =
        std::make_shared<DeliveryServices>(nullptr, DeliveryServices::TeamHook{}, &clock);

private:
    QTemporaryDir _files;
    std::string _layout;
    std::unique_ptr<AppData> _data;
};

// The delivery error of a task as "code: message", "(none): message" without a code, or "(no refusal)".
template <typename T>
QString deliveryRefusalOf(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task));
        return QStringLiteral("(no refusal)");
    } catch (const DeliveryError& error) {
        return error.code().value_or(QStringLiteral("(none)")) + QStringLiteral(": ") + error.message();
    }
}

} // namespace harlune::testing
