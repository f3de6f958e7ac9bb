/*
 * Keeps, for each app, which tables a staff member may see or change, as one JSON setting that
 * maps a person's key to levels by table id. Reading and writing both pass through
 * cleanStaffAccess, so levels are checked against the app's current layout each time. A change
 * rewrites the whole setting, leaves an audit entry and then calls the change hook. A person with
 * an empty entry differs from one with no entry: the first was given nothing on purpose, the
 * second has no levels of their own.
 */
#include "harlune_apps/manager/app_staff_access.h"

#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/orders/staff_role.h"
#include "harlune_core/data/db.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

// These words are what the setting stores and what cleanStaffAccess compares with, so changing one
// would drop the levels already saved under it.
const QString kStaffSee = QStringLiteral("see");
const QString kStaffChange = QStringLiteral("change");

// Starts from an object so that no levels become {} rather than null; staffAccess keeps only
// entries that are objects.
Json staffLevelsJson(const StaffLevels& levels) {
    Json object = Json::object();
    for (auto level = levels.begin(); level != levels.end(); ++level)
        object[platform::toStdString(level.key())] = platform::toStdString(level.value());
    return object;
}

// An app whose stored layout cannot be read has no tables anyone may be given.
AppSpec staffSpecOf(const BuiltApp& app) {
    try {
        return app.spec();
    } catch (const std::exception&) {
        return AppSpec();
    }
}

bool roleManagesEverything(const QString& role) {
    return role == QLatin1String("owner") || role == QLatin1String("admin");
}

} // namespace

// Drops tables the layout doesn't have and levels other than the two known ones. With tables
// orders and menu, {"orders": "change", "menu": "edit", "old": "see"} leaves only orders. Anything
// but an object gives no levels.
StaffLevels cleanStaffAccess(const AppSpec& spec, const Json& raw) {
    StaffLevels clean;
    if (!raw.is_object())
        return clean;
    for (auto entry = raw.begin(); entry != raw.end(); ++entry) {
        if (!spec.table(entry.key()))
            continue;
        const QString level = platform::fields::textForm(entry.value());
        if (level == kStaffSee || level == kStaffChange)
            clean.insert(platform::toQString(entry.key()), level);
    }
    return clean;
}

StaffLevels defaultStaffAccess(const AppSpec& spec, const std::optional<QString>& section) {
    StaffLevels levels;
    if (!section)
        return levels;
    // Tested before the role lookup, so this section doesn't depend on StaffRole knowing it.
    if (*section == QLatin1String("accountant")) {
        for (const TableSpec& table : spec.tables)
            levels.insert(platform::toQString(table.id), kStaffSee);
        return levels;
    }
    const std::string name = platform::toStdString(*section);
    // Unknown sections and the manager get an empty map from here.
    if (!StaffRole::byId(name) || name == "manager")
        return levels;
    const StaffAccess rules(spec);
    for (const std::string& table : rules.tablesFor(name)) {
        const std::optional<std::vector<std::string>> statuses = rules.statusesFor(name, table);
        // No status list, or one with entries, gives "change"; a list that is present but empty
        // gives "see".
        levels.insert(platform::toQString(table), !statuses || !statuses->empty() ? kStaffChange : kStaffSee);
    }
    // The kitchen may also look at bookings, but a level the rules already gave for that table is
    // not lowered.
    if (name == "kitchen")
        if (const TableSpec* bookings = rules.bookingsTable();
            bookings && !levels.contains(platform::toQString(bookings->id)))
            levels.insert(platform::toQString(bookings->id), kStaffSee);
    return levels;
}

AppStaffAccess::AppStaffAccess(Db& db, std::function<std::optional<BuiltApp>(qint64 id)> app,
                               std::function<void()> changed)
    : _db(db)
    , _app(std::move(app))
    , _changed(std::move(changed)) {}

// App 7 is kept under "app.7.staffaccess". Changing the pattern would leave saved levels unread.
QString AppStaffAccess::settingOf(qint64 appId) {
    return QStringLiteral("app.") + QString::number(appId) + QStringLiteral(".staffaccess");
}

// A missing app, an absent setting or unreadable JSON all give an empty map, whereas the other two
// calls throw for a missing app.
QMap<QString, StaffLevels> AppStaffAccess::staffAccess(qint64 id) {
    QMap<QString, StaffLevels> entries;
    const std::optional<BuiltApp> app = _app ? _app(id) : std::nullopt;
    if (!app)
        return entries;
    const std::optional<QString> stored = _db.getSetting(settingOf(id));
    if (!stored)
        return entries;
    const std::optional<Json> parsed = platform::parseJson(*stored);
    if (!parsed || !parsed->is_object())
        return entries;
    const AppSpec spec = staffSpecOf(*app);
    for (auto entry = parsed->begin(); entry != parsed->end(); ++entry)
        if (entry.value().is_object())
            entries.insert(platform::toQString(entry.key()), cleanStaffAccess(spec, entry.value()));
    return entries;
}

// Passing no access removes the person's entry; passing an empty object keeps an entry that allows
// no table. Since the others' entries are read cleaned and written back, levels for tables no
// longer in the layout drop out on the next save.
void AppStaffAccess::setStaffAccess(qint64 id, const QString& key, const std::optional<Json>& access) {
    const std::optional<BuiltApp> app = _app ? _app(id) : std::nullopt;
    if (!app)
        throw AppStateError(QStringLiteral("No such app."));
    QMap<QString, StaffLevels> entries = staffAccess(id);
    if (access)
        entries.insert(key, cleanStaffAccess(staffSpecOf(*app), *access));
    else
        entries.remove(key);
    Json all = Json::object();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        all[platform::toStdString(entry.key())] = staffLevelsJson(entry.value());
    // Taken from the cleaned entry, so the audit tells what was kept rather than what was sent.
    const QString what = access ? platform::dumpJsonQ(staffLevelsJson(entries.value(key)))
                                : QStringLiteral("their section gives");
    // One transaction, so the new levels and their audit entry are stored together or not at all.
    _db.transaction([&] {
        _db.setSetting(settingOf(id), platform::dumpJsonQ(all));
        // All three values go into a single arg call, so a percent sign and digit inside one of
        // them isn't taken for a placeholder.
        _db.audit(
            QStringLiteral("The owner"),
            QStringLiteral("set what %1 for %2 in %3").arg(what, key, QString::fromStdString(app->name())));
    });
    // Called after the transaction, so whoever reads back sees the new levels. The test matters
    // because calling an empty std::function throws.
    if (_changed)
        _changed();
}

Json AppStaffAccess::staffAccessView(qint64 id, const QList<AppStaffUser>& people) {
    const std::optional<BuiltApp> app = _app ? _app(id) : std::nullopt;
    if (!app)
        throw AppStateError(QStringLiteral("No such app."));
    const AppSpec spec = staffSpecOf(*app);
    const QMap<QString, StaffLevels> stored = staffAccess(id);
    Json tables = Json::array();
    for (const TableSpec& table : spec.tables) {
        Json entry = Json::object();
        entry["id"] = table.id;
        entry["title"] = table.title;
        entry["single"] = table.single;
        tables.push_back(std::move(entry));
    }
    Json listed = Json::array();
    for (const AppStaffUser& person : people) {
        const bool everything = roleManagesEverything(person.role);
        // Tells only whether an entry is stored, so it can be true for an owner or admin too.
        const bool custom = stored.contains(person.key);
        StaffLevels access;
        // The levels stay empty here; the "everything" flag carries the meaning, so a reader has
        // to look at it first.
        if (everything)
            access = {};
        else if (custom)
            access = stored.value(person.key);
        else
            access = defaultStaffAccess(spec, std::nullopt);
        Json entry = Json::object();
        entry["key"] = platform::toStdString(person.key);
        entry["name"] = platform::toStdString(person.name);
        entry["role"] = platform::toStdString(person.role);
        entry["everything"] = everything;
        entry["custom"] = custom;
        entry["access"] = staffLevelsJson(access);
        listed.push_back(std::move(entry));
    }
    Json view = Json::object();
    view["tables"] = std::move(tables);
    view["people"] = std::move(listed);
    return view;
}

} // namespace harlune
