#pragma once

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/deliveries/tests/deliveries_fixture.h"
#include "harlune_apps/print/print_error.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/print/print_queue.h"
#include "harlune_core/data/db.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace harlune::testing {

// A network printer entry as the printers page saves it.
inline Json printerEntry(const char* id, const char* name, const char* address = "192.168.1.50",
                         const Json& more = Json::object()) {
    Json entry{{"id", id}, {"name", name}, {"link", "network"}, {"address", address}};
    entry.update(more);
    return entry;
}

// The delivery takeaway with a bookings table too, and its site settings set exactly as given (the
// layout's own cleaning would rewrite "printers").
inline AppSpec printSiteSpec(const std::optional<Json>& printers,
                             const std::optional<std::string>& printOrders = std::nullopt) {
    Json layout = deliverySiteLayout();
    layout["tables"].push_back(
        Json::parse(R"({"id": "bookings", "title": "Bookings", "access": "add", "fields": [
         {"id": "name", "label": "Name", "type": "text"}, {"id": "date", "label": "Date", "type": "date"},
         {"id": "time", "label": "Time", "type": "time"},
         {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"]}]})"));
    AppSpec spec = AppSpec::fromJson(layout);
    if (printers)
        spec.site.emplace_back("printers",
                               printers->is_string() ? printers->get<std::string>() : printers->dump());
    if (printOrders)
        spec.site.emplace_back("print_orders", *printOrders);
    return spec;
}

// The sentence of a refused print, or "(no refusal)".
template <typename T>
QString printRefusalOf(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task));
        return QStringLiteral("(no refusal)");
    } catch (const PrintError& error) {
        return error.message();
    }
}

// The app data fixture with a print job store on the database, the takeaway's site and its orders.
class PrintTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        jobStore = std::make_shared<SqlitePrintJobStore>(*db);
    }

    // Kitchen (automatic, kitchen style), Bar (not automatic) and Front (automatic).
    static Json threePrinters() {
        return Json::array({printerEntry("kitchen", "Kitchen", "192.168.1.50", {{"style", "kitchen"}}),
                            printerEntry("bar", "Bar", "192.168.1.51", {{"auto", false}}),
                            printerEntry("front", "Front", "192.168.1.52")});
    }

    // The app's data with the job store, over the database's row store or the one given.
    AppData appData(const AppSpec& spec, qint64 app = 1, RowStore* rows = nullptr) {
        AppData data(rows ? *rows : SqliteRowStore::of(*db), *db, app, spec, clock);
        data.setPrintJobs(jobStore);
        return data;
    }

    // A delivery order as the website stores it, with these values over the defaults.
    qint64 takeawayOrder(const Json& values = Json::object(), qint64 app = 1) {
        return store(QStringLiteral("orders"),
                     with(Json{{"name", "Sam Lee"},
                               {"type", "Delivery"},
                               {"address", "1 Quay St"},
                               {"postcode", "SW1A 1AA"},
                               {"status", "New"}},
                          values),
                     app);
    }

    // Every stored job, in id order.
    QList<DbRow> storedJobs() { return db->select(QStringLiteral("SELECT * FROM print_jobs ORDER BY id")); }
    DbRow storedJob(qint64 id) {
        const QList<DbRow> rows = db->select(QStringLiteral("SELECT * FROM print_jobs WHERE id = ?"), {id});
        return rows.isEmpty() ? DbRow() : rows.first();
    }
    // A job written straight into the table.
    qint64 rawJob(qint64 app, const char* printer, const QString& table, qint64 rowId, const char* reason,
                  qint64 createdAt, const PrintJobNamed& more = {}) {
        PrintJobNamed named = more;
        named.createdAt = createdAt;
        return jobStore->add(app, QString::fromLatin1(printer), table, rowId, QString::fromLatin1(reason),
                             named);
    }

    std::shared_ptr<SqlitePrintJobStore> jobStore;
};

} // namespace harlune::testing
