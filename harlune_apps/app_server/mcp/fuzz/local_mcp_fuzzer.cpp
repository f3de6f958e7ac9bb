// Feeds message bodies to the engine assistant's JSON-RPC endpoints of one restaurant app over a real
// database: the first byte picks the plain or the manager endpoint, the rest is the body as the server
// reads it. No message may crash, hang or let an exception out; each has either no answer (a notification)
// or one JSON-RPC answer with the message's id and a result or an error.
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/local_mcp.h"
#include "harlune_apps/app_server/mcp/local_mcp_messages.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using namespace harlune;

// A small layout that still brings many paths into play: tables with different access, a
// single-record table, a manager-only field, fields that depend on the order type, and links from
// orders to the menu and from bookings to the dining tables.
const char* const kLayout = R"j({"name": "Bella Cucina", "summary": "Italian kitchen.",
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Dish", "required": true}, {"id": "price", "label": "Price", "type": "money"},
     {"id": "allergens", "label": "Allergens"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Your name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "order_type", "label": "Order type", "type": "choice", "options": ["Delivery", "Collection"]},
     {"id": "address", "label": "Address", "required": true, "when": {"order_type": ["Delivery"]}},
     {"id": "postcode", "label": "Postcode", "when": {"order_type": ["Delivery"]}},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true, "required": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "day", "label": "Date", "type": "date", "required": true},
     {"id": "time", "label": "Time", "type": "time", "required": true},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "table", "label": "Table", "type": "link", "link": "dining"}]},
  {"id": "dining", "title": "Tables", "fields": [
     {"id": "name", "label": "Table", "required": true}, {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "access": "see", "fields": [
     {"id": "opens", "label": "Opens", "type": "time"}, {"id": "closes", "label": "Closes", "type": "time"}]}]})j";

// One app with its database and server. The order of the members matters: they are destroyed from
// last to first, so the server goes before the data it refers to, the data before the database,
// and the folder last.
struct Fixture {
    QTemporaryDir folder;
    // The data and the server share this clock, so both work from the same instant, and it does
    // not depend on the day of the run.
    platform::ManualClock clock{1'796'212'800'000};
    std::unique_ptr<Db> db;
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
    std::shared_ptr<const OwnerToolSet> owner = std::make_shared<const OwnerToolSet>(ownerTools());

    Fixture() {
        const QString path = folder.filePath(QStringLiteral("data"));
        // Must be set before the database is opened, so that it is created in the temporary
        // folder. The lambda holds its own copy of the path, as it stays in use after the
        // constructor ends.
        Db::supportDir = [path] { return path; };
        db = Db::open();
        // The first row of a fresh database, matching the app id 1 used below. Its stored layout
        // is empty because the real one is passed to AppData directly.
        db->insert(QStringLiteral("apps"), {{QStringLiteral("name"), QStringLiteral("Bella Cucina")},
                                            {QStringLiteral("request"), QString()},
                                            {QStringLiteral("spec"), QStringLiteral("{}")},
                                            {QStringLiteral("port"), 0},
                                            {QStringLiteral("pin"), QString()},
                                            {QStringLiteral("created_at"), 0},
                                            {QStringLiteral("updated_at"), 0}});
        data.emplace(SqliteRowStore::of(*db), *db, 1, AppSpec::fromJson(Json::parse(kLayout)), clock);
        server = std::make_unique<AppServer>(*data, QStringLiteral("4321"), QStringLiteral("tool-key"),
                                             QString(43, QLatin1Char('s')),
                                             folder.filePath(QStringLiteral("files")), clock);
        // Drops log lines, which would otherwise pile up over a great many inputs.
        server->log = [](const QString&) {};
        // Written straight to the row store, so listings, searches and order items have two dishes
        // to find from the first input on.
        for (const char* dish : {R"({"name":"Soup","price":450})", R"({"name":"Pasta","price":1200})"})
            platform::testing::runTask(
                SqliteRowStore::of(*db).add(1, QStringLiteral("menu"), QString::fromLatin1(dish), 0, 0));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Static, so the application object lives on after this function returns; Qt needs it for the
    // event handling that the tasks rely on.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the rest, which saves opening a database each time.
    // Records saved by one input are still there for the next, so a finding may depend on the
    // inputs before it.
    static Fixture fixture;
    if (size == 0)
        return 0;
    // The lowest bit decides: 0x00 picks the plain endpoint, 0x01 the manager one.
    const bool manager = (data[0] & 1) != 0;
    // The server reads the body as UTF-8 with bad bytes replaced, and takes anything but an object as one.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<Json> parsed = platform::parseJson(QString::fromUtf8(bytes));
    if (!parsed)
        return 0;
    Json body = parsed->is_object() ? *parsed : Json::object();
    // Read before the body is moved away. A missing id and an explicit null look the same here,
    // and both stand for a notification. A body that was not an object has become {} and so has no
    // id either.
    const Json id = body.value("id", Json());
    std::optional<Json> answer;
    try {
        answer = platform::testing::runTask(
            answerLocalMcp(fixture.server.get(), fixture.owner, std::move(body), manager),
            std::chrono::seconds(20));
    } catch (...) {
        // Anything thrown ends the run here, and the fuzzer records the input as a crash.
        abort();
    }
    // Fails in both directions: an answer to a notification, or no answer to a message with an id.
    if (id.is_null() != !answer.has_value())
        abort();
    // The last test compares two yes-or-no values, so an answer with both a result and an error
    // fails, and so does one with neither. A missing "jsonrpc" or "id" reads as null and fails its
    // comparison.
    if (answer && ((*answer)["jsonrpc"] != "2.0" || (*answer)["id"] != id ||
                   answer->contains("result") == answer->contains("error")))
        abort();
    return 0;
}
