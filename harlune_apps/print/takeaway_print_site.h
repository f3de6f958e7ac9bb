#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/print/print_desk.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/async/clock.h"

#include <memory>
#include <optional>
#include <utility>

namespace harlune {

// A takeaway's engine with its printers, over an SQLite file: its orders, its print jobs and the serving
// side of the printing devices, as the engine runs them. What the print stand-ins and their tests answer
// the print calls from; the file is created with the one app when it is new.
class TakeawayPrintSite {
public:
    static constexpr qint64 app = 1;

    TakeawayPrintSite(const QString& databaseFile, const Json& printers, const platform::Clock& clock)
        : _db(Db::openFile(databaseFile))
        , _jobs(std::make_shared<SqlitePrintJobStore>(*_db))
        , _spec(specWith(printers))
        , _clock(clock)
        , _desk(
              *_db, [this](qint64 id) { return appData(id); }, clock) {
        if (_db->count(QStringLiteral("apps")) == 0) {
            _db->insert(QStringLiteral("apps"), {{"name", "Quay Pizza"},
                                                 {"request", ""},
                                                 {"spec", "{}"},
                                                 {"port", 0},
                                                 {"pin", ""},
                                                 {"created_at", 0},
                                                 {"updated_at", 0}});
        }
    }

    Db& db() const { return *_db; }
    PrintDesk& desk() { return _desk; }

    std::optional<AppData> appData(qint64 id) const {
        if (id != app)
            return std::nullopt;
        AppData data(SqliteRowStore::of(*_db), *_db, app, _spec, _clock);
        data.setPrintJobs(_jobs);
        return data;
    }

    // The engine's store of the app's layout: kept in its row, and the app runs with it at once.
    QCoro::Task<void> saveSpec(qint64 id, AppSpec spec) {
        _db->execute(QStringLiteral("UPDATE apps SET spec = ?, updated_at = ? WHERE id = ?"),
                     {platform::dumpJsonQ(spec.toJson()), _clock.nowMs(), id});
        if (id == app)
            _spec = std::move(spec);
        co_return;
    }

    // A collection order of one tea placed by the manager, ready to print; its record id.
    QCoro::Task<qint64> addOrder(QString name) {
        AppData data = *appData(app);
        const QList<DbRow> menu = _db->select(
            QStringLiteral("SELECT id FROM app_rows WHERE app_id = ? AND tbl = 'menu' LIMIT 1"), {app});
        qint64 tea = menu.isEmpty() ? 0 : menu.first().integer(QStringLiteral("id"));
        if (menu.isEmpty()) {
            Json item{{"name", "Tea"}, {"price", 2.5}};
            AddOptions seeded;
            seeded.manager = true;
            tea = co_await data.add(QStringLiteral("menu"), std::move(item), std::move(seeded));
        }
        Json order{{"name", platform::toStdString(name)},
                   {"type", "Collection"},
                   {"items", Json::array({Json{{"id", tea}, {"qty", 1}}})},
                   {"status", "New"}};
        AddOptions options;
        options.manager = true;
        options.dedupe = false;
        co_return co_await data.add(QStringLiteral("orders"), std::move(order), std::move(options));
    }

    // The state and error of a stored job.
    std::pair<QString, QString> jobState(qint64 job) const {
        const QList<DbRow> rows =
            _db->select(QStringLiteral("SELECT state, error FROM print_jobs WHERE id = ?"), {job});
        if (rows.isEmpty())
            return {};
        return {rows.first().text(QStringLiteral("state")), rows.first().text(QStringLiteral("error"))};
    }

    static AppSpec specWith(const Json& printers) {
        AppSpec spec = AppSpec::fromJson(Json::parse(R"({"name": "Quay Pizza", "tables": [
          {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
             {"id": "price", "label": "Price", "type": "money"}]},
          {"id": "orders", "title": "Orders", "access": "add", "fields": [
             {"id": "name", "label": "Name", "type": "text"},
             {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
             {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
             {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
              "options": ["New", "Ready", "Collected"]}]}]})"));
        spec.site.emplace_back("printers", printers.dump());
        return spec;
    }

private:
    std::unique_ptr<Db> _db;
    std::shared_ptr<SqlitePrintJobStore> _jobs;
    AppSpec _spec;
    const platform::Clock& _clock;
    PrintDesk _desk;
};

} // namespace harlune
