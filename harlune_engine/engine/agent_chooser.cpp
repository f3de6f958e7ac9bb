/*
 * Chooses which agent answers a room and prepares what that agent needs: the team it may pass
 * calls to, the brief of a handover and the apps open to the caller. agentForRoom does the main
 * work and waits on several coroutines, during which the call may end. forgetCall clears the
 * call's state and marks a choice still under way, and that choice then binds nothing more to the
 * number. The file also writes the opening of an outbound call and picks a model target for other
 * languages.
 */
#include "harlune_engine/engine/agent_chooser.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/engine/agent_error.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/ai_sources.h"
#include "platform/async/with_timeout.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

#include <exception>
#include <utility>

namespace harlune {

Q_LOGGING_CATEGORY(lcAgentChooser, "harlune.engine.agent_chooser")

namespace {

// Compared with QString::size, which counts UTF-16 units: 200 is still accepted, 201 is not.
constexpr qsizetype kMaxOpeningSentence = 200;

const QString kTestLinePrefix = QStringLiteral("pstn-in-0-");
const QString kMainAssistant = QStringLiteral("the main assistant (anything else)");
const QString kTeamHead = QStringLiteral(" Your team on this call:\n");
const QString kTeamTail = QStringLiteral(
    "\nWhen what the caller wants is a teammate’s job, do not handle it yourself and do not ask them "
    "questions: reply with ONLY one short sentence saying you are passing them to that teammate, followed by "
    "[transfer:Name|one-line brief: who the caller is, what they want, details so far]. People marked (a "
    "person) are real people: pass to them only when the caller asks for a person or it’s beyond you.");
// Rules out a greeting and a name because outboundOpening puts its own introduction in front of
// the sentence.
const QString kOpeningAsk = QStringLiteral(
    "Write ONE short, natural sentence a polite caller says right after introducing themselves, to explain "
    "why they are calling. Use the goal below, speak to the person directly, no greeting, no name. Output "
    "only the sentence.");

// Takes the number between the underscores: "pstn-in-3-_+123456_x" gives "+123456". Fewer than six
// digits do not match.
const QRegularExpression& lineCallNumber() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("^pstn-in-\\d+-_(\\+?\\d{6,})_"), {});
    return pattern;
}

// Anchored at both ends, so nothing may follow the last underscore: "talk-caller-ab-c1_123456_"
// gives "123456".
const QRegularExpression& talkCallerNumber() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("^talk-caller-[a-z]+-[a-z0-9]+_(\\+?\\d{6,})_$"), {});
    return pattern;
}

const QRegularExpression& lineOfRoom() {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("^pstn-in-(\\d+)-"), {});
    return pattern;
}

// The digits must be followed by a hyphen or the end of the name: "_ag12" and "_ag12-x" give "12",
// "_ag12b" gives nothing.
const QRegularExpression& testAgentTag() {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("_ag(\\d+)(?:-|$)"), {});
    return pattern;
}

std::optional<QString> firstGroup(const QRegularExpression& pattern, const QString& text) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// The caller's number in a phone-line room, else in a talk room in the caller role.
std::optional<QString> roomCallerNumber(const QString& room) {
    if (std::optional<QString> number = firstGroup(lineCallNumber(), room))
        return number;
    return firstGroup(talkCallerNumber(), room);
}

// A column holding JSON, read as an object; none when it is not one. NULL reads as the empty object.
std::optional<Json> objectColumn(const DbRow& row, const QString& column) {
    const QVariant value = row.value(column);
    // Only NULL is replaced by "{}"; an empty string goes to the parser as it stands.
    std::optional<Json> json = platform::parseJson(value.isNull() ? QStringLiteral("{}") : value.toString());
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

// The agents an agent's access lets it pass calls to; none unless "passTo" is a list of numbers only.
std::optional<QSet<qint64>> passToList(const DbRow& agent) {
    const std::optional<Json> access = objectColumn(agent, QStringLiteral("access"));
    if (!access)
        return std::nullopt;
    const Json& list = platform::fields::member(*access, "passTo");
    if (!list.is_array())
        return std::nullopt;
    QSet<qint64> ids;
    for (const Json& entry : list) {
        // One entry that is not a number voids the whole list, and agentForRoom then uses its
        // general rule. An empty list is different: it is a valid answer that allows no one.
        if (!entry.is_number())
            return std::nullopt;
        ids.insert(platform::fields::truncatedInteger(entry));
    }
    return ids;
}

qint64 idOf(const DbRow& agent) {
    return agent.integer(QStringLiteral("id"));
}

bool handlesKind(const DbRow& agent, const QString& what) {
    return agent.text(QStringLiteral("handles")) == what;
}

QString teamLine(const DbRow& other) {
    const QString when = other.text(QStringLiteral("transfer_when"));
    QString line = QStringLiteral("- ") + other.text(QStringLiteral("name"));
    if (handlesKind(other, Agents::kHuman))
        line += QStringLiteral(" (a person)");
    line += QStringLiteral(": ");
    // An incoming agent without a transfer_when text is described as the main assistant, so its
    // line still tells the model when to use it.
    if (handlesKind(other, Agents::kIncoming))
        return line + (when.isEmpty() ? kMainAssistant : when);
    return line + when;
}

} // namespace

// Marks a room's agent choice as under way for as long as the coroutine runs, so that one still waiting
// on the apps manager when the call ends leaves nothing behind for that call.
class AgentChooser::ChoiceUnderWay {
public:
    ChoiceUnderWay(QHash<QString, Choosing>& choosing, QString room)
        : _choosing(choosing)
        , _room(std::move(room)) {
        // The index operator creates the room's entry when there is none. The count allows several
        // choices for one room to overlap.
        ++_choosing[_room].running;
    }
    ~ChoiceUnderWay() {
        const auto found = _choosing.find(_room);
        // The last choice to finish removes the entry, and the ended mark goes with it.
        if (found != _choosing.end() && --found->running <= 0)
            _choosing.erase(found);
    }
    // A copy would count down a second time for one count up.
    ChoiceUnderWay(const ChoiceUnderWay&) = delete;
    ChoiceUnderWay& operator=(const ChoiceUnderWay&) = delete;

    bool callEnded() const { return _choosing.value(_room).ended; }

private:
    QHash<QString, Choosing>& _choosing;
    QString _room;
};

AgentChooser::AgentChooser(AgentPrompts& prompts, AgentChooserDeps deps)
    : _prompts(prompts)
    , _deps(std::move(deps)) {}

AgentChooser::~AgentChooser() = default;

// Asks for the database at each use and throws while it is not open, so the methods here can work
// with a plain reference.
Db& AgentChooser::db() const {
    Db* db = _deps.db ? _deps.db() : nullptr;
    if (!db)
        throw AgentError(QStringLiteral("The engine's database is not open yet."));
    return *db;
}

bool AgentChooser::scenarioRunning() const {
    return _deps.scenarioRunning && _deps.scenarioRunning();
}

std::optional<Handover> AgentChooser::handover(const QString& room) const {
    const auto found = _handovers.constFind(room);
    if (found == _handovers.cend())
        return std::nullopt;
    return found.value();
}

std::optional<qint64> AgentChooser::roomAgent(const QString& room) const {
    const auto found = _roomAgents.constFind(room);
    if (found == _roomAgents.cend())
        return std::nullopt;
    return found.value();
}

// The order by id makes "first candidate" mean the same agent on every call.
QCoro::Task<QList<DbRow>> AgentChooser::enabledAgents() {
    co_return db().query(
        QStringLiteral("agents"),
        DbQuery{.where = QStringLiteral("enabled = 1 AND handles IN ('incoming', 'handoff', 'human')"),
                .orderBy = QStringLiteral("id")});
}

QCoro::Task<void> AgentChooser::tagTestAgent(QString room) {
    // A room that already has an agent keeps it; the tag in the name does not replace it.
    if (!room.startsWith(kTestLinePrefix) || _roomAgents.contains(room))
        co_return;
    const std::optional<QString> tag = firstGroup(testAgentTag(), room);
    const std::optional<qint64> id = tag ? platform::fields::parseInteger(*tag) : std::nullopt;
    if (!id)
        co_return;
    // Only checks that the agent exists. A disabled one is stored too, but agentForRoom then finds
    // no candidate for it and moves on.
    if (db().count(QStringLiteral("agents"), DbFilter{.where = QStringLiteral("id = ?"), .args = {*id}}) > 0)
        _roomAgents.insert(room, *id);
}

// Follows the room name to a line id, the line's row and its config's agentId. Any gap on the way
// gives none, and the choice goes on without a line agent.
std::optional<qint64> AgentChooser::lineAgent(const QString& room) {
    const std::optional<QString> line = firstGroup(lineOfRoom(), room);
    const std::optional<qint64> lineId = line ? platform::fields::parseInteger(*line) : std::nullopt;
    if (!lineId)
        return std::nullopt;
    const QList<DbRow> rows =
        db().query(QStringLiteral("lines"), DbQuery{.where = QStringLiteral("id = ?"), .args = {*lineId}});
    if (rows.isEmpty())
        return std::nullopt;
    const std::optional<Json> config = objectColumn(rows.first(), QStringLiteral("config"));
    if (!config) {
        qCWarning(lcAgentChooser) << "The config of line" << *lineId << "is not a JSON object; no line agent";
        return std::nullopt;
    }
    const Json& agentId = platform::fields::member(*config, "agentId");
    if (!agentId.is_number())
        return std::nullopt;
    return platform::fields::truncatedInteger(agentId);
}

QCoro::Task<std::optional<RoomAgent>> AgentChooser::agentForRoom(QString room, QString mode) {
    if (mode == AgentPrompts::kOwnerMode)
        co_return std::nullopt;
    // Must come before the first co_await, so that forgetCall finds an entry to mark whenever the
    // call ends.
    const ChoiceUnderWay underWay(_choosing, room);
    const std::optional<QString> number = roomCallerNumber(room);
    // Drops skills left from an earlier call of the same number, so they cannot outlast an early
    // return below.
    if (number)
        _bindings.forgetCallerAppSkills(*number);

    const QList<DbRow> candidates = co_await enabledAgents();
    if (candidates.isEmpty())
        co_return std::nullopt;
    // A copy, still usable for the brief below if forgetCall removes the entry during a wait.
    const std::optional<Handover> passed = handover(room);
    co_await tagTestAgent(room);

    // Looks only among enabled agents, so an id that points to a disabled or deleted one gives
    // none and the next source is tried.
    const auto byId = [&candidates](std::optional<qint64> id) -> std::optional<DbRow> {
        if (id)
            for (const DbRow& candidate : candidates)
                if (idOf(candidate) == *id)
                    return candidate;
        return std::nullopt;
    };
    // The order sets the priority: a handover wins over the room's agent, and that wins over the
    // line's agent.
    std::optional<DbRow> chosen = byId(passed ? std::optional<qint64>(passed->agentId) : std::nullopt);
    if (!chosen)
        chosen = byId(roomAgent(room));
    if (!chosen)
        chosen = byId(lineAgent(room));
    // Outbound calls get no default agent. Other calls take the first incoming agent by id, or
    // failing that the first candidate of any kind.
    if (!chosen && !mode.startsWith(AgentPrompts::kOutboundPrefix)) {
        for (const DbRow& candidate : candidates)
            if (handlesKind(candidate, Agents::kIncoming)) {
                chosen = candidate;
                break;
            }
        if (!chosen)
            chosen = candidates.first();
    }
    if (!chosen)
        co_return std::nullopt;
    const DbRow agent = *chosen;

    // A running scenario skips this step and sets no skills for the number.
    if (number && !scenarioRunning()) {
        co_await waitForApps();
        std::optional<AppKinds> skills = co_await appSkillsOf(agent);
        // No skills value means the agent sets no limit, so nothing is stored. The call may have
        // ended during the waits above, and storing then would leave skills behind after
        // forgetCall had cleared them.
        if (skills && !underWay.callEnded())
            _bindings.setCallerAppSkills(*number, std::move(*skills));
    }

    const QString appName = Agents::boundApp(agent.text(QStringLiteral("role"))).value_or(QString());
    // Only a phone-line room gives a number here; a talk room's number gets no app binding.
    const std::optional<QString> phoneNumber = firstGroup(lineCallNumber(), room);
    if (!appName.isEmpty() && phoneNumber) {
        const std::optional<qint64> appId = co_await appNamed(appName);
        if (appId && !underWay.callEnded())
            _bindings.setCallerApp(*phoneNumber, *appId);
    }

    RoomAgent result;
    result.agent = agent;
    const std::optional<QSet<qint64>> passTo = passToList(agent);
    for (const DbRow& candidate : candidates) {
        const qint64 id = idOf(candidate);
        if (id == idOf(agent))
            continue;
        // With a pass list, only the agents on it count. Without one, an agent is offered when its
        // transfer_when is not blank or when it handles incoming calls.
        const bool listed =
            passTo ? passTo->contains(id)
                   : !platform::fields::trimmed(candidate.text(QStringLiteral("transfer_when"))).isEmpty() ||
                         handlesKind(candidate, Agents::kIncoming);
        if (listed)
            result.others.append(candidate);
    }
    if (!result.others.isEmpty()) {
        QStringList lines;
        for (const DbRow& other : result.others)
            lines << teamLine(other);
        result.team = kTeamHead + lines.join(QLatin1Char('\n')) + kTeamTail;
    }
    if (passed && !passed->brief.isEmpty())
        result.brief = QStringLiteral(" You have just been passed this call by ") + passed->from +
                       QStringLiteral(". Their brief: ") + passed->brief;
    co_return result;
}

QCoro::Task<void> AgentChooser::waitForApps() {
    if (!_deps.appsStarted)
        co_return;
    try {
        // Running out of time arrives as an exception, like a failed start, so the catch below
        // covers both and the call goes on.
        co_await platform::withTimeout(_deps.appsStarted(), _deps.appsWait, QStringLiteral("The apps"));
    } catch (const std::exception& error) {
        // The apps that are up by now are what this call gets.
        qCWarning(lcAgentChooser) << "Reading app skills without waiting longer for the apps:"
                                  << error.what();
    }
}

// The name must match exactly, and the first app that has it wins. A failed listing is logged and
// gives none, so the call goes on without the binding.
QCoro::Task<std::optional<qint64>> AgentChooser::appNamed(QString name) {
    if (!_deps.apps)
        co_return std::nullopt;
    try {
        const QList<AppRef> apps = co_await _deps.apps();
        for (const AppRef& app : apps)
            if (app.name == name)
                co_return app.id;
    } catch (const std::exception& error) {
        qCWarning(lcAgentChooser) << "The apps could not be listed:" << error.what();
    }
    co_return std::nullopt;
}

// The result has three meanings: none sets no limit, an empty map allows no app skills, and a
// filled one allows the kinds it lists.
QCoro::Task<std::optional<AppKinds>> AgentChooser::appSkillsOf(DbRow agent) {
    const QVariant text = agent.value(QStringLiteral("access"));
    // An empty string counts as unset here, just like NULL, and is not treated as damaged.
    const bool unset = text.isNull() || text.toString().isEmpty();
    const std::optional<Json> access =
        unset ? std::optional<Json>(Json::object()) : objectColumn(agent, QStringLiteral("access"));
    // Damaged access must not open every customer tool to callers: it allows none.
    if (!access) {
        qCWarning(lcAgentChooser) << "Access of agent" << idOf(agent)
                                  << "is not a JSON object; no app skills";
        co_return AppKinds{};
    }
    const Json& listed = platform::fields::member(*access, "appSkills");
    // No appSkills entry means that the agent was given no limit, unlike an empty list, which
    // allows nothing.
    if (listed.is_null())
        co_return std::nullopt;
    if (!listed.is_array()) {
        qCWarning(lcAgentChooser) << "The app skills of agent" << idOf(agent)
                                  << "are not a list; none allowed";
        co_return AppKinds{};
    }
    QSet<qint64> ids;
    // Entries that are not numbers are skipped one by one, so [4, "x"] still allows skill 4.
    for (const Json& entry : listed)
        if (entry.is_number())
            ids.insert(platform::fields::truncatedInteger(entry));

    AppKinds kinds;
    QHash<qint64, AppSpec> specs;
    if (ids.isEmpty())
        co_return kinds;
    const QList<DbRow> skills = db().query(
        QStringLiteral("skills"), DbQuery{.where = QStringLiteral("enabled = 1 AND app_id IS NOT NULL"),
                                          .orderBy = QStringLiteral("id")});
    for (const DbRow& skill : skills) {
        // The query returns the enabled skills of all apps; those not on the agent's list are
        // dropped here.
        if (!ids.contains(idOf(skill)))
            continue;
        const qint64 appId = skill.integer(QStringLiteral("app_id"));
        std::optional<AppSpec> spec;
        try {
            std::optional<BuiltApp> app;
            if (_deps.app)
                app = co_await _deps.app(appId);
            if (app)
                spec = app->spec();
        } catch (const std::exception& error) {
            // The app's tools stay closed to this caller.
            qCWarning(lcAgentChooser) << "The layout of app" << appId << "could not be read:" << error.what();
        }
        // Without a readable layout the skill is left out, and the loop goes on with the others.
        if (!spec)
            continue;
        specs.insert(appId, std::move(*spec));
        // Gathers kinds by app: two skills of app 7 with different kinds end up under the one key
        // 7.
        kinds[appId].insert(skill.text(QStringLiteral("app_kind")));
    }
    // Holds the same app ids as kinds, since both are filled together for each skill.
    _bindings.keepAppSpecs(std::move(specs));
    co_return kinds;
}

// The introduction in plain is the answer whenever the model's sentence cannot be had, so a call
// does not depend on the model to open.
QCoro::Task<QString> AgentChooser::outboundOpening(DbRow task, QString name) {
    const QString to = platform::fields::trimmed(task.text(QStringLiteral("to_name")));
    // A blank to_name leaves out the name and its space, which gives "Hi, this is" and so on.
    const QString plain = QStringLiteral("Hi") + (to.isEmpty() ? QString() : QLatin1Char(' ') + to) +
                          QStringLiteral(", this is ") + name +
                          QStringLiteral(", an AI assistant calling on behalf of ") +
                          _prompts.outboundFrom(task) + QLatin1Char('.');
    AiSources* ai = _deps.ai ? _deps.ai() : nullptr;
    if (!ai)
        co_return plain;

    QList<ChatMessage> messages{
        ChatMessage(QStringLiteral("system"), kOpeningAsk),
        ChatMessage(QStringLiteral("user"), QStringLiteral("Goal: ") + task.text(QStringLiteral("goal")))};
    // The lambda owns the messages, so they stay valid for as long as the stream function does.
    auto stream = [ai, messages = std::move(messages)](AiSources::PieceFn onPiece) {
        return ai->chatStream(messages, ChatOptions{}, std::nullopt, std::move(onPiece));
    };
    QString sentence;
    try {
        const QString written =
            co_await AiSources::collect(std::move(stream), _deps.openingIdle, QStringLiteral("The AI model"));
        sentence = platform::fields::trimmed(speakable(written));
    } catch (const std::exception& error) {
        // The error stops here; sentence stays empty and the check below picks the plain opening.
        qCInfo(lcAgentChooser) << "The outbound opening goes without a model sentence:" << error.what();
    }
    // An overlong sentence is dropped as a whole and not cut, so the caller does not hear half of
    // one.
    if (sentence.isEmpty() || sentence.size() > kMaxOpeningSentence)
        co_return plain;
    co_return plain + QLatin1Char(' ') + sentence;
}

// None covers English, no AI sources, no translation model and a failed lookup alike, so a lookup
// error does not reach the caller of this method.
std::optional<ModelTarget> AgentChooser::targetForLanguage(const QString& lang) const {
    const AiSources* ai = _deps.ai ? _deps.ai() : nullptr;
    if (lang == u"en" || !ai)
        return std::nullopt;
    const std::optional<QString> model = ai->translationTarget();
    if (!model)
        return std::nullopt;
    try {
        return ai->targetFor(model);
    } catch (const std::exception& error) {
        qCWarning(lcAgentChooser) << "No target for the translation model:" << error.what();
        return std::nullopt;
    }
}

void AgentChooser::forgetCall(const QString& room, const QString& number) {
    _handovers.remove(room);
    _roomAgents.remove(room);
    if (!number.isEmpty()) {
        // While a scenario runs, the number keeps its app binding after the call; its skills are
        // still cleared.
        if (!scenarioRunning())
            _bindings.forgetCallerApp(number);
        _bindings.forgetCallerAppSkills(number);
    }
    const auto choosing = _choosing.find(room);
    // Only marks the entry, as the choice still waiting needs to read it. ChoiceUnderWay removes
    // it when that choice ends.
    if (choosing != _choosing.end())
        choosing->ended = true;
}

} // namespace harlune
