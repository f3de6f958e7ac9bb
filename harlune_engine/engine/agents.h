#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_engine/engine/business_template.h"
#include "harlune_engine/engine/role_template.h"
#include "harlune_model/apps/agent_access.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace harlune {

class Db;
class Speech;
struct Catalog;

// What the agents use of the engine. The services are looked up on each call, since the engine makes
// them during start-up; `speech` may be null (no voice is then found downloaded).
struct AgentDeps {
    std::function<Db*()> db{};
    // An activity-log line.
    std::function<QCoro::Task<void>(QString what)> log{};
    // Tells the engine's listeners that the agents changed.
    std::function<void()> notify{};
    // A text asset of the application.
    std::function<QCoro::Task<QString>(QString path)> assetText{};
    std::function<const Catalog*()> catalog{};
    std::function<Speech*()> speech{};
};

// An agent that can answer a line or a voice test, as the pickers show it.
struct VoiceTestAgent {
    qint64 id = 0;
    QString label;

    bool operator==(const VoiceTestAgent&) const = default;
};

// The business's call flow as kept in the `agents` table: the main assistant that answers calls, AI
// teammates that take calls passed to them, and people. Reads what each agent may use, adds agents and
// whole teams, and lists the choices the pickers show. Agent rows are DbRow values of that table.
class Agents {
public:
    static inline const QString kIncoming = QStringLiteral("incoming");
    static inline const QString kHandoff = QStringLiteral("handoff");
    static inline const QString kHuman = QStringLiteral("human");
    // Between a role name and the name of the business app the agent is bound to.
    static inline const QString kAppSeparator = QStringLiteral(" · ");
    static inline const QString kPersonasAsset = QStringLiteral("assets/engine/voice_personas.json");
    static inline const QString kPronunciationsPrefix = QStringLiteral("speech.pronunciations.");

    explicit Agents(AgentDeps deps);

    // The app an agent's role binds it to: the text after the first separator (further separators
    // kept, possibly empty); nullopt when the role has no separator.
    static std::optional<QString> boundApp(const QString& role);

    // What the agent may use in a turn; nullopt means no limits. An agent bound to an app sees only its
    // skills' documents unless its access lists documents.
    std::optional<AgentAccess> accessFor(const DbRow& agent);
    // The built-in abilities ("message", "booking", "order") the agent may use.
    static QSet<QString> abilitiesOf(const std::optional<DbRow>& agent);
    // The same in the order a turn offers them: "message", "booking", "order".
    static QStringList abilityList(const std::optional<DbRow>& agent);
    // Enabled agents that answer calls or are bound to an app as a receptionist, by id.
    QList<VoiceTestAgent> voiceTestAgents();
    // Adds one agent (or person) to the call flow; the new agent id.
    QCoro::Task<qint64> addRole(RoleTemplate role);
    // Adds a business kind's team that is not there yet, gives the main assistant the team's brief and
    // abilities, and wires who may pass calls to whom. Database errors reach the caller; the steps done
    // before stay done.
    QCoro::Task<void> setUpTeam(BusinessTemplate team);
    // The caller personas for voice tests. Fails with AgentError when the asset is missing or damaged.
    QCoro::Task<QList<Json>> voicePersonas();
    // Team members a person agent may ring through their app: none in this system.
    QList<Json> teamPeople() const { return {}; }
    // Voice id to its label for the voice pickers, in catalogue order.
    QList<std::pair<QString, QString>> voiceChoices() const;
    // The settings key of the agent's pronunciations; agents bound to one app share one.
    static QString pronunciationsKey(const std::optional<DbRow>& agent);

private:
    Db& db() const;
    QList<DbRow> allAgents();
    std::optional<DbRow> agentById(qint64 id);
    void saveAccess(qint64 agentId, const Json& access);

    AgentDeps _deps;
};

} // namespace harlune
