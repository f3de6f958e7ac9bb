#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/app_server_wiring.h"
#include "harlune_apps/manager/app_skills.h"
#include "harlune_apps/manager/app_versions.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/core/keep_core.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace harlune {

// Saving a layout

QCoro::Task<void> AppsManager::saveSpec(qint64 id, AppSpec spec, bool fromSite) {
    // A layout from the site may have lost what the template's pages and assistant rely on; the live core
    // is put back. The row is read and written with no wait in between, so a save made meanwhile is never
    // overwritten by one computed from an older layout.
    std::optional<QString> keptLine;
    if (fromSite) {
        if (const std::optional<BuiltApp> row = app(id)) {
            if (const std::optional<AppSpec> live = specOf(*row)) {
                KeptCore kept = keepCore(*live, spec);
                spec = std::move(kept.spec);
                if (!kept.notes.empty()) {
                    QStringList notes;
                    for (const std::string& note : kept.notes)
                        notes.append(QString::fromStdString(note));
                    keptLine = QStringLiteral("Kept the core of ") + QString::fromStdString(spec.name) +
                               QStringLiteral(": ") + notes.join(QLatin1Char(' '));
                }
            }
        }
    }
    storeSpec(id, spec);
    co_await specStored(id, std::move(spec), fromSite, std::move(keptLine));
}

void AppsManager::storeSpec(qint64 id, const AppSpec& spec) {
    _db.update(QStringLiteral("apps"), id,
               DbRow{{QStringLiteral("spec"), platform::dumpJsonQ(spec.toJson())},
                     {QStringLiteral("name"), QString::fromStdString(spec.name)},
                     {QStringLiteral("updated_at"), _clock.nowMs()}});
    // A layout that reads again is reported afresh should it ever break later.
    _badSpecLogged.remove(id);
}

QCoro::Task<void> AppsManager::specStored(qint64 id, AppSpec spec, bool fromSite,
                                          std::optional<QString> keptLine) {
    const QString name = QString::fromStdString(spec.name);
    if (const auto found = _servers.find(id); found != _servers.end())
        found->second->data->setSpec(spec);
    notifyApp(id);
    _skills->syncSkills(id);
    if (keptLine)
        co_await log(*keptLine);
    if (fromSite) {
        const QString line = QStringLiteral("Changed the website of ") + name;
        co_await log(line);
    }
    co_await _link->renameServers(id, name);
    notifyListeners();
}

// Earlier versions and undo

std::vector<AppVersion> AppsManager::versions(qint64 id) {
    return AppVersions(_db).versions(id);
}

void AppsManager::saveVersion(qint64 id, const AppVersion& version) {
    AppVersions(_db).saveVersion(id, version);
}

QCoro::Task<bool> AppsManager::undo(qint64 id) {
    AppVersions stored(_db);
    const std::optional<AppVersion> newest = stored.newest(id);
    if (!newest)
        co_return false;
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        co_return false;
    const QString before = QString::fromStdString(row->name());

    // Fields that got new ids since the version was saved keep the new ids, so their records still show.
    // A current layout that does not read has no ids to keep: the version comes back as it was.
    const std::optional<AppSpec> current = specOf(*row);
    AppSpec restored = current ? keepFields(*current, newest->spec) : newest->spec;
    if (!restored.core && current && current->core)
        restored.core = current->core;

    // The layout and the version it came from change together and before any wait: a second undo meanwhile
    // takes the next version, and a version saved meanwhile stays.
    _db.transaction([&] {
        storeSpec(id, restored);
        stored.drop(id, *newest);
    });
    co_await specStored(id, std::move(restored), false, std::nullopt);
    const QString line = QStringLiteral("Put the earlier version of ") + before + QStringLiteral(" back");
    co_await log(line);
    co_return true;
}

// The small answers around changes

QString AppsManager::previewUrl(const BuiltApp& app, const QString& draftToken) {
    return QStringLiteral("http://localhost:") + QString::number(app.port()) + QStringLiteral("/?preview=") +
           QString::fromLatin1(QUrl::toPercentEncoding(draftToken));
}

QString AppsManager::aiChangesKey() const {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(_clock.nowMs()).toLocalTime();
    return QStringLiteral("site.ai_changes.") + now.toString(QStringLiteral("yyyy-MM"));
}

AiChangeCount AppsManager::aiChanges() {
    bool whole = false;
    const qint64 used = _db.getSetting(aiChangesKey()).value_or(QString()).toLongLong(&whole);
    return AiChangeCount{std::nullopt, whole ? used : 0};
}

void AppsManager::countChange() {
    const QString key = aiChangesKey();
    bool whole = false;
    const qint64 used = _db.getSetting(key).value_or(QString()).toLongLong(&whole);
    _db.setSetting(key, QString::number(whole ? used + 1 : 1));
}

SiteDomains AppsManager::domains(qint64) const {
    return SiteDomains{};
}

std::optional<AddressCheck> AppsManager::checkAddress(const QString&, qint64) const {
    return std::nullopt;
}

} // namespace harlune
