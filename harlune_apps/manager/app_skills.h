#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

class Db;

// One named bundle of instructions the phone assistant may be given for a business app.
struct AppSkill {
    QString kind{}; // "reception", "book:" + table id, "order:" + table id, or "all"
    QString name{};
    QString description{};
    QString instructions{};

    bool operator==(const AppSkill&) const = default;
};

// What the skills read of the apps manager: one app by id, every app (newest first), and whether an app
// is linked to the assistant (has rows in mcp_servers).
struct AppSkillsApps {
    std::function<std::optional<BuiltApp>(qint64 id)> app{};
    std::function<std::vector<BuiltApp>()> apps{};
    std::function<bool(qint64 id)> hasMcpServers{};
};

// The assistant's skills for the business apps: derived from each app's layout, kept as app rows of the
// skills table, and granted to the incoming-call agents through "appSkills" in their access. Database
// failures go to the caller; everything runs synchronously, so one operation's writes never interleave
// with another's.
class AppSkills {
public:
    AppSkills(Db& db, AppSkillsApps apps);

    // Reception, the booking skills, the order skills, then everything (only with a booking or order table).
    std::vector<AppSkill> skillsFor(const AppSpec& spec) const;
    // The list tables customers may add to that take bookings, in spec order.
    std::vector<TableSpec> bookingTables(const AppSpec& spec) const;
    // The list tables customers may add to that take orders (never a booking table), in spec order.
    std::vector<TableSpec> orderTables(const AppSpec& spec) const;
    // " Ask for a, b." naming the fields a caller must give; empty when there are none.
    static QString asks(const TableSpec& table);

    // Makes the app's skills rows match its layout; a missing app is left alone. An owner's `enabled`
    // switch survives.
    void syncSkills(qint64 appId);
    // Syncs the app's skills, then adds its skill for everything to every incoming-call agent that has an
    // app-skills list holding none of the app's skills yet.
    void grantSkills(qint64 appId);
    // Brings an older database to the current layout of app skills; does nothing once it is current.
    void migrateSkills();

private:
    struct SkillRow {
        qint64 id = 0;
        QString kind{};
    };
    // The app's skills rows, oldest first.
    std::vector<SkillRow> skillRows(qint64 appId);

    Db& _db;
    AppSkillsApps _apps;
};

} // namespace harlune
