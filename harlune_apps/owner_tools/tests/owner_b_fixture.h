/*
 * Builds an app from a JSON layout in two steps, first the data layer over the test database and
 * then a server made from that data layer, and gives tests short ways to call executors and read
 * back the results. Because the server depends on the data, it is always dropped first, both when
 * a test switches layout and at the end. Switching layout keeps the database rows, print jobs and
 * delivery services, but loses whatever was set on the old server, such as its hooks. Records can
 * be stored directly with chosen numbers and days, so tests needn't go through the ordering flow.
 */
#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_core/data/db.h"
#include "platform/testing/run_task.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing {

// A takeaway that delivers and takes table bookings, with a menu, a list of suppliers and one-record
// opening notes.
inline Json ownerBLayout() {
    // The order of the tables matters: a dispatch test picks "about" by its index, 4. A new table
    // belongs at the end, or that index has to change with it.
    return Json::parse(R"({"name": "Quay Pizza", "tables": [
      {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text", "required": true},
         {"id": "price", "label": "Price", "type": "money"}]},
      {"id": "orders", "title": "Orders", "access": "add", "fields": [
         {"id": "name", "label": "Name", "type": "text"},
         {"id": "phone", "label": "Phone", "type": "phone"},
         {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
         {"id": "address", "label": "Address", "type": "text"},
         {"id": "postcode", "label": "Postcode", "type": "text"},
         {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
         {"id": "payment", "label": "Payment", "type": "choice", "options": ["Cash", "Card"]},
         {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
          "options": ["New", "Preparing", "Out for delivery", "Delivered", "Cancelled"]},
         {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
      {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
         {"id": "name", "label": "Name", "type": "text"},
         {"id": "date", "label": "Date", "type": "date"},
         {"id": "time", "label": "Time", "type": "time"},
         {"id": "guests", "label": "Guests", "type": "number"},
         {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
          "options": ["Booked", "Cancelled"]}]},
      {"id": "suppliers", "title": "Suppliers", "fields": [
         {"id": "company", "label": "Company", "type": "text", "required": true},
         {"id": "phone", "label": "Phone", "type": "phone"}]},
      {"id": "about", "title": "About", "kind": "single", "fields": [{"id": "text", "label": "Text", "type": "text"}]}
    ]})");
}

// An app server over real SQLite on the UK clock for calling the owner tools' executors; nothing is served
// over the network.
class OwnerBTest : public UkAppDataTest {
protected:
    // The base class comes first because the print job store needs its database, and the job store
    // has to exist before useLayout hands it to the data layer.
    void SetUp() override {
        UkAppDataTest::SetUp();
        jobs = std::make_shared<SqlitePrintJobStore>(*db);
        useLayout(ownerBLayout());
    }
    // Runs in the reverse order of building: the server goes before the data it was made from, and
    // both go before the base class takes down what they were built over.
    void TearDown() override {
        server.reset();
        data.reset();
        services->dispose();
        UkAppDataTest::TearDown();
    }

    // The app with this layout, and these site settings written past the layout's own cleaning.
    // Over the database's row store, or the one given.
    void useLayout(const Json& layout, const std::vector<std::pair<std::string, std::string>>& site = {},
                   RowStore* rows = nullptr) {
        // On a second call the old server must go before its data. Otherwise emplace would destroy
        // the AppData while a server made from it still existed.
        server.reset();
        data.reset();
        // The settings are appended after parsing, so they join any that the layout itself
        // produced and reach the app exactly as the test wrote them.
        AppSpec spec = AppSpec::fromJson(layout);
        for (const auto& setting : site)
            spec.site.push_back(setting);
        // The literal 1 recurs in the "app.1.staff" key that setStaff writes, so the two have to
        // change together.
        data.emplace(rows ? *rows : SqliteRowStore::of(*db), *db, 1, spec, clock);
        data->setPrintJobs(jobs);
        server = std::make_unique<AppServer>(*data, QStringLiteral("4321"), QStringLiteral("tool-key"),
                                             QString(43, QLatin1Char('s')), files.path(), clock);
        // Each rebuilt server gets the same services object, so its state carries over from one
        // layout to the next.
        server->deliveryServices = services;
    }

    // Fills in directly what a caller of OwnerTools::run would pass inside the arguments as
    // "confirm", "_by" and "_picture". The name stays empty because the executor is called itself,
    // with no lookup by name. A missing picture is nullopt, which is distinct from an empty
    // string.
    OwnerCall callOf(const Json& args = Json::object(), bool confirm = false,
                     std::optional<QString> picture = std::nullopt, QString by = QString()) {
        return OwnerCall{.server = *server,
                         .name = QString(),
                         .args = args,
                         .by = std::move(by),
                         .picture = std::move(picture),
                         .confirm = confirm};
    }
    // The answer of one executor call.
    template <typename Executor>
    QString answer(Executor executor, const Json& args = Json::object(), bool confirm = false,
                   std::optional<QString> picture = std::nullopt) {
        // The OwnerCall is a temporary that lives to the end of this whole expression. Keeping
        // runTask in the same expression means the call outlasts the coroutine, even for an
        // executor that takes it by reference.
        return platform::testing::runTask(executor(callOf(args, confirm, std::move(picture))));
    }
    // The refusal of one executor call, or "(no refusal)".
    template <typename Executor>
    QString refused(Executor executor, const Json& args = Json::object(), bool confirm = false,
                    std::optional<QString> picture = std::nullopt) {
        return refusalOf(executor(callOf(args, confirm, std::move(picture))));
    }

    // "who | what" of every activity-log line, oldest first.
    QStringList auditLines() {
        // Read straight from the table, so lines written before a change of layout are included
        // too.
        QStringList lines;
        for (const DbRow& row : db->select(QStringLiteral("SELECT who, what FROM audit ORDER BY id")))
            lines.append(row.text(QStringLiteral("who")) + QStringLiteral(" | ") +
                         row.text(QStringLiteral("what")));
        return lines;
    }
    // Ids of the live records of a table, as the data layer reads them.
    std::vector<qint64> liveIds(const char* table) {
        // The high limit is there so that no record is cut off by paging, and the read is made as
        // a manager. Ids come back in the order rows gives them, with no sorting here.
        AppData::RowsOptions options;
        options.limit = 100000;
        options.manager = true;
        std::vector<qint64> ids;
        for (const Json& record : platform::testing::runTask(data->rows(QString::fromLatin1(table), options)))
            ids.push_back(record.at("id").get<qint64>());
        return ids;
    }
    // An order stored with its number of the day.
    qint64 order(qint64 number, const char* day, const Json& values = Json::object(), qint64 createdAt = 0) {
        // The given values are laid over these defaults, so {"status": "Cancelled"} replaces "New"
        // and leaves the rest. There is no default total; a test that needs one passes it. A
        // createdAt of 0 doesn't mean 1970: the deletion tests expect such orders to show
        // 2026-12-01 12:00.
        return store(QStringLiteral("orders"),
                     with(Json{{"name", "Sam Lee"},
                               {"type", "Delivery"},
                               {"address", "4 Mill Road"},
                               {"postcode", "CB1 2AB"},
                               {"status", "New"},
                               {"_no", number},
                               {"_day", day}},
                          values),
                     1, createdAt);
    }
    // Staff members kept as the staff store keeps them.
    void setStaff(const Json& members) {
        // The whole staff list is a single setting, so all members go in one call, as one JSON
        // array.
        db->setSetting(QStringLiteral("app.1.staff"), QString::fromStdString(members.dump()));
    }
    // The email follows from the id and the role doubles as the only section: member(7, "Bo") has
    // the email "m7" and the sections ["driver"].
    static Json member(qint64 id, const char* name, const char* role = "driver") {
        return Json{{"id", id},
                    {"name", name},
                    {"email", std::string("m") + std::to_string(id)},
                    {"role", role},
                    {"sections", Json::array({role})},
                    {"active", true},
                    {"hash", ""},
                    {"salt", ""},
                    {"version", 1},
                    {"created", 0}};
    }

    // The directory is deleted with the fixture object, after TearDown has already dropped the
    // server that was given its path.
    QTemporaryDir files;
    std::shared_ptr<PrintJobStore> jobs;
    // Made once per test, before SetUp runs. The clock belongs to the base class, so it already
    // exists here and outlives the pointer taken to it.
    std::shared_ptr<DeliveryServices> services =
        std::make_shared<DeliveryServices>(nullptr, DeliveryServices::TeamHook{}, &clock);
    // Optional because an AppData can't be built until the layout is known, and because emplace
    // can then rebuild it in place. It is declared before the server so that destruction, which
    // runs in reverse, also removes the server first.
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
};

} // namespace harlune::testing
