/*
 * Answers the set-up request of a voice call with one JSON object, and serves a fixed model list.
 * A request first finds the room's agent, then starts model warm-ups that run on their own, and
 * only then waits for the outbound task, the greeting, the ring plan and the vocabulary. The
 * greeting grows in steps: the opening text, the caller's name, the recording notice. Most
 * services are optional hooks that are tested before use, so a missing one leaves out its part of
 * the answer. Set-up and message mode both write to the call memory when there is one.
 */
#include "harlune_engine/local_api/voice_routes.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/greeting.h"
#include "harlune_engine/engine/pronunciations.h"
#include "harlune_engine/local_api/engine_routes.h"
#include "harlune_model/llm/call_prompts.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

namespace harlune {

Q_LOGGING_CATEGORY(lcVoiceRoutes, "harlune.engine.voiceroutes")

namespace {

using platform::toStdString;
using platform::http::Request;
using platform::http::Response;

const QString kCaller = QStringLiteral("caller");
const QString kNameless = QStringLiteral("Duz");

// A missing hook and a hook that returns null both end in the exception, so callers use the
// reference without a check.
Db& dbOf(const VoiceRouteServices& services) {
    Db* db = services.db ? services.db() : nullptr;
    if (!db)
        throw std::logic_error("The voice routes were asked before the database was open.");
    return *db;
}

// "owner" and "outbound#<task>" as asked; anything else is a caller.
QString modeOf(const QString& asked) {
    // The whole "or" test decides the choice: "outbound#7" comes back unchanged, while an empty or
    // unknown mode becomes "caller".
    return asked == AgentPrompts::kOwnerMode || asked.startsWith(AgentPrompts::kOutboundPrefix) ? asked
                                                                                                : kCaller;
}

// The agent's row for the room: the agent choice's, else the first agent that answers incoming calls.
QCoro::Task<std::pair<std::optional<RoomAgent>, std::optional<DbRow>>> agentOf(VoiceRouteServices services,
                                                                               QString room) {
    std::optional<RoomAgent> record;
    // The hook is asked for the caller mode whatever mode the request carries. An empty room goes
    // straight to the fallback below.
    if (!room.isEmpty() && services.agentForRoom)
        record = co_await services.agentForRoom(room, kCaller);
    if (record)
        co_return std::pair{record, std::optional<DbRow>(record->agent)};
    // Ordering by id keeps the fallback the same from request to request. Here the first half of
    // the pair stays empty while the second may hold a row; warmModels relies on that difference.
    const QList<DbRow> incoming =
        dbOf(services).query(QStringLiteral("agents"), DbQuery{.where = QStringLiteral("handles = ?"),
                                                               .args = {Agents::kIncoming},
                                                               .orderBy = QStringLiteral("id")});
    co_return std::pair{record, incoming.isEmpty() ? std::nullopt : std::optional<DbRow>(incoming.first())};
}

// An agent with an empty name is treated like no agent at all, so the result is never empty.
QString nameOf(const std::optional<DbRow>& agent) {
    const QString name = agent ? agent->text(QStringLiteral("name")) : QString();
    return name.isEmpty() ? kNameless : name;
}

// The agent's abilities in the order they are offered.
QStringList offeredAbilities(const std::optional<DbRow>& agent) {
    const QSet<QString> abilities = Agents::abilitiesOf(agent);
    QStringList offered;
    // The set has no order of its own, so this list sets it; an ability outside these three is
    // left out.
    for (const char* each : {"message", "booking", "order"}) {
        if (abilities.contains(QString::fromLatin1(each)))
            offered.append(QString::fromLatin1(each));
    }
    return offered;
}

// A warm-up only readies the model: its failure is dropped.
QCoro::Task<void> dropFailure(QCoro::Task<void> warming) {
    try {
        // The task was taken by value, so this coroutine's frame keeps it alive until it has
        // finished. Whatever it threw, even before its first wait, comes out here.
        co_await std::move(warming);
    } catch (...) {
        qCDebug(lcVoiceRoutes).noquote()
            << "A model warm-up failed:" << platform::failureMessage(std::current_exception());
    }
}

// All parameters are copies because the work goes on after the request that started it has been
// answered; references to the request's locals would dangle.
QCoro::Task<void> warmForCaller(VoiceWarmHooks hooks, QString mode, RoomAgent agent,
                                std::optional<QString> number) {
    const QSet<QString> scopes = AgentPrompts::scopesFor(mode);
    const QString prompt = co_await hooks.callerPrompt(mode, QStringLiteral("en"), agent, scopes, number);
    TurnOptions options;
    options.warmOnly = true;
    options.callerNumber = number;
    options.agentName = agent.agent.text(QStringLiteral("name"));
    options.abilities = offeredAbilities(agent.agent);
    if (hooks.accessFor)
        options.access = hooks.accessFor(agent.agent);
    // Refuses every tool call that asks for approval, so a warm-up cannot get one approved before
    // anyone has spoken.
    ToolLoop::Approve approveNothing = [](ToolBindingPtr, Json) -> QCoro::Task<bool> { co_return false; };
    std::vector<ChatMessage> messages{ChatMessage(QStringLiteral("system"), prompt)};
    co_await hooks.runTurn(std::move(messages), std::move(approveNothing), scopes, std::move(options));
}

QCoro::Task<void> warmWithPrompt(VoiceWarmHooks hooks, QString mode, std::optional<DbRow> agent, QString lang,
                                 WarmOptions options) {
    const QString prompt = co_await hooks.agentPrompt(mode, agent, lang);
    std::vector<ChatMessage> messages{ChatMessage(QStringLiteral("system"), prompt)};
    co_await hooks.warmUp(std::move(messages), AgentPrompts::scopesFor(mode), std::move(options));
}

// Starts the warm-ups of the call's models without waiting; their failures are dropped.
void warmModels(const VoiceWarmHooks& hooks, const QString& mode, const QString& lang,
                const std::optional<RoomAgent>& record, const std::optional<DbRow>& agent,
                const std::optional<QString>& number) {
    // Without an owner to end the work in time, no warm-up is started at all.
    if (!hooks.own)
        return;
    // The caller prompt needs the full room record. A caller call that only has the fallback agent
    // therefore takes the other branch, with the plain agent prompt.
    if (mode == kCaller && record) {
        if (hooks.callerPrompt && hooks.runTurn)
            hooks.own(dropFailure(warmForCaller(hooks, mode, *record, number)));
    } else if (hooks.agentPrompt && hooks.warmUp) {
        hooks.own(dropFailure(warmWithPrompt(hooks, mode, agent, QString(), WarmOptions{})));
    }
    // This second warm-up comes on top of the first. With "de" and a target for it, two are
    // started; with "auto" or "en" the first is enough.
    if (lang == u"auto" || lang == u"en" || !hooks.targetForLanguage || !hooks.agentPrompt || !hooks.warmUp)
        return;
    if (std::optional<ModelTarget> target = hooks.targetForLanguage(lang)) {
        WarmOptions options;
        options.target = std::move(target);
        options.useTools = false;
        hooks.own(dropFailure(warmWithPrompt(hooks, mode, agent, lang, std::move(options))));
    }
}

Json pronunciationsOf(Db& db, const std::optional<DbRow>& agent) {
    Json words = Json::object();
    for (const auto& [word, spoken] :
         Pronunciations::fromJson(db.getSetting(Agents::pronunciationsKey(agent))).entries)
        words[toStdString(word)] = toStdString(spoken);
    return words;
}

// The services are taken by value so that the hooks stay alive in the coroutine's frame across
// every wait.
QCoro::Task<Response> voiceConfig(VoiceRouteServices services, Request request) {
    const QString room = request.queryValue(QStringLiteral("room"));
    const std::pair<std::optional<RoomAgent>, std::optional<DbRow>> found = co_await agentOf(services, room);
    const std::optional<RoomAgent>& chosen = found.first;
    const std::optional<DbRow>& agent = found.second;
    const QString mode = modeOf(request.queryValue(QStringLiteral("mode")));
    const VoiceSettings voice = services.voice ? services.voice() : VoiceSettings();
    // The language asked for wins over the setting, and it steers the warm-ups and the notice. The
    // answer's "language" field still reports the setting.
    QString lang = request.queryValue(QStringLiteral("lang"));
    if (lang.isEmpty())
        lang = voice.language;
    const std::optional<QString> number = incomingCallerNumber(room);

    // Comes before the waits below, so the models warm up while the rest of the answer is put
    // together.
    warmModels(services.warm, mode, lang, chosen, agent, number);

    std::optional<DbRow> task;
    if (services.outboundTask)
        task = co_await services.outboundTask(mode);
    // Both the setting and a phone room are needed: a room whose name does not start with "pstn"
    // reports false even when recording is on.
    const bool record = services.recording && services.recording() && room.startsWith(QLatin1String("pstn"));

    QString greeting;
    // The task found decides here, not the mode: an outbound mode without a task gets the agent's
    // own greeting. A task without an opening hook leaves the greeting empty at this point.
    if (!task) {
        greeting = agentGreeting(agent ? agent->toJson() : Json());
    } else if (services.outboundOpening) {
        greeting = co_await services.outboundOpening(*task, nameOf(agent));
    }
    static const QRegularExpression latinStart(QStringLiteral("^[A-Za-z]"));
    // A name is added only for an incoming number and a greeting that starts with an unaccented
    // Latin letter: "Hello" passes, "Öffnung", a leading digit and an empty greeting do not.
    if (mode == kCaller && !task && number && latinStart.match(greeting).hasMatch()) {
        std::optional<QString> name;
        // A failed name lookup must not cost the caller the set-up, so it is logged and the
        // greeting stays without a name.
        try {
            if (services.accountName)
                name = co_await services.accountName(*number);
            else
                name = Greeting::callerAccountName();
        } catch (const std::exception& error) {
            qCInfo(lcVoiceRoutes) << "The caller's account name could not be read:" << error.what();
        }
        if (name) {
            if (services.memory)
                services.memory->greetedNames.insert(*number, *name);
            greeting = Greeting::greetByName(greeting, *name);
        }
    }

    std::optional<Json> plan;
    // Staff are rung for caller calls only, and the answer waits until the hook has returned its
    // plan.
    if (mode == kCaller && services.ringForCall)
        plan = co_await services.ringForCall(room);
    // Added last, because the letter test and the name step above have to work on the bare
    // greeting.
    greeting = Greeting::withNotice(greeting, record, lang);

    QString vocabulary;
    if (services.vocabulary.db) {
        SpeechVocabulary words(services.vocabulary);
        vocabulary = co_await words.sttVocabulary(agent);
    }
    Json voices = Json::object();
    for (auto it = voice.voices.cbegin(); it != voice.voices.cend(); ++it)
        voices[toStdString(it.key())] = toStdString(it.value());
    // No agent or a null column becomes JSON null, while a stored empty string stays an empty
    // string.
    const QVariant agentVoice = agent ? agent->value(QStringLiteral("voice")) : QVariant();

    Json answer{{"record", record},
                {"greeting", toStdString(greeting)},
                {"name", toStdString(nameOf(agent))},
                {"language", toStdString(voice.language)},
                {"voices", std::move(voices)},
                {"thinking", toStdString(voice.thinking)},
                {"ambient", toStdString(voice.ambient)},
                {"vocabulary", toStdString(vocabulary)},
                {"agentVoice", agentVoice.isNull() ? Json() : Json(toStdString(agentVoice.toString()))},
                {"pronunciations", pronunciationsOf(dbOf(services), agent)}};
    // The "answer" key exists only when there is a ring plan; otherwise it is absent rather than
    // null.
    if (plan)
        answer["answer"] = std::move(*plan);
    co_return EngineRoutes::json(answer);
}

} // namespace

std::optional<QString> incomingCallerNumber(const QString& room) {
    // "pstn-in-3-_+4915112345_ab" gives "+4915112345", with the plus sign kept. Fewer than six
    // digits, or no underscore after them, gives none.
    static const QRegularExpression incoming(QStringLiteral("^pstn-in-\\d+-_(\\+?\\d{6,})_"));
    const QRegularExpressionMatch match = incoming.match(room);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

void addVoiceRoutes(EngineRoutes& routes, VoiceRouteServices services) {
    auto shared = std::make_shared<const VoiceRouteServices>(std::move(services));
    // This lambda is no coroutine itself: it passes a copy of the services on, so a running
    // request does not depend on the lambda's capture.
    routes.add(QStringLiteral("/api/voice-config"), [shared](Request request) -> QCoro::Task<Response> {
        return voiceConfig(*shared, std::move(request));
    });
    routes.add(QStringLiteral("/v1/models"), [](Request) -> QCoro::Task<Response> {
        co_return EngineRoutes::json(
            Json{{"object", "list"},
                 {"data", Json::array({Json{{"id", "caller"}, {"object", "model"}},
                                       Json{{"id", "owner"}, {"object", "model"}}})}});
    });
}

std::function<QCoro::Task<QString>(QString room, QString lang)> messageModeFor(VoiceRouteServices services) {
    auto shared = std::make_shared<const VoiceRouteServices>(std::move(services));
    // This lambda is a coroutine that reaches the services through its capture, so the returned
    // function must stay alive until its task has finished.
    return [shared](QString room, QString lang) -> QCoro::Task<QString> {
        const VoiceRouteServices& use = *shared;
        // The room is marked before the first wait, so it counts as a message room even if the
        // agent lookup then fails.
        if (use.memory)
            use.memory->messageRooms.insert(room);
        if (lang.isEmpty())
            lang = use.voice ? use.voice().language : VoiceSettings().language;
        std::optional<RoomAgent> record;
        // There is no fallback to the first incoming agent as in agentOf; without a record the
        // greeting is built with no agent.
        if (use.agentForRoom)
            record = co_await use.agentForRoom(room, kCaller);
        const bool recording = use.recording && use.recording();
        co_return Greeting::messageGreeting(record ? std::optional<DbRow>(record->agent) : std::nullopt,
                                            recording, lang);
    };
}

} // namespace harlune
