// Works an apps manager over a database file until it is killed, for the crash and race tests. After each
// step the manager finished it prints one line and flushes, so a test knows what must have survived:
//
//     manager_writer <database file> <run name> mixed
//         apps made, layouts saved, versions kept, drafts saved, photos stored and named by keyed records,
//         an undo, apps deleted, forever: "app <id>", "spec <id> <name>", "undo <id>", "version <id> <note>",
//         "draft <id> <text>", "key <id> <key> <record>", "photo <id> <reference>", "logo <id> <reference>",
//         "deleting <id>",
//         "deleted <id>"; "duplicate <id> <key>" when a repeated key made a second record (it must be
//         refused).
//     manager_writer <database file> <run name> create <first port>
//         apps made from a template (its example records in, its stock pictures asked of a host that
//         refuses), each deleted again, forever: "created <id> <records>", "deleting <id>", "deleted <id>".
//     manager_writer <database file> <run name> keys <app id> <count>
//         prints "ready", waits for a line on its input, then adds records under the keys k0 .. k<count-1>
//         to the app's "items" and exits: "key <id> <key> <record>" per add made, "refused <id> <key>" per
//         add the database refused.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/app_photos.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/manager/tests/written_photo.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/json/json.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

using harlune::AppsManager;

void acknowledge(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A layout with one table of named items, each with a photo.
harlune::AppSpec itemsLayout(const QString& name) {
    Json spec = harlune::AppSpec().toJson();
    spec["name"] = name.toStdString();
    Json fields = Json::array();
    fields.push_back({{"id", "name"}, {"label", "Name"}, {"type", "text"}});
    fields.push_back({{"id", "photo"}, {"label", "Photo"}, {"type", "image"}});
    Json table = {{"id", "items"}, {"name", "Items"}};
    table["fields"] = std::move(fields);
    spec["tables"] = Json::array({std::move(table)});
    return harlune::AppSpec::fromJson(spec);
}

qint64 makeApp(harlune::Db& db, const QString& name) {
    const qint64 now = platform::systemClock().nowMs();
    return db.insert(QStringLiteral("apps"),
                     harlune::DbRow{{QStringLiteral("name"), name},
                                    {QStringLiteral("request"), QStringLiteral("crash test")},
                                    {QStringLiteral("spec"), platform::dumpJsonQ(itemsLayout(name).toJson())},
                                    {QStringLiteral("port"), 0},
                                    {QStringLiteral("pin"), QStringLiteral("012345")},
                                    {QStringLiteral("status"), QStringLiteral("stopped")},
                                    {QStringLiteral("created_at"), now},
                                    {QStringLiteral("updated_at"), now}});
}

// Something in the app's files folder, so a delete that dies before the folder goes leaves one behind.
void fillFolder(AppsManager& manager, qint64 id) {
    QDir().mkpath(manager.filesDir(id));
    QSaveFile file(manager.filesDir(id) + QStringLiteral("/notes.txt"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray("kept beside the app\n").repeated(64));
        file.commit();
    }
}

// The record the add made, or none when the database refused a second record of the key.
QCoro::Task<std::optional<qint64>> addKeyed(AppsManager& manager, qint64 id, QString key, Json values) {
    std::shared_ptr<harlune::AppData> data = manager.dataOf(id);
    if (!data)
        throw std::runtime_error("the app has no data");
    harlune::AddOptions options;
    options.key = key;
    options.manager = true;
    options.dedupe = false;
    const QString table = QStringLiteral("items");
    try {
        co_return co_await data->add(table, std::move(values), std::move(options));
    } catch (const harlune::DbError& error) {
        if (!error.isUniqueViolation())
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<void> mixedLoop(AppsManager& manager, QString run) {
    const QByteArray photo = harlune::testing::writtenPhoto();
    std::vector<qint64> made;
    for (int i = 0;; ++i) {
        const QString stem = QStringLiteral("%1-%2").arg(run).arg(i);
        const qint64 id = makeApp(manager.db(), stem);
        made.push_back(id);
        acknowledge(QStringLiteral("app %1").arg(id));
        fillFolder(manager, id);

        const QString renamed = stem + QStringLiteral("-saved");
        harlune::AppSpec saved = itemsLayout(renamed);
        co_await manager.saveSpec(id, saved);
        acknowledge(QStringLiteral("spec %1 %2").arg(id).arg(renamed));

        // A version the undo takes back, then one that must stay.
        const qint64 now = platform::systemClock().nowMs();
        manager.saveVersion(id,
                            harlune::AppVersion{itemsLayout(stem), now, stem + QStringLiteral("-undone")});
        co_await manager.undo(id);
        acknowledge(QStringLiteral("undo %1").arg(id));
        const QString note = stem + QStringLiteral("-kept");
        manager.saveVersion(id, harlune::AppVersion{itemsLayout(renamed), now, note});
        acknowledge(QStringLiteral("version %1 %2").arg(id).arg(note));

        harlune::AppDraft draft = manager.startDraft(id);
        const QString asked = stem + QStringLiteral("-asked");
        draft.chat.push_back(harlune::DraftMessage{asked, true, false, now});
        manager.saveDraft(id, draft);
        acknowledge(QStringLiteral("draft %1 %2").arg(id).arg(asked));

        std::optional<QString> firstPhoto;
        for (int n = 0; n < 3; ++n) {
            const QString key = QStringLiteral("%1-k%2").arg(stem).arg(n);
            Json values = {{"name", key.toStdString()}};
            std::optional<QString> reference;
            if (n == 0) {
                const harlune::SavedPhoto stored = manager.savePhoto(id, photo);
                if (!stored.reference)
                    throw std::runtime_error("the photo was refused");
                reference = stored.reference;
                firstPhoto = reference;
                values["photo"] = reference->toStdString();
            }
            const std::optional<qint64> record = co_await addKeyed(manager, id, key, values);
            if (!record)
                throw std::runtime_error("a first key was refused");
            acknowledge(QStringLiteral("key %1 %2 %3").arg(id).arg(key).arg(*record));
            if (reference)
                acknowledge(QStringLiteral("photo %1 %2").arg(id).arg(*reference));
            const std::optional<qint64> again = co_await addKeyed(manager, id, key, values);
            if (again)
                acknowledge(QStringLiteral("duplicate %1 %2").arg(id).arg(key));
        }

        // The first photo becomes the site's logo too, so the layout names a stored file as well.
        if (firstPhoto) {
            const std::optional<harlune::BuiltApp> row = manager.app(id);
            if (!row)
                throw std::runtime_error("the app is gone");
            std::optional<harlune::PlacedPhoto> placed =
                AppsManager::placePhoto(row->spec(), *firstPhoto, QStringLiteral("logo"));
            if (!placed)
                throw std::runtime_error("the logo found no place");
            harlune::AppSpec withLogo = std::move(placed->spec);
            co_await manager.saveSpec(id, std::move(withLogo));
            acknowledge(QStringLiteral("logo %1 %2").arg(id).arg(*firstPhoto));
        }

        // Every other round the app made two rounds ago goes again.
        if (i >= 2 && i % 2 == 0) {
            const qint64 gone = made[static_cast<std::size_t>(i - 2)];
            acknowledge(QStringLiteral("deleting %1").arg(gone));
            co_await manager.deleteApp(gone);
            acknowledge(QStringLiteral("deleted %1").arg(gone));
        }
    }
}

QCoro::Task<void> createLoop(AppsManager& manager, QString run) {
    const harlune::AppTemplate* from = harlune::templateById("restaurant");
    if (!from)
        throw std::runtime_error("no restaurant template");
    for (int i = 0;; ++i) {
        harlune::SetupAnswers details;
        details.name = QStringLiteral("%1 Kitchen %2").arg(run).arg(i).toStdString();
        details.examples = true;
        details.features = {{"duz", false}};
        const qint64 id = co_await manager.createFromTemplate(*from, details);
        const qint64 records = manager.db().count(QStringLiteral("app_rows"),
                                                  harlune::DbFilter{QStringLiteral("app_id = ?"), {id}});
        acknowledge(QStringLiteral("created %1 %2").arg(id).arg(records));
        acknowledge(QStringLiteral("deleting %1").arg(id));
        co_await manager.deleteApp(id);
        acknowledge(QStringLiteral("deleted %1").arg(id));
    }
}

QCoro::Task<void> keyedAdds(AppsManager& manager, qint64 id, int count) {
    for (int n = 0; n < count; ++n) {
        const QString key = QStringLiteral("k%1").arg(n);
        Json values = {{"name", key.toStdString()}};
        const std::optional<qint64> record = co_await addKeyed(manager, id, key, values);
        if (record)
            acknowledge(QStringLiteral("key %1 %2 %3").arg(id).arg(key).arg(*record));
        else
            acknowledge(QStringLiteral("refused %1 %2").arg(id).arg(key));
    }
}

int writerExit = 0;

// Ends the program: 0 when the work was finite and done, 1 when it failed.
QCoro::Task<void> runAndExit(QCoro::Task<void> work) {
    try {
        co_await std::move(work);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "manager_writer: %s\n", error.what());
        writerExit = 1;
    }
    QCoreApplication::exit(writerExit);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(3);
    const bool mixed = args.size() == 4 && mode == QStringLiteral("mixed");
    const bool create = args.size() == 5 && mode == QStringLiteral("create");
    const bool keys = args.size() == 6 && mode == QStringLiteral("keys");
    if (!mixed && !create && !keys) {
        std::fprintf(stderr, "usage: manager_writer <database file> <run name> mixed | create <first port> | "
                             "keys <app id> <count>\n");
        return 2;
    }
    try {
        auto db = harlune::Db::openFile(args[1]);
        db->setClock(platform::systemClock());
        platform::ClockTimers timers(platform::systemClock());
        auto secrets = std::make_shared<harlune::McpSecretBox>(QByteArray(32, 'k'));
        harlune::McpManager mcp(
            *db, [](QString) -> QCoro::Task<void> { co_return; }, secrets, platform::systemClock());
        harlune::AppsManagerFunctions functions;
        functions.log = [](QString) -> QCoro::Task<void> { co_return; };
        AppsManager manager(*db, mcp, std::move(functions), platform::systemClock(), timers);
        manager.bindAddress = QHostAddress(QHostAddress::LocalHost);
        if (create) {
            const auto first = static_cast<quint16>(args[4].toUInt());
            manager.ports = harlune::AppPortRange{first, static_cast<quint16>(first + 1)};
            // A port nothing listens on: every stock picture fails at once and the apps go without.
            db->setSetting(harlune::StockPhotos::hostKey(), QStringLiteral("http://127.0.0.1:1"));
        }

        if (keys) {
            // Racing writers start together: each says it is ready and waits for its go.
            acknowledge(QStringLiteral("ready"));
            char line[16] = {};
            if (!std::fgets(line, sizeof line, stdin))
                return 1;
        }
        QCoro::Task<void> work = mixed    ? mixedLoop(manager, args[2])
                                 : create ? createLoop(manager, args[2])
                                          : keyedAdds(manager, args[4].toLongLong(), args[5].toInt());
        QCoro::Task<void> running = runAndExit(std::move(work));
        // Finished already (it never waited): the exit asked for came before the loop ran.
        if (running.isReady())
            return writerExit;
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "manager_writer: %s\n", error.what());
        return 1;
    }
}
