/*
 * Builds the engine's services, brings them up in order and takes them down again. The constructor
 * makes what needs no database and gives the parts lookup functions, so they can reach services
 * that arrive later. launch() runs startEngine(), which makes the remaining services, starts
 * background work, reads the settings and opens a gate; after a failure retryStart() runs the same
 * steps and skips what already exists. The start-up coroutines watch the engine through a
 * QPointer, because it may be deleted while they wait. Background work is owned by `_work`, which
 * shutdown() waits for once `_stopping` is set.
 */
#include "harlune_engine/engine/app_engine.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_core/services/companion/host_name.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/llm/cloud_llm.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/phone/local_rooms.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/system/open_external.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/call_end.h"
#include "harlune_engine/engine/call_passing.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/caller_tool_rules.h"
#include "harlune_engine/engine/caller_turn_parts.h"
#include "harlune_engine/engine/companion_ring.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/knowledge_feeds.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/made_service.h"
#include "harlune_engine/engine/outbound_calls.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_engine/engine/ringing.h"
#include "harlune_engine/engine/start_settings.h"
#include "harlune_engine/engine/turn_runner.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/http/http_client.h"
#include "platform/media/media_room.h"
#include "platform/secure/device_secret_store.h"

#include <QDir>
#include <QPointer>

#include <stdexcept>
#include <vector>

namespace harlune {

Q_LOGGING_CATEGORY(lcEngine, "harlune.engine")

namespace {

using Work = std::function<QCoro::Task<void>()>;

// Runs each piece of work after the one before, skipping empty ones; stops once the engine is gone or
// shutting down.
QCoro::Task<void> runInTurn(std::vector<Work> work, QPointer<AppEngine> engine) {
    // The functions are held by value in this coroutine's frame, so what they capture lives until
    // the last piece has ended.
    for (const Work& step : work) {
        if (!engine || engine->stopping())
            co_return;
        if (step)
            co_await step();
    }
}

QCoro::Task<void> detectThenFollow(std::function<QCoro::Task<Hardware>()> detect, QPointer<AppEngine> engine,
                                   std::function<QCoro::Task<void>(AppEngine&, Hardware)> follow) {
    // The engine is not touched while detection runs. If it has gone by the end, the result is
    // dropped.
    Hardware hardware = co_await detect();
    if (engine)
        co_await follow(*engine, std::move(hardware));
}

// Holds the client and Ollama until its deferred deletion. A deletion still pending when the application ends
// is dropped without running, so nothing is released while Qt tears its event queue down under its own lock
// (the client's network manager would wait on that lock for ever).
class OllamaKeeper : public QObject {
public:
    OllamaKeeper(std::shared_ptr<platform::http::HttpClient> http, std::shared_ptr<Ollama> ollama)
        : _http(std::move(http))
        , _ollama(std::move(ollama)) {}

private:
    // Members are destroyed in reverse order, so Ollama goes before the client it was built on.
    std::shared_ptr<platform::http::HttpClient> _http;
    std::shared_ptr<Ollama> _ollama;
};

// Runs Ollama work (already started) while keeping the client and Ollama alive until it ends, even past the
// engine, which may go while Ollama answers.
template <typename Result>
QCoro::Task<void> keepingAlive(std::shared_ptr<platform::http::HttpClient> http,
                               std::shared_ptr<Ollama> ollama, QCoro::Task<Result> work) {
    std::exception_ptr failure;
    try {
        // The result itself is not passed on. A failure is held back so that the release below
        // happens on both outcomes.
        co_await work;
    } catch (...) {
        failure = std::current_exception();
    }
    // While the engine still holds them, letting go frees nothing. Only the last hold, the engine gone, is
    // released on a later turn of the event loop, never inside the reply's own signal: a deferred deletion
    // never run would leave them behind.
    if (http.use_count() > 1 && ollama.use_count() > 1) {
        // One count is this frame's own, so more than one means somebody else still holds the
        // object. Two pieces of work that outlive the engine see a count of 2 and then 1, and only
        // the second hands over to the keeper.
        http.reset();
        ollama.reset();
    } else {
        (new OllamaKeeper(std::move(http), std::move(ollama)))->deleteLater();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Wraps a plain read in a task, so the bundled assets fit the same option type as a reader that
// really waits.
QCoro::Task<QString> bundledAsset(QString path) {
    co_return Catalog::readBundledAsset(path);
}

} // namespace

AppEngine::AppEngine(EngineOptions options, QObject* parent)
    : platform::Notifier(parent)
    , _options(std::move(options))
    , _clock(_options.clock ? _options.clock : &platform::systemClock())
    , _timers(std::make_unique<platform::ClockTimers>(*_clock))
    , _http(std::make_shared<platform::http::HttpClient>())
    , _ollama(
          std::make_shared<Ollama>(*_http, SessionEnvironment(_options.sessionStore), _options.ollamaPlaces))
    , _compat(std::make_unique<OpenAiCompat>(*_http, _options.modelTimeouts))
    , _cloud(std::make_unique<CloudLlm>(*_http, _options.cloudHosts, _options.modelTimeouts)) {
    // The defaults are filled in before makeAgents() and the downloads take the asset reader from
    // the options; set later, they would not reach those parts.
    if (!_options.packageAssetText)
        _options.packageAssetText = bundledAsset;
    if (!_options.rootAssetText)
        _options.rootAssetText = bundledAsset;
    if (!_options.openExternal)
        _options.openExternal = [](QString link) { return harlune::openExternal(std::move(link)); };
    if (!_options.openSecretBox)
        _options.openSecretBox = [] { return McpSecretBox::openForEngine(); };
    if (!_options.openSecureStore)
        _options.openSecureStore = []() -> QCoro::Task<std::shared_ptr<platform::SecureStore>> {
            co_return co_await platform::DeviceSecretStore::open(
                QDir(Db::ensureSupportDir()).filePath(QStringLiteral("device-secrets.json")));
        };
    // A first value from before the settings are open; readSettings() sets it again from the
    // stored number of lines.
    _ollama->lines = _lines;
    _mediaClient = _options.mediaClient ? _options.mediaClient : platform::makeMediaClient();
    _companionRing = std::make_unique<CompanionRing>();
    _companionRing->forwardTo(*this);
    makeAi();
    makeAgents();
    makeCallParts();
    // The rooms exist from the constructor on, so the lookup gives null until there is a voice
    // engine.
    _rooms = std::make_unique<LocalRooms>([this] { return _voiceEngine.get(); });
    if (_options.prepareRooms)
        _options.prepareRooms(*_rooms);

    DownloadDeps deps;
    // `_db` is still empty here. Each function reads its member when called, so the downloads see
    // the database and the speech service once start-up has made them.
    deps.db = [this] { return _db.get(); };
    // Unlike the other lookups this one makes the built-in engine if there is none yet.
    deps.builtin = [this] { return &builtinEngine(); };
    deps.ollama = [this] { return _ollama.get(); };
    deps.speech = [this] { return _speech.get(); };
    deps.voiceEngine = [this] { return _voiceEngine.get(); };
    deps.log = [this](QString what) { return log(std::move(what)); };
    deps.toast = [this](QString text) { toast(text); };
    deps.refreshEngine = [this] { return refreshEngine(); };
    // A finished download is put to work: a model file as the built-in engine's, a pull as the chosen model.
    deps.setBuiltinModel = [this](QString model) { return _ai->setBuiltinModel(std::move(model)); };
    deps.setLlmModel = [this](QString model, bool manual) {
        return _ai->setLlmModel(std::move(model), manual);
    };
    deps.packageAssetText = _options.packageAssetText;
    deps.downloadBase = _options.downloadBase;
    _downloads = std::make_unique<Downloads>(std::move(deps));
    _downloads->forwardTo(*this);
}

AppEngine::~AppEngine() {
    // The timers call back into the engine: they go before the services they use.
    _timers->cancelAll();
}

Db& AppEngine::db() const {
    return made(_db, "database");
}

platform::SecureStore& AppEngine::secureStore() const {
    // Valid only after makeServices() has opened the store; an earlier call is an error in the
    // order of use and not a state to handle.
    if (!_secureStore)
        throw std::logic_error("The engine's secret store is used before start-up opened it.");
    return *_secureStore;
}

QString AppEngine::hostName() const {
    return harlune::hostName();
}

QCoro::Task<std::optional<QString>> AppEngine::companionToken() {
    // The secure store is asked first and the database setting of the same key second. An empty
    // text counts as missing in both places, so a caller gets either a usable token or none.
    std::optional<QString> token = co_await secureStore().read(companionTokenKey);
    if (!token || token->isEmpty())
        token = db().getSetting(companionTokenKey);
    if (!token || token->isEmpty())
        co_return std::nullopt;
    co_return token;
}

AuthService& AppEngine::auth() const {
    return made(_auth, "account service");
}

const Catalog& AppEngine::catalog() const {
    if (!_catalog)
        throw std::logic_error("The engine's model catalogue is used before start-up read it.");
    return *_catalog;
}

Speech& AppEngine::speech() const {
    return made(_speech, "speech service");
}

McpManager& AppEngine::mcp() const {
    return made(_mcp, "MCP manager");
}

KnowledgeService& AppEngine::knowledge() const {
    return made(_knowledge, "knowledge service");
}

void AppEngine::makeAi() {
    AiSourceDeps deps;
    deps.db = [this] { return _db.get(); };
    deps.ollama = [this] { return _ollama.get(); };
    deps.builtinEngine = [this]() -> BuiltinEngine& { return builtinEngine(); };
    // Taken as plain pointers, unlike the lookups around them: both objects were made in the
    // constructor's initialiser list and are there already.
    deps.compat = _compat.get();
    deps.cloud = _cloud.get();
    deps.catalog = [this] { return _catalog ? &*_catalog : nullptr; };
    // Empty until detection has finished; the AI sources then work with their assumed memory size.
    deps.hardware = [this] { return _hardware; };
    deps.secrets = [this] { return std::shared_ptr<const McpSecretBox>(_secrets); };
    deps.voiceOtherModel = [this] { return _voice.otherModel; };
    deps.log = [this](QString what) { return log(std::move(what)); };
    deps.startBuiltin = [this] { return startBuiltin(); };
    _ai = std::make_unique<AiSources>(std::move(deps));
    _ai->forwardTo(*this);
}

void AppEngine::makeAgents() {
    AgentDeps deps;
    deps.db = [this] { return _db.get(); };
    deps.log = [this](QString what) { return log(std::move(what)); };
    deps.notify = [this] { notifyListeners(); };
    deps.assetText = _options.packageAssetText;
    deps.catalog = [this] { return _catalog ? &*_catalog : nullptr; };
    deps.speech = [this] { return _speech.get(); };
    _agents = std::make_unique<Agents>(std::move(deps));
}

void AppEngine::makePhoneLines() {
    PhoneLinesDeps deps;
    deps.db = [this] { return _db.get(); };
    deps.voiceEngine = [this] { return _voiceEngine.get(); };
    deps.phone = [this] { return _phone.get(); };
    // Passed as it is now and not as a lookup, so the secret box must have been opened before the
    // phone lines are made.
    deps.secrets = _secrets;
    deps.log = [this](QString what) { return log(std::move(what)); };
    deps.notify = [this] { notifyListeners(); };
    deps.packageAssetText = _options.packageAssetText;
    // When `_startVoice` is set it takes the place of the phone lines' own start. It is looked at
    // when the start happens, so it may be set after this point.
    deps.startVoiceAtStart = [this]() -> QCoro::Task<void> {
        if (_startVoice)
            co_await _startVoice();
        else
            co_await _phoneLines->startVoice();
    };
    _phoneLines = std::make_unique<PhoneLines>(std::move(deps));

    OutboundCallsDeps outbound;
    outbound.voiceEngine = [this] { return _voiceEngine.get(); };
    outbound.phone = [this] { return _phone.get(); };
    outbound.testCallsRunning = [this] { return testsRunning(); };
    outbound.log = [this](QString what) { return log(std::move(what)); };
    outbound.notify = [this] { notifyListeners(); };
    // The database and the phone lines are handed over as references, so both must exist here.
    _outbound = std::make_unique<OutboundCalls>(*_db, *_phoneLines, std::move(outbound));
}

void AppEngine::makeKnowledgeFeeds() {
    KnowledgeFeedsDeps deps;
    deps.stopping = [this] { return _stopping; };
    deps.scenarioRunning = [this] { return testsRunning(); };
    deps.mcpToolsFor = [this](QStringList scopes) -> QCoro::Task<ToolBindings> {
        // `_turns` is read when the tools are asked for. The set drops scopes that are named
        // twice.
        co_return _turns->context().mcpToolsFor(QSet<QString>(scopes.cbegin(), scopes.cend()));
    };
    // Takes references to the database, the MCP manager and the knowledge service, which is why
    // makeServices() comes to this last.
    _knowledgeFeeds = std::make_unique<KnowledgeFeeds>(*_db, *_mcp, *_knowledge, *_clock, std::move(deps));
    _knowledgeFeeds->plugInto(_feeds);
}

QCoro::Task<void> AppEngine::refreshEngine() {
    // The refresh begins at once, as QCoro tasks do, and the returned task holds its own shares of
    // the client and Ollama. The caller may therefore drop the engine while Ollama answers.
    return keepingAlive(_http, _ollama, _ai->refreshEngine());
}

CallRoomsApi& AppEngine::rooms() const {
    return *_rooms;
}

PhoneLines& AppEngine::phoneLines() const {
    return made(_phoneLines, "phone lines");
}

OutboundCalls& AppEngine::outboundCalls() const {
    return made(_outbound, "outbound calls");
}

KnowledgeFeeds& AppEngine::knowledgeFeeds() const {
    return made(_knowledgeFeeds, "knowledge feeds");
}

BuiltinEngine& AppEngine::builtinEngine() {
    // Made on first use. Code that only wants to stop a built-in engine has to test
    // `_builtinEngine` itself, as shutdown() and dispose() do, or it would create one just to stop
    // it.
    if (!_builtinEngine) {
        _builtinEngine = std::make_unique<BuiltinEngine>(Db::ensureSupportDir(), *_clock);
        if (_options.prepareBuiltin)
            _options.prepareBuiltin(*_builtinEngine);
        _builtinEngine->forwardTo(*this);
    }
    return *_builtinEngine;
}

void AppEngine::tuneOllama(int lines, bool restartIfChanged) {
    // Owned: shutdown waits for it.
    _work.start(keepingAlive(_http, _ollama, _ollama->tune(lines, restartIfChanged)),
                [](QString failure) { qCWarning(lcEngine) << "Tuning Ollama failed:" << failure; });
}

QCoro::Task<void> AppEngine::tuneNow(int lines) {
    // The caller waits for this one and gets its failure, whereas tuneOllama() runs in the
    // background and only logs.
    co_await keepingAlive(_http, _ollama, _ollama->tune(lines, true));
}

void AppEngine::toast(const QString& text) const {
    if (_options.toast)
        _options.toast(text);
}

// ---- start-up ----

void AppEngine::launch() {
    // startEngine() has already stored the reason for the page when the error arrives here; this
    // passes the same error on to the application's own handler, if it gave one.
    platform::startGuarded(this, startEngine(), [this](std::exception_ptr error) {
        if (_options.uncaughtError)
            _options.uncaughtError(error);
    });
}

void AppEngine::retryStart() {
    // Does nothing unless a start has failed and ended, so pressing retry twice cannot begin two
    // runs.
    if (_starting || !_startError)
        return;
    // The old reason is cleared and announced before the new run, so the page goes back to loading
    // at once.
    _startError.reset();
    _gate = Gate::loading;
    notifyListeners();
    launch();
}

QCoro::Task<void> AppEngine::startEngine() {
    // A second call while one is under way returns without an error; the first run goes on alone.
    if (_starting)
        co_return;
    QPointer<AppEngine> self(this);
    _starting = true;
    _startError.reset();
    std::exception_ptr failure;
    try {
        co_await startSteps();
    } catch (...) {
        // Held instead of handled here, because `_starting` must be reset after success and
        // failure alike, and only if the engine still exists.
        failure = std::current_exception();
    }
    // The engine was deleted during the start: no member may be touched, but whoever waits still
    // gets the failure.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    _starting = false;
    if (!failure)
        co_return;
    // The loading gate shows the reason with a retry instead of waiting for ever.
    _gate = Gate::loading;
    _startError = platform::failureMessage(failure);
    qCWarning(lcEngine) << "Start-up failed:" << *_startError;
    notifyListeners();
    std::rethrow_exception(failure);
}

QCoro::Task<void> AppEngine::startSteps() {
    QPointer<AppEngine> self(this);
    co_await makeServices();
    if (!self)
        co_return;
    // A retry may follow a failure that came after this point, for instance in openGate(). Without
    // the flag it would add the MCP listener and start the timers a second time.
    if (!_backgroundStarted) {
        startBackground();
        _backgroundStarted = true;
    }
    // Has to come before openGate(), which decides by `_role`, and after makeServices(), since it
    // reads the database and the AI keys need the secret box.
    readSettings();
    co_await openGate();
    if (!self)
        co_return;
    // Asked once, with the gate already open. Detection is not awaited, so slow hardware queries
    // do not hold up the sign-in page.
    if (!_hardwareAsked) {
        _hardwareAsked = true;
        detectHardware();
    }
}

// Each service is made once: a retry after a failure keeps the ones the failed run made.
QCoro::Task<void> AppEngine::makeServices() {
    QPointer<AppEngine> self(this);
    if (!_db) {
        std::unique_ptr<Db> db = Db::open();
        // The clock is set before the database is kept, so no other part can use it with a
        // different time.
        db->setClock(*_clock);
        _db = std::move(db);
    }
    if (!_auth)
        _auth = std::make_unique<AuthService>(*_db);
    if (!_catalog) {
        const QString text = co_await _options.packageAssetText(QString::fromLatin1(Catalog::assetPath));
        // The awaited text is in a local; `_catalog` may only be written once the engine is known
        // to be there. The steps below follow the same pattern.
        if (!self)
            co_return;
        _catalog = Catalog::parse(text);
    }
    if (!_speech) {
        std::unique_ptr<Speech> speech =
            co_await Speech::create(Db::ensureSupportDir(), _options.speechTools);
        if (!self)
            co_return;
        // Fitted out fully before it is kept. If a step here throws, `_speech` stays empty and a
        // retry makes the service anew instead of keeping a half-prepared one.
        speech->notice = [this](const QString& text) { toast(text); };
        makeSpeechParts(*speech);
        _speech = std::move(speech);
    }
    if (!_secureStore) {
        std::shared_ptr<platform::SecureStore> store = co_await _options.openSecureStore();
        if (!self)
            co_return;
        _secureStore = std::move(store);
    }
    if (!_mcp) {
        std::shared_ptr<McpSecretBox> secrets = co_await _options.openSecretBox();
        if (!self)
            co_return;
        // The box is shared: the MCP manager gets one hold, and the engine keeps another for the
        // AI keys and the phone lines made below.
        _secrets = secrets;
        _mcp = std::make_unique<McpManager>(*_db, _options.openExternal, std::move(secrets), *_clock);
        _mcp->forwardTo(*this);
    }
    if (!_phoneLines)
        makePhoneLines();
    if (!_callEnd)
        makeCallEnd();
    if (!_passing)
        makeCallPassing();
    if (!_knowledge) {
        _knowledge = std::make_unique<KnowledgeService>(*_db, *_clock);
        if (_options.prepareKnowledge)
            _options.prepareKnowledge(*_knowledge);
        _knowledge->forwardTo(*this);
    }
    // The turns come before the knowledge feeds, whose tool lookup goes through them.
    if (!_turns)
        makeTurns();
    if (!_knowledgeFeeds)
        makeKnowledgeFeeds();
}

void AppEngine::startBackground() {
    // Neither start is awaited: start-up goes on while both run, and shutdown() waits for them
    // through `_work`.
    _work.start(_knowledge->embedder().startEmbedder(_ollama->findProgram()));
    _work.start(_knowledge->start());

    // A burst of MCP changes refreshes the tool vectors and snapshots once, 2 s after the last change.
    _mcp->addListener([this] {
        if (!_stopping)
            restartTimer(_mcpChangeTimer, mcpChangeDelay, [this] {
                // The feeds are copied when the timer fires, not when it is armed. One that is not
                // plugged in is empty and gets skipped.
                return runInTurn({_feeds.warmToolVectors, _feeds.snapshotMcp}, this);
            });
    });
    _startTimer = _timers->start(startDelay, [this] {
        // Cleared first, so startTimerPending() turns false as soon as the timer has fired.
        _startTimer.reset();
        _work.start(
            runInTurn({_feeds.warmToolVectors, _feeds.saveChatToKnowledge, _feeds.snapshotMcp}, this));
    });
    armSnapshotEvery();
    // Writes have a timer of their own and lead to a snapshot only; the tool vectors are left as
    // they are. Each write pushes the snapshot back by `snapshotDelay`.
    _mcp->setOnWrite([this](qint64) {
        if (!_stopping)
            restartTimer(_snapshotTimer, snapshotDelay,
                         [this] { return runInTurn({_feeds.snapshotMcp}, this); });
    });
}

void AppEngine::restartTimer(std::optional<quint64>& timer, std::chrono::milliseconds after, Work work) {
    // The delay counts from the latest call: with 2 s, calls at 0 s and 1 s run the work once, at
    // 3 s.
    if (timer)
        _timers->cancel(*timer);
    // The callback keeps a reference to `timer`, so it must be a member of the engine; a local
    // variable would be gone when the timer fires.
    timer = _timers->start(after, [this, &timer, work = std::move(work)] {
        // Emptied before the work runs, so a change during the work arms a new timer instead of
        // cancelling a number already used up.
        timer.reset();
        // Owned, so shut-down waits for it: a step that outlived the engine would resume into what has gone.
        if (!_stopping)
            _work.start(work());
    });
}

void AppEngine::armSnapshotEvery() {
    _snapshotEvery = _timers->start(snapshotInterval, [this] {
        _snapshotEvery.reset();
        if (_stopping)
            return;
        // Each timer fires once and is armed again here, before the snapshot starts, so a slow
        // snapshot does not shift the next one. Once `_stopping` is set the chain ends.
        armSnapshotEvery();
        _work.start(runInTurn({_feeds.snapshotMcp}, this));
    });
}

bool AppEngine::mcpChangePending() const {
    // True only while the timer waits. Once it has fired this is false, even if its work is still
    // running.
    return _mcpChangeTimer.has_value();
}

bool AppEngine::snapshotPending() const {
    return _snapshotTimer.has_value();
}

bool AppEngine::startTimerPending() const {
    return _startTimer.has_value();
}

bool AppEngine::snapshotEveryActive() const {
    return _snapshotEvery.has_value();
}

void AppEngine::readSettings() {
    const StartSettings settings = StartSettings::read(*_db, _options.defaultLines);
    _downloads->restoreVoiceChoice(*_db);
    _advanced = settings.advanced;
    _dark = settings.dark;
    _answering = settings.answering;
    _recordCalls = settings.recordCalls;
    _lines = settings.lines;
    // Opens the stored keys through `_secrets`, which makeServices() has set by now.
    _ai->load(*_db);
    _role = settings.role;
    _ollama->lines = _lines;
}

QCoro::Task<void> AppEngine::openGate() {
    QPointer<AppEngine> self(this);
    // The answer for a computer that is its own host: with no users yet the setup page comes
    // first. The companion role below replaces it.
    _gate = _auth->hasUsers() ? Gate::signIn : Gate::setup;
    if (_role == QStringLiteral("companion")) {
        const std::optional<QString> base = _db->getSetting(QStringLiteral("companion.base"));
        const std::optional<QString> token = co_await companionToken();
        if (!self)
            co_return;
        // Emptied keys (left by leaving the companion role) count as missing.
        if (!base || base->isEmpty() || !token) {
            _gate = Gate::setup;
        } else {
            _companionHostName = _db->getSetting(QStringLiteral("companion.hostName"));
            // Reached only with both an address and a token that are not empty; either one missing
            // leads back to setup.
            joinHost(*base, *token);
            _gate = Gate::companion;
        }
    } else if (_gate == Gate::signIn) {
        // The host listens while the sign-in page still shows.
        co_await startHost();
        if (!self)
            co_return;
    }
    notifyListeners();
}

void AppEngine::detectHardware() {
    // Owned by `_work`, so shutdown() waits for a detection under way. afterHardware() runs only
    // if the engine outlived it.
    _work.start(detectThenFollow(_options.detectHardware, this, [](AppEngine& engine, Hardware hardware) {
        return engine.afterHardware(std::move(hardware));
    }));
}

// ---- sign-in ----

void AppEngine::signedIn(User user) {
    // Not awaited: the app page opens at once, and a host that is slow or fails to start does not
    // keep the user out.
    platform::startGuarded(this, startHost());
    _user = std::move(user);
    _page = QStringLiteral("home");
    _gate = Gate::app;
    notifyListeners();
}

QCoro::Task<void> AppEngine::signOut() {
    QPointer<AppEngine> self(this);
    // Written first, so that the line names the person who leaves.
    co_await log(QStringLiteral("Signed out"));
    if (!self)
        co_return;
    _user.reset();
    _gate = Gate::signIn;
    notifyListeners();
}

QCoro::Task<void> AppEngine::finishSetup(User user) {
    QPointer<AppEngine> self(this);
    // The database is seeded before the first audit line, and both come before the gate changes,
    // so an error in either leaves the setup page in place.
    db().seed(user.name);
    db().audit(user.name, QStringLiteral("Created owner account and finished setup"));
    _user = user;
    _page = QStringLiteral("home");
    _gate = Gate::app;
    // The gate is already set, but listeners hear of it only after the host has started, so the
    // page changes then.
    co_await startHost();
    if (!self)
        co_return;
    notifyListeners();
}

QCoro::Task<void> AppEngine::log(QString what) {
    // The name is taken at the moment of the call. Without a signed-in user, as during start-up,
    // the line is written as "System".
    const QString who = _user ? _user->name : QStringLiteral("System");
    db().audit(who, what);
    co_return;
}

QCoro::Task<void> AppEngine::openExternal(QString link) {
    co_await _options.openExternal(std::move(link));
}

QCoro::Task<QList<StaffUser>> AppEngine::staffUsers() {
    QList<StaffUser> staff;
    for (const User& user : auth().users())
        staff.append(StaffUser{user.username, user.name, roleName(user.role)});
    co_return staff;
}

QCoro::Task<std::optional<QString>> AppEngine::firstAgentLanguage() {
    // The agent with the lowest id counts as the first. Without agents there is no language, which
    // is different from an agent whose language is empty.
    const QList<DbRow> rows = db().select(QStringLiteral("SELECT language FROM agents ORDER BY id LIMIT 1"));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first().text(QStringLiteral("language"));
}

// ---- shutdown ----

void AppEngine::cancelTimers() {
    // Walks over the addresses of the members, so each is both cancelled and emptied and the
    // pending queries answer false afterwards.
    for (std::optional<quint64>* timer : {&_mcpChangeTimer, &_startTimer, &_snapshotTimer, &_snapshotEvery}) {
        if (*timer)
            _timers->cancel(**timer);
        timer->reset();
    }
}

QCoro::Task<void> AppEngine::shutdown() {
    QPointer<AppEngine> self(this);
    // Set before the first wait: from here timer callbacks start nothing new, and runInTurn() ends
    // before its next piece.
    _stopping = true;
    cancelTimers();
    if (_knowledge) {
        co_await _knowledge->stop();
        if (!self)
            co_return;
        qCInfo(lcEngine) << "Shutdown: knowledge stopped";
    }
    // Tests the member, since builtinEngine() would make an engine only to stop it.
    if (_builtinEngine) {
        co_await _builtinEngine->stop();
        if (!self)
            co_return;
        qCInfo(lcEngine) << "Shutdown: built-in engine stopped";
    }
    if (_voiceEngine) {
        // Returns once its processes have gone and a start under way has ended.
        co_await _voiceEngine->shutdown();
        if (!self)
            co_return;
        qCInfo(lcEngine) << "Shutdown: voice engine stopped";
    }
    // Comes last, after the services that background work may be waiting on have been stopped. It
    // lets pieces already running come to their end.
    co_await _work.stop();
    // The host server, the phone and the companion link stay: the process ends after this.
}

void AppEngine::dispose() {
    // Works without waiting, unlike shutdown(), so it can be used where no event loop turn will
    // follow. The remaining timers are cancelled by the destructor.
    if (_snapshotEvery) {
        _timers->cancel(*_snapshotEvery);
        _snapshotEvery.reset();
    }
    if (_builtinEngine) {
        // Ends the engine at once instead of asking it to stop and waiting for that.
        _builtinEngine->killNow();
        qCInfo(lcEngine) << "Dispose: built-in engine ended";
    }
    if (_knowledge) {
        // A failure here is only logged, because the notifier's own dispose() below still has to
        // run.
        try {
            _knowledge->embedder().stopEmbedder();
        } catch (const std::exception& error) {
            qCInfo(lcEngine) << "Stopping the embedding server failed:" << error.what();
        }
        qCInfo(lcEngine) << "Dispose: embedding server stopped";
    }
    platform::Notifier::dispose();
}

} // namespace harlune

#include "moc_app_engine.cpp"
