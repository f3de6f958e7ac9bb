#pragma once

#include "harlune_core/services/auth/user.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_engine/engine/device_ring.h"
#include "harlune_engine/engine/engine_gate.h"
#include "harlune_engine/engine/engine_options.h"
#include "harlune_engine/engine/voice_settings.h"
#include "harlune_model/models/catalog.h"
#include "harlune_model/models/hardware.h"
#include "platform/async/owned_work.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace platform {
class ClockTimers;
class MediaClient;
class SecureStore;
} // namespace platform

namespace harlune {

class AgentChooser;
class AgentPrompts;
class Agents;
class AiSources;
class AuthService;
class BuiltinEngine;
class CallEnd;
class CallMemory;
class CallerPrompt;
class CallerTurnParts;
class CallPassing;
class CallRoomsApi;
class CallSlots;
class CallerToolRules;
class CloudLlm;
class CompanionRing;
class Db;
class Downloads;
class EngineHost;
class HearingTranscriber;
class HostClient;
class KnowledgeFeeds;
class KnowledgeService;
class LiveCalls;
class LocalRooms;
class McpManager;
class McpSecretBox;
class OpenAiCompat;
class OutboundCalls;
class Phone;
class PhoneLines;
class Ringing;
class ScenarioRunner;
class Speech;
class SpeechLab;
class ToolLoop;
class TurnRunner;
class VoiceEngine;

// A local user as the business apps list their staff.
struct StaffUser {
    QString key;
    QString name;
    QString role;

    bool operator==(const StaffUser&) const = default;
};

// The work the engine's timers start: filling the knowledge base from the MCP servers and the chats.
// Each is optional; an empty one is skipped.
struct EngineFeeds {
    std::function<QCoro::Task<void>()> warmToolVectors;
    std::function<QCoro::Task<void>()> saveChatToKnowledge;
    std::function<QCoro::Task<void>()> snapshotMcp;
};

// The one state object of the local engine: it owns the database and every engine service, mirrors the
// engine's settings in memory, holds which gate and page the desktop shows, and runs the engine's timers.
// Start-up brings the services up in a fixed order; the host side (host server, voice engine, phone) starts
// once a local user exists; shutdown stops what runs before the application exits.
class AppEngine : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds mcpChangeDelay{2000};
    static constexpr std::chrono::milliseconds startDelay{3000};
    static constexpr std::chrono::milliseconds snapshotDelay{3000};
    static constexpr std::chrono::milliseconds snapshotInterval{900'000};
    // Bounds of "calls.max", the most calls in progress at once.
    static constexpr int minMaxCalls = 1;
    static constexpr int maxMaxCalls = 200;

    // Makes the engine's clients and maps; reads nothing and starts nothing.
    explicit AppEngine(EngineOptions options = {}, QObject* parent = nullptr);
    ~AppEngine() override;

    // Services made by start-up. Asking for one before start-up made it is a programming error
    // (std::logic_error).
    Db& db() const;
    AuthService& auth() const;
    const Catalog& catalog() const;
    Speech& speech() const;
    // Voice notes written down by the hearing servers or the hearing model, and the natural voice the speech
    // service speaks with first; made by start-up.
    HearingTranscriber& hearing() const;
    SpeechLab& speechLab() const;
    McpManager& mcp() const;
    // This device's secret store; opened by start-up.
    platform::SecureStore& secureStore() const;
    // The box of the MCP servers' credentials; null until start-up opened it.
    const McpSecretBox* secretBox() const { return _secrets.get(); }
    KnowledgeService& knowledge() const;
    // Made with the engine.
    platform::http::HttpClient& http() const { return *_http; }
    Ollama& ollama() { return *_ollama; }
    // The clients of the owner's OpenAI-compatible server and of the cloud providers.
    OpenAiCompat& openAiCompat() const { return *_compat; }
    CloudLlm& cloudLlm() const { return *_cloud; }
    Downloads& downloads() { return *_downloads; }
    // Which AI answers, and the targets and completions through it.
    AiSources& ai() const { return *_ai; }
    Agents& agents() const { return *_agents; }
    // Which agent answers each room, the base prompts, and the rules that keep a caller to its agent's apps.
    AgentPrompts& agentPrompts() const { return *_prompts; }
    AgentChooser& agentChooser() const { return *_chooser; }
    CallerToolRules& callerToolRules() const { return *_toolRules; }
    // Every call in progress: its slot, live state and transcript; and the stored end of each call.
    CallSlots& callSlots() const { return *_callSlots; }
    LiveCalls& liveCalls() const { return *_liveCalls; }
    CallEnd& callEnd() const;
    // Ringing the paired devices for calls on lines that ring first, and the owner's test ring.
    Ringing& ringing() const { return *_ringing; }
    // Passing a caller to a team member; made by start-up.
    CallPassing& callPassing() const;
    // Every assistant turn (callers, outbound calls, the owner's and the companions' chats); made by
    // start-up. What the caller rules remember of live calls is made with the engine.
    TurnRunner& turns() const;
    // The one tool loop every model reply with tools runs through.
    ToolLoop& toolLoop() const { return *_toolLoop; }
    // What a call's turns use besides the services above; made with the turn runner.
    CallerTurnParts& callerTurnParts() const;
    CallMemory& callMemory() const { return *_callMemory; }
    // The system message of every call, owner and outbound turn.
    CallerPrompt& callerPrompt() const { return *_callerPrompt; }
    // The media rooms of calls, talks and rings on this computer.
    CallRoomsApi& rooms() const;
    // Made by start-up, once the key that seals the lines' credentials is open.
    PhoneLines& phoneLines() const;
    OutboundCalls& outboundCalls() const;
    // The MCP snapshots and chat memory the timers write; made by start-up.
    KnowledgeFeeds& knowledgeFeeds() const;
    // Made at its first use.
    BuiltinEngine& builtinEngine();
    BuiltinEngine* builtinEngineIfMade() const { return _builtinEngine.get(); }
    // The host side: null before the host starts and in the companion role.
    EngineHost* hostServer() const { return _host.get(); }
    VoiceEngine* voiceEngine() const { return _voiceEngine.get(); }
    // Voice tests need the voice engine, which only the host side holds.
    bool canVoiceTest() const { return _voiceEngine != nullptr; }
    Phone* phone() const { return _phone.get(); }
    // Null until the computer's facts are known.
    const std::optional<Hardware>& hardware() const { return _hardware; }
    platform::Clock& clock() const { return *_clock; }
    const EngineOptions& options() const { return _options; }

    // What the desktop shows.
    Gate gate() const { return _gate; }
    const std::optional<User>& user() const { return _user; }
    void setUser(std::optional<User> user) { _user = std::move(user); }
    const QString& page() const { return _page; }
    void setPage(QString page) { _page = std::move(page); }
    bool advanced() const { return _advanced; }
    bool dark() const { return _dark; }
    const QString& callsFilter() const { return _callsFilter; }
    void setCallsFilter(QString filter) { _callsFilter = std::move(filter); }
    // Whether the talk page speaks the assistant's replies; held for the life of the application only.
    bool speakReplies() const { return _speakReplies; }
    void setSpeakReplies(bool on) { _speakReplies = on; }
    // "dark" or "light".
    QString themeMode() const { return _dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // The settings kept in memory.
    bool answering() const { return _answering; }
    bool recordCalls() const { return _recordCalls; }
    int lines() const { return _lines; }
    const std::optional<QString>& role() const { return _role; }
    const std::optional<QString>& companionHostName() const { return _companionHostName; }
    // Kept in memory only: pairing stores the keys itself.
    void setRole(std::optional<QString> role) { _role = std::move(role); }
    void setCompanionHostName(std::optional<QString> name) { _companionHostName = std::move(name); }
    // Moves the desktop to another gate without notifying.
    void setGate(Gate gate) { _gate = gate; }
    // This computer's name as other devices list it.
    QString hostName() const;
    // Where a companion keeps the device token its host issued, in the secret store.
    static inline const QString companionTokenKey = QStringLiteral("companion.token");
    // The stored device token: the secret store first, then a settings value an earlier version left; none
    // when neither holds a non-empty one.
    QCoro::Task<std::optional<QString>> companionToken();
    const VoiceSettings& voice() const { return _voice; }
    // One voice setting of the live talk, as "thinking", "ambient", "otherModel", "bargeIn" (value "1" is
    // on) or "voice." + language; kept in memory and stored under "voice." + key, then notifies.
    QCoro::Task<void> saveVoiceSetting(QString key, QString value);
    // The live voice's language code ("auto" when empty), stored under "voice.language"; notifies.
    QCoro::Task<void> setVoiceLanguage(QString code);
    // Brings the voice stack up (the agent's scripts refreshed from the assets first) and sets up the phone
    // lines. PhoneError on a computer without the host side.
    QCoro::Task<void> startVoice();

    // The media client rooms are joined with on this computer, and this computer's media server address.
    platform::MediaClient& mediaClient() const { return *_mediaClient; }
    const QString& localMediaUrl() const { return _options.localMediaUrl; }

    // A companion device's link to its host: none unless joinHost made it.
    HostClient* hostClient() const { return _hostClient.get(); }
    // The ring the host shows on this device now (its "ring" event), until its call's "ring_end".
    CompanionRing& companionRing() const { return *_companionRing; }
    // The media-room join details ("url", "token", "room", "brief", "from") of a call this device took.
    const std::optional<Json>& passedCall() const { return _passedCall; }
    void setPassedCall(Json joinDetails);
    void clearPassedCall();
    // "Ringing 2 devices…" while the owner's test ring is out.
    std::optional<QString> ringNote() const;
    // Links this device to its host: makes the host client, lets the host ask the person about tools,
    // follows its rings, and opens the link without waiting.
    void joinHost(QString base, QString token);

    // Set once shutdown began; the restartable timers then stay off.
    bool stopping() const { return _stopping; }
    // Why start-up failed, shown on the loading gate with a retry; none while it has not failed.
    const std::optional<QString>& startError() const { return _startError; }
    bool isStarting() const { return _starting; }

    // The work the timers start: the knowledge feeds' once start-up made them.
    EngineFeeds& feeds() { return _feeds; }
    // What start-up runs when a stored line answers here; the phone lines' own start when not set.
    void setStartVoice(std::function<QCoro::Task<void>()> startVoice) { _startVoice = std::move(startVoice); }
    // Calls in progress and test runs under way; set by the live-call and test-run parts. Heavy restarts
    // wait while either is non-zero.
    void setLiveCallCount(std::function<int()> count) { _liveCallCount = std::move(count); }
    void setTestsRunning(std::function<bool()> running) { _testsRunning = std::move(running); }
    // The live calls' count unless a count was set.
    int liveCallCount() const;
    // A test run is under way: its runners are set, an app is under test, or the set test says so.
    bool testsRunning() const;

    // The test bench's state, which the test runs section reads: the runners of the run under way (one per
    // lane, the first one as the run; none when idle), the status line, and the app whose tools test calls
    // use. The bench that runs the tests sets them; the engine only keeps them.
    ScenarioRunner* scenarioRun() const { return _scenarioRun; }
    const QList<ScenarioRunner*>& scenarioRunners() const { return _scenarioRunners; }
    void setScenarioRunners(QList<ScenarioRunner*> runners);
    const QString& scenarioStatus() const { return _scenarioStatus; }
    void setScenarioStatus(QString status) { _scenarioStatus = std::move(status); }
    std::optional<qint64> testAppId() const;
    void setTestAppId(std::optional<qint64> appId);
    // The engine's timers run on its clock: tests move the clock and fire them.
    platform::ClockTimers& timers() const { return *_timers; }
    // Work the engine runs in the background and ends before it goes: shutdown waits for the last of it.
    platform::OwnedWork& work() { return _work; }
    bool mcpChangePending() const;
    bool snapshotPending() const;
    bool startTimerPending() const;
    bool snapshotEveryActive() const;

    // Brings the engine up. A step that fails ends start-up with its error, which startError() then holds
    // and the application's handler of unawaited failures receives; the gate stays at loading.
    QCoro::Task<void> startEngine();
    // Starts start-up without waiting, as the application does; a failure also goes to the handler of
    // unawaited failures.
    void launch();
    // After a failed start-up: runs it again, keeping what the failed run had already made.
    void retryStart();
    // Starts the host side; does nothing while a host server listens.
    QCoro::Task<void> startHost();
    QCoro::Task<void> loadVoiceSettings();
    // Reads Ollama's models again and follows the best one unless the owner picked by hand; never fails.
    QCoro::Task<void> refreshEngine();
    // Starts the built-in model engine with the stored model when its file exists.
    QCoro::Task<void> startBuiltin();
    // Reads this computer's facts again and keeps them; never fails.
    QCoro::Task<void> rescanHardware();

    // A local user signed in.
    void signedIn(User user);
    QCoro::Task<void> signOut();
    // The first-run setup made the owner's account: the owner signs in and the host side starts.
    QCoro::Task<void> finishSetup(User user);
    // One activity-log line by the signed-in user, or "System".
    virtual QCoro::Task<void> log(QString what);
    QCoro::Task<void> openExternal(QString link);

    // What the business apps ask of the engine: every local user, ordered by id, as (username, name, role
    // name); and the language of the first agent, none without agents.
    QCoro::Task<QList<StaffUser>> staffUsers();
    QCoro::Task<std::optional<QString>> firstAgentLanguage();

    // The switches. Each stores its value first and changes memory only once it is stored, then writes its
    // activity line where it has one, then notifies.
    QCoro::Task<void> setAnswering(bool on);
    QCoro::Task<void> setRecordCalls(bool on);
    // Clamped to 1..10. Ollama, the built-in engine and the voice stack follow at once unless a call is live
    // or a test run is under way; then they follow at the next start.
    QCoro::Task<void> setLines(int count);
    // Clamped to 1..200; stored only (call slots read it).
    QCoro::Task<void> setMaxCalls(int count);
    // Turning it off moves the shell to the hub of the page it shows.
    QCoro::Task<void> setAdvanced(bool on);
    QCoro::Task<void> toggleTheme();
    // Leaves the companion role: closes the host link and empties the pairing keys.
    QCoro::Task<void> unpair();

    // Stops timers and services before the application exits, and returns once the start-up work still
    // under way (the embedding server, the computer's facts, the model engines) has ended.
    QCoro::Task<void> shutdown();
    // The last-resort cleanup when the view that showed the engine goes away: synchronous.
    void dispose();

private:
    QCoro::Task<void> startSteps();
    QCoro::Task<void> makeServices();
    void makeAi();
    void makeAgents();
    void makePhoneLines();
    void makeKnowledgeFeeds();
    void makeCallParts();
    void makeCallEnd();
    void makeRinging();
    void makeCallPassing();
    void makeTurns();
    void makeSpeechParts(Speech& speech);
    // The media server's address while the voice engine runs.
    std::optional<QString> mediaUrl() const;
    QCoro::Task<DeviceAnswer> ringHostDevices(DeviceRing ring);
    void startBackground();
    void readSettings();
    QCoro::Task<void> openGate();
    void detectHardware();
    QCoro::Task<void> afterHardware(Hardware hardware);
    QCoro::Task<void> runStartTimer();
    void restartTimer(std::optional<quint64>& timer, std::chrono::milliseconds after,
                      std::function<QCoro::Task<void>()> work);
    void armSnapshotEvery();
    void runFeed(const std::function<QCoro::Task<void>()>& feed);
    void cancelTimers();
    void toast(const QString& text) const;
    // Tunes Ollama for the line count in the background, or now.
    void tuneOllama(int lines, bool restartIfChanged);
    QCoro::Task<void> tuneNow(int lines);
    // Stores a flag, keeps it, logs `what` followed by "on" or "off", and notifies.
    QCoro::Task<void> setLoggedFlag(QString key, bool on, bool AppEngine::*field, QString what);

    EngineOptions _options;
    platform::Clock* _clock = nullptr;
    std::unique_ptr<platform::ClockTimers> _timers;

    // Shared with the Ollama requests still under way, which may outlive the engine.
    std::shared_ptr<platform::http::HttpClient> _http;
    std::shared_ptr<Ollama> _ollama;
    std::unique_ptr<OpenAiCompat> _compat;
    std::unique_ptr<CloudLlm> _cloud;
    std::unique_ptr<AiSources> _ai;
    std::unique_ptr<Agents> _agents;
    std::unique_ptr<AgentPrompts> _prompts;
    std::unique_ptr<AgentChooser> _chooser;
    std::unique_ptr<CallerToolRules> _toolRules;
    std::unique_ptr<CallSlots> _callSlots;
    std::unique_ptr<LiveCalls> _liveCalls;
    std::unique_ptr<CallEnd> _callEnd;
    std::unique_ptr<LocalRooms> _rooms;
    std::unique_ptr<Downloads> _downloads;
    std::unique_ptr<Db> _db;
    std::unique_ptr<AuthService> _auth;
    std::optional<Catalog> _catalog;
    std::unique_ptr<Speech> _speech;
    std::unique_ptr<SpeechLab> _speechLab;
    std::unique_ptr<HearingTranscriber> _hearing;
    // Seals MCP credentials, API keys and line passwords at rest; null where no key can be kept.
    std::shared_ptr<McpSecretBox> _secrets;
    std::shared_ptr<platform::SecureStore> _secureStore;
    std::unique_ptr<McpManager> _mcp;
    std::unique_ptr<KnowledgeService> _knowledge;
    std::unique_ptr<KnowledgeFeeds> _knowledgeFeeds;
    // Go before the services they use.
    std::unique_ptr<CallMemory> _callMemory;
    std::unique_ptr<ToolLoop> _toolLoop;
    std::unique_ptr<TurnRunner> _turns;
    std::unique_ptr<CallerTurnParts> _callerTurnParts;
    std::unique_ptr<CallerPrompt> _callerPrompt;
    std::unique_ptr<Ringing> _ringing;
    std::unique_ptr<CallPassing> _passing;
    std::unique_ptr<BuiltinEngine> _builtinEngine;
    std::unique_ptr<EngineHost> _host;
    std::unique_ptr<VoiceEngine> _voiceEngine;
    std::unique_ptr<Phone> _phone;
    std::shared_ptr<platform::MediaClient> _mediaClient;
    std::unique_ptr<CompanionRing> _companionRing;
    std::unique_ptr<HostClient> _hostClient;
    std::optional<Json> _passedCall;
    // Goes before the voice engine and phone it looks up.
    std::unique_ptr<PhoneLines> _phoneLines;
    std::unique_ptr<OutboundCalls> _outbound;
    std::optional<Hardware> _hardware;
    bool _backgroundStarted = false;
    bool _hardwareAsked = false;
    bool _exitWatched = false;
    bool _companionLinked = false;
    bool _hostStarting = false;
    bool _hostStarted = false;

    Gate _gate = Gate::loading;
    std::optional<User> _user;
    QString _page = QStringLiteral("home");
    bool _advanced = false;
    bool _dark = false;
    QString _callsFilter = QStringLiteral("all");
    bool _speakReplies = true;

    bool _answering = true;
    bool _recordCalls = false;
    int _lines = 2;
    std::optional<QString> _role;
    std::optional<QString> _companionHostName;
    VoiceSettings _voice;

    EngineFeeds _feeds;
    std::function<QCoro::Task<void>()> _startVoice;
    std::function<int()> _liveCallCount;
    std::function<bool()> _testsRunning;
    ScenarioRunner* _scenarioRun = nullptr;
    QList<ScenarioRunner*> _scenarioRunners;
    QString _scenarioStatus;
    std::optional<quint64> _mcpChangeTimer;
    std::optional<quint64> _startTimer;
    std::optional<quint64> _snapshotTimer;
    std::optional<quint64> _snapshotEvery;
    bool _stopping = false;
    bool _starting = false;
    std::optional<QString> _startError;
    // The background work start-up and the calls' warm-ups set off; awaited by shutdown, cancelled when the
    // engine goes.
    platform::OwnedWork _work;
};

} // namespace harlune
