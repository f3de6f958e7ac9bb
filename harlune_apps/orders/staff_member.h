#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// One staff account of a site, as kept in the site's staff setting.
struct StaffMember {
    qint64 id = 0;
    QString name{};
    // The sign-in name: an e-mail address or a username, trimmed and lower case.
    QString email{};
    // The main section (a StaffRole id); always the first of `sections`.
    QString role = QStringLiteral("kitchen");
    std::vector<QString> sections{};
    bool active = true;
    QString hash{};
    QString salt{};
    // Raised whenever the password or the rights change: tokens of older versions stop working.
    qint64 version = 1;
    qint64 created = 0;

    // An entry of the stored list; none when it is not an object, its id is no integer or its e-mail no
    // text. Missing parts take their defaults ("kitchen", the role as the one section, active, version 1,
    // created at `readAtMs`).
    static std::optional<StaffMember> fromJson(const Json& entry, qint64 readAtMs);
    // The stored form: {"id", "name", "email", "role", "sections", "active", "hash", "salt", "version",
    // "created"}.
    Json toJson() const;
    // What the manager's team list shows: never the hash, the salt or the version.
    Json publicJson() const;

    bool operator==(const StaffMember&) const = default;
};

} // namespace harlune
