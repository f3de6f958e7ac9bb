/*
 * Serves the app's pages from an engine in the same process: calls are handed to the engine or one
 * of its parts, and results are reshaped into the types the pages use. attach has to come first,
 * since engine() and appsManager() throw without their objects. The service adapters and the call
 * monitor are built on first request and live until detach, which both attach and the destructor
 * run. Changes announced by the engine or the apps manager are announced again as this model's
 * own, so pages need to watch only the model.
 */
#include "harlune_ui/state/engine_model.h"

#include "harlune_apps/manager/apps_manager.h"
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
#include "harlune_ui/state/call_monitor.h"
#include "harlune_ui/state/local_apps.h"
#include "harlune_ui/state/local_auth.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/local_knowledge.h"
#include "harlune_ui/state/local_mcp.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <stdexcept>
#include <utility>
#include <vector>

namespace harlune::ui {

namespace {

// The pull that gives the engine a model able to read pictures; it never becomes the chosen model.
const QString kVisionPull = QStringLiteral("gemma3:4b");
// The owner's turns see everything: their own data, their contacts' and the business's.
const QSet<QString> kOwnerScopes = {QStringLiteral("me"), QStringLiteral("contacts"), QStringLiteral("all")};
constexpr int kMaxLines = 10;

// The engine's moments come as milliseconds since the start of 1970 in UTC; pages get them in the
// time zone of this computer.
QDateTime localTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// Copies the messages, because the turn runner is given a std::vector while the pages work with
// QList. The caller's list stays as it was.
std::vector<ChatMessage> messageVector(const QList<ChatMessage>& messages) {
    return std::vector<ChatMessage>(messages.cbegin(), messages.cend());
}

// Decides whether a tool may run, and anything but a clear yes is a no: a missing question
// function, a missing binding or an exception all give false. The parameters are taken by value so
// that they live in the coroutine while the question is open; the lambda that started it has
// returned by then, and the question may still be looking at *binding.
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
struct EngineModel::Services {
    std::unique_ptr<LocalData> data;
    std::unique_ptr<LocalAuth> auth;
    std::unique_ptr<LocalMcp> mcp;
    std::unique_ptr<LocalKnowledge> knowledge;
    std::unique_ptr<LocalApps> apps;
    // Holds this model as its host by reference, so it has to be disposed of while the model and
    // its engine are still there; detach sees to that.
    std::unique_ptr<CallMonitor> monitor;
};

// The set of services exists from the start, so the getters below test only its members and never
// the set itself. The sticky list is made once and is not renewed by attach or detach.
EngineModel::EngineModel(QObject* parent)
    : AppModel(parent)
    , _services(std::make_unique<Services>())
    , _sticky(std::make_shared<QStringList>()) {}

// Runs while the members are still whole, which the monitor's disposal relies on: its host is this
// object.
EngineModel::~EngineModel() {
    detach();
}

// Neither object is owned; both have to outlive the binding, up to the next detach. Detaching
// first means a second attach leaves no old connection behind, so one change of the engine is
// announced once and not twice.
void EngineModel::attach(AppEngine& engine, AppsManager& apps) {
    detach();
    _engine = &engine;
    _apps = &apps;
    // The voice test callers keep this function and may call it late. The guarded pointer turns
    // null when the model is destroyed, and the message is then dropped.
    QPointer<EngineModel> self(this);
    _voiceCallers = std::make_unique<VoiceTestCallers>(engine, [self](QString text) {
        if (self)
            self->toast(text);
    });
    // The engine gathers its services' changes (AI, downloads, live calls, lines) into its own.
    _watch = connect(&engine, &platform::Notifier::changed, this, [this] { notifyListeners(); });
    // The apps pages follow the apps and the build job (its stage, steps and busy text) as they change.
    _appsWatch = connect(&apps, &platform::Notifier::changed, this, [this] { notifyListeners(); });
    // gate() answers from the engine from here on instead of with loading, so the pages have to
    // look again without waiting for the engine's next change.
    notifyListeners();
}

// The order matters. The connections go first, so that changes during the taking apart are not
// passed on to the pages. The monitor is disposed of while _engine is still set, since what it
// asks of its host goes through engine(), which throws once the pointer is null. Running this
// again, or before any attach, does no harm: the monitor is tested for and the rest is simply
// cleared.
void EngineModel::detach() {
    disconnect(_watch);
    disconnect(_appsWatch);
    if (_services->monitor)
        _services->monitor->dispose();
    // Replaced by an empty set rather than by null, so the getters can fill it again after the
    // next attach. References handed out earlier by db(), auth(), callMonitor() and the other
    // getters end here and must be asked for anew.
    _services = std::make_unique<Services>();
    _voiceCallers.reset();
    _engine = nullptr;
    _apps = nullptr;
}

// The way to the engine for nearly all methods below. In the coroutine methods the exception comes
// out where the task is awaited; in the plain ones it is thrown straight at the caller.
AppEngine& EngineModel::engine() const {
    if (!_engine)
        throw std::logic_error("the engine model has no engine yet");
    return *_engine;
}

AppsManager& EngineModel::appsManager() const {
    if (!_apps)
        throw std::logic_error("the engine model has no apps manager yet");
    return *_apps;
}

// ---- Frame, navigation and sign-in ----

Gate EngineModel::gate() const {
    // Tests the pointer itself instead of calling engine(), which would throw: the frame can ask
    // for its state before attach and after detach.
    return _engine ? _engine->gate() : Gate::loading;
}

PageId EngineModel::page() const {
    // The engine keeps the page as a name. One that pageByName does not know leads to the home
    // page instead of failing.
    return pageByName(engine().page()).value_or(PageId::home);
}

// The change is announced on the engine and not on this model. It comes back through the
// connection made in attach, so the model's listeners hear of it once, and so does whoever else
// watches the engine.
void EngineModel::showPage(PageId page) {
    engine().setPage(pageName(page));
    engine().notifyListeners();
}

void EngineModel::openAssistant() {
    showPage(PageId::assistant);
}

QString EngineModel::callsFilter() const {
    return engine().callsFilter();
}

void EngineModel::setCallsFilter(QString filter) {
    engine().setCallsFilter(std::move(filter));
    engine().notifyListeners();
}

bool EngineModel::advanced() const {
    return engine().advanced();
}

QCoro::Task<void> EngineModel::setAdvanced(bool on) {
    co_await engine().setAdvanced(on);
}

bool EngineModel::darkTheme() const {
    return engine().dark();
}

QCoro::Task<void> EngineModel::toggleTheme() {
    co_await engine().toggleTheme();
}

const std::optional<User>& EngineModel::user() const {
    return engine().user();
}

void EngineModel::setUser(std::optional<User> user) {
    engine().setUser(std::move(user));
}

QCoro::Task<void> EngineModel::signedIn(User user) {
    // The defaults a first sign-in needs (an owner's agents and settings) are seeded once; seeding again
    // leaves them as they are.
    engine().db().seed(user.name);
    // Has to follow the seeding, which still reads user.name: the user is moved away here.
    engine().signedIn(std::move(user));
    co_return;
}

QCoro::Task<void> EngineModel::finishSetup(User owner) {
    co_await engine().finishSetup(std::move(owner));
}

QCoro::Task<void> EngineModel::signOut() {
    co_await engine().signOut();
}

QCoro::Task<void> EngineModel::log(QString text) {
    auto pending = engine().log(std::move(text));
    co_await std::move(pending);
}

QCoro::Task<std::optional<QByteArray>> EngineModel::takeScreenshot() {
    // Without a screen of its own there is nothing to take.
    co_return std::nullopt;
}

QCoro::Task<void> EngineModel::openDataFolder() {
    co_return;
}

QCoro::Task<void> EngineModel::openUrl(QString url) {
    auto pending = engine().openExternal(std::move(url));
    co_await std::move(pending);
}

// Only builds the path and creates no file. The same name gives the same path each time, so a
// caller that needs two files at once has to choose two names.
QString EngineModel::tempFile(const QString& name) const {
    return QDir(QDir::tempPath()).filePath(name);
}

void EngineModel::copyToClipboard(QString text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

// Takes ownership, and the recorder held before is destroyed. Null is ignored and leaves the
// present one in place.
void EngineModel::setSoundRecorder(std::unique_ptr<platform::SoundRecorder> recorder) {
    if (recorder)
        _recorder = std::move(recorder);
}

// ---- Services ----

DataApi& EngineModel::db() {
    // The secret box is passed as a function, to be fetched when it is needed and not when the
    // adapter is made. Capturing this is sound because detach drops the adapter before the model
    // is gone.
    if (!_services->data)
        _services->data = std::make_unique<LocalData>(engine().db(), [this] { return engine().secretBox(); });
    return *_services->data;
}

AuthApi& EngineModel::auth() {
    // The user is read through a function as well: the adapter may be made before anybody has
    // signed in, and a copy taken now would miss a later sign-in or sign-out.
    if (!_services->auth)
        _services->auth = std::make_unique<LocalAuth>(engine().auth(), [this] { return user(); });
    return *_services->auth;
}

McpApi& EngineModel::mcp() {
    if (!_services->mcp)
        _services->mcp = std::make_unique<LocalMcp>(engine().mcp());
    return *_services->mcp;
}

KnowledgeApi& EngineModel::knowledge() {
    if (!_services->knowledge)
        _services->knowledge = std::make_unique<LocalKnowledge>(engine().knowledge());
    return *_services->knowledge;
}

AppsApi& EngineModel::apps() {
    if (!_services->apps)
        _services->apps = std::make_unique<LocalApps>(appsManager());
    return *_services->apps;
}

harlune::CallRoomsApi& EngineModel::callRooms() {
    return engine().rooms();
}

// One monitor serves all pages, which is why only one call is followed at a time. It is made with
// the default options, so it picks its own media client and timers, and with this model as its
// host: its toasts and live-call notices come back to the methods further down.
CallMonitor& EngineModel::callMonitor() {
    if (!_services->monitor)
        _services->monitor = std::make_unique<CallMonitor>(*this);
    return *_services->monitor;
}

// ---- AI and models ----

bool EngineModel::aiReady() const {
    return engine().ai().aiReady();
}

QString EngineModel::modelLabel() const {
    return engine().ai().modelLabel();
}

std::optional<QString> EngineModel::llmModel() const {
    return engine().ai().llmModel();
}

bool EngineModel::usingOllama() const {
    return engine().ai().usesOllama();
}

bool EngineModel::usingCloud() const {
    return engine().ai().usesCloud();
}

bool EngineModel::usingServer() const {
    return engine().ai().usesOpenAi();
}

std::optional<CloudConfig> EngineModel::cloud() const {
    return engine().ai().cloud();
}

QList<OllamaModel> EngineModel::installedModels() const {
    return engine().ai().installedModels();
}

// The running downloads are only borrowed from the engine, by reference. Copying them lets a page
// keep the result while downloads start and end. A progress without a value is passed on as it is.
std::map<QString, std::optional<double>> EngineModel::pulls() const {
    std::map<QString, std::optional<double>> pulls;
    const QMap<QString, std::optional<double>>& running = engine().downloads().pulls();
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        pulls.emplace(it.key(), it.value());
    return pulls;
}

QCoro::Task<std::optional<QString>> EngineModel::visionModel() {
    const std::optional<QString> model = co_await engine().ai().visionModel();
    co_return model;
}

QCoro::Task<void> EngineModel::pullVisionModel() {
    co_await engine().downloads().pullOllamaModel(kVisionPull, false);
}

// Streams one plain reply without the agent's turn runner. A failure does not reach the awaiting
// code as an exception: its wording goes to failed, possibly after some pieces have already
// arrived. done follows in both cases, so it means that the stream is over and not that it went
// well.
QCoro::Task<void> EngineModel::chat(QList<ChatMessage> messages, ChatStream stream) {
    ChatOptions options;
    options.json = false;
    options.temperature = 0.6;
    auto piece = stream.piece;
    AiSources::PieceFn onPiece = [piece](const QString& text) {
        if (piece)
            piece(text);
    };
    try {
        // engine() is called inside the try on purpose of the same reporting: a missing engine
        // reaches failed just as a broken stream does.
        auto reply = engine().ai().chatStream(std::move(messages), options, std::nullopt, std::move(onPiece));
        co_await std::move(reply);
    } catch (...) {
        if (stream.failed)
            stream.failed(platform::failureMessage(std::current_exception()));
    }
    if (stream.done)
        stream.done();
}

// Runs one agent turn with the owner's scopes. The request is unpacked into turn options, and
// callbacks that are empty stay unset instead of being wrapped, as a wrapper around an empty
// function would throw when called. Unlike in chat, a failing turn is thrown to the awaiting code.
QCoro::Task<QString> EngineModel::agentReply(AgentReplyRequest request) {
    TurnOptions options;
    options.conversation = request.conversation;
    // Only the texts go along, in their order; who said each of them is not passed on.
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
    // Every sticky turn and every sticky warm-up is given this same list, so what one leaves in it
    // is there for the next. Without the flag the list is not touched.
    if (request.sticky)
        options.sticky = _sticky;
    ToolConfirm confirm = request.confirm;
    // Set even when the request brings no question function. askConfirm then answers no for each
    // tool it is asked about, so a page that forgets to pass one gets refusals and not tools that
    // run unasked.
    ToolLoop::Approve approve = [confirm](ToolBindingPtr binding, Json args) {
        return askConfirm(confirm, std::move(binding), std::move(args));
    };
    std::vector<ChatMessage> messages = messageVector(request.messages);
    auto turn =
        engine().turns().runTurn(std::move(messages), std::move(approve), kOwnerScopes, std::move(options));
    const QString reply = co_await std::move(turn);
    co_return reply;
}

// Prepares for a later agentReply, so it uses the same scopes and, when sticky, the same shared
// list. Change the two together, or what is warmed here will differ from what the turn then asks
// for.
QCoro::Task<void> EngineModel::prewarm(QList<ChatMessage> messages, bool sticky) {
    WarmOptions options;
    if (sticky)
        options.sticky = _sticky;
    std::vector<ChatMessage> list = messageVector(messages);
    auto warm = engine().turns().warmUp(std::move(list), kOwnerScopes, std::move(options));
    co_await std::move(warm);
}

QCoro::Task<void> EngineModel::rememberChat(QString chatId, QString title, QList<ChatMessage> messages) {
    bool number = false;
    // A text that is no number converts to 0, which would pass for a real id, so the flag has to
    // be looked at too. "12" gives 12; "12a" and a number too large for 64 bits clear the flag;
    // "-3" converts but is refused for being below zero.
    const qint64 id = chatId.toLongLong(&number);
    // The id names the chat's memory file: only a whole number may.
    if (!number || id < 0)
        throw platform::UserError(QStringLiteral("That chat can’t be remembered."));
    auto pending = engine().knowledgeFeeds().chatMarkdown(id, std::move(title), std::move(messages));
    co_await std::move(pending);
}

// Gives copies of the bindings behind the engine's pointers, leaving out null ones, so the page
// does not hold on to the engine's own objects.
QCoro::Task<QList<ToolBinding>> EngineModel::toolsFor() {
    QList<ToolBinding> tools;
    for (const ToolBindingPtr& binding : engine().turns().context().mcpToolsFor(kOwnerScopes))
        if (binding)
            tools.append(*binding);
    co_return tools;
}

QCoro::Task<QString> EngineModel::transcribeVoiceNote(QString filePath) {
    auto pending = engine().hearing().transcribe(std::move(filePath));
    const QString text = co_await std::move(pending);
    co_return text;
}

QString EngineModel::ttsVoice() const {
    return engine().downloads().ttsVoice();
}

QCoro::Task<void> EngineModel::setTtsVoice(QString voice) {
    engine().downloads().setTtsVoice(std::move(voice));
    co_return;
}

// The map sorts by voice id, so the order in which the engine lists its voices is lost, and of two
// entries with the same id the later label stays.
QMap<QString, QString> EngineModel::voiceChoices() const {
    QMap<QString, QString> choices;
    for (const auto& [id, label] : engine().agents().voiceChoices())
        choices.insert(id, label);
    return choices;
}

QCoro::Task<void> EngineModel::previewVoice(QString voice, QString text) {
    // The two texts change places here: this method takes the voice first, sayWithVoice the text
    // first. Both are QString, so the compiler would not notice a mix-up.
    auto pending = engine().downloads().sayWithVoice(std::move(text), std::move(voice));
    co_await std::move(pending);
}

// ---- Calls and lines ----

bool EngineModel::answering() const {
    return engine().answering();
}

QCoro::Task<void> EngineModel::setAnswering(bool on) {
    co_await engine().setAnswering(on);
}

int EngineModel::lines() const {
    return engine().lines();
}

QCoro::Task<void> EngineModel::setLines(int count) {
    co_await engine().setLines(count);
}

int EngineModel::maxLines() const {
    return kMaxLines;
}

int EngineModel::defaultMaxCalls() const {
    return engine().callEnd().defaultMaxCalls();
}

std::optional<int> EngineModel::callsCap() const {
    // Only a business plan of the cloud service limits calls; an engine of its own has none.
    return std::nullopt;
}

int EngineModel::activeCalls() const {
    return engine().liveCallCount();
}

QCoro::Task<void> EngineModel::setMaxCalls(int count) {
    co_await engine().setMaxCalls(count);
}

bool EngineModel::recordCalls() const {
    return engine().recordCalls();
}

QCoro::Task<void> EngineModel::setRecordCalls(bool on) {
    co_await engine().setRecordCalls(on);
}

std::map<qint64, SipLineStatus> EngineModel::sipStatus() const {
    std::map<qint64, SipLineStatus> lines;
    const QMap<qint64, SipLineStatus>& status = engine().phoneLines().sipStatus();
    for (auto it = status.cbegin(); it != status.cend(); ++it)
        lines.emplace(it.key(), it.value());
    return lines;
}

QList<QPair<QString, QString>> EngineModel::gatewaySteps(const Json& credentials) const {
    return engine().phoneLines().landlineGatewaySettings(credentials);
}

QCoro::Task<QString> EngineModel::setInbound(qint64 lineId, bool on) {
    const QString said = co_await engine().phoneLines().saveLine(lineId, on);
    co_return said;
}

QCoro::Task<QString> EngineModel::setLineAnswer(qint64 lineId, AnswerMode answer,
                                                std::optional<int> ringSeconds) {
    const QString said = co_await engine().phoneLines().setLineRing(lineId, answer, ringSeconds);
    co_return said;
}

QCoro::Task<void> EngineModel::removeLine(qint64 lineId) {
    co_await engine().phoneLines().removeLine(lineId);
}

QCoro::Task<QString> EngineModel::connectLine(qint64 lineId) {
    const QString said = co_await engine().phoneLines().saveSipLine(lineId);
    co_return said;
}

QCoro::Task<SipLineTest> EngineModel::testSipLine(Json details, std::optional<qint64> lineId) {
    auto pending = engine().phoneLines().testSipLine(std::move(details), lineId);
    const LineTest test = co_await std::move(pending);
    // Filled by position, so the values here have to follow the order of the fields of
    // SipLineTest.
    co_return SipLineTest{test.ok, test.result};
}

QCoro::Task<void> EngineModel::placeCall(qint64 taskId) {
    co_await engine().outboundCalls().placeCall(taskId);
}

QCoro::Task<void> EngineModel::deleteCall(qint64 callId) {
    co_await engine().liveCalls().deleteCall(callId);
}

// Looks at the disk on each call, so the answer can change from one call to the next. A folder or
// a file that has since been removed counts as no recording.
bool EngineModel::hasRecording(const QString& reference) const {
    // A recording here is a file of this computer: it is opened where it is.
    return !reference.isEmpty() && QFileInfo(reference).isFile();
}

QCoro::Task<void> EngineModel::playRecording(QString reference) {
    // Checked again although a page may have asked before: the file can disappear between drawing
    // the button and pressing it. The owner then reads a plain sentence instead of seeing nothing
    // open.
    if (!hasRecording(reference))
        throw platform::UserError(QStringLiteral("The recording isn’t available."));
    auto pending = openUrl(std::move(reference));
    co_await std::move(pending);
}

// A snapshot for the pages, keyed by room. Later changes in the engine do not show in it; the page
// asks again when the model announces a change.
std::map<QString, LiveCallInfo> EngineModel::liveCalls() const {
    std::map<QString, LiveCallInfo> calls;
    for (const auto& [room, state] : engine().liveCalls().liveCalls())
        calls[room] = LiveCallInfo{state.agent, localTime(state.at), state.caller, state.name, state.number};
    return calls;
}

std::map<QString, QList<LiveLine>> EngineModel::liveText() const {
    return engine().liveCalls().liveText();
}

QList<RecentLiveCall> EngineModel::recentLive() const {
    QList<RecentLiveCall> recent;
    for (const EndedCall& call : engine().liveCalls().recentLive())
        recent.append(RecentLiveCall{localTime(call.ended), call.lines, call.number, call.room});
    return recent;
}

std::map<QString, RingingCall> EngineModel::ringing() const {
    std::map<QString, RingingCall> rings;
    for (const auto& [room, ring] : engine().liveCalls().ringing())
        rings[room] = RingingCall{ring.line, ring.number, localTime(ring.until)};
    return rings;
}

std::map<QString, QString> EngineModel::callerAs() const {
    return engine().liveCalls().callerAs();
}

std::map<QString, QString> EngineModel::takenOver() const {
    return engine().liveCalls().takenOver();
}

QSet<QString> EngineModel::ownerSpeaking() const {
    return engine().liveCalls().ownerSpeaking();
}

// Empty while nobody is signed in, which the monitor's host interface allows. The name is returned
// as a copy, as the user belongs to the engine and can be replaced.
QString EngineModel::ownerName() const {
    const std::optional<User>& owner = engine().user();
    return owner ? owner->name : QString();
}

// Without a messenger the text is dropped, so a toast must not be the only trace of something that
// matters.
void EngineModel::toast(const QString& text) {
    if (_messenger)
        _messenger->show(text);
}

// This and the next four methods are the notices the call monitor sends to its host. They keep
// nothing here: the engine's live calls take them in, and pages read the outcome from the engine's
// state. Each needs an engine and throws without one.
void EngineModel::liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) {
    engine().liveCalls().liveOnCall(room, callerSpeaking, ownerSpeaking);
}

void EngineModel::liveTakeover(const QString& room, const QString& by) {
    engine().liveCalls().liveTakeover(room, by);
}

void EngineModel::liveHandedBack(const QString& room) {
    engine().liveCalls().liveHandedBack(room);
}

void EngineModel::liveCallerAs(const QString& room, const std::optional<QString>& as) {
    engine().liveCalls().liveCallerAs(room, as);
}

void EngineModel::liveCallGone(const QString& room) {
    engine().liveCalls().liveCallGone(room);
}

void EngineModel::releaseCall(const QString& room) {
    engine().liveCalls().releaseCall(room);
}

// ---- Tests and team ----

bool EngineModel::testsRunning() const {
    return engine().testsRunning();
}

bool EngineModel::canVoiceTest() const {
    return engine().canVoiceTest();
}

// Empty before attach instead of throwing, as the callers exist only between attach and detach.
QList<int> EngineModel::voiceTestPorts() const {
    QList<int> ports;
    if (_voiceCallers)
        for (const quint16 port : _voiceCallers->ports())
            ports.append(port);
    return ports;
}

QCoro::Task<QList<VoiceTestAgent>> EngineModel::voiceTestAgents() {
    QList<VoiceTestAgent> agents;
    // Two types share this name: the qualified one is the engine's, the plain one is what the
    // pages use. Only the id and the label are carried over.
    for (const harlune::VoiceTestAgent& agent : engine().agents().voiceTestAgents())
        agents.append(VoiceTestAgent{agent.id, agent.label});
    co_return agents;
}

QCoro::Task<QList<Json>> EngineModel::voicePersonas() {
    const QList<Json> personas = co_await engine().agents().voicePersonas();
    co_return personas;
}

QCoro::Task<void> EngineModel::startVoiceTest(Json persona, std::optional<qint64> agentId) {
    // A persona travels as its id, or as the persona object that carries it.
    QString id;
    // Both "anna" and {"id": "anna"} give "anna". Anything else, such as null, a number or an
    // object whose id is the number 7, leaves the id empty and is refused below.
    if (persona.is_string())
        id = platform::toQString(persona.get<std::string>());
    else if (persona.is_object() && persona.contains("id") && persona["id"].is_string())
        id = platform::toQString(persona["id"].get<std::string>());
    if (id.isEmpty())
        throw platform::UserError(QStringLiteral("Choose a caller for the test call."));
    // Checked after the choice of caller and with another kind of error: an empty choice is the
    // owner's to correct and is worded for them, while a call before attach is a mistake in the
    // program.
    if (!_voiceCallers)
        throw std::logic_error("the engine test model is not open");
    auto pending = _voiceCallers->startVoiceTestCaller(std::move(id), agentId);
    co_await std::move(pending);
}

// Does nothing when there are no callers, so a page can call it while closing without knowing
// whether a test was ever started.
void EngineModel::stopVoiceTests() {
    if (_voiceCallers)
        _voiceCallers->stopAll();
}

QCoro::Task<void> EngineModel::setUpTeam(BusinessTemplate business) {
    auto pending = engine().agents().setUpTeam(std::move(business));
    co_await std::move(pending);
}

QCoro::Task<qint64> EngineModel::addRole(RoleTemplate role) {
    auto pending = engine().agents().addRole(std::move(role));
    const qint64 id = co_await std::move(pending);
    co_return id;
}

// Nothing is waited for here: the list is read at once and the task is already finished when the
// caller gets it.
QCoro::Task<QList<Json>> EngineModel::people() {
    co_return engine().agents().teamPeople();
}

} // namespace harlune::ui

#include "moc_engine_model.cpp"
