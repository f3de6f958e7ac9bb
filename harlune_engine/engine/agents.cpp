/*
 * Reads and edits rows of the agents table, where a role text, a call-handling kind and a JSON
 * access text describe each agent. Every use of that JSON goes through a few helpers that keep
 * damaged text from widening what an agent may do. Setting up a team builds on adding single
 * roles: it first writes the main assistant's brief and adds the missing members, then links them
 * by id through "passTo" lists. The remaining functions turn rows, the voice catalogue and a JSON
 * asset into choices and keys. No rows are cached, so each operation reads the database again
 * through a lookup that throws until it is open.
 */
#include "harlune_engine/engine/agents.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/agent_error.h"
#include "harlune_model/models/catalog.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <algorithm>

namespace harlune {

Q_LOGGING_CATEGORY(lcAgents, "harlune.engine.agents")

namespace {

const QString kDefaultName = QStringLiteral("Duz");
const QString kReceptionistPrefix = QStringLiteral("Receptionist") + Agents::kAppSeparator;

// Keeps a null column apart from an empty text. accessFor hands that difference on to
// AgentAccess::fromJson, while accessObject and abilitiesOf treat both as an empty object.
std::optional<QString> accessText(const DbRow& agent) {
    const QVariant value = agent.value(QStringLiteral("access"));
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QString nameOf(const DbRow& agent) {
    const QString name = agent.text(QStringLiteral("name"));
    // Trimming only decides whether the name is blank; a name with text in it is returned as
    // stored, outer spaces included.
    return platform::fields::trimmed(name).isEmpty() ? kDefaultName : name;
}

// The row's access as an object to change and store again. Absent or empty text is the empty object.
// Text that is not a JSON object allows the agent nothing; the object written back must keep it so,
// rather than turn into one without limits.
Json accessObject(const DbRow& agent) {
    const std::optional<QString> text = accessText(agent);
    // An empty object is right here because no limit was stored; only text that fails to parse as
    // an object gets the four empty lists below.
    if (!text || text->isEmpty())
        return Json::object();
    std::optional<Json> json = platform::parseJson(*text);
    if (json && json->is_object())
        return std::move(*json);
    qCWarning(lcAgents) << "Access of agent" << agent.integer(QStringLiteral("id"))
                        << "is not a JSON object; it is rewritten to allow nothing";
    return Json{{"tools", Json::array()},
                {"skills", Json::array()},
                {"docs", Json::array()},
                {"appSkills", Json::array()}};
}

Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(platform::toStdString(text));
    return list;
}

// The agents a row's access lists under "passTo", in order; nullopt when that is not a list.
std::optional<QList<qint64>> passList(const Json& access) {
    // A missing "passTo" and an empty one differ: the first gives nullopt, so setUpTeam works out
    // a list from the rows, while the second is a deliberate "nobody" and gives an empty list.
    // Entries that are not numbers are skipped, so [4, "x", 9] gives 4 and 9.
    const Json& list = platform::fields::member(access, "passTo");
    if (!list.is_array())
        return std::nullopt;
    QList<qint64> ids;
    for (const Json& entry : list)
        if (entry.is_number())
            ids.append(platform::fields::truncatedInteger(entry));
    return ids;
}

Json idList(const QList<qint64>& ids) {
    Json list = Json::array();
    for (const qint64 id : ids)
        list.push_back(id);
    return list;
}

} // namespace

Agents::Agents(AgentDeps deps)
    : _deps(std::move(deps)) {}

Db& Agents::db() const {
    Db* db = _deps.db ? _deps.db() : nullptr;
    // Covers both a lookup that was never set and one that still returns null, so the other
    // methods can use the reference without a check.
    if (!db)
        throw AgentError(QStringLiteral("The engine's database is not open yet."));
    return *db;
}

QList<DbRow> Agents::allAgents() {
    // The order by id matters to setUpTeam, which takes the first incoming row as the main
    // assistant: with several, the lowest id wins.
    return db().query(QStringLiteral("agents"), DbQuery{.orderBy = QStringLiteral("id")});
}

std::optional<DbRow> Agents::agentById(qint64 id) {
    const QList<DbRow> rows =
        db().query(QStringLiteral("agents"), DbQuery{.where = QStringLiteral("id = ?"), .args = {id}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void Agents::saveAccess(qint64 agentId, const Json& access) {
    db().update(QStringLiteral("agents"), agentId,
                DbRow{{QStringLiteral("access"), platform::dumpJsonQ(access)}});
}

std::optional<QString> Agents::boundApp(const QString& role) {
    const qsizetype at = role.indexOf(kAppSeparator);
    if (at < 0)
        return std::nullopt;
    // Cuts at the first separator only: "Receptionist · North · Bar" gives "North · Bar". A role
    // that ends in the separator gives an empty text rather than nullopt, so it still counts as
    // bound in accessFor but not in pronunciationsKey.
    return role.mid(at + kAppSeparator.size());
}

std::optional<AgentAccess> Agents::accessFor(const DbRow& agent) {
    // Maps each skill that has a source to that source's id, for AgentAccess::fromJson to use.
    // Skills without a source are left out by the query, so a missing key means there is none.
    QMap<std::int64_t, std::int64_t> skillSources;
    for (const DbRow& skill :
         db().select(QStringLiteral("SELECT id, source_id FROM skills WHERE source_id IS NOT NULL")))
        skillSources.insert(skill.integer(QStringLiteral("id")), skill.integer(QStringLiteral("source_id")));

    QString problem;
    std::optional<AgentAccess> access = AgentAccess::fromJson(accessText(agent), skillSources, &problem);
    if (!problem.isEmpty())
        qCWarning(lcAgents).noquote()
            << QStringLiteral("Access of agent %1 is damaged (%2); it allows nothing")
                   .arg(agent.integer(QStringLiteral("id")))
                   .arg(problem);

    // For an agent bound to an app, a missing document list must not mean every document, so it
    // becomes an empty set. What the access says about servers, skills and skill documents is
    // carried over. An access that does list documents, even an empty list, is returned unchanged.
    if (boundApp(agent.text(QStringLiteral("role"))) && (!access || !access->docs)) {
        AgentAccess bound;
        if (access) {
            bound.mcpServers = access->mcpServers;
            bound.skills = access->skills;
            bound.skillDocs = access->skillDocs;
        }
        bound.docs = AgentAccess::Ids{};
        return bound;
    }
    return access;
}

QStringList Agents::abilityList(const std::optional<DbRow>& agent) {
    // A QSet has no stable order, so the fixed list of kinds sets it: a set of "order" and
    // "message" comes out as "message", "order". Names outside the three kinds are dropped here,
    // though abilitiesOf still returns them.
    const QSet<QString> abilities = abilitiesOf(agent);
    QStringList ordered;
    for (const QString& kind :
         {QStringLiteral("message"), QStringLiteral("booking"), QStringLiteral("order")})
        if (abilities.contains(kind))
            ordered.append(kind);
    return ordered;
}

QSet<QString> Agents::abilitiesOf(const std::optional<DbRow>& agent) {
    if (!agent)
        return {};
    const std::optional<QString> text = accessText(*agent);
    const std::optional<Json> json =
        platform::parseJson(!text || text->isEmpty() ? QStringLiteral("{}") : *text);
    // Damaged access allows nothing, as it does for systems, skills and documents.
    if (!json || !json->is_object()) {
        qCWarning(lcAgents) << "Access of agent" << agent->integer(QStringLiteral("id"))
                            << "is not a JSON object; it allows no abilities";
        return {};
    }
    const Json& abilities = platform::fields::member(*json, "abilities");
    // A stored list is final, so an empty one means no abilities, even for the main assistant. Any
    // other value that is not null allows nothing. Only when "abilities" is absent or null does
    // the default apply: "message" for an agent that answers calls, nothing for the rest.
    if (abilities.is_array()) {
        QSet<QString> names;
        for (const Json& ability : abilities)
            names.insert(platform::fields::textForm(ability));
        return names;
    }
    if (!abilities.is_null())
        return {};
    if (agent->text(QStringLiteral("handles")) == kIncoming)
        return {QStringLiteral("message")};
    return {};
}

QList<VoiceTestAgent> Agents::voiceTestAgents() {
    QList<VoiceTestAgent> choices;
    for (const DbRow& agent : allAgents()) {
        if (agent.integer(QStringLiteral("enabled")) == 0)
            continue;
        const QString role = agent.text(QStringLiteral("role"));
        const qint64 id = agent.integer(QStringLiteral("id"));
        // The incoming check comes first, so an agent that answers calls is labelled as the main
        // assistant even if its role also starts with the receptionist prefix. Each agent is
        // therefore listed at most once.
        if (agent.text(QStringLiteral("handles")) == kIncoming)
            choices.append({id, nameOf(agent) + QStringLiteral(" (main assistant)")});
        else if (role.startsWith(kReceptionistPrefix))
            choices.append({id, nameOf(agent) + kAppSeparator + boundApp(role).value_or(QString())});
    }
    return choices;
}

QCoro::Task<qint64> Agents::addRole(RoleTemplate role) {
    // A person gets an empty object, while an AI agent starts with an explicit empty tool list and
    // just the abilities of its template. There is no "passTo" yet; setUpTeam adds it once the ids
    // of all members are known.
    const Json access = role.person ? Json::object()
                                    : Json{{"tools", Json::array()}, {"abilities", textList(role.abilities)}};
    // The row is stored before the log line is awaited, so a failing log call does not undo the
    // new agent.
    const qint64 id = db().insert(
        QStringLiteral("agents"),
        DbRow{{QStringLiteral("name"), role.name},
              {QStringLiteral("role"), role.role},
              {QStringLiteral("greeting"), QString()},
              {QStringLiteral("instructions"), role.person ? QString()
                                                           : QStringLiteral("You are ") + role.name +
                                                                 QStringLiteral(". ") + role.instructions},
              {QStringLiteral("language"), QStringLiteral("English")},
              {QStringLiteral("voice"), role.voice ? QVariant(*role.voice) : QVariant()},
              {QStringLiteral("handles"), role.person ? kHuman : kHandoff},
              {QStringLiteral("transfer_when"), role.when},
              {QStringLiteral("access"), platform::dumpJsonQ(access)},
              {QStringLiteral("enabled"), 1}});
    if (_deps.log) {
        const QString kind = role.person ? QStringLiteral("person") : QStringLiteral("agent");
        QString line = QStringLiteral("Added %1 %2 (%3) to the call flow").arg(kind, role.name, role.role);
        co_await _deps.log(std::move(line));
    }
    co_return id;
}

QCoro::Task<void> Agents::setUpTeam(BusinessTemplate team) {
    // A snapshot from before any change. It serves to find the main assistant, to tell which
    // members already exist, and later to work out the old pass list without the agents added
    // here.
    const QList<DbRow> before = allAgents();
    std::optional<qint64> mainId;
    for (const DbRow& agent : before)
        if (agent.text(QStringLiteral("handles")) == kIncoming) {
            mainId = agent.integer(QStringLiteral("id"));
            break;
        }

    QList<qint64> newAgents;
    QList<qint64> newPeople;
    for (const RoleTemplate& role : team.roles) {
        if (role.answers) {
            // Without an agent that answers calls, the answering role has nobody to go to and is
            // skipped; the other roles are still added.
            if (!mainId)
                continue;
            // Read afresh: an earlier entry of this team may have changed the row already.
            const std::optional<DbRow> main = agentById(*mainId);
            if (!main)
                continue;
            Json access = accessObject(*main);
            // Replaces the abilities but keeps the other access keys, whereas the instructions
            // below are appended to the old ones after a blank line.
            access["abilities"] = textList(role.abilities);
            db().update(QStringLiteral("agents"), *mainId,
                        DbRow{{QStringLiteral("role"), role.role},
                              {QStringLiteral("instructions"),
                               platform::fields::trimmed(main->text(QStringLiteral("instructions")) +
                                                         QStringLiteral("\n\n") + role.instructions)},
                              {QStringLiteral("access"), platform::dumpJsonQ(access)}});
            continue;
        }
        // Name and role must both match exactly. Members found this way are not added again, and
        // their own access stays as it is.
        const bool present = std::any_of(before.begin(), before.end(), [&role](const DbRow& agent) {
            return agent.text(QStringLiteral("name")) == role.name &&
                   agent.text(QStringLiteral("role")) == role.role;
        });
        if (present)
            continue;
        const qint64 id = co_await addRole(role);
        (role.person ? newPeople : newAgents).append(id);
    }

    if (mainId) {
        // The row is read again because the loop may have rewritten its access; saving an older
        // copy would lose the abilities set there.
        if (const std::optional<DbRow> main = agentById(*mainId)) {
            Json access = accessObject(*main);
            QList<qint64> passTo;
            if (std::optional<QList<qint64>> listed = passList(access)) {
                passTo = std::move(*listed);
            } else {
                // With no stored list, the agents that could already be passed calls are written
                // out first: those with a transfer condition and other incoming ones. Storing just
                // the new ids would cut the earlier agents off.
                for (const DbRow& agent : before) {
                    const qint64 id = agent.integer(QStringLiteral("id"));
                    if (id != *mainId &&
                        (!platform::fields::trimmed(agent.text(QStringLiteral("transfer_when"))).isEmpty() ||
                         agent.text(QStringLiteral("handles")) == kIncoming))
                        passTo.append(id);
                }
            }
            passTo += newAgents;
            passTo += newPeople;
            QList<qint64> unique;
            // Keeps the first occurrence of each id, so the existing order stays and new ids
            // follow at the end.
            for (const qint64 id : passTo)
                if (!unique.contains(id))
                    unique.append(id);
            access["passTo"] = idList(unique);
            saveAccess(*mainId, access);

            // New AI agents may pass calls back to the main assistant or on to the new people, but
            // not to each other. With main 1, new agents 7 and 8 and new person 9, the main list
            // gains 7, 8, 9, and agents 7 and 8 each get 1, 9.
            const QList<qint64> teammates = QList<qint64>{*mainId} + newPeople;
            for (const qint64 id : newAgents)
                if (const std::optional<DbRow> agent = agentById(id)) {
                    Json own = accessObject(*agent);
                    own["passTo"] = idList(teammates);
                    saveAccess(id, own);
                }
        }
    }

    if (_deps.log)
        co_await _deps.log(QStringLiteral("Set up a ") + team.label +
                           QStringLiteral(" team in the call flow"));
    // Comes after the last write, so a listener that reads the agents again finds the finished
    // links.
    if (_deps.notify)
        _deps.notify();
}

QCoro::Task<QList<Json>> Agents::voicePersonas() {
    if (!_deps.assetText)
        throw AgentError(QStringLiteral("The voice test personas are not available here."));
    const QString text = co_await _deps.assetText(kPersonasAsset);
    const std::optional<Json> json = platform::parseJson(text);
    // Text that cannot be parsed becomes a null value, so it fails the same list check as a
    // missing or wrong "personas" entry.
    const Json& list = json ? platform::fields::member(*json, "personas") : Json();
    if (!list.is_array())
        throw AgentError(QStringLiteral("The voice test personas could not be read."));
    QList<Json> personas;
    for (const Json& persona : list) {
        // One malformed entry fails the whole call, so callers never get a partial list.
        if (!persona.is_object())
            throw AgentError(QStringLiteral("The voice test personas could not be read."));
        personas.append(persona);
    }
    co_return personas;
}

QList<std::pair<QString, QString>> Agents::voiceChoices() const {
    QList<std::pair<QString, QString>> choices;
    const Catalog* catalog = _deps.catalog ? _deps.catalog() : nullptr;
    if (!catalog)
        return choices;
    const Speech* speech = _deps.speech ? _deps.speech() : nullptr;
    for (const SpeechEntry& voice : catalog->tts) {
        QString label = voice.name + kAppSeparator +
                        (voice.id.startsWith(QStringLiteral("kokoro:"))
                             ? QStringLiteral("Natural offline")
                             : QStringLiteral("Basic offline — better online"));
        // Without a speech service every voice is marked as not downloaded, since there is nothing
        // to look up its path.
        if (!speech || !speech->voicePath(voice.id))
            label += QStringLiteral(" — not downloaded");
        // A repeated voice id keeps the position of its first entry but takes the label of the
        // last one, so each id appears once in the picker.
        const auto same = std::find_if(choices.begin(), choices.end(),
                                       [&voice](const auto& choice) { return choice.first == voice.id; });
        if (same != choices.end())
            same->second = label;
        else
            choices.append({voice.id, label});
    }
    return choices;
}

QString Agents::pronunciationsKey(const std::optional<DbRow>& agent) {
    if (!agent)
        return kPronunciationsPrefix + QStringLiteral("agent-default");
    const std::optional<QString> app = boundApp(agent->text(QStringLiteral("role")));
    // For the role "Receptionist · Shop" the key ends in "Shop", whatever the agent's id. An
    // unbound agent, or one with an empty app name, gets a key of its own, such as "agent-7" for
    // id 7.
    if (app && !app->isEmpty())
        return kPronunciationsPrefix + *app;
    return kPronunciationsPrefix + QStringLiteral("agent-") +
           QString::number(agent->integer(QStringLiteral("id")));
}

} // namespace harlune
