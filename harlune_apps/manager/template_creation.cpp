#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/manager/app_secrets.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_model/llm/build_error.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcAppsManager)

namespace harlune {

namespace {

// A folder of its own for the pictures of one new app until the app has an id: "_new_" and the time in
// microseconds, moved on by one while the name is taken, so two creations never share one. The start-up
// sweep knows the pattern.
QString makeCreationFolder(const QString& appsRoot) {
    if (!QDir().mkpath(appsRoot))
        throw BuildError(QStringLiteral("The new app’s files could not be stored."));
    qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    QDir root(appsRoot);
    for (int attempt = 0; attempt < 1000; ++attempt, ++micros) {
        const QString name = QStringLiteral("_new_") + QString::number(micros);
        if (root.exists(name))
            continue;
        if (root.mkdir(name))
            return root.filePath(name);
    }
    throw BuildError(QStringLiteral("The new app’s files could not be stored."));
}

// The pictures gathered for a new app become its files folder; a folder already there goes first.
void moveCreationFolder(const QString& from, const QString& files) {
    const QFileInfo target(files);
    if (!QDir().mkpath(target.absolutePath()))
        throw BuildError(QStringLiteral("The new app’s files could not be moved into place."));
    if (target.isSymLink())
        QFile::remove(files); // the link goes, never what it points at
    else if (target.exists())
        QDir(files).removeRecursively();
    if (!QDir().rename(from, files))
        throw BuildError(QStringLiteral("The new app’s files could not be moved into place."));
}

// The tables whose records go in, in order: the template's example tables as the template lists them, then
// the others as they were collected.
std::vector<std::string> recordTableOrder(const AppTemplate& from, const Json& rows) {
    std::vector<std::string> order;
    const auto add = [&order, &rows](const std::string& table) {
        if (!rows.contains(table) || std::find(order.begin(), order.end(), table) != order.end())
            return;
        order.push_back(table);
    };
    if (from.example.is_object())
        for (const auto& [table, records] : from.example.items())
            add(table);
    for (const auto& [table, records] : rows.items())
        add(table);
    return order;
}

} // namespace

QCoro::Task<qint64> AppsManager::createFromTemplate(AppTemplate from, SetupAnswers answers) {
    const bool examples = answers.examples;
    co_await checkRoom();
    const QString appsRoot = QFileInfo(_db.path()).absolutePath() + QStringLiteral("/apps");
    const QString gathering = makeCreationFolder(appsRoot);
    std::optional<qint64> id;
    std::exception_ptr failure;
    try {
        // Each picture once, whatever uses it: the first size asked for is the one kept.
        StockPhotoCache cache;
        const std::vector<PhotoNeed> needs = photosNeeded(from, examples, answers);
        for (const PhotoNeed& need : needs) {
            const Json reference(need.reference);
            QCoro::Task<Json> fetching = stockPhotos().stockPhoto(gathering, cache, reference, need.large);
            co_await std::move(fetching);
        }
        const PhotoLookup lookup = [&cache](std::string_view reference, bool) -> std::optional<std::string> {
            const auto found = cache.find(QString::fromUtf8(reference.data(), qsizetype(reference.size())));
            if (found == cache.end() || !found->second)
                return std::nullopt;
            return found->second->toStdString();
        };
        TemplateApp made = appFromTemplate(from, examples, answers, lookup);

        const QString name = QString::fromStdString(made.spec.name);
        const qint64 now = _clock.nowMs();
        const quint16 port = freePort();
        // The row and its records go in together or not at all, then the folder: a crash in between leaves
        // either no app or a whole one, and the gathered pictures for the start-up sweep.
        qint64 inserted = 0;
        auto insertAll = [&](RowStore& rows) -> QCoro::Task<void> {
            inserted =
                _db.insert(QStringLiteral("apps"),
                           DbRow{{QStringLiteral("name"), name},
                                 {QStringLiteral("request"), QString::fromStdString(from.summary)},
                                 {QStringLiteral("spec"), QString::fromStdString(made.spec.toJson().dump())},
                                 {QStringLiteral("port"), port},
                                 {QStringLiteral("pin"), randomPin()},
                                 {QStringLiteral("status"), QStringLiteral("stopped")},
                                 {QStringLiteral("created_at"), now},
                                 {QStringLiteral("updated_at"), now}});
            AppData data(rows, _db, inserted, made.spec, _clock);
            const std::vector<std::string> tables = recordTableOrder(from, made.rows);
            for (const std::string& table : tables) {
                const QString tableId = QString::fromStdString(table);
                for (const Json& record : made.rows[table]) {
                    AddOptions options;
                    options.manager = true;
                    try {
                        QCoro::Task<qint64> adding = data.add(tableId, record, std::move(options));
                        co_await std::move(adding);
                    } catch (const AppDataError&) {
                        // A record the app refuses is left out; the others still go in.
                    }
                }
            }
        };
        co_await _rowStore.transaction(std::move(insertAll));
        id = inserted;
        moveCreationFolder(gathering, filesDir(*id));

        giveAddress(name);
        const QString line = QStringLiteral("Created app ") + name + QStringLiteral(" from the ") +
                             QString::fromStdString(from.name) + QStringLiteral(" template");
        co_await log(line);
        co_await start(*id);
        if (answers.duz())
            co_await _link->connectDuz(*id);
        co_return *id;
    } catch (...) {
        failure = std::current_exception();
    }

    // A creation that failed leaves nothing behind: neither the gathered pictures nor a half-made app.
    QDir(gathering).removeRecursively();
    if (id) {
        try {
            co_await deleteApp(*id);
        } catch (const std::exception& error) {
            qCWarning(lcAppsManager) << "a half-made app was not removed:" << error.what();
        }
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> AppsManager::checkRoom() {
    const bool room = co_await hasRoom();
    if (!room)
        throw BuildError(QStringLiteral("You have as many apps as your account allows."));
}

QCoro::Task<bool> AppsManager::hasRoom() {
    if (!_maxApps)
        co_return true;
    co_return static_cast<qsizetype>(apps().size()) < *_maxApps;
}

StockPhotos& AppsManager::stockPhotos() {
    if (!_stockPhotos) {
        _photoHttp = std::make_shared<platform::http::HttpClient>();
        _stockPhotos = std::make_shared<StockPhotos>(_db, *_photoHttp, _timers);
    }
    return *_stockPhotos;
}

} // namespace harlune
