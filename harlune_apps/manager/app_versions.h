#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class Db;

// One earlier version of an app, kept so the owner can take a change back.
struct AppVersion {
    AppSpec spec{};
    qint64 at = 0;  // when it was saved, milliseconds since 1970
    QString note{}; // what it was saved before, for the owner

    // None when the value is not an object or its "spec" is not one. "at" is cut to a whole number (0 when
    // missing), "note" is its text (empty when missing).
    static std::optional<AppVersion> fromJson(const Json& value);
    // {"spec", "at", "note"}
    Json toJson() const;

    bool operator==(const AppVersion&) const = default;
};

// The earlier versions of each app: one setting per app holding a JSON list, newest first, of at most
// `kept` entries. Every operation reads, changes and writes the list without waiting in between, so two
// saves made at the same time both stay. A stored value that is not a JSON list is set aside (kept
// under "<key>.bad.<ms>", with one log line) and read as an empty list, so the app's undo and updates
// go on working.
class AppVersions {
public:
    static constexpr int kept = 15;

    explicit AppVersions(Db& db)
        : _db(db) {}

    // "app.<id>.versions"
    static QString keyOf(qint64 appId);

    // Newest first; entries that do not read as a version are skipped.
    std::vector<AppVersion> versions(qint64 appId);
    // Puts the version first and keeps the newest `kept`.
    void saveVersion(qint64 appId, const AppVersion& version);
    // The version an undo puts back: the newest, none when there is none.
    std::optional<AppVersion> newest(qint64 appId);
    // Removes the first stored entry equal to `version` (the one an undo put back) wherever it stands now,
    // so a version saved while the undo ran stays. False when no entry matches.
    bool drop(qint64 appId, const AppVersion& version);
    // The app's list goes (deleting the app); a set-aside value stays.
    void forget(qint64 appId);

private:
    // The stored entries that read as versions, as stored; empty (after setting aside) for a bad value.
    Json stored(qint64 appId);
    void write(qint64 appId, const Json& list);

    Db& _db;
};

} // namespace harlune
