/*
 * Fills the engine's database with the call flow a test case talks to: an app per template, a
 * receptionist with colleagues and skills for that app, and the extra agents and skills a case
 * lists. useApp is the path through it: prepareApps claims or creates the app, seedRole adds its
 * people, then the app is started and becomes the current one. seedRole finds the app through
 * appIds, so prepareApps has to come first, and it calls protect before adding rows so that agents
 * already there get lists naming the earlier rows. The runners of one run read each other's appIds
 * to keep off the same app. seedTeam notes what it adds and the access it widens in members, so
 * that a case's changes can be told apart from everything else.
 */
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/scenarios/test_businesses.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/role_template.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace harlune {

namespace {

// Holds "1" once protect() has gone through the agents. It is kept in the database, so a later run
// over the same data folder skips that step.
const QString kSeedingProtectedKey = QStringLiteral("test.protected");
// The apps the bench made itself: only these are ever reused, so an owner's own app is never upgraded,
// seeded, paused or has its records cancelled by a test run.
const QString kSeedingBenchAppsKey = QStringLiteral("test.apps");
const QString kSeedingAgentsTable = QStringLiteral("agents");
const QString kSeedingSkillsTable = QStringLiteral("skills");

// A case value written as text: strings as they are, a missing value as the fallback, anything else as JSON.
QString seedingText(const Json& value, const QString& fallback = QString()) {
    // Null is tested before the type, so the fallback stands in for a missing value only: an empty
    // string in the case comes back empty. A number such as 5 becomes the text "5".
    if (value.is_null())
        return fallback;
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    return platform::dumpJsonQ(value);
}

Json seedingIdList(const QList<qint64>& ids) {
    Json list = Json::array();
    for (const qint64 id : ids)
        list.push_back(id);
    return list;
}

Json seedingTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(platform::toStdString(text));
    return list;
}

// The case's list under key; none when absent or null. Anything else than a list of objects is refused, so a
// malformed case ends with a sentence instead of half a call flow.
Json seedingEntries(const Json& scenario, const char* key) {
    // A key set to null counts as absent, so a case can switch a list off without removing it.
    if (!scenario.is_object() || !scenario.contains(key) || scenario[key].is_null())
        return Json::array();
    const Json& list = scenario[key];
    if (!list.is_array())
        throw platform::UserError(
            QStringLiteral("The case's \"%1\" must be a list.").arg(QLatin1String(key)));
    // The whole list is checked before it is returned. Only the shape is checked here; a missing
    // name is found by seedingName when its entry is reached.
    for (const Json& entry : list)
        if (!entry.is_object())
            throw platform::UserError(
                QStringLiteral("Each of the case's \"%1\" must be an object.").arg(QLatin1String(key)));
    return list;
}

// The key serves the error message alone. A name of nothing but spaces is refused like a missing
// one, and a number is accepted as its text.
QString seedingName(const Json& entry, const char* key) {
    const QString name = seedingText(entry.contains("name") ? entry["name"] : Json()).trimmed();
    if (name.isEmpty())
        throw platform::UserError(
            QStringLiteral("Each of the case's \"%1\" needs a \"name\".").arg(QLatin1String(key)));
    return name;
}

// A stored value that is not a JSON list gives an empty set, and prepareApps then finds nothing to
// reuse and creates an app. Elements that are not integers are passed over.
QSet<qint64> seedingBenchApps(Db& db) {
    QSet<qint64> ids;
    const std::optional<Json> stored =
        platform::parseJson(db.getSetting(kSeedingBenchAppsKey).value_or(QString()));
    if (stored && stored->is_array())
        for (const Json& id : *stored)
            if (id.is_number_integer())
                ids.insert(id.get<qint64>());
    return ids;
}

// Read right before the write, with no await between, so lanes adding apps at once never lose one.
void seedingRememberBenchApp(Db& db, qint64 id) {
    // The list is rebuilt without the id and without non-integers, then the id goes on the end, so
    // it is held once: adding 4 to [4, 7] stores [7, 4].
    Json list = Json::array();
    const std::optional<Json> stored =
        platform::parseJson(db.getSetting(kSeedingBenchAppsKey).value_or(QString()));
    if (stored && stored->is_array())
        for (const Json& known : *stored)
            if (known.is_number_integer() && known.get<qint64>() != id)
                list.push_back(known);
    list.push_back(id);
    db.setSetting(kSeedingBenchAppsKey, platform::dumpJsonQ(list));
}

// Every id must be a table of the app; further tables do not matter. An empty list of ids matches
// any app whose layout can be read.
bool seedingHasTables(const BuiltApp& app, const QStringList& tableIds) {
    try {
        const AppSpec spec = app.spec();
        for (const QString& id : tableIds)
            if (!spec.table(platform::toStdString(id)))
                return false;
        return true;
    } catch (const platform::UserError&) {
        // An app whose layout does not read holds no tables to match.
        return false;
    }
}

// The LIKE pattern's own wildcards in a name, escaped with "\".
QString seedingLikeLiteral(const QString& text) {
    // The backslash is escaped too, because the query names it as its ESCAPE character: 50%_off
    // becomes 50\%\_off and matches just that text.
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// One agent of a test business: the newest row of that name and role is reused (its empty voice filled),
// else a row is added with the fields and the activity line written.
QCoro::Task<qint64> seedingAgent(AppEngine& engine, QString name, QString role, DbRow fields) {
    // Nothing suspends between this lookup and the insert below, so another lane on the same
    // thread cannot add the same agent in between.
    Db& db = engine.db();
    const QList<DbRow> found =
        db.query(kSeedingAgentsTable, DbQuery{QStringLiteral("name = ? AND role = ?"), {name, role}});
    if (!found.isEmpty()) {
        const DbRow& existing = found.first();
        const qint64 id = existing.integer(QStringLiteral("id"));
        const QString voice = fields.text(QStringLiteral("voice"));
        // A voice already chosen is kept, and no other column of a reused row is refreshed: a
        // changed greeting or instruction in the test business does not reach an agent that
        // already exists.
        if (existing.text(QStringLiteral("voice")).isEmpty() && !voice.isEmpty())
            db.update(kSeedingAgentsTable, id, DbRow{{QStringLiteral("voice"), voice}});
        co_return id;
    }
    DbRow row{{QStringLiteral("name"), name},
              {QStringLiteral("role"), role},
              {QStringLiteral("language"), QStringLiteral("English")},
              {QStringLiteral("enabled"), 1}};
    for (const auto& [column, value] : fields.columns())
        row.set(column, value);
    const qint64 id = db.insert(kSeedingAgentsTable, row);
    const QString line =
        QStringLiteral("Added ") + name + QStringLiteral(" (") + role + QStringLiteral(") to the call flow");
    auto logged = engine.log(line);
    co_await std::move(logged);
    co_return id;
}

// Replaces the whole column. A caller that wants to keep the other keys has to start from
// accessOf(), as protect() and seedTeam() do.
void seedingSetAccess(Db& db, qint64 agentId, const Json& access) {
    db.update(kSeedingAgentsTable, agentId, DbRow{{QStringLiteral("access"), platform::dumpJsonQ(access)}});
}

} // namespace

// Empty, unreadable or non-object access all come back as an empty object, so callers can test and
// set keys without checking the type first.
Json ScenarioRunner::accessOf(const DbRow& agent) {
    QString text = agent.text(QStringLiteral("access"));
    if (text.isEmpty())
        text = QStringLiteral("{}");
    const std::optional<Json> access = platform::parseJson(text);
    return access && access->is_object() ? *access : Json::object();
}

// The list is taken by value because the coroutine's frame must own it across the awaits. For each
// template not held yet, a free bench app is reused and upgraded, or a new one created; then its
// layout is read, and it is started and linked.
QCoro::Task<void> ScenarioRunner::prepareApps(QStringList templateIds) {
    QStringList wanted;
    for (const QString& id : templateIds)
        if (!wanted.contains(id))
            wanted.append(id);

    for (const QString& templateId : wanted) {
        if (appIds.contains(templateId))
            continue;
        const AppTemplate* found = templateById(platform::toStdString(templateId));
        if (!found)
            throw platform::UserError(QStringLiteral("There is no app template \"%1\".").arg(templateId));
        // A copy, so the template used after the awaits does not depend on what the pointer refers
        // to by then.
        const AppTemplate from = *found;

        QStringList tableIds;
        if (from.plan.contains("tables") && from.plan["tables"].is_array())
            for (const Json& table : from.plan["tables"])
                if (table.is_object() && table.contains("id"))
                    tableIds.append(seedingText(table["id"]));
        const QString appName = seedingText(from.plan.value("name", Json()));

        // Never an app this runner or another lane of the run already holds: two templates never share one.
        QSet<qint64> taken;
        for (const qint64 id : std::as_const(appIds))
            taken.insert(id);
        for (const ScenarioRunner* other : engine.scenarioRunners())
            if (other && other != this)
                for (const qint64 id : std::as_const(other->appIds))
                    taken.insert(id);
        // An app has to pass both tests to be a candidate: made by the bench, and held by no
        // runner.
        const QSet<qint64> benchApps = seedingBenchApps(engine.db());
        std::vector<BuiltApp> candidates;
        for (BuiltApp& app : apps.apps())
            if (benchApps.contains(app.id()) && !taken.contains(app.id()))
                candidates.push_back(std::move(app));

        // A name match wins over a table match wherever it stands in the list: with a renamed app
        // holding the right tables first and an app of the right name second, the second is
        // chosen. Tables are compared only when no name fits.
        std::optional<qint64> chosen;
        for (const BuiltApp& app : candidates)
            if (platform::toQString(app.name()) == appName) {
                chosen = app.id();
                break;
            }
        if (!chosen)
            for (const BuiltApp& app : candidates)
                if (seedingHasTables(app, tableIds)) {
                    chosen = app.id();
                    break;
                }

        qint64 appId = 0;
        if (chosen) {
            appId = *chosen;
            // Held from here on, so a lane preparing at the same time passes it by.
            appIds.insert(templateId, appId);
            try {
                auto upgrade = apps.upgradeToTemplate(appId, from, true);
                co_await std::move(upgrade);
            } catch (...) {
                // The claim is given up on failure. Left in place, it would make the next call
                // skip this template as already prepared and keep other lanes off the app.
                appIds.remove(templateId);
                throw;
            }
        } else {
            auto create =
                apps.createFromTemplate(from, SetupAnswers{.examples = true, .features = {{"duz", false}}});
            appId = co_await std::move(create);
            // Remembered before the checks below can throw, so a later run can still reuse the
            // app. Nothing suspends from here until the id enters appIds, so no other lane sees it
            // in the bench list while it is unclaimed.
            seedingRememberBenchApp(engine.db(), appId);
        }

        // Read afresh by id, since the candidate's copy dates from before the upgrade and its
        // layout may have changed.
        const std::optional<BuiltApp> row = apps.app(appId);
        if (!row) {
            appIds.remove(templateId);
            throw platform::UserError(QStringLiteral("The app for \"%1\" is gone.").arg(templateId));
        }
        AppSpec spec;
        try {
            spec = row->spec();
        } catch (...) {
            appIds.remove(templateId);
            throw;
        }
        // For a reused app this repeats the claim made above; for a new one it is the first. The
        // layout was read beforehand, so appIds and appSpecs gain their entries together.
        appIds.insert(templateId, appId);
        appSpecs.insert(templateId, std::move(spec));

        auto start = apps.start(appId, true);
        co_await std::move(start);
        // Test calls reach the app's tools only through the assistant's link to it; an app made without the
        // business's details is not linked yet. A linked app gets nothing new.
        auto link = apps.link().connectDuz(appId);
        co_await std::move(link);
    }
}

QCoro::Task<void> ScenarioRunner::useApp(QString templateId) {
    const QStringList one{templateId};
    auto prepare = prepareApps(one);
    co_await std::move(prepare);
    // Checked again because preparing suspends, and value() on a missing key would quietly give
    // app id 0.
    if (!appIds.contains(templateId))
        throw platform::UserError(QStringLiteral("The app for \"%1\" is gone.").arg(templateId));
    const qint64 appId = appIds.value(templateId);
    engine.setTestAppId(appId);
    auto seed = seedRole(templateId);
    co_await std::move(seed);
    // prepareApps passes over a template it already holds without starting it, so on a repeated
    // use this is the call that asks for the app to run.
    auto start = apps.start(appId, true);
    co_await std::move(start);
    // Set last: when a step above throws, current still names the template used before.
    current = templateId;
}

// Gives the receptionist's id, or none when the template has no test business. Once seeded, the
// answer comes from appAgents and the database is left alone.
QCoro::Task<std::optional<qint64>> ScenarioRunner::seedRole(QString templateId) {
    if (appAgents.contains(templateId))
        co_return appAgents.value(templateId);
    const TestBusiness* business = testBusinessFor(templateId);
    if (!business)
        co_return std::nullopt;

    // Must come before the first insert below: protect() lists the skills and agents it finds, and
    // rows added earlier would end up in the lists of the agents already there.
    auto freeze = protect();
    co_await std::move(freeze);

    const std::optional<qint64> appId =
        appIds.contains(templateId) ? std::optional<qint64>(appIds.value(templateId)) : std::nullopt;
    const std::optional<BuiltApp> app = appId ? apps.app(*appId) : std::nullopt;
    if (!app)
        throw platform::UserError(QStringLiteral("The app for \"%1\" is gone.").arg(templateId));
    const QString appName = platform::toQString(app->name());
    Db& db = engine.db();

    QList<qint64> skillIds;
    for (const auto& [key, text] : business->skills) {
        // The app's name in front keeps the same skill of two apps apart, and it is the "app:
        // skill" form that seedTeam searches for. A skill found under that name is reused with its
        // text unchanged.
        const QString name = appName + QStringLiteral(": ") + key;
        const QList<DbRow> found = db.query(kSeedingSkillsTable, DbQuery{QStringLiteral("name = ?"), {name}});
        if (!found.isEmpty()) {
            skillIds.append(found.first().integer(QStringLiteral("id")));
            continue;
        }
        skillIds.append(db.insert(kSeedingSkillsTable, DbRow{{QStringLiteral("name"), name},
                                                             {QStringLiteral("description"), text},
                                                             {QStringLiteral("instructions"), text},
                                                             {QStringLiteral("enabled"), 1}}));
    }

    QString greeting = business->greeting;
    greeting.replace(QStringLiteral("{app}"), appName);
    QString description = business->description;
    description.replace(QStringLiteral("{app}"), appName);
    const DbRow receptionistFields{
        {QStringLiteral("greeting"), greeting},
        {QStringLiteral("instructions"),
         QStringLiteral("You are ") + business->name + QStringLiteral(". ") + description},
        {QStringLiteral("handles"), Agents::kHandoff},
        {QStringLiteral("transfer_when"), QString()},
        {QStringLiteral("voice"), business->voice}};
    // seedingAgent matches on name and role, so the app's name in the role stops one app's
    // receptionist from being reused for another.
    const QString receptionistRole = QStringLiteral("Receptionist") + Agents::kAppSeparator + appName;
    auto addReceptionist = seedingAgent(engine, business->name, receptionistRole, receptionistFields);
    const qint64 receptionist = co_await std::move(addReceptionist);

    // aiIds and aiRoles run in step: entry i of both is the same colleague. People are kept apart
    // because they get no access of their own, yet calls can be passed to them.
    QList<qint64> aiIds;
    QList<const TestRole*> aiRoles;
    QList<qint64> personIds;
    for (const TestRole& role : business->roles) {
        const DbRow fields{{QStringLiteral("greeting"), QString()},
                           {QStringLiteral("instructions"),
                            role.person ? QString()
                                        : QStringLiteral("You are ") + role.name + QStringLiteral(" at ") +
                                              appName + QStringLiteral(". ") + role.instructions},
                           {QStringLiteral("handles"), role.person ? Agents::kHuman : Agents::kHandoff},
                           {QStringLiteral("transfer_when"), role.when},
                           {QStringLiteral("voice"), role.voice ? QVariant(*role.voice) : QVariant()}};
        const QString label = role.role + Agents::kAppSeparator + appName;
        auto add = seedingAgent(engine, role.name, label, fields);
        const qint64 id = co_await std::move(add);
        if (role.person) {
            personIds.append(id);
        } else {
            aiIds.append(id);
            aiRoles.append(&role);
        }
    }

    // Access is written in a second pass because the lists need every id first. With receptionist
    // 10, AI colleagues 11 and 12 and person 13, the receptionist may pass to 11, 12 and 13, while
    // 11 and 12 may each pass to 10 and 13 but not to each other.
    Json receptionistAccess = Json::object();
    receptionistAccess["abilities"] = seedingTextList(business->abilities);
    receptionistAccess["skills"] = seedingIdList(skillIds);
    receptionistAccess["passTo"] = seedingIdList(aiIds + personIds);
    seedingSetAccess(db, receptionist, receptionistAccess);
    const QList<qint64> colleaguesPassTo = QList<qint64>{receptionist} + personIds;
    for (qsizetype i = 0; i < aiIds.size(); ++i) {
        Json access = Json::object();
        access["tools"] = Json::array();
        access["abilities"] = seedingTextList(aiRoles[i]->abilities);
        access["skills"] = seedingIdList(skillIds);
        access["passTo"] = seedingIdList(colleaguesPassTo);
        seedingSetAccess(db, aiIds[i], access);
    }
    // Called after the access is written, so listeners that read the agents now find the finished
    // lists.
    engine.notifyListeners();
    // Recorded at the very end, so a seeding that failed halfway runs again on the next call and
    // picks up the rows it had already made by their names.
    appAgents.insert(templateId, receptionist);
    co_return receptionist;
}

// Writes out the passTo and skills lists of agents that lack them, once per database. It never
// suspends, so no other lane's rows can slip in between reading the agents and storing their
// lists.
QCoro::Task<void> ScenarioRunner::protect() {
    Db& db = engine.db();
    if (db.getSetting(kSeedingProtectedKey) == QStringLiteral("1"))
        co_return;
    const QList<DbRow> agents =
        db.query(kSeedingAgentsTable, DbQuery{QString(), {}, QStringLiteral("id ASC")});
    Json skillIds = Json::array();
    for (const DbRow& skill : db.query(kSeedingSkillsTable))
        skillIds.push_back(skill.integer(QStringLiteral("id")));

    for (const DbRow& agent : agents) {
        if (agent.text(QStringLiteral("handles")) == Agents::kHuman)
            continue;
        const qint64 id = agent.integer(QStringLiteral("id"));
        // Lists every other agent that has a transfer condition or takes incoming calls. With 1
        // incoming, 2 having a condition and 3 having neither, 1 gets [2], 2 gets [1] and 3 gets
        // [1, 2].
        Json passTo = Json::array();
        for (const DbRow& other : agents) {
            const qint64 otherId = other.integer(QStringLiteral("id"));
            if (otherId == id)
                continue;
            if (!other.text(QStringLiteral("transfer_when")).trimmed().isEmpty() ||
                other.text(QStringLiteral("handles")) == Agents::kIncoming)
                passTo.push_back(otherId);
        }
        Json access = accessOf(agent);
        // A key that is present is kept as it is, even when its list is empty; only an absent one
        // is filled in.
        if (!access.contains("passTo"))
            access["passTo"] = passTo;
        if (!access.contains("skills"))
            access["skills"] = skillIds;
        seedingSetAccess(db, id, access);
    }
    // Set after the loop, so a run that throws midway is repeated; agents already done have both
    // keys by then and keep them.
    db.setSetting(kSeedingProtectedKey, QStringLiteral("1"));
}

QCoro::Task<void> ScenarioRunner::seedTeam(Json scenario) {
    Db& db = engine.db();
    // Both lists are checked before the first row is added, so a misshapen "skills" is refused
    // while the database is still unchanged.
    const Json agents = seedingEntries(scenario, "agents");
    const Json skills = seedingEntries(scenario, "skills");

    for (const Json& entry : agents) {
        const QString name = seedingName(entry, "agents");
        // The name alone decides here, whatever the role. An agent found this way is used as it
        // stands and is not noted in teamAgentIds, so it does not count as the case's own.
        if (!db.query(kSeedingAgentsTable, DbQuery{QStringLiteral("name = ?"), {name}}).isEmpty())
            continue;
        RoleTemplate role;
        role.name = name;
        role.role = seedingText(entry.value("role", Json()), name);
        role.when = seedingText(entry.value("when", Json()));
        role.instructions = seedingText(entry.value("instructions", Json()));
        const Json abilities = entry.value("abilities", Json());
        if (!abilities.is_null() && !abilities.is_array())
            throw platform::UserError(QStringLiteral("The \"abilities\" of %1 must be a list.").arg(name));
        if (abilities.is_array())
            for (const Json& ability : abilities)
                role.abilities.append(seedingText(ability));
        role.voice = std::nullopt;
        // Only the JSON value true makes a person; the text "true" or the number 1 does not.
        role.person = entry.value("person", Json()) == Json(true);
        role.answers = false;
        auto add = engine.agents().addRole(role);
        const qint64 id = co_await std::move(add);
        // Noted one by one, so a failure at a later entry still leaves the ids of the agents
        // already added.
        teamAgentIds.append(id);
    }

    // The list also holds agents from earlier calls in the same case, so this step can run again
    // for them. The enabled incoming agent with the lowest id is the one widened.
    if (!teamAgentIds.isEmpty()) {
        const QList<DbRow> incoming = db.query(
            kSeedingAgentsTable,
            DbQuery{QStringLiteral("handles = 'incoming' AND enabled = 1"), {}, QStringLiteral("id ASC")});
        if (!incoming.isEmpty()) {
            const DbRow& agent = incoming.first();
            const qint64 id = agent.integer(QStringLiteral("id"));
            // The access as it was before this case changed it: a later call in the same case must not
            // replace it with the already-widened one, or the clean-up would keep the case's agents.
            if (!savedAccess) {
                incomingAgentId = id;
                const QVariant stored = agent.value(QStringLiteral("access"));
                // Wrapped in an object so that a saved null column differs from nothing saved yet,
                // and null is kept apart from an empty text.
                savedAccess = Json{
                    {"access", stored.isNull() ? Json() : Json(platform::toStdString(stored.toString()))}};
            }
            Json access = accessOf(agent);
            // An agent without a passTo list is left alone. Otherwise the missing ids go on the
            // end: [3, 4] with case agent 9 becomes [3, 4, 9], and a second pass adds nothing.
            if (access.contains("passTo") && access["passTo"].is_array()) {
                Json passTo = access["passTo"];
                for (const qint64 added : std::as_const(teamAgentIds))
                    if (std::find(passTo.begin(), passTo.end(), Json(added)) == passTo.end())
                        passTo.push_back(added);
                access["passTo"] = passTo;
                seedingSetAccess(db, id, access);
            }
        }
    }

    for (const Json& entry : skills) {
        const QString name = seedingName(entry, "skills");
        // Matches the skill under any app's name: "Refunds" finds "Corner Cafe: Refunds", and the
        // case then adds no skill of its own.
        const QString pattern = QStringLiteral("%: ") + seedingLikeLiteral(name);
        if (!db.query(kSeedingSkillsTable, DbQuery{QStringLiteral("name LIKE ? ESCAPE '\\'"), {pattern}})
                 .isEmpty())
            continue;
        const QString stored = name + QStringLiteral(" (test)");
        // The same case seeding its team again (a later business of the case) adds its skills once.
        bool already = false;
        // Only a row this case made counts as present. One of the same name that is not in
        // teamSkillIds belongs to something else, so the case adds its own beside it.
        for (const DbRow& skill :
             db.query(kSeedingSkillsTable, DbQuery{QStringLiteral("name = ?"), {stored}}))
            already = already || teamSkillIds.contains(skill.integer(QStringLiteral("id")));
        if (already)
            continue;
        const qint64 id = db.insert(
            kSeedingSkillsTable,
            DbRow{{QStringLiteral("name"), stored},
                  {QStringLiteral("description"), seedingText(entry.value("description", Json()), name)},
                  {QStringLiteral("instructions"), seedingText(entry.value("instructions", Json()))},
                  {QStringLiteral("enabled"), 1}});
        teamSkillIds.append(id);
    }
}

} // namespace harlune
