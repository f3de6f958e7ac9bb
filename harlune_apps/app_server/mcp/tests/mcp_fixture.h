/*
 * Gives tests three ready-made app layouts as JSON text and a test base that runs the data tools
 * against one of them. A test picks a layout with useLayout, which builds the AppData and an
 * AppServer over it, and then calls tools through run or refused. The tools are called directly on
 * the server object, so no request passes over the network. The server is built on the AppData
 * held beside it, so the two are replaced and torn down together, server first. rowCount looks
 * past both into the database to check what was really stored.
 */
#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tool_runner.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace harlune::testing::mcp_fixture {

// A restaurant: a menu, delivery orders by phone with items, postcode and a conditional address, table
// bookings against dining tables with seats and areas, opening hours, closed days, and manager-only
// staff notes.
inline const char* const kRestaurant = R"j({"name": "Bella Cucina", "summary": "Italian kitchen in Leeds.",
  "site": {"booking_minutes": "90"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Dish", "required": true},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "allergens", "label": "Allergens"}]},
  {"id": "orders", "title": "Orders", "purpose": "Food to collect or have delivered.", "access": "add",
   "fields": [
     {"id": "name", "label": "Your name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "order_type", "label": "Order type", "type": "choice", "options": ["Delivery", "Collection"]},
     {"id": "address", "label": "Address", "required": true, "when": {"order_type": ["Delivery"]}},
     {"id": "postcode", "label": "Postcode", "when": {"order_type": ["Delivery"]}},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true, "required": true},
     {"id": "notes", "label": "Notes", "type": "longtext"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Cooking", "Done"],
      "manager_only": true}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "day", "label": "Date", "type": "date", "required": true},
     {"id": "time", "label": "Time", "type": "time", "required": true},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "table", "label": "Table", "type": "link", "link": "dining"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled"],
      "manager_only": true}]},
  {"id": "dining", "title": "Tables", "fields": [
     {"id": "name", "label": "Table", "required": true},
     {"id": "seats", "label": "Seats", "type": "number"},
     {"id": "area", "label": "Area", "type": "choice", "options": ["Inside", "Terrace"]}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "access": "see", "fields": [
     {"id": "opens", "label": "Opens", "type": "time"}, {"id": "closes", "label": "Closes", "type": "time"}]},
  {"id": "closures", "title": "Closed days", "purpose": "Days we are closed.", "access": "see", "fields": [
     {"id": "day", "label": "Day", "type": "date"}, {"id": "reason", "label": "Reason"}]},
  {"id": "notes", "title": "Staff notes", "fields": [{"id": "note", "label": "Note", "required": true},
     {"id": "secret", "label": "Secret", "manager_only": true}]}]})j";

// A guest house: rooms with beds and minimum stays, stays of whole nights, closed days.
inline const char* const kGuestHouse = R"j({"name": "Harbour House",
  "tables": [
  {"id": "rooms", "title": "Rooms", "access": "see", "fields": [
     {"id": "name", "label": "Room", "required": true},
     {"id": "sleeps", "label": "Sleeps", "type": "number"},
     {"id": "min_nights", "label": "Minimum nights", "type": "number"}]},
  {"id": "stays", "title": "Stays", "access": "add", "fields": [
     {"id": "name", "label": "Guest name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "check_in", "label": "Check-in", "type": "date", "required": true},
     {"id": "check_out", "label": "Check-out", "type": "date", "required": true},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms"}]},
  {"id": "closures", "title": "Closed days", "purpose": "Days we are closed.", "fields": [
     {"id": "day", "label": "Day", "type": "date"}, {"id": "reason", "label": "Reason"}]}]})j";

// A salon: services and stylists customers see, appointments they book with a stylist.
inline const char* const kSalon = R"j({"name": "Studio Nine",
  "tables": [
  {"id": "services", "title": "Services", "access": "see", "fields": [
     {"id": "name", "label": "Service", "required": true},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "minutes", "label": "Minutes", "type": "number"}]},
  {"id": "stylists", "title": "Stylists", "access": "see", "fields": [
     {"id": "name", "label": "Stylist", "required": true}]},
  {"id": "appointments", "title": "Appointments", "purpose": "Cuts and colours.", "access": "add", "fields": [
     {"id": "name", "label": "Your name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "service", "label": "Service", "type": "link", "link": "services"},
     {"id": "stylist", "label": "Stylist", "type": "link", "link": "stylists"},
     {"id": "day", "label": "Date", "type": "date", "required": true},
     {"id": "time", "label": "Time", "type": "time", "required": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Done"],
      "manager_only": true}]}]})j";

// The app's data and its server (not listening) over a layout, on the UK clock.
class McpTest : public UkAppDataTest {
protected:
    // Takes things down in the reverse order of their making: the server works on data, and data
    // came from the base fixture, so neither may outlive what it stands on. The server is checked
    // for null because a test may end without having called useLayout.
    void TearDown() override {
        if (server)
            server->stop();
        server.reset();
        data.reset();
        UkAppDataTest::TearDown();
    }

    // Has to run before run or refused, since both dereference server and it is null until a
    // layout is chosen. A test may call it again to change to another layout.
    void useLayout(const char* layout) { useData(dataOf(layout)); }
    // Takes AppData made elsewhere, for a test that needs to prepare it before the server sees it.
    void useData(AppData made) {
        if (server)
            server->stop();
        // The old server has to be gone before the next step: emplace destroys the old AppData and
        // builds the new one in the same storage, so a server left alive would find other data
        // under its reference.
        server.reset();
        data.emplace(std::move(made));
        // The server shares the fixture's clock, so moving that clock in a test is meant for data
        // and server alike, and its files go to the temporary directory below.
        server = std::make_unique<AppServer>(*data, QStringLiteral("4321"), QStringLiteral("tool-key"),
                                             QString(43, QLatin1Char('s')), files.path(), clock);
        // Set only after construction, so lines written while the server is being built are not
        // collected. The handler captures this, which holds because TearDown destroys the server
        // while logged still exists.
        server->log = [this](const QString& line) { logged.push_back(line); };
    }

    // Runs one tool to its end and returns its text. The call is made as a customer unless manager
    // is true. Waiting here also keeps arguments alive for the whole run, so a temporary Json in
    // the test's call is fine.
    QString run(const char* name, const Json& arguments, bool manager = false, DataToolCall call = {}) {
        return platform::testing::runTask(
            runDataTool(*server, QString::fromUtf8(name), arguments, manager, std::move(call)));
    }
    // The counterpart of run for calls expected to be turned down: the same tool call goes to
    // refusalOf, whose text the test can compare. There is no DataToolCall parameter here, so such
    // calls use the default one.
    QString refused(const char* name, const Json& arguments, bool manager = false) {
        return refusalOf(runDataTool(*server, QString::fromUtf8(name), arguments, manager));
    }
    // Counts in app_rows itself rather than through AppData, so no access rule or filter of the
    // app hides a row. It looks at app 1 only, and a table without rows gives 0.
    qint64 rowCount(const char* table) {
        const QList<DbRow> rows =
            db->select(QStringLiteral("SELECT id FROM app_rows WHERE app_id = 1 AND tbl = ?"),
                       QVariantList{QString::fromUtf8(table)});
        return rows.size();
    }

    // Removed from disk when the fixture is destroyed, which comes after TearDown has let go of
    // the server.
    QTemporaryDir files;
    // An optional because AppData is made only once a layout is known. It is declared before
    // server, so member destruction would also drop the server first.
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
    // Lines pile up in the order they were logged and are not cleared by useData, so a test that
    // changes layouts sees those of the earlier server too.
    std::vector<QString> logged;
};

} // namespace harlune::testing::mcp_fixture
