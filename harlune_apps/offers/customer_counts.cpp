/*
 * Builds the manager's customer list by joining customers with figures from elsewhere. Order and
 * booking counts are fetched once per table before the loop and looked up by customer id, while a
 * points balance is awaited for each customer in turn, and only when loyalty is on.
 */
#include "harlune_apps/offers/customer_counts.h"

#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/orders/staff_access.h"

#include <algorithm>
#include <map>

namespace harlune {
namespace {

// Rows per customer of one of the site's tables; none when the site has no such table.
QCoro::Task<std::map<qint64, qint64>> rowsPerCustomerOf(CustomerStore& store, const TableSpec* table) {
    if (!table)
        co_return std::map<qint64, qint64>{};
    QString id = platform::toQString(table->id);
    co_return co_await store.countByCustomer(std::move(id));
}

// A customer without rows has no entry in the map, which reads as 0.
qint64 customerRowCount(const std::map<qint64, qint64>& counts, qint64 customer) {
    const auto found = counts.find(customer);
    return found == counts.end() ? 0 : found->second;
}

// Whether the customer agreed to hear of offers; null when they never said.
Json marketingConsentOf(const Json& data) {
    if (!data.is_object())
        return nullptr;
    const auto marketing = data.find("marketing");
    if (marketing == data.end() || !marketing->is_object())
        return nullptr;
    const auto on = marketing->find("on");
    // The stored value is passed on as it is, without a check that it is a boolean.
    return on == marketing->end() ? Json() : *on;
}

} // namespace

QCoro::Task<Json> listWithCounts(CustomerStore& store, Offers& offers) {
    const StaffAccess access(offers.data().spec());
    const std::map<qint64, qint64> orders = co_await rowsPerCustomerOf(store, access.ordersTable());
    const std::map<qint64, qint64> bookings = co_await rowsPerCustomerOf(store, access.bookingsTable());
    const LoyaltyRules rules = offers.loadLoyalty();

    const std::vector<Customer> customers = co_await store.all();
    Json list = Json::array();
    for (const Customer& customer : customers) {
        Json entry = customer.toJson();
        entry["orders"] = customerRowCount(orders, customer.id);
        entry["bookings"] = customerRowCount(bookings, customer.id);
        if (rules.on) {
            // A fresh copy for each customer, because it is moved into the call and the loaded
            // rules are needed again for the next one.
            std::optional<LoyaltyRules> known = rules;
            const qint64 points = co_await offers.balance(customer.id, std::move(known));
            // A negative balance is listed as 0, so -20 shows as 0 points.
            entry["points"] = std::max<qint64>(points, 0);
        }
        entry["offers"] = marketingConsentOf(customer.data);
        list.push_back(std::move(entry));
    }
    co_return list;
}

} // namespace harlune
