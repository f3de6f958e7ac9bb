#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "platform/json/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class Db;
struct AppStaffUser;

// What one person may do with each table of an app: table id to "see" or "change".
using StaffLevels = QMap<QString, QString>;

// The entries of `raw` (an object) whose key is a table of the layout and whose value is "see" or "change".
StaffLevels cleanStaffAccess(const AppSpec& spec, const Json& raw);
// What a staff section may do when nobody chose for it: "accountant" sees every table; "manager", no
// section or an unknown one gets nothing; the other sections follow their rules over the layout.
StaffLevels defaultStaffAccess(const AppSpec& spec, const std::optional<QString>& section);

// Which tables each person may see or change through an app's staff tools, chosen by the owner and kept
// in "app.<id>.staffaccess" as a JSON object from person key to levels. Synchronous over the database, so
// one change never interleaves with another.
class AppStaffAccess {
public:
    AppStaffAccess(Db& db, std::function<std::optional<BuiltApp>(qint64 id)> app,
                   std::function<void()> changed);

    // "app.<id>.staffaccess"
    static QString settingOf(qint64 appId);

    // The stored entries, each cleaned against the live layout; empty for a gone app or an unreadable value.
    QMap<QString, StaffLevels> staffAccess(qint64 id);
    // Sets (or with none, removes) one person's entry, audited. AppStateError "No such app." for a gone app.
    void setStaffAccess(qint64 id, const QString& key, const std::optional<Json>& access);
    // {"tables": [{id, title, single}], "people": [{key, name, role, everything, custom, access}]} for the
    // given accounts in their order. AppStateError "No such app." for a gone app.
    Json staffAccessView(qint64 id, const QList<AppStaffUser>& people);

private:
    Db& _db;
    std::function<std::optional<BuiltApp>(qint64 id)> _app;
    std::function<void()> _changed;
};

} // namespace harlune
