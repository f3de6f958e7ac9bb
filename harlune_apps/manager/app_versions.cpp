#include "harlune_apps/manager/app_versions.h"

#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAppVersions, "harlune.apps.manager")

namespace harlune {

namespace {

// A value nobody can read is moved out of the way rather than overwritten by the next save: it stays
// under its own key for a person to look at, and the list starts again empty.
void setVersionsAside(Db& db, const QString& key, const QString& value, const char* why) {
    const qint64 now = db.clock().nowMs();
    QString aside = key + QStringLiteral(".bad.") + QString::number(now);
    for (int extra = 1; db.getSetting(aside); ++extra)
        aside =
            key + QStringLiteral(".bad.") + QString::number(now) + QLatin1Char('.') + QString::number(extra);
    db.transaction([&] {
        db.setSetting(aside, value);
        db.setSetting(key, std::nullopt);
    });
    qCWarning(lcAppVersions).noquote()
        << QStringLiteral("The setting %1 %2; it was kept as %3 and the app's versions start again empty.")
               .arg(key, QLatin1String(why), aside);
}

} // namespace

std::optional<AppVersion> AppVersion::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    const Json& spec = platform::fields::member(value, "spec");
    if (!spec.is_object())
        return std::nullopt;
    AppVersion version;
    version.spec = AppSpec::fromJson(spec);
    const Json& at = platform::fields::member(value, "at");
    version.at = at.is_number() ? platform::fields::truncatedInteger(at) : 0;
    version.note = platform::stringOf(platform::fields::member(value, "note"));
    return version;
}

Json AppVersion::toJson() const {
    Json value = Json::object();
    value["spec"] = spec.toJson();
    value["at"] = at;
    value["note"] = platform::toStdString(note);
    return value;
}

QString AppVersions::keyOf(qint64 appId) {
    return QStringLiteral("app.") + QString::number(appId) + QStringLiteral(".versions");
}

Json AppVersions::stored(qint64 appId) {
    const QString key = keyOf(appId);
    const std::optional<QString> text = _db.getSetting(key);
    Json list = Json::array();
    if (!text)
        return list;
    const std::optional<Json> parsed = platform::parseJson(*text);
    if (!parsed) {
        setVersionsAside(_db, key, *text, "is not JSON");
        return list;
    }
    if (!parsed->is_array()) {
        setVersionsAside(_db, key, *text, "is not a list");
        return list;
    }
    for (const Json& entry : *parsed)
        if (AppVersion::fromJson(entry))
            list.push_back(entry);
    return list;
}

void AppVersions::write(qint64 appId, const Json& list) {
    _db.setSetting(keyOf(appId), platform::dumpJsonQ(list));
}

std::vector<AppVersion> AppVersions::versions(qint64 appId) {
    std::vector<AppVersion> versions;
    for (const Json& entry : stored(appId))
        versions.push_back(*AppVersion::fromJson(entry));
    return versions;
}

void AppVersions::saveVersion(qint64 appId, const AppVersion& version) {
    const Json before = stored(appId);
    Json list = Json::array();
    list.push_back(version.toJson());
    for (const Json& entry : before) {
        if (list.size() >= static_cast<std::size_t>(kept))
            break;
        list.push_back(entry);
    }
    write(appId, list);
}

std::optional<AppVersion> AppVersions::newest(qint64 appId) {
    const Json list = stored(appId);
    if (list.empty())
        return std::nullopt;
    return AppVersion::fromJson(list.front());
}

bool AppVersions::drop(qint64 appId, const AppVersion& version) {
    Json list = stored(appId);
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (AppVersion::fromJson(*entry) != version)
            continue;
        list.erase(entry);
        write(appId, list);
        return true;
    }
    return false;
}

void AppVersions::forget(qint64 appId) {
    _db.setSetting(keyOf(appId), std::nullopt);
}

} // namespace harlune
