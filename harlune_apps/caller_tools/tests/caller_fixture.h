/*
 * Gives the phone assistant's tests one small diner to act on: a layout, a few stored rows, and
 * helpers that add orders and bookings for the same caller. SetUp builds the app data from the
 * layout and stores the dishes and the table whose ids the helpers link to, so it must have run
 * before they are called. What the tested code left behind is read back from the audit table and
 * from a record's own log.
 */
#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_core/data/db.h"

#include <QStringList>

#include <optional>

namespace harlune::testing {

// A diner taking orders (phone, postcode, address, counted dishes, a pickup time, a status the manager
// sets) and table bookings, on the UK clock at noon on Tuesday 1 December 2026.
inline const char* const kCallerDiner = R"json({"name": "Harbour Diner", "site": {"currency": "£"},
  "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Your name", "type": "text", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "email", "label": "Email", "type": "email"},
     {"id": "postcode", "label": "Postcode", "type": "text"},
     {"id": "address", "label": "Delivery address", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "pickup", "label": "Your time (today)", "type": "time"},
     {"id": "note", "label": "Note", "type": "text"},
     {"id": "status", "label": "Status", "type": "choice",
      "options": ["New", "Preparing", "Ready", "Collected", "Cancelled"], "manager_only": true}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "day", "label": "Day", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled"],
      "manager_only": true}]}

]})json";

// The caller's own number as the call gives it, and as it is stored on their records.
inline const char* const kCallerPhone = "07700 900123";
// The same number with +44 in place of the leading 0, so a test that matches the two also shows
// that the spelling doesn't matter.
inline const char* const kStoredPhone = "+44 7700 900123";
// Differs from the caller's number in the last three digits only.
inline const char* const kOtherPhone = "07700 900999";

// Tests derive from this and reach the diner through `data`; each test gets a fresh fixture
// object, so rows and ids are set up anew for it.
class CallerDinerTest : public UkAppDataTest {
protected:
    void SetUp() override {
        // The base goes first, as dataOf and store below are its helpers.
        UkAppDataTest::SetUp();
        data.emplace(dataOf(kCallerDiner));
        // The ids are kept because orders and bookings refer to dishes and tables by id, not by
        // name. Tests also count on the prices: one soup makes an order of £4.50.
        soup = store(QStringLiteral("dishes"), {{"name", "Soup"}, {"price", 4.5}});
        chips = store(QStringLiteral("dishes"), {{"name", "Chips"}, {"price", 3}});
        window = store(QStringLiteral("tables"), {{"name", "Window"}, {"seats", 4}});
    }

    // An order of today with daily number `number`, on the caller's number unless `more` says otherwise.
    qint64 anOrder(qint64 number, Json more = Json::object()) {
        Json order = {{"name", "Ann Baker"},
                      {"phone", kStoredPhone},
                      {"email", "ann.baker@example.com"},
                      {"postcode", "TR1 2AB"},
                      {"address", "14 Quay Street"},
                      {"items", Json::array({Json{{"id", soup}, {"qty", 1}}})},
                      {"type", "Delivery"},
                      {"pickup", "18:45"},
                      {"note", "Extra napkins"},
                      {"status", "New"},
                      {"_no", number},
                      {"_day", "2026-12-01"}};
        // Replaces whole top-level values: passing "items" swaps the complete list rather than
        // adding a dish, and a key passed as null is stored as null, not removed.
        order.update(more);
        return store(QStringLiteral("orders"), order);
    }
    // The day is the Saturday four days after the fixture's today, so the booking lies ahead
    // unless `more` moves it.
    qint64 aBooking(Json more = Json::object()) {
        Json booking = {{"name", "Ann Baker"}, {"phone", kStoredPhone}, {"table", window},
                        {"day", "2026-12-05"}, {"time", "19:30"},       {"guests", 2},
                        {"status", "Booked"}};
        booking.update(more);
        return store(QStringLiteral("bookings"), booking);
    }

    // The activity-log lines of the phone assistant, oldest first.
    QStringList auditLines() {
        QStringList lines;
        // Other writers' rows are skipped here, so a test can compare the whole list with what the
        // assistant alone should have logged.
        for (const DbRow& row : db->select(QStringLiteral("SELECT who, what FROM audit ORDER BY id"), {}))
            if (row.text(QStringLiteral("who")) == QStringLiteral("Phone AI"))
                lines << row.text(QStringLiteral("what"));
        return lines;
    }
    // The record's "_log" entries as stored.
    Json logOf(qint64 id) {
        const Json row = stored(id);
        // A record without a log gives an empty array, so tests can count entries without checking
        // for the key first.
        return row.contains("_log") ? row["_log"] : Json::array();
    }

    // Empty until SetUp fills it, since the layout can only be loaded once the base fixture is
    // ready.
    std::optional<AppData> data;
    qint64 soup = 0, chips = 0, window = 0;
};

} // namespace harlune::testing
