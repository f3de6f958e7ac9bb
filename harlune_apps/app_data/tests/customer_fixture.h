/*
 * Gives customer tests a fresh data layer and customer store for each test, built from one shared
 * layout. The store is constructed on the data object, so setup makes the data first and teardown
 * drops the store first. The two helpers run the store's coroutines to their end and hand back
 * plain accounts, which lets a test prepare its state in one line.
 */
#pragma once

#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace harlune::testing {

// A takeaway whose orders name their customer and carry a delivery address, with the customer store of
// app 1 signing with a fixed table key.
inline const char* const kCustomerLayout = R"({"name": "Mario's", "tables": [
  {"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "address_check", "label": "Checked address", "type": "text", "manager_only": true},
     {"id": "postcode_area", "label": "Area", "type": "text", "manager_only": true},
     {"id": "delivery_address", "label": "Address", "type": "text"},
     {"id": "post_code", "label": "Postcode", "type": "text"}]},
  {"id": "bookings", "title": "Bookings", "fields": [{"id": "name", "label": "Name", "type": "text"}]}
]})";

class CustomerTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        data.emplace(dataOf(kCustomerLayout));
        customers = std::make_unique<CustomerStore>(*data, QStringLiteral("table-key-of-app-1"));
    }
    void TearDown() override {
        // The store was built on *data, so it has to go before the data does.
        customers.reset();
        data.reset();
        AppDataTest::TearDown();
    }

    // A new account that must be made.
    Customer signUp(const QString& email, const QString& password = QStringLiteral("open sesame"),
                    const QString& name = QStringLiteral("Ann Smith"), const QString& phone = QString()) {
        CustomerStore::SignUpResult result =
            platform::testing::runTask(customers->signUp(email, name, password, phone));
        // Puts the refusal sentence in the test log; the throw below then ends the test, since
        // there is no account to return.
        EXPECT_FALSE(result.error) << result.error.value_or(QString()).toStdString();
        if (!result.customer)
            throw std::runtime_error("no account made");
        return *result.customer;
    }
    // The account as stored now.
    Customer reread(qint64 id) {
        std::optional<Customer> customer = platform::testing::runTask(customers->get(id));
        if (!customer)
            throw std::runtime_error("the account is gone");
        return *customer;
    }

    // Optional because the data can only be built in SetUp, after the base fixture is ready.
    std::optional<AppData> data;
    std::unique_ptr<CustomerStore> customers;
};

} // namespace harlune::testing
