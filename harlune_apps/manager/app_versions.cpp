/*
 * Keeps each app's earlier layouts as one JSON list in the settings, newest first. Every operation
 * goes through stored(), which filters out entries that do not read as versions and sets an
 * unusable value aside; saveVersion and drop then write the changed list back whole through
 * write().
 */
#include "harlune_apps/manager/app_versions.h"

#include "harlune_apps/manager/set_aside.h"
#include "harlune_core/data/db.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

const QString kVersionsStartAgain = QStringLiteral("the app's versions start again empty");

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
    // A fraction is cut off, so 12.9 becomes 12; text or a missing value gives 0.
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

// Returns the entries as raw JSON, so writing the list back does not reshape older ones.
// Unreadable entries are left out, and the next write therefore removes them for good.
Json AppVersions::stored(qint64 appId) {
    const QString key = keyOf(appId);
    const std::optional<QString> text = _db.getSetting(key);
    Json list = Json::array();
    if (!text)
        return list;
    const std::optional<Json> parsed = platform::parseJson(*text);
    if (!parsed) {
        setSettingAside(_db, key, *text, QStringLiteral("is not JSON"), kVersionsStartAgain);
        return list;
    }
    if (!parsed->is_array()) {
        setSettingAside(_db, key, *text, QStringLiteral("is not a list"), kVersionsStartAgain);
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
        // Checked before each push, so the new version counts towards the limit: with 15 stored,
        // the new one and the 14 newest stay and the oldest goes.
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
        // Layout, time and note must all match; an entry with the same layout but another time is
        // a different version.
        if (AppVersion::fromJson(*entry) != version)
            continue;
        list.erase(entry);
        // Returns straight after the erase, because `entry` is no longer valid for the loop.
        write(appId, list);
        return true;
    }
    return false;
}

void AppVersions::forget(qint64 appId) {
    _db.setSetting(keyOf(appId), std::nullopt);
}

} // namespace harlune
