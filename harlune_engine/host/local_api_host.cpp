/*
 * Wires an engine to the server that voice agents and paired devices talk to. make() wraps the
 * engine's services in structs of callbacks and pointers, registers the routes over them in one
 * table, builds the device commands, and hands both to the HostServer. After that the methods pass
 * their calls on to that server. The callbacks and pointers refer to the engine's own objects, so
 * the engine must outlive the host, and start() comes only after make() has set the server.
 */
#include "harlune_engine/host/local_api_host.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/companion/device_questions.h"
#include "harlune_core/services/companion/host_name.h"
#include "harlune_core/services/companion/host_server.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/caller_turn.h"
#include "harlune_engine/engine/chat_stream.h"
#include "harlune_engine/engine/companion_commands.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/engine/ringing.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_engine/local_api/call_routes.h"
#include "harlune_engine/local_api/chat_route.h"
#include "harlune_engine/local_api/ring_routes.h"
#include "harlune_engine/local_api/voice_routes.h"

#include <QPointer>

namespace harlune {

// Leaves the server and the companion commands null; make() fills them in, and the methods below
// dereference the server without a check.
LocalApiHost::LocalApiHost() = default;

// Defined here because the header only forward-declares CompanionCommands and HostServer, and a
// unique_ptr needs the complete type to delete its object.
LocalApiHost::~LocalApiHost() = default;

namespace {

CompanionHooks companionHooks(AppEngine& engine, LocalApiHost& host) {
    CompanionHooks hooks;
    hooks.hostName = [] { return hostName(); };
    hooks.answering = [&engine] { return engine.answering(); };
    hooks.setAnswering = [&engine](bool on) { return engine.setAnswering(on); };
    hooks.sttModel = [&engine] { return engine.downloads().sttModel(); };
    hooks.ttsVoice = [&engine] { return engine.downloads().ttsVoice(); };
    hooks.runTurn = [&engine](std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                              QSet<QString> scopes, std::function<void(const ToolEvent&)> onEvent) {
        TurnOptions options;
        options.onEvent = std::move(onEvent);
        return engine.turns().runTurn(std::move(messages), std::move(approve), std::move(scopes),
                                      std::move(options));
    };
    // The server is looked up when a question is asked, not here: make() calls this function
    // before the server exists. The QPointer turns null if the server is destroyed, so a pending
    // question is not left with a dangling pointer.
    hooks.askDevice = [&host](qint64 deviceId, Json question) {
        return askConnectedDevice(QPointer<HostServer>(&host.server()), deviceId, std::move(question));
    };
    return hooks;
}

VoiceRouteServices voiceServices(AppEngine& engine) {
    VoiceRouteServices s;
    s.db = [&engine] { return &engine.db(); };
    // The lambdas here are not coroutines themselves: they return whatever the engine's method
    // returns, so their captures are needed only during the call itself.
    s.agentForRoom = [&engine](QString room, QString mode) {
        return engine.agentChooser().agentForRoom(std::move(room), std::move(mode));
    };
    s.outboundTask = [&engine](QString mode) { return engine.agentPrompts().outboundTask(std::move(mode)); };
    s.outboundOpening = [&engine](DbRow task, QString name) {
        return engine.agentChooser().outboundOpening(std::move(task), std::move(name));
    };
    s.ringForCall = [&engine](QString room) { return engine.ringing().ringForCall(std::move(room)); };
    s.voice = [&engine] { return engine.voice(); };
    s.recording = [&engine] { return engine.recordCalls(); };
    s.memory = &engine.callMemory();
    s.vocabulary.db = [&engine] { return &engine.db(); };
    s.vocabulary.userName = [&engine]() -> std::optional<QString> {
        return engine.user() ? std::optional<QString>(engine.user()->name) : std::nullopt;
    };
    s.warm.callerPrompt = [&engine](QString mode, QString lang, RoomAgent agent, QSet<QString> scopes,
                                    std::optional<QString> number) {
        return engine.callerPrompt().callerPrompt(std::move(mode), std::move(lang), std::move(agent),
                                                  std::move(scopes), std::move(number));
    };
    s.warm.runTurn = [&engine](std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                               QSet<QString> scopes, TurnOptions options) {
        return engine.turns().runTurn(std::move(messages), std::move(approve), std::move(scopes),
                                      std::move(options));
    };
    s.warm.warmUp = [&engine](std::vector<ChatMessage> messages, QSet<QString> scopes, WarmOptions options) {
        return engine.turns().warmUp(std::move(messages), std::move(scopes), std::move(options));
    };
    s.warm.agentPrompt = [&engine](QString mode, std::optional<DbRow> agent, QString lang) {
        return engine.agentPrompts().agentPrompt(std::move(mode), std::move(agent), std::move(lang));
    };
    s.warm.targetForLanguage = [&engine](QString lang) {
        return engine.agentChooser().targetForLanguage(lang);
    };
    s.warm.accessFor = [&engine](DbRow agent) { return engine.agents().accessFor(agent); };
    // Gives the warming task away to the engine's work, so the code that began it need not hold or
    // await it.
    s.warm.own = [&engine](QCoro::Task<void> warming) { engine.work().start(std::move(warming)); };
    return s;
}

// One CallerTurns serves the three hooks. The shared_ptr in each lambda keeps it alive for as long
// as a copy of a hook exists, after this function has returned.
ChatTurnHooks chatTurns(AppEngine& engine) {
    auto turns = std::make_shared<CallerTurns>(engine);
    ChatTurnHooks hooks;
    hooks.prepare = [turns](ChatRequest request, TurnContext& turn) {
        return turns->prepare(std::move(request), turn);
    };
    hooks.streamed = [turns](ChatRequest request, ChatStream& stream, TurnContext& turn) {
        return turns->streamed(std::move(request), stream, turn);
    };
    hooks.reply = [turns](ChatRequest request, TurnContext& turn) {
        return turns->reply(std::move(request), turn);
    };
    return hooks;
}

} // namespace

std::unique_ptr<EngineHost> LocalApiHost::make(AppEngine& engine) {
    auto host = std::make_unique<LocalApiHost>();
    addCallRoutes(host->_routes,
                  CallRouteServices{&engine.liveCalls(), &engine.callEnd(),
                                    [&engine](QString what) { return engine.log(std::move(what)); }});
    addChatRoute(host->_routes, ChatRouteServices{&engine.timers(), &engine.clock(), &engine.liveCalls(),
                                                  chatTurns(engine)});
    // Used twice, so the voice routes and the ring routes' message mode rest on the same services.
    const VoiceRouteServices voice = voiceServices(engine);
    addVoiceRoutes(host->_routes, voice);
    addRingRoutes(host->_routes,
                  RingRouteServices{&engine.ringing(), &engine.callPassing(), messageModeFor(voice)});
    // Must precede the server, whose constructor takes these commands. The askDevice hook refers
    // to the host itself, whose server is still null at this point.
    host->_companion = std::make_unique<CompanionCommands>(engine.db(), engine.ai(), engine.speech(),
                                                           companionHooks(engine, *host));
    HostServerOptions options;
    options.address = engine.options().hostAddress;
    options.port = engine.options().hostPort;
    options.discoveryPort = engine.options().discoveryPort;
    options.clock = &engine.clock();
    // Points into the heap object, whose address stays the same when the unique_ptr is returned.
    // Capturing the local host variable by reference would leave the handler with a dangling
    // reference after make() ends.
    EngineRoutes* routes = &host->_routes;
    host->_server = std::make_unique<HostServer>(
        engine.db(), host->_companion->commands(), hostName(),
        [routes](platform::http::Request request, QString path) {
            return routes->handle(std::move(request), std::move(path));
        },
        options);
    host->_server->forwardTo(engine);
    return host;
}

// Starts the server within the call and has nothing to wait for; it is a coroutine to fit the
// interface. The outcome is read from listening() and failure().
QCoro::Task<void> LocalApiHost::start() {
    _server->start();
    co_return;
}

bool LocalApiHost::listening() const {
    return _server->isListening();
}

std::optional<QString> LocalApiHost::failure() const {
    if (_server->lastError().isEmpty())
        return std::nullopt;
    return _server->lastError();
}

QString LocalApiHost::engineToken() const {
    return _server->engineToken();
}

// 0 means not listening, so a configured port is never taken for an open one.
quint16 LocalApiHost::port() const {
    return _server->isListening() ? _server->port() : 0;
}

bool LocalApiHost::discoverable() const {
    return _server->isDiscoverable();
}

std::optional<QString> LocalApiHost::newCode() {
    return _server->newCode();
}

bool LocalApiHost::dropDevice(qint64 device) {
    return _server->dropDevice(device);
}

int LocalApiHost::connectedDevices() const {
    return int(_server->live().size());
}

bool LocalApiHost::deviceConnected(qint64 device) const {
    return _server->liveDevice(device) != nullptr;
}

// Takes the ring by value so that it lives in the coroutine while the server waits for an answer.
// The timeout is whole seconds, and an answer without a device comes back with an empty string.
QCoro::Task<DeviceAnswer> LocalApiHost::ringDevices(DeviceRing ring) {
    RingOptions options;
    options.join = std::move(ring.join);
    options.onlyDevice = ring.onlyDevice;
    options.timeout = std::chrono::seconds(ring.timeoutSeconds);
    const RingAnswer answer =
        co_await _server->ring(std::move(ring.callId), std::move(ring.from), std::move(ring.line),
                               std::move(ring.number), std::move(options));
    co_return DeviceAnswer{answer.action, answer.device.value_or(QString())};
}

void LocalApiHost::withdrawRing(const QString& callId) {
    _server->cancelRing(callId);
}

} // namespace harlune
