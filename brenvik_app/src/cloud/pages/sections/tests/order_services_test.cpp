/*
 * Checks the JSON body that a BillRequest builds: a field that was not given leaves no key, and
 * the keys keep one order whichever of them are present. Comparing the dumped text, and not parsed
 * JSON, makes the order part of the check.
 */
#include "brenvik_app/src/cloud/pages/sections/order_services.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(InPersonBillRequest, OnlyTheGivenKeysAreSentInTheirOrder) {
    BillRequest everything;
    everything.app = 12;
    everything.runtimeOrder = 41;
    everything.food = 1250;
    everything.description = QStringLiteral("Sale at the till");
    everything.amount = 900;
    everything.confirmAmount = true;
    everything.platformPayment = QStringLiteral("unpaid");
    BillRequest order;
    order.app = 3;
    order.runtimeOrder = 7;
    BillRequest sale;
    sale.app = 12;
    sale.food = 1250;
    sale.description = QStringLiteral("Sale at the till");
    // Copied before the app is cleared, so the two sales differ in that one key.
    BillRequest saleWithoutApp = sale;
    saleWithoutApp.app.reset();
    // The amount is given but confirmAmount is left as it was, so the body must carry no
    // "confirm_amount" key at all.
    BillRequest unconfirmed = order;
    unconfirmed.amount = 250;
    // Being given is what counts, not being non-zero, and a null QString goes out as "" and not as
    // null.
    BillRequest zeros;
    zeros.app = 0;
    zeros.amount = 0;
    zeros.description = QString();

    struct Case {
        const char* name;
        BillRequest request;
        const char* body;
    };
    const std::vector<Case> cases{
        {"every key", everything,
         R"({"app":12,"runtime_order":41,"food":1250,"description":"Sale at the till","amount":900,)"
         R"("confirm_amount":true,"platform_payment":"unpaid"})"},
        {"an order's bill", order, R"({"app":3,"runtime_order":7})"},
        {"a till sale", sale, R"({"app":12,"food":1250,"description":"Sale at the till"})"},
        {"a till sale without an app", saleWithoutApp, R"({"food":1250,"description":"Sale at the till"})"},
        {"an amount not to confirm", unconfirmed, R"({"app":3,"runtime_order":7,"amount":250})"},
        // Given but empty or zero is still given.
        {"zeros and an empty description", zeros, R"({"app":0,"description":"","amount":0})"},
        {"nothing", BillRequest{}, "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.request.body().dump(), c.body) << c.name;
}

} // namespace
} // namespace brenvik
