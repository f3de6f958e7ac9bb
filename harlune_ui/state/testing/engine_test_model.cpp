#include "harlune_ui/state/testing/engine_test_model.h"

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/scenarios/voice_test_callers.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/call_end.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/engine/hearing_transcriber.h"
#include "harlune_engine/engine/knowledge_feeds.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/outbound_calls.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "harlune_ui/state/call_monitor.h"
#include "harlune_ui/state/local_apps.h"
#include "harlune_ui/state/local_auth.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/local_knowledge.h"
#include "harlune_ui/state/local_mcp.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/testing/free_port.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>
#include <vector>

namespace harlune::ui::testing {

namespace {

// The pull that gives the engine a model able to read pictures; it never becomes the chosen model.
const QString kVisionPull = QStringLiteral("gemma3:4b");
// The owner's turns see everything: their own data, their contacts' and the business's.
const QSet<QString> kOwnerScopes = {QStringLiteral("me"), QStringLiteral("contacts"), QStringLiteral("all")};
constexpr int kMaxLines = 10;
constexpr int kAppPorts = 8;

QDateTime localTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

std::vector<ChatMessage> messageVector(const QList<ChatMessage>& messages) {
    return std::vector<ChatMessage>(messages.cbegin(), messages.cend());
}

QCoro::Task<bool> askConfirm(ToolConfirm confirm, ToolBindingPtr binding, Json args) {
    if (!confirm || !binding)
        co_return false;
    try {
        // A failing question is no yes: the tool does not run.
        auto question = confirm(*binding, std::move(args));
        const bool yes = co_await std::move(question);
        co_return yes;
    } catch (...) {
        co_return false;
    }
}

} // namespace

// The service adapters, each made on first use over the engine's own objects.
struct EngineTestModel::Services {
    std::unique_ptr<LocalData> data;
    std::unique_ptr<LocalAuth> auth;
    std::unique_ptr<LocalMcp> mcp;
    std::unique_ptr<LocalKnowledge> knowledge;
    std::unique_ptr<LocalApps> apps;
    std::unique_ptr<CallMonitor> monitor;
};

EngineTestModel::EngineTestModel(EngineTestModelOptions options, QObject* parent)
    : AppModel(parent)
    , _options(std::move(options))
    , _services(std::make_unique<Services>())
    , _sticky(std::make_shared<QStringList>()) {
    if (_options.dataDir.isEmpty()) {
        _ownFolder = std::make_unique<QTemporaryDir>();
        if (!_ownFolder->isValid())
            throw std::runtime_error("no temporary folder for the engine's data");
        _dataDir = _ownFolder->filePath(QStringLiteral("data"));
    } else {
        _dataDir = QDir(_options.dataDir).absolutePath();
    }
}

EngineTestModel::~EngineTestModel() {
    unwatchEngine();
    if (_services->monitor)
        _services->monitor->dispose();
    _services.reset();
    _voiceCallers.reset();
    _bench.reset();
    if (_previousSupportDir)
        Db::supportDir = _previousSupportDir;
}

QCoro::Task<void> EngineTestModel::open() {
    if (_bench && _bench->isOpen())
        co_return;
    BenchEngineOptions benchOptions = _options.bench.value_or(BenchEngineOptions{});
    if (!_options.bench) {
        benchOptions.engine = harlune::testing::quietEngineOptions();
        // Ports of this run's own, so test programs running side by side never meet on an app's port.
        const quint16 first = platform::testing::freePortRange(kAppPorts);
        benchOptions.appPorts = AppPortRange{first, quint16(first + kAppPorts - 1)};
    }
    benchOptions.dataDir = _dataDir;
    QPointer<EngineTestModel> self(this);
    // The engine's own messages go where the model's go, and to a toast hook given with the options.
    auto engineToast = benchOptions.engine.toast;
    benchOptions.engine.toast = [self, engineToast](QString text) {
        if (engineToast)
            engineToast(text);
        if (self)
            self->toast(text);
    };
    if (!_previousSupportDir)
        _previousSupportDir = Db::supportDir;
    _bench = std::make_unique<BenchEngine>(std::move(benchOptions));
    try {
        co_await _bench->open();
    } catch (...) {
        if (self) {
            // A bench that did not come up leaves nothing open and the process's data folder as it was.
            _bench.reset();
            Db::supportDir = _previousSupportDir;
            _previousSupportDir = nullptr;
        }
        throw;
    }
    if (!self)
        co_return;
    if (!_options.bench) {
        // Template apps fetch stock pictures from the picture service; a quiet engine reaches nothing
        // outside, so they come from an address where nothing answers (one fixed address: two models'
        // databases stay alike).
        Db& db = _bench->engine().db();
        if (!db.getSetting(StockPhotos::hostKey()))
            db.setSetting(StockPhotos::hostKey(), QStringLiteral("http://127.0.0.1:9"));
    }
    _voiceCallers = std::make_unique<VoiceTestCallers>(_bench->engine(), [self](QString text) {
        if (self)
            self->toast(text);
    });
    watchEngine();
    notifyListeners();
}

QCoro::Task<void> EngineTestModel::close() {
    unwatchEngine();
    if (_services->monitor)
        _services->monitor->dispose();
    _services = std::make_unique<Services>();
    _voiceCallers.reset();
    if (_bench) {
        co_await _bench->close();
        _bench.reset();
    }
    if (_previousSupportDir) {
        Db::supportDir = _previousSupportDir;
        _previousSupportDir = nullptr;
    }
}

bool EngineTestModel::isOpen() const {
    return _bench && _bench->isOpen();
}

BenchEngine& EngineTestModel::bench() const {
    if (!_bench || !_bench->isOpen())
        throw std::logic_error("the engine test model is not open");
    return *_bench;
}

AppEngine& EngineTestModel::engine() const {
    return bench().engine();
}

AppsManager& EngineTestModel::appsManager() const {
    return bench().apps();
}

std::optional<BusinessTemplate> EngineTestModel::teamTemplate(const QString& id) const {
    if (!_options.teamTemplate)
        return std::nullopt;
    return _options.teamTemplate(id);
}

void EngineTestModel::watchEngine() {
    // The engine gathers its services' changes (AI, downloads, live calls, lines) into its own.
    _watches.append(connect(&engine(), &platform::Notifier::changed, this, [this] { notifyListeners(); }));
}

void EngineTestModel::unwatchEngine() {
    for (const QMetaObject::Connection& watch : std::as_const(_watches))
        disconnect(watch);
    _watches.clear();
}

// ---- Frame, navigation and sign-in ----

Gate EngineTestModel::gate() const {
    return isOpen() ? engine().gate() : Gate::loading;
}

PageId EngineTestModel::page() const {
    return pageByName(engine().page()).value_or(PageId::home);
}

void EngineTestModel::showPage(PageId page) {
    engine().setPage(pageName(page));
    engine().notifyListeners();
}

void EngineTestModel::openAssistant() {
    showPage(PageId::assistant);
}

QString EngineTestModel::callsFilter() const {
    return engine().callsFilter();
}

void EngineTestModel::setCallsFilter(QString filter) {
    engine().setCallsFilter(std::move(filter));
    engine().notifyListeners();
}

bool EngineTestModel::advanced() const {
    return engine().advanced();
}

QCoro::Task<void> EngineTestModel::setAdvanced(bool on) {
    co_await engine().setAdvanced(on);
}

bool EngineTestModel::darkTheme() const {
    return engine().dark();
}

QCoro::Task<void> EngineTestModel::toggleTheme() {
    co_await engine().toggleTheme();
}

const std::optional<User>& EngineTestModel::user() const {
    return engine().user();
}

QCoro::Task<void> EngineTestModel::signedIn(User user) {
    // The defaults a first sign-in needs (an owner's agents and settings) are seeded once; seeding again
    // leaves them as they are.
    engine().db().seed(user.name);
    engine().signedIn(std::move(user));
    co_return;
}

QCoro::Task<void> EngineTestModel::signOut() {
    co_await engine().signOut();
}

QCoro::Task<void> EngineTestModel::log(QString text) {
    auto pending = engine().log(std::move(text));
    co_await std::move(pending);
}

QCoro::Task<std::optional<QByteArray>> EngineTestModel::takeScreenshot() {
    // A headless engine has no screen to take.
    co_return std::nullopt;
}

QCoro::Task<void> EngineTestModel::openDataFolder() {
    co_return;
}

QCoro::Task<void> EngineTestModel::openUrl(QString url) {
    _opened.append(url);
    auto pending = engine().openExternal(std::move(url));
    co_await std::move(pending);
}

QString EngineTestModel::tempFile(const QString& name) const {
    return QDir(QDir::tempPath()).filePath(name);
}

// ---- Services ----

DataApi& EngineTestModel::db() {
    if (!_services->data)
        _services->data = std::make_unique<LocalData>(engine().db());
    return *_services->data;
}

AuthApi& EngineTestModel::auth() {
    if (!_services->auth)
        _services->auth = std::make_unique<LocalAuth>(engine().auth());
    return *_services->auth;
}

McpApi& EngineTestModel::mcp() {
    if (!_services->mcp)
        _services->mcp = std::make_unique<LocalMcp>(engine().mcp());
    return *_services->mcp;
}

KnowledgeApi& EngineTestModel::knowledge() {
    if (!_services->knowledge)
        _services->knowledge = std::make_unique<LocalKnowledge>(engine().knowledge());
    return *_services->knowledge;
}

AppsApi& EngineTestModel::apps() {
    if (!_services->apps)
        _services->apps = std::make_unique<LocalApps>(appsManager());
    return *_services->apps;
}

harlune::CallRoomsApi& EngineTestModel::callRooms() {
    return engine().rooms();
}

CallMonitor& EngineTestModel::callMonitor() {
    if (!_services->monitor)
        _services->monitor = std::make_unique<CallMonitor>(*this);
    return *_services->monitor;
}

// ---- AI and models ----

bool EngineTestModel::aiReady() const {
    return engine().ai().aiReady();
}

QString EngineTestModel::modelLabel() const {
    return engine().ai().modelLabel();
}

std::optional<QString> EngineTestModel::llmModel() const {
    return engine().ai().llmModel();
}

bool EngineTestModel::usingOllama() const {
    return engine().ai().usesOllama();
}

bool EngineTestModel::usingCloud() const {
    return engine().ai().usesCloud();
}

bool EngineTestModel::usingServer() const {
    return engine().ai().usesOpenAi();
}

std::optional<CloudConfig> EngineTestModel::cloud() const {
    return engine().ai().cloud();
}

QList<OllamaModel> EngineTestModel::installedModels() const {
    return engine().ai().installedModels();
}

std::map<QString, std::optional<double>> EngineTestModel::pulls() const {
    std::map<QString, std::optional<double>> pulls;
    const QMap<QString, std::optional<double>>& running = engine().downloads().pulls();
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        pulls.emplace(it.key(), it.value());
    return pulls;
}

QCoro::Task<std::optional<QString>> EngineTestModel::visionModel() {
    const std::optional<QString> model = co_await engine().ai().visionModel();
    co_return model;
}

QCoro::Task<void> EngineTestModel::pullVisionModel() {
    co_await engine().downloads().pullOllamaModel(kVisionPull, false);
}

QCoro::Task<void> EngineTestModel::chat(QList<ChatMessage> messages, ChatStream stream) {
    ChatOptions options;
    options.json = false;
    options.temperature = 0.6;
    auto piece = stream.piece;
    AiSources::PieceFn onPiece = [piece](const QString& text) {
        if (piece)
            piece(text);
    };
    try {
        auto reply = engine().ai().chatStream(std::move(messages), options, std::nullopt, std::move(onPiece));
        co_await std::move(reply);
    } catch (...) {
        if (stream.failed)
            stream.failed(platform::failureMessage(std::current_exception()));
    }
    if (stream.done)
        stream.done();
}

QCoro::Task<QString> EngineTestModel::agentReply(AgentReplyRequest request) {
    TurnOptions options;
    options.conversation = request.conversation;
    for (const ChatMessage& earlier : std::as_const(request.earlier))
        options.earlier.append(earlier.content());
    options.excludeFile = request.excludeFile;
    if (request.onEvent) {
        auto onEvent = request.onEvent;
        options.onEvent = [onEvent](const ToolEvent& event) { onEvent(event); };
    }
    if (request.onText) {
        auto onText = request.onText;
        options.onText = [onText](const QString& text) { onText(text); };
    }
    if (request.sticky)
        options.sticky = _sticky;
    ToolConfirm confirm = request.confirm;
    ToolLoop::Approve approve = [confirm](ToolBindingPtr binding, Json args) {
        return askConfirm(confirm, std::move(binding), std::move(args));
    };
    std::vector<ChatMessage> messages = messageVector(request.messages);
    auto turn =
        engine().turns().runTurn(std::move(messages), std::move(approve), kOwnerScopes, std::move(options));
    const QString reply = co_await std::move(turn);
    co_return reply;
}

QCoro::Task<void> EngineTestModel::prewarm(QList<ChatMessage> messages, bool sticky) {
    WarmOptions options;
    if (sticky)
        options.sticky = _sticky;
    std::vector<ChatMessage> list = messageVector(messages);
    auto warm = engine().turns().warmUp(std::move(list), kOwnerScopes, std::move(options));
    co_await std::move(warm);
}

QCoro::Task<void> EngineTestModel::rememberChat(QString chatId, QString title, QList<ChatMessage> messages) {
    bool number = false;
    const qint64 id = chatId.toLongLong(&number);
    // The id names the chat's memory file: only a whole number may.
    if (!number || id < 0)
        throw platform::UserError(QStringLiteral("That chat can’t be remembered."));
    auto pending = engine().knowledgeFeeds().chatMarkdown(id, std::move(title), std::move(messages));
    co_await std::move(pending);
}

QCoro::Task<QList<ToolBinding>> EngineTestModel::toolsFor() {
    QList<ToolBinding> tools;
    for (const ToolBindingPtr& binding : engine().turns().context().mcpToolsFor(kOwnerScopes))
        if (binding)
            tools.append(*binding);
    co_return tools;
}

QCoro::Task<QString> EngineTestModel::transcribeVoiceNote(QString filePath) {
    auto pending = engine().hearing().transcribe(std::move(filePath));
    const QString text = co_await std::move(pending);
    co_return text;
}

QString EngineTestModel::ttsVoice() const {
    return engine().downloads().ttsVoice();
}

QCoro::Task<void> EngineTestModel::setTtsVoice(QString voice) {
    engine().downloads().setTtsVoice(std::move(voice));
    co_return;
}

QMap<QString, QString> EngineTestModel::voiceChoices() const {
    QMap<QString, QString> choices;
    for (const auto& [id, label] : engine().agents().voiceChoices())
        choices.insert(id, label);
    return choices;
}

QCoro::Task<void> EngineTestModel::previewVoice(QString voice, QString text) {
    auto pending = engine().downloads().sayWithVoice(std::move(text), std::move(voice));
    co_await std::move(pending);
}

// ---- Calls and lines ----

bool EngineTestModel::answering() const {
    return engine().answering();
}

QCoro::Task<void> EngineTestModel::setAnswering(bool on) {
    co_await engine().setAnswering(on);
}

int EngineTestModel::lines() const {
    return engine().lines();
}

QCoro::Task<void> EngineTestModel::setLines(int count) {
    co_await engine().setLines(count);
}

int EngineTestModel::maxLines() const {
    return kMaxLines;
}

int EngineTestModel::defaultMaxCalls() const {
    return engine().callEnd().defaultMaxCalls();
}

std::optional<int> EngineTestModel::callsCap() const {
    // Only a business plan of the cloud service limits calls; an engine of its own has none.
    return std::nullopt;
}

int EngineTestModel::activeCalls() const {
    return engine().liveCallCount();
}

QCoro::Task<void> EngineTestModel::setMaxCalls(int count) {
    co_await engine().setMaxCalls(count);
}

bool EngineTestModel::recordCalls() const {
    return engine().recordCalls();
}

QCoro::Task<void> EngineTestModel::setRecordCalls(bool on) {
    co_await engine().setRecordCalls(on);
}

std::map<qint64, SipLineStatus> EngineTestModel::sipStatus() const {
    std::map<qint64, SipLineStatus> lines;
    const QMap<qint64, SipLineStatus>& status = engine().phoneLines().sipStatus();
    for (auto it = status.cbegin(); it != status.cend(); ++it)
        lines.emplace(it.key(), it.value());
    return lines;
}

QList<QPair<QString, QString>> EngineTestModel::gatewaySteps(const Json& credentials) const {
    return engine().phoneLines().landlineGatewaySettings(credentials);
}

QCoro::Task<QString> EngineTestModel::setInbound(qint64 lineId, bool on) {
    const QString said = co_await engine().phoneLines().saveLine(lineId, on);
    co_return said;
}

QCoro::Task<QString> EngineTestModel::setLineAnswer(qint64 lineId, AnswerMode answer,
                                                    std::optional<int> ringSeconds) {
    const QString said = co_await engine().phoneLines().setLineRing(lineId, answer, ringSeconds);
    co_return said;
}

QCoro::Task<void> EngineTestModel::removeLine(qint64 lineId) {
    co_await engine().phoneLines().removeLine(lineId);
}

QCoro::Task<QString> EngineTestModel::connectLine(qint64 lineId) {
    const QString said = co_await engine().phoneLines().saveSipLine(lineId);
    co_return said;
}

QCoro::Task<SipLineTest> EngineTestModel::testSipLine(Json details, std::optional<qint64> lineId) {
    auto pending = engine().phoneLines().testSipLine(std::move(details), lineId);
    const LineTest test = co_await std::move(pending);
    co_return SipLineTest{test.ok, test.result};
}

QCoro::Task<void> EngineTestModel::placeCall(qint64 taskId) {
    co_await engine().outboundCalls().placeCall(taskId);
}

QCoro::Task<void> EngineTestModel::deleteCall(qint64 callId) {
    co_await engine().liveCalls().deleteCall(callId);
}

QCoro::Task<void> EngineTestModel::downloadRecording(QString reference) {
    // A recording here is a file of this computer: it is opened where it is.
    if (reference.isEmpty() || !QFileInfo(reference).isFile())
        throw platform::UserError(QStringLiteral("The recording isn’t available."));
    _opened.append(reference);
    auto pending = engine().openExternal(std::move(reference));
    co_await std::move(pending);
}

std::map<QString, LiveCallInfo> EngineTestModel::liveCalls() const {
    std::map<QString, LiveCallInfo> calls;
    for (const auto& [room, state] : engine().liveCalls().liveCalls())
        calls[room] = LiveCallInfo{state.agent, localTime(state.at), state.caller, state.name, state.number};
    return calls;
}

std::map<QString, QList<LiveLine>> EngineTestModel::liveText() const {
    return engine().liveCalls().liveText();
}

QList<RecentLiveCall> EngineTestModel::recentLive() const {
    QList<RecentLiveCall> recent;
    for (const EndedCall& call : engine().liveCalls().recentLive())
        recent.append(RecentLiveCall{localTime(call.ended), call.lines, call.number, call.room});
    return recent;
}

std::map<QString, RingingCall> EngineTestModel::ringing() const {
    std::map<QString, RingingCall> rings;
    for (const auto& [room, ring] : engine().liveCalls().ringing())
        rings[room] = RingingCall{ring.line, ring.number, localTime(ring.until)};
    return rings;
}

std::map<QString, QString> EngineTestModel::callerAs() const {
    return engine().liveCalls().callerAs();
}

std::map<QString, QString> EngineTestModel::takenOver() const {
    return engine().liveCalls().takenOver();
}

QSet<QString> EngineTestModel::ownerSpeaking() const {
    return engine().liveCalls().ownerSpeaking();
}

QString EngineTestModel::ownerName() const {
    const std::optional<User>& owner = engine().user();
    return owner ? owner->name : QString();
}

void EngineTestModel::toast(const QString& text) {
    _toasts.append(text);
    if (_options.toast)
        _options.toast(text);
    if (_messenger)
        _messenger->show(text);
}

void EngineTestModel::liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) {
    engine().liveCalls().liveOnCall(room, callerSpeaking, ownerSpeaking);
}

void EngineTestModel::liveTakeover(const QString& room, const QString& by) {
    engine().liveCalls().liveTakeover(room, by);
}

void EngineTestModel::liveHandedBack(const QString& room) {
    engine().liveCalls().liveHandedBack(room);
}

void EngineTestModel::liveCallerAs(const QString& room, const std::optional<QString>& as) {
    engine().liveCalls().liveCallerAs(room, as);
}

void EngineTestModel::liveCallGone(const QString& room) {
    engine().liveCalls().liveCallGone(room);
}

void EngineTestModel::releaseCall(const QString& room) {
    engine().liveCalls().releaseCall(room);
}

// ---- Tests and team ----

bool EngineTestModel::testsRunning() const {
    return engine().testsRunning();
}

bool EngineTestModel::canVoiceTest() const {
    return engine().canVoiceTest();
}

QList<int> EngineTestModel::voiceTestPorts() const {
    QList<int> ports;
    if (_voiceCallers)
        for (const quint16 port : _voiceCallers->ports())
            ports.append(port);
    return ports;
}

QCoro::Task<QList<VoiceTestAgent>> EngineTestModel::voiceTestAgents() {
    QList<VoiceTestAgent> agents;
    for (const harlune::VoiceTestAgent& agent : engine().agents().voiceTestAgents())
        agents.append(VoiceTestAgent{agent.id, agent.label});
    co_return agents;
}

QCoro::Task<QList<Json>> EngineTestModel::voicePersonas() {
    const QList<Json> personas = co_await engine().agents().voicePersonas();
    co_return personas;
}

QCoro::Task<void> EngineTestModel::startVoiceTest(Json persona, std::optional<qint64> agentId) {
    // A persona travels as its id, or as the persona object that carries it.
    QString id;
    if (persona.is_string())
        id = platform::toQString(persona.get<std::string>());
    else if (persona.is_object() && persona.contains("id") && persona["id"].is_string())
        id = platform::toQString(persona["id"].get<std::string>());
    if (id.isEmpty())
        throw platform::UserError(QStringLiteral("Choose a caller for the test call."));
    if (!_voiceCallers)
        throw std::logic_error("the engine test model is not open");
    auto pending = _voiceCallers->startVoiceTestCaller(std::move(id), agentId);
    co_await std::move(pending);
}

void EngineTestModel::stopVoiceTests() {
    if (_voiceCallers)
        _voiceCallers->stopAll();
}

QCoro::Task<void> EngineTestModel::setUpTeam(BusinessTemplate business) {
    auto pending = engine().agents().setUpTeam(std::move(business));
    co_await std::move(pending);
}

QCoro::Task<qint64> EngineTestModel::addRole(RoleTemplate role) {
    auto pending = engine().agents().addRole(std::move(role));
    const qint64 id = co_await std::move(pending);
    co_return id;
}

QCoro::Task<QList<Json>> EngineTestModel::people() {
    co_return engine().agents().teamPeople();
}

} // namespace harlune::ui::testing
