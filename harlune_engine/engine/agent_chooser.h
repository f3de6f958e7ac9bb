#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/llm/model_target.h"
#include "harlune_engine/engine/caller_app_bindings.h"
#include "harlune_engine/engine/handover.h"
#include "harlune_model/apps/built_app.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace harlune {

class AgentPrompts;
class AiSources;
class Db;

// The agent that answers a room, the brief it was handed, the agents it may pass the call to and the
// text that lists them for its prompt (empty with no one to pass to).
struct RoomAgent {
    DbRow agent;
    QString brief;
    QList<DbRow> others;
    QString team;
};

// A business app as the apps manager lists it.
struct AppRef {
    qint64 id = 0;
    QString name;
};

// What the agent choice takes from the engine and from the apps manager and the scenario runner, which
// live elsewhere. An empty apps hook means there are no apps; an empty scenario hook means no run.
struct AgentChooserDeps {
    std::function<Db*()> db{};
    std::function<AiSources*()> ai{};
    // The business apps, newest first.
    std::function<QCoro::Task<QList<AppRef>>()> apps{};
    // Completes once the apps manager has restored its running apps.
    std::function<QCoro::Task<void>()> appsStarted{};
    // The app with an id; none when there is no such app.
    std::function<QCoro::Task<std::optional<BuiltApp>>(qint64 appId)> app{};
    // Whether scenario test calls are running.
    std::function<bool()> scenarioRunning{};
    // How long a room's agent choice waits for the apps manager to start.
    std::chrono::milliseconds appsWait{5000};
    // How long the model may go without a piece while writing an outbound call's opening.
    std::chrono::milliseconds openingIdle{8000};
};

// Which agent of the call flow answers each call room, with the per-call memory that choice leaves
// behind: hand-overs between agents, the agents named for test-line rooms, and each caller's app binding
// and app skills (read by the caller tool rules). Also the opening words of an outbound call and the
// model for callers in another language. Call end forgets a call's entries.
class AgentChooser {
public:
    AgentChooser(AgentPrompts& prompts, AgentChooserDeps deps);
    ~AgentChooser();
    AgentChooser(const AgentChooser&) = delete;
    AgentChooser& operator=(const AgentChooser&) = delete;

    // The agent for a room in a mode ("caller", "owner" or "outbound#" and a task id); none for the owner,
    // when no agent is enabled, and for an outbound call without a hand-over, tag or line agent.
    QCoro::Task<std::optional<RoomAgent>> agentForRoom(QString room, QString mode);
    // Enabled agents that answer, take passed calls or are people, by id.
    QCoro::Task<QList<DbRow>> enabledAgents();
    // Notes the agent a test-line room names ("_ag" and its id), once per room.
    QCoro::Task<void> tagTestAgent(QString room);
    // The agent's app skills by app id; none when its access sets no "appSkills" (then it is not limited).
    QCoro::Task<std::optional<AppKinds>> appSkillsOf(DbRow agent);

    // The first words of an outbound call: who is calling for whom, and a model-written sentence on why
    // when the model gives one in time.
    QCoro::Task<QString> outboundOpening(DbRow task, QString name);
    // The model for callers in another language than English; none when there is no such model.
    std::optional<ModelTarget> targetForLanguage(const QString& lang) const;

    // Written by the voice API when an AI agent passes the call to another.
    void setHandover(const QString& room, Handover handover) { _handovers.insert(room, std::move(handover)); }
    std::optional<Handover> handover(const QString& room) const;
    // Written by the scenario runner for each test call.
    void setRoomAgent(const QString& room, qint64 agentId) { _roomAgents.insert(room, agentId); }
    std::optional<qint64> roomAgent(const QString& room) const;
    CallerAppBindings& bindings() { return _bindings; }
    const CallerAppBindings& bindings() const { return _bindings; }

    // Call end: the room's hand-over and agent, the number's app skills and, unless scenario calls run,
    // its app binding. number may be empty.
    void forgetCall(const QString& room, const QString& number);

private:
    // The agent choices under way for a room, and whether its call ended meanwhile.
    struct Choosing {
        int running = 0;
        bool ended = false;
    };
    class ChoiceUnderWay;

    Db& db() const;
    bool scenarioRunning() const;
    std::optional<qint64> lineAgent(const QString& room);
    QCoro::Task<void> waitForApps();
    // The newest app with this name.
    QCoro::Task<std::optional<qint64>> appNamed(QString name);

    AgentPrompts& _prompts;
    AgentChooserDeps _deps;
    QHash<QString, Handover> _handovers;
    QHash<QString, qint64> _roomAgents;
    QHash<QString, Choosing> _choosing;
    CallerAppBindings _bindings;
};

} // namespace harlune
