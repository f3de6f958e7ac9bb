#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <string>

// Tables, fields and pages that many templates share, so the same table reads the same in every app. The
// references are built once and shared by every template that holds them: copy one before changing it.
namespace harlune {

// "opening_hours": one row of opens, closes and days; customers see it.
const Json& openingHoursTable();
// The channel an order came in through, kept by staff; ends the food templates' order tables.
const Json& platformField();
// "cake_orders": celebration cakes ordered ahead.
const Json& cakeOrdersTable();

// "reviews": what `who` (a plural noun: "guests", "clients") say.
Json reviewsTable(std::string who);
// "closures": days without bookings.
Json closedDaysTable(std::string title = "Closed days",
                     std::string purpose = "Days we are closed (holidays): no bookings then");
// "vouchers": gift vouchers customers ask for.
Json vouchersTable(std::string purpose);
// "addresses": delivery addresses, for staff only.
Json addressesTable();

struct ContactOptions {
    std::string hero = "Come and see us";
    bool hours = true;  // the opening-hours details
    bool closed = true; // the list of closed days
    Json more = Json::array();
};
// The page "contact": a hero with the directions, the contact block, then hours, closed days and `more`.
Json contactPage(std::string directions, ContactOptions options = {});

} // namespace harlune
