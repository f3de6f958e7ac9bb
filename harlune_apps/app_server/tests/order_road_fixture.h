/*
 * Runs an app server on a test database and gives tests short ways to call it over loopback HTTP
 * as a visitor, the manager or a staff member. A test calls serve() first, which builds the data,
 * starts the server on it and stores the menu and table rows whose ids the tests use. The request
 * helpers all pass through send(), which returns the status and the parsed JSON. The counting
 * helpers read the database directly to show what a request left behind. The server is built from
 * the data object, so it has to go before that object is replaced or dropped.
 */
#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/pay_routes.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/print/print_job_store.h"
#include "platform/testing/run_task.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A restaurant that takes website, table and staff orders, books tables and closes on given days, served by
// a whole app server with the record, pay and acceptance routes added as the router places them.
namespace harlune::testing::order_road {

using platform::testing::runTask;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

inline const QString kSecret = QStringLiteral("table-secret-of-the-bistro-0123456789");
// The server is built with this PIN and manager() sends it as x-key, so both sides must use the
// same constant.
inline const QString kPin = QStringLiteral("4321");

// serve() stores rows in "menu" and "tables" by these ids and field names, and burgerOrder() fills
// the required order fields name, phone and items. A change to any of them has to be made there
// too.
inline const char* const kBistro = R"({"name": "Harbour Bistro", "features": {"website": true},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}, {"id": "category", "label": "Category", "type": "text"}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "number", "label": "Number", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "email", "label": "Email", "type": "email"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true, "required": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery", "Dine in"]},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "address", "label": "Address", "type": "text"},
     {"id": "postcode", "label": "Postcode", "type": "text"},
     {"id": "notes", "label": "Notes", "type": "text"},
     {"id": "payment", "label": "Payment", "type": "choice", "options": ["Unpaid", "Paid"]},
     {"id": "status", "label": "Status", "type": "choice",
      "options": ["New", "Preparing", "Ready", "Out for delivery", "Done"], "manager_only": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "day", "label": "Day", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Seated"]}]},
  {"id": "messages", "title": "Messages", "access": "see+add", "fields": [
     {"id": "name", "label": "Name", "type": "text"}, {"id": "message", "label": "Message", "type": "text"}]},
  {"id": "closures", "title": "Closures", "fields": [{"id": "starts", "label": "Starts", "type": "date"},
     {"id": "ends", "label": "Ends", "type": "date"}, {"id": "reason", "label": "Reason", "type": "text"}]},
  {"id": "details", "title": "Details", "kind": "single", "fields": [
     {"id": "about", "label": "About", "type": "text"}]}
]})";

inline Json memberEntry(qint64 id, const char* name, const char* role) {
    return Json{{"id", id},       {"name", name},       {"email", std::string(role) + "@bistro.test"},
                {"role", role},   {"sections", {role}}, {"active", true},
                {"hash", ""},     {"salt", ""},         {"version", 1},
                {"created", 1000}};
}

// One automatic network printer.
inline std::string printersSetting() {
    return Json::array(
               {Json{
                   {"id", "kitchen"}, {"name", "Kitchen"}, {"link", "network"}, {"address", "192.168.1.50"}}})
        .dump();
}

// A provider that starts every payment, or refuses each with a sentence.
class FakeCards : public CardPayments {
public:
    // While this is set, each start throws it as a PaymentError; it stays until the test clears
    // it.
    std::optional<QString> refusal{};
    int started = 0;
    QCoro::Task<Json> start(AppData&, TableSpec, qint64 id) override {
        // Counted before the refusal is looked at, so refused attempts are included.
        ++started;
        if (refusal)
            throw PaymentError(*refusal);
        co_return Json{{"url", "https://pay.test/" + std::to_string(id)}};
    }
};

// The body is a discarded JSON value, not an exception, when the answer was not valid JSON.
struct Reply {
    int status = 0;
    Json body{};
};

class OrderRoadTest : public AppDataTest {
protected:
    void TearDown() override {
        if (server)
            server->stop();
        server.reset();
        data.reset();
        cards.reset();
        jobs.reset();
        AppDataTest::TearDown();
    }

    // Serves the bistro with these site settings (printers given as JSON text).
    void serve(const std::vector<std::pair<std::string, std::string>>& settings = {}) {
        if (server)
            server->stop();
        // On a second call the old server must be gone before emplace below destroys the AppData
        // it was built from.
        server.reset();
        // Parsed anew on each call, so settings from an earlier serve() do not carry over.
        AppSpec spec = AppSpec::fromJson(Json::parse(kBistro));
        for (const auto& [key, value] : settings)
            spec.site.emplace_back(key, value);
        // The 1 is the app id, which the staff setting key and the query in count() also use.
        data.emplace(SqliteRowStore::of(*db), *db, 1, spec, clock);
        // The job store is made once and outlives a repeated serve(), but the AppData is new each
        // time and has to be given it again.
        if (!jobs)
            jobs = std::make_shared<SqlitePrintJobStore>(*db);
        data->setPrintJobs(jobs);
        // The ids here are the ones staff() takes: 1 is the kitchen, 2 the counter, 3 the waiter
        // and 4 the driver.
        db->setSetting(StaffStore::settingKey(1),
                       platform::dumpJsonQ(
                           Json::array({memberEntry(1, "Kit", "kitchen"), memberEntry(2, "Cass", "counter"),
                                        memberEntry(3, "Wyn", "waiter"), memberEntry(4, "Dee", "driver")})));
        server = std::make_unique<AppServer>(*data, kPin, QStringLiteral("tool-key"), kSecret, files.path(),
                                             clock);
        // The server's own routes answer; only the card payments are a stand-in.
        server->payProvider = [this](const AppSpec&, bool) -> std::shared_ptr<CardPayments> { return cards; };
        // Port 0 lets the system choose a free port, which send() reads back from the server for
        // each request.
        server->start(0, QHostAddress::LocalHost);
        // A failed ASSERT leaves only serve(), not the calling test, so the row ids below would
        // then keep their former values.
        ASSERT_TRUE(server->httpServer);
        // A repeated serve() stores these rows again in the same database, and the ids then name
        // the newest ones.
        burger = store(QStringLiteral("menu"), {{"name", "Burger"}, {"price", 12.5}, {"category", "Mains"}});
        tea = store(QStringLiteral("menu"), {{"name", "Tea"}, {"price", 2}, {"category", "Drinks"}});
        table5 = store(QStringLiteral("tables"), {{"number", "5"}, {"seats", 4}});
        table6 = store(QStringLiteral("tables"), {{"number", "6"}, {"seats", 2}});
    }

    // The path is joined after "/api/", so it is given without a leading slash: "orders" goes to
    // /api/orders.
    Reply send(const QByteArray& method, const QString& path, const Headers& headers = {},
               const QByteArray& body = {}) {
        const api_loopback::Answer sent = api_loopback::sendRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/api/").arg(server->httpServer->port()) + path), method,
            headers, body);
        // The false turns off parse exceptions, so a test can still check the status of an answer
        // with an empty or non-JSON body.
        return Reply{sent.status, Json::parse(sent.body.toStdString(), nullptr, false)};
    }
    Reply visitor(const QByteArray& method, const QString& path, const Json& body = Json(),
                  Headers more = {}) {
        more.emplace_back("x-visitor", "1");
        // A null body sends no bytes at all, whereas an empty object sends "{}". The manager and
        // staff helpers do the same.
        return send(method, path, more,
                    body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
    }
    Reply manager(const QByteArray& method, const QString& path, const Json& body = Json()) {
        return send(method, path, {{"x-key", kPin.toUtf8()}},
                    body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
    }
    Reply staff(qint64 member, const QByteArray& method, const QString& path, const Json& body = Json()) {
        // The token in the cookie is what tells the server which member is calling.
        return send(method, path, {{"x-tool-key", "staff"}, {"Cookie", "hl_staff=" + staffToken(member)}},
                    body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
    }
    // Asks the running server's own team for the token, so serve() must have run. An unknown id
    // marks the test as failed and returns an empty token; the request is still sent.
    QByteArray staffToken(qint64 id) {
        for (const StaffMember& member : runTask(server->team().all()))
            if (member.id == id)
                return server->team().token(member).toUtf8();
        ADD_FAILURE() << "no member " << id;
        return {};
    }

    Json burgerOrder(const Json& more = Json::object()) const {
        Json order{{"name", "Ann Lee"},
                   {"phone", "07700 900123"},
                   {"items", Json::array({Json{{"id", burger}, {"qty", 1}}})},
                   {"type", "Collection"}};
        // Replaces whole top-level keys: passing "type" as "Delivery" changes only the type, while
        // passing "items" replaces the entire list, burger included. The burger id is 0 until
        // serve() has stored the row.
        order.update(more);
        return order;
    }

    // Counts the stored rows of app 1 directly, without going through the server's routes or their
    // access rules.
    qint64 count(const char* table) {
        return db
            ->select(QStringLiteral("SELECT id FROM app_rows WHERE app_id = 1 AND tbl = ?"),
                     QVariantList{QString::fromLatin1(table)})
            .size();
    }
    // Matches on the row id alone, without looking at the table the row belongs to.
    qint64 printJobsOf(qint64 order) {
        return db->select(QStringLiteral("SELECT id FROM print_jobs WHERE row_id = ?"), QVariantList{order})
            .size();
    }
    QTemporaryDir files;
    std::shared_ptr<SqlitePrintJobStore> jobs;
    // Null until a test sets it. The provider hook reads this member on each call, so it can be
    // set or swapped after serve().
    std::shared_ptr<FakeCards> cards;
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
    qint64 burger = 0;
    qint64 tea = 0;
    qint64 table5 = 0;
    qint64 table6 = 0;
};

} // namespace harlune::testing::order_road
