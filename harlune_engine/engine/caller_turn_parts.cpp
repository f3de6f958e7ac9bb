/*
 * Builds the helpers that a call's turns share and ties them to the engine through small lambdas,
 * so the helpers depend on callbacks and not on the engine class. Build order matters: the tool
 * executor comes first because the guard, both safety nets and the tool runs lean on it, and the
 * tool runs also need the save net. AI readiness and the current target are asked for when a
 * callback runs, so a change made after start-up is seen. The lambdas refer to the engine and to
 * sibling parts without owning them, so the engine has to outlive this object.
 */
#include "harlune_engine/engine/caller_turn_parts.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/call_passing.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/caller_tool_executor.h"
#include "harlune_engine/engine/caller_tool_rules.h"
#include "harlune_engine/engine/caller_tool_run.h"
#include "harlune_engine/engine/customer_app_tools.h"
#include "harlune_engine/engine/hand_over.h"
#include "harlune_engine/engine/message_safety_net.h"
#include "harlune_engine/engine/owner_translation.h"
#include "harlune_engine/engine/owner_turns.h"
#include "harlune_engine/engine/safety_net_save.h"
#include "harlune_engine/engine/tool_guard.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_engine/engine/voice_turn_log.h"
#include "harlune_model/text/names_match.h"

#include <QFileInfo>

namespace harlune {

namespace {

// An unknown number and a stored empty day both come back as nullopt, so whoever uses the result
// needs one test for "no day kept".
std::optional<QString> savedDay(const CallMemory& memory, const QString& number) {
    const auto day = memory.availabilityDates.constFind(number);
    if (day == memory.availabilityDates.cend() || day->isEmpty())
        return std::nullopt;
    return *day;
}

} // namespace

// Makes a new bundle at each call; the constructor asks three times, so the executor, the guard
// and the customer tools each hold their own copy of the callbacks over the same database, call
// memory and clock.
CallerToolServices CallerTurnParts::services(AppEngine& engine) const {
    CallerApps apps = engine.options().callerApps;
    // A matcher given in the engine's options wins. The fallback is set before apps is moved into
    // the bundle, so the parts built from it find a callable matcher.
    if (!apps.namesMatch)
        apps.namesMatch = [](const QString& name, const QString& heard) { return namesMatch(name, heard); };
    CallerToolServices s{
        engine.db(), engine.mcp(), engine.callMemory(), engine.clock(), std::move(apps), {}, {}, {}, {}, {}};
    s.log = [&engine](QString what) { return engine.log(std::move(what)); };
    s.isUkBusiness = [&engine](ToolBindings bindings) {
        return engine.callerPrompt().isUkBusiness(std::move(bindings));
    };
    s.forOtherApp = [&engine](const McpServer& server, const std::optional<QString>& number) {
        return engine.callerToolRules().serverNotForCaller(server, number);
    };
    s.callerMayUseTool = [&engine](const McpServer& server, const QString& tool,
                                   const std::optional<QString>& number) {
        return engine.callerToolRules().callerMayUseTool(server, tool, number);
    };
    return s;
}

// The database, tool manager, call memory, clock, tool loop, agent chooser and caller prompt are
// taken from the engine right here, so they must exist before this runs. The AI sources, turn
// runner, call passing and agents are first reached inside lambdas, so they may be set up later,
// but before the first turn uses them.
CallerTurnParts::CallerTurnParts(AppEngine& engine) {
    CallMemory& memory = engine.callMemory();
    _executor = std::make_unique<CallerToolExecutor>(services(engine));
    _guard = std::make_unique<ToolGuard>(services(engine), *_executor);
    _customerTools = std::make_unique<CustomerAppTools>(services(engine));
    // A plain pointer is enough because the unique_ptr member keeps the object at one address.
    // Both safety nets get a copy of the lambda below and so share this one instance.
    CustomerAppTools* customer = _customerTools.get();
    auto customerAppTools = [customer](QSet<QString> scopes, std::optional<QString> number) {
        return customer->customerAppTools(std::move(scopes), std::move(number));
    };
    CallerToolExecutor* executor = _executor.get();

    SafetyNetDeps net;
    net.loop = &engine.toolLoop();
    net.memory = &memory;
    net.clock = &engine.clock();
    net.aiReady = [&engine] { return engine.ai().aiReady(); };
    net.target = [&engine] { return engine.ai().currentTarget(); };
    net.customerAppTools = customerAppTools;
    // The binding handed in is ignored: agreedSaveCall works from the conversation, the number and
    // the day alone.
    net.executor = [executor](ToolBindingPtr, Conversation conversation, std::optional<QString> number,
                              std::optional<QString> availabilityDate) {
        return executor->agreedSaveCall(std::move(conversation), std::move(number),
                                        std::move(availabilityDate));
    };
    net.availabilityDate = [&memory](const QString& number) { return savedDay(memory, number); };
    net.savedRecords = [&memory](const QString& number) {
        std::vector<SavedRecordRef> records;
        // Keeps the looked-up value in a named local, so that the loop does not walk records
        // belonging to a temporary that is already gone. A number with nothing saved gives an
        // empty list.
        const SavedRecords kept = memory.savedRecords.value(number);
        for (const SavedRecord& record : kept.records())
            records.push_back(SavedRecordRef{record.app, record.at, record.id, record.table});
        return records;
    };
    // Read once, at construction, unlike the lambdas above that go back to the engine each time.
    net.recordText = engine.options().callerApps.recordText;
    _safetyNet = std::make_unique<SafetyNetSave>(std::move(net));

    SafetyNetSave* safetyNet = _safetyNet.get();
    // Built after the save net because its callback holds a pointer to it. The AI target is not
    // part of the request; it is looked up at the moment the save runs.
    _toolRuns =
        std::make_unique<CallerToolRuns>(*_executor, [safetyNet, &engine, &memory](SaveAgreedRequest r) {
            return safetyNet->saveAgreed(engine.ai().currentTarget(), std::move(r.binding),
                                         std::move(r.conversation), std::move(r.executor),
                                         std::move(r.number), std::move(r.system));
        });

    MessageNetDeps message;
    message.db = &engine.db();
    message.memory = &memory;
    message.clock = &engine.clock();
    message.aiReady = [&engine] { return engine.ai().aiReady(); };
    // Usage from this net is tagged "call", while the translation stream further down passes no
    // tag. The json flag is the one option that the net sets itself.
    message.chatStream = [&engine](QList<ChatMessage> messages, bool json, MessageNetDeps::PieceFn onPiece) {
        ChatOptions options;
        options.json = json;
        return engine.ai().chatStream(std::move(messages), options,
                                      UsageTag{QStringLiteral("call"), QString()}, std::move(onPiece));
    };
    message.customerAppTools = customerAppTools;
    // The tool, conversation and number are bound once, when the executor is made. The returned
    // call drops the binding that the tool loop passes and forwards just the arguments, so it runs
    // the tool chosen here whatever the loop names.
    message.executor = [executor](ToolBindingPtr tool, Conversation conversation,
                                  std::optional<QString> number) {
        CallerToolCall call =
            executor->callerToolExecutor(std::move(tool), std::move(conversation), std::move(number));
        return ToolLoop::Call([call](ToolBindingPtr, Json arguments) { return call(std::move(arguments)); });
    };
    // There are no tool arguments to judge at this point, so an empty object is passed and the
    // conversation alone decides.
    message.wantsMessage = [](const Conversation& conversation) {
        return ToolGuard::wantsMessage(Json::object(), conversation);
    };
    message.asksForMessage = [](const QString& words) { return ToolGuard::asksForMessage(words); };
    message.log = [&engine](QString what) { return engine.log(std::move(what)); };
    message.changed = [&engine] { engine.notifyListeners(); };
    _messageNet = std::make_unique<MessageSafetyNet>(std::move(message));

    _ownerTurns = std::make_unique<OwnerTurns>(
        engine.db(), engine.clock(), [&engine](QString what) { return engine.log(std::move(what)); });

    OwnerTranslationDeps translation;
    translation.aiReady = [&engine] { return engine.ai().aiReady(); };
    translation.chatStream = [&engine](QList<ChatMessage> messages, std::optional<QString> model,
                                       std::function<void(const QString&)> onPiece) {
        ChatOptions options;
        options.model = std::move(model);
        return engine.ai().chatStream(std::move(messages), options, std::nullopt, std::move(onPiece));
    };
    translation.translationTarget = [&engine] { return engine.ai().translationTarget(); };
    translation.mcpToolsFor = [&engine](const QSet<QString>& scopes) {
        return engine.turns().context().mcpToolsFor(scopes);
    };
    translation.rankTools = [&engine](QString question, ToolRanker::ToolSet tools, int limit) {
        return engine.knowledge().rankTools(std::move(question), std::move(tools), limit);
    };
    translation.clock = &engine.clock();
    _translation = std::make_unique<OwnerTranslation>(std::move(translation));

    HandOverDeps handOver;
    // Files the hand-over under the call's room, where the engine's call passing can pick it up;
    // nothing is connected by this lambda.
    handOver.pendingConnect = [&engine](const QString& room, Handover handover) {
        engine.callPassing().setPendingConnect(room, std::move(handover));
    };
    handOver.accessFor = [&engine](const DbRow& agent) { return engine.agents().accessFor(agent); };
    handOver.log = [&engine](QString what) { return engine.log(std::move(what)); };
    _handOver =
        std::make_unique<HandOverStep>(engine.agentChooser(), engine.callerPrompt(), std::move(handOver));

    // The turn log gets the folder that holds the database file: a database at /data/calls.db
    // gives /data. A relative path is resolved against the working directory at this moment.
    _turnLog = std::make_unique<VoiceTurnLog>(QFileInfo(engine.db().path()).absolutePath(), engine.clock());
}

// Defined here and not in the header, because deleting through the unique_ptr members needs the
// full types, which the header just forward-declares.
CallerTurnParts::~CallerTurnParts() = default;

} // namespace harlune
