/*
 * Builds the parts that carry a call through the engine and joins them with callbacks.
 * makeCallParts uses no opened database and has to run first: makeCallEnd, makeCallPassing and
 * makeTurns build on the LiveCalls, CallMemory, AgentChooser or ToolLoop it creates. The callbacks
 * capture the engine and read its fields when they are called, so a host, phone or voice engine
 * that appears later is picked up without rebuilding a part. The chooser's bindings and the call
 * memory are shared between the parts, and the forgetCall callback in makeCallEnd is where one
 * call is cleared out of them together.
 */
#include "harlune_engine/engine/app_engine.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/call_end.h"
#include "harlune_engine/engine/call_passing.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/caller_tool_rules.h"
#include "harlune_engine/engine/caller_turn_parts.h"
#include "harlune_engine/engine/customer_app_tools.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/hearing_transcriber.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/made_service.h"
#include "harlune_engine/engine/owner_translation.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_engine/engine/ringing.h"
#include "harlune_engine/engine/speech_lab.h"
#include "harlune_engine/engine/tool_guard.h"
#include "harlune_engine/engine/turn_runner.h"

namespace harlune {

// The parts of a call that need no stored data: made with the engine.
void AppEngine::makeCallParts() {
    // The database and the AI do not have to exist yet, so the callbacks hand out the raw pointer
    // held at that moment, which is null until the engine has made the object. Replacing a
    // callback by a pointer taken here would freeze that null.
    AgentPromptDeps prompts;
    prompts.db = [this] { return _db.get(); };
    prompts.userName = [this] { return _user ? std::optional<QString>(_user->name) : std::nullopt; };
    prompts.productName = [this] { return _options.productName; };
    _prompts = std::make_unique<AgentPrompts>(std::move(prompts));

    AgentChooserDeps chooser;
    chooser.db = [this] { return _db.get(); };
    chooser.ai = [this] { return _ai.get(); };
    chooser.scenarioRunning = [this] { return testsRunning(); };
    _chooser = std::make_unique<AgentChooser>(*_prompts, std::move(chooser));

    CallerToolDeps rules;
    rules.secrets = [this] { return static_cast<const McpSecretBox*>(_secrets.get()); };
    // The rules work on the chooser's own bindings object, so what the chooser binds for a caller
    // is what the rules judge by. The chooser must therefore be made before the rules and outlive
    // them.
    _toolRules = std::make_unique<CallerToolRules>(_chooser->bindings(), std::move(rules));

    _callMemory = std::make_unique<CallMemory>();
    CallerPromptDeps prompt;
    // Without an MCP manager the prompt sees an empty server list, and without a turn runner it
    // sees an empty JSON object for a server's secret. A prompt can thus be asked for before
    // makeTurns has run.
    prompt.servers = [this] { return _mcp ? _mcp->servers() : QList<McpServer>{}; };
    prompt.secretOf = [this](const McpServer& server) {
        return _turns ? _turns->context().secretOf(server) : Json::object();
    };
    prompt.clock = _clock;
    _callerPrompt = std::make_unique<CallerPrompt>(*_prompts, std::move(prompt));
    _toolLoop = std::make_unique<ToolLoop>(*_http, standardProviderLoops(), *_clock);

    // LiveCalls is built on the call slots, and Ringing on LiveCalls, so these three are created
    // in this order.
    _callSlots = std::make_unique<CallSlots>(_clock);
    LiveCallsDeps live;
    live.log = [this](QString what) { return log(std::move(what)); };
    // Only what was found out about this number is dropped here. The wider clean-up for one call,
    // by room and number, is the forgetCall callback set in makeCallEnd.
    live.forgetCaller = [this](QString number) { _callMemory->callerFinds.remove(number); };
    _liveCalls = std::make_unique<LiveCalls>(*_callSlots, *_timers, *_clock, std::move(live));
    _liveCalls->forwardTo(*this);
    makeRinging();
}

// Needs _liveCalls, which it dereferences, so it runs at the end of makeCallParts. The phone
// lines, the call end and the host are reached through callbacks because they may be made later.
void AppEngine::makeRinging() {
    RingingDeps deps;
    deps.lineById = [this](qint64 id) { return phoneLines().lineById(id); };
    deps.scenarioRunning = [this] { return testsRunning(); };
    // A number without a stored contact gives an empty string, so the ringing side has one plain
    // string to handle instead of an optional.
    deps.contactName = [this](QString number) -> QCoro::Task<QString> {
        co_return callEnd().contactName(number).value_or(QString());
    };
    deps.toast = [this](QString text) { toast(text); };
    deps.log = [this](QString what) { return log(std::move(what)); };
    deps.userName = [this] { return _user ? _user->name : QString(); };
    deps.ringDevices = [this](DeviceRing ring) { return ringHostDevices(std::move(ring)); };
    // Withdrawing a ring without a host does nothing, since ringHostDevices rings no device in
    // that case either.
    deps.withdrawRing = [this](QString callId) {
        if (_host)
            _host->withdrawRing(callId);
    };
    deps.mediaUrl = [this] { return mediaUrl(); };
    deps.mediaToken = [this](QString identity, QString name, QString room) {
        return rooms().joinToken(true, std::move(identity), std::move(name), std::move(room));
    };
    deps.notify = [this] { notifyListeners(); };
    // No host gives nullopt, while a host that nobody has joined gives 0. The two must stay
    // distinct for the ringing side to tell them apart.
    deps.connectedDevices = [this] {
        return _host ? std::optional<int>(_host->connectedDevices()) : std::nullopt;
    };
    deps.productName = [this] { return _options.productName; };
    _ringing = std::make_unique<Ringing>(*_liveCalls, *_timers, *_clock, std::move(deps));
}

// The parts of a call that read or write stored data: made by start-up once the database is open.
void AppEngine::makeCallEnd() {
    // Dereferences _db and _ai at the end, so both must exist before this runs, unlike in
    // makeCallParts, where they are only looked up later.
    CallEndDeps deps;
    deps.log = [this](QString what) { return log(std::move(what)); };
    // Whatever the engine kept for the call goes with it.
    deps.forgetCall = [this](QString room, QString number) {
        // The chooser and the call memory are cleared by room and number, the ringing and the
        // passing by room alone. A new part that keeps something per call needs its own line here,
        // or its entries outlive the call.
        _chooser->forgetCall(room, number);
        _callMemory->forgetCall(room, number);
        _ringing->forgetCall(room);
        // The ringing comes from makeCallParts and is present by now, but the call passing is made
        // by a separate step, so a call can be forgotten before it exists.
        if (_passing)
            _passing->forgetCall(room);
    };
    deps.hardware = [this] { return _hardware; };
    _callEnd = std::make_unique<CallEnd>(*_db, *_liveCalls, *_ai, *_clock, std::move(deps));
}

void AppEngine::makeCallPassing() {
    CallPassingDeps deps;
    deps.scenarioRunning = [this] { return testsRunning(); };
    deps.log = [this](QString what) { return log(std::move(what)); };
    // Both conditions are needed to dial out: the phone service must have been made and the voice
    // engine must report that it can phone. The phone is created in startHost, so this stays false
    // until the host has started.
    deps.phoneRunning = [this] { return _phone && _voiceEngine && _voiceEngine->canPhone(); };
    deps.deviceConnected = [this](qint64 device) { return _host && _host->deviceConnected(device); };
    deps.ringDevices = [this](DeviceRing ring) { return ringHostDevices(std::move(ring)); };
    deps.mediaUrl = [this] { return mediaUrl(); };
    deps.mediaToken = [this](QString identity, QString name, QString room) {
        return rooms().joinToken(true, std::move(identity), std::move(name), std::move(room));
    };
    // The parameters are taken by value because this is a coroutine: its frame keeps its own
    // copies, where references could dangle once the caller moves on during the wait. Without a
    // phone nobody counts as being in the room.
    deps.inRoom = [this](QString room, QString identity) -> QCoro::Task<bool> {
        if (!_phone)
            co_return false;
        co_return co_await _phone->inRoom(std::move(room), std::move(identity));
    };
    deps.dial = [this](Json config, QString name, QString number, QString room) -> QCoro::Task<void> {
        // Unlike inRoom, which answers false, dialling without a phone is treated as a programming
        // error: the exception is stored in the task and reaches whoever awaits it. phoneRunning
        // is the check to make beforehand.
        if (!_phone)
            throw std::logic_error("A call is passed by phone while the phone service is not running.");
        co_await _phone->call(std::move(config), std::move(name), std::move(number), std::move(room));
    };
    deps.chatText = [this](QList<ChatMessage> messages) { return _ai->chatText(std::move(messages)); };
    deps.notify = [this] { notifyListeners(); };
    _passing = std::make_unique<CallPassing>(*_db, *_liveCalls, *_clock, std::move(deps));
}

void AppEngine::makeTurns() {
    // The hooks let the turn runner ask the caller rules, the chooser's bindings and the caller
    // turn parts without holding them. They are filled in before TurnRunner is built because it
    // takes them over by move.
    TurnHooks hooks;
    hooks.serverNotForCaller = [this](const McpServer& server, const TurnHooks::Number& number) {
        return _toolRules->serverNotForCaller(server, number);
    };
    hooks.callerMayUseTool = [this](const McpServer& server, const QString& tool,
                                    const TurnHooks::Number& number) {
        return _toolRules->callerMayUseTool(server, tool, number);
    };
    hooks.callerAppSkills = [this](const QString& number) -> std::optional<AppKinds> {
        // The bindings answer with a pointer, and the hook copies the set out, so a turn does not
        // depend on the bindings staying unchanged. A null pointer becomes nullopt, which is not
        // the same as a caller with an empty set of skills.
        const AppKinds* kinds = _chooser->bindings().callerAppSkills(number);
        return kinds ? std::optional<AppKinds>(*kinds) : std::nullopt;
    };
    // The layouts the agent choice read for the apps its callers are bound to.
    hooks.appSpec = [this](qint64 appId) -> std::optional<AppSpec> {
        const AppSpec* spec = _chooser->bindings().appSpec(appId);
        return spec ? std::optional<AppSpec>(*spec) : std::nullopt;
    };
    hooks.log = [this](QString what) { return log(std::move(what)); };
    // Every tool call of every turn passes the caller-rule guard; the parts are made just below.
    hooks.toolGuard = [this](TurnContext& turn, ToolBindingPtr binding, Json arguments) {
        return _callerTurnParts->guard().toolGuard(turn, std::move(binding), std::move(arguments));
    };
    hooks.customerAppTools = [this](QSet<QString> scopes, TurnHooks::Number number) {
        return _callerTurnParts->customerTools().customerAppTools(std::move(scopes), std::move(number));
    };
    hooks.translatePrompt = [this](QString text, std::optional<QString> model) {
        return _callerTurnParts->translation().translatePrompt(std::move(text), std::move(model));
    };
    // Each service is dereferenced here, so the database, the MCP manager, the knowledge and the
    // AI must have been made already, along with the tool loop and the call memory from
    // makeCallParts.
    _turns = std::make_unique<TurnRunner>(
        TurnServices{*_db, *_mcp, *_knowledge, *_ai, *_toolLoop, *_callMemory, *_clock}, std::move(hooks));
    // Made last, yet the guard, customer tools and translation hooks above already refer to it.
    // That works because they look it up only when a turn calls them, so no turn may run before
    // this line.
    _callerTurnParts = std::make_unique<CallerTurnParts>(*this);
}

// Takes the speech service as a parameter and links both ways: the lab gets its models directory,
// and the service gets a naturalVoice callback that leads back to the lab. The directories are
// read once here, while the voice, language and voice engine are asked for at each use.
void AppEngine::makeSpeechParts(Speech& speech) {
    SpeechLabDeps lab;
    lab.dataDir = Db::supportDir();
    lab.speechModelsDir = speech.modelsDir();
    lab.voiceEngine = [this] { return _voiceEngine.get(); };
    lab.packageAssetText = _options.packageAssetText;
    lab.ttsVoice = [this] { return _downloads->ttsVoice(); };
    lab.voiceLanguage = [this] { return _voice.language; };
    lab.log = [this](QString what) { return log(std::move(what)); };
    _speechLab = std::make_unique<SpeechLab>(std::move(lab), _options.speechLab);
    speech.naturalVoice = [this](QString text, QString voice) {
        // An empty voice name means that none was chosen and is passed on as nullopt; "anna" would
        // be passed on as that name.
        return _speechLab->speakNatural(std::move(text),
                                        voice.isEmpty() ? std::nullopt : std::optional<QString>(voice));
    };
    // The model is given as a callback, so a speech model chosen or downloaded later is used
    // without making the transcriber again.
    _hearing = std::make_unique<HearingTranscriber>(
        speech, [this] { return _downloads->sttModel(); }, _options.hearing);
}

HearingTranscriber& AppEngine::hearing() const {
    return made(_hearing, "hearing");
}

SpeechLab& AppEngine::speechLab() const {
    return made(_speechLab, "speech lab");
}

// Gives no address until the voice engine exists and reports ready. The ringing and the call
// passing both get their media address from here, so they see the same state.
std::optional<QString> AppEngine::mediaUrl() const {
    if (_voiceEngine && _voiceEngine->ready())
        return _voiceEngine->livekitWsUrl();
    return std::nullopt;
}

QCoro::Task<DeviceAnswer> AppEngine::ringHostDevices(DeviceRing ring) {
    // With no host there is no device to ring, so the answer is "ai" at once, without waiting for
    // a ring to time out.
    if (!_host)
        co_return DeviceAnswer{QStringLiteral("ai"), {}};
    co_return co_await _host->ringDevices(std::move(ring));
}

CallEnd& AppEngine::callEnd() const {
    return made(_callEnd, "call end");
}

CallPassing& AppEngine::callPassing() const {
    return made(_passing, "call passing");
}

TurnRunner& AppEngine::turns() const {
    return made(_turns, "turn runner");
}

CallerTurnParts& AppEngine::callerTurnParts() const {
    return made(_callerTurnParts, "caller turn parts");
}

// A callback set in _liveCallCount replaces the count of the real list. Code that decides whether
// a restart would cut calls should ask this method and not the list, so that it follows the
// callback too.
int AppEngine::liveCallCount() const {
    return _liveCallCount ? _liveCallCount() : int(_liveCalls->liveCalls().size());
}

// One of three signs is enough: a registered scenario runner, a scenario app set in the chooser's
// bindings, or the optional callback answering true. An unset callback counts as no tests running.
bool AppEngine::testsRunning() const {
    return !_scenarioRunners.isEmpty() || testAppId().has_value() || (_testsRunning && _testsRunning());
}

void AppEngine::setScenarioRunners(QList<ScenarioRunner*> runners) {
    // The first runner has to be read before the list is moved away in the next line. With runners
    // a and b, _scenarioRun is a and the list holds both; an empty list clears the pointer, so the
    // two fields never disagree.
    _scenarioRun = runners.isEmpty() ? nullptr : runners.first();
    _scenarioRunners = std::move(runners);
}

// The scenario app lives only in the chooser's bindings, with no second copy in the engine.
// Reading or setting it therefore needs makeCallParts to have run.
std::optional<qint64> AppEngine::testAppId() const {
    return _chooser->bindings().scenarioApp();
}

void AppEngine::setTestAppId(std::optional<qint64> appId) {
    _chooser->bindings().setScenarioApp(appId);
}

} // namespace harlune
