#pragma once

#include "brenvik_remote_ui/rpc/remote_link.h"
#include "brenvik_remote_ui/rpc/rpc_client.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/call_monitor.h"
#include "platform/media/sound_recorder_sox.h"

#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace platform {
class Clock;
}

namespace harlune::ui {
class SnackMessenger;
}

namespace brenvik {

class CallMonitorModel;
class MonitorCallLine;
class RemoteApps;
class RemoteAuth;
class RemoteData;
class RemoteKnowledge;
class RemoteMcp;
class RemoteRooms;
class RpcClient;
class RpcMenuApi;

// How a remote model reaches the business's engine.
struct RemoteModelOptions {
    // The tenant's RPC address on the cloud API ("https://api.example.com/api/t/<tenant>/rpc").
    QUrl base{};
    // The session's current access token; none while signed out.
    RpcCredential accessToken{};
    // A one-time stream ticket for the socket; none when the session cannot give one.
    RpcCredential ticket{};
    // The session's sign-out.
    std::function<QCoro::Task<void>()> signOut{};
    // For the side calls; not owned. A client of the model's own when unset.
    platform::http::HttpClient* http = nullptr;
    // For the link's timers and the getters' "now"; the system clock when unset (not owned).
    const platform::Clock* clock = nullptr;
    // Opens the link's socket; a plain WebSocket when unset.
    RpcConnector connector{};
    // Opens a web address or a file on this device; QDesktopServices when unset.
    std::function<bool(const QUrl&)> openUrl{};
    // The call monitor's media client and timers.
    harlune::ui::CallMonitorOptions monitor{};
};

// The engine pages' model for an engine behind the cloud service: it mirrors the engine state from the
// snapshots the link pushes, turns every engine operation into one call over the link, and keeps the UI's
// own state (page, theme, toasts). Connects at once on creation; ready from the first snapshot on.
class RemoteModel final : public harlune::ui::AppModel, public RemoteLink {
    Q_OBJECT
public:
    // Runs step-up verification for an area; true when the person passed it.
    using StepUp = std::function<QCoro::Task<bool>(QString area)>;
    // Puts a call-monitor message into the UI language.
    using Translate = std::function<QString(const QString& text)>;

    explicit RemoteModel(RemoteModelOptions options, QObject* parent = nullptr);
    ~RemoteModel() override;

    void setStepUp(StepUp stepUp);
    void setTranslate(Translate translate);
    // The text in the UI language; the text itself without a translator.
    QString translated(const QString& text) const;

    // The link's last status text ("Connecting…" at first).
    const QString& status() const { return _status; }
    // True from the first snapshot on.
    bool ready() const { return _ready; }

    // Merges one state snapshot (the object under "state") and notifies once.
    void mergeState(const Json& state);
    void mergeState(Json&& state);

    // The tables of an app ("/table-setup") and the menu photos ("/menu-photos"): the answer's "result".
    QCoro::Task<Json> tableSetup(Json body);
    QCoro::Task<Json> menuPhotos(Json body);
    // Puts a file on the cloud service for the engine; its reference.
    QCoro::Task<QString> upload(QString name, QByteArray bytes);

    RemoteRooms& rooms();
    RpcMenuApi& menu();

    // Closes the link for good and disposes the call monitor and the notifier.
    void dispose();

    // RemoteLink.
    QCoro::Task<Json> call(QString method, Json args = Json::array(), Json named = Json::object(),
                           RpcEventHandler onEvent = {}, RpcAskHandler onAsk = {}) override;
    void callUnawaited(QString method, Json args = Json::array(), Json named = Json::object()) override;
    Json stateValue(const QString& key) const override;
    QUrl uri(const QString& kind, const QString& path, const QUrlQuery& query = QUrlQuery()) const override;
    QCoro::Task<QList<QPair<QByteArray, QByteArray>>> authHeaders() override;
    platform::http::HttpClient& http() override;
    void toast(const QString& text) override;
    void notifyModel() override;

    // Frame, navigation and sign-in.
    harlune::Gate gate() const override;
    harlune::ui::PageId page() const override { return _page; }
    void showPage(harlune::ui::PageId page) override;
    void openAssistant() override;
    QString callsFilter() const override { return _callsFilter; }
    void setCallsFilter(QString filter) override;
    bool advanced() const override;
    QCoro::Task<void> setAdvanced(bool on) override;
    bool darkTheme() const override { return _dark; }
    QCoro::Task<void> toggleTheme() override;
    harlune::ui::SnackMessenger* messenger() const override;
    void setMessenger(harlune::ui::SnackMessenger* messenger) override;
    const std::optional<harlune::User>& user() const override { return _user; }
    void setUser(std::optional<harlune::User> user) override { _user = std::move(user); }
    QCoro::Task<void> signedIn(harlune::User user) override;
    // The engine behind the link was set up on its own computer: the owner only signs in here.
    QCoro::Task<void> finishSetup(harlune::User owner) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> log(QString text) override;
    QCoro::Task<std::optional<QByteArray>> takeScreenshot() override;
    QCoro::Task<void> openDataFolder() override;
    QCoro::Task<void> openUrl(QString url) override;
    QString tempFile(const QString& name) const override { return name; }
    void copyToClipboard(QString text) override;
    platform::SoundRecorder& soundRecorder() override { return *_recorder; }
    void setSoundRecorder(std::unique_ptr<platform::SoundRecorder> recorder);

    // Services.
    harlune::ui::DataApi& db() override;
    harlune::ui::AuthApi& auth() override;
    harlune::ui::McpApi& mcp() override;
    harlune::ui::KnowledgeApi& knowledge() override;
    harlune::ui::AppsApi& apps() override;
    harlune::CallRoomsApi& callRooms() override;
    harlune::ui::CallMonitor& callMonitor() override;
    // The call screen's line over the call monitor: one per model, detached when the model goes.
    std::shared_ptr<MonitorCallLine> monitorLine();

    // AI and models.
    bool aiReady() const override;
    QString modelLabel() const override;
    std::optional<QString> llmModel() const override;
    bool usingOllama() const override;
    bool usingCloud() const override;
    bool usingServer() const override;
    std::optional<harlune::CloudConfig> cloud() const override { return _cloud; }
    QList<harlune::OllamaModel> installedModels() const override { return _installedModels; }
    std::map<QString, std::optional<double>> pulls() const override;
    QCoro::Task<std::optional<QString>> visionModel() override;
    QCoro::Task<void> pullVisionModel() override;
    QCoro::Task<void> chat(QList<harlune::ChatMessage> messages, harlune::ui::ChatStream stream) override;
    QCoro::Task<QString> agentReply(harlune::ui::AgentReplyRequest request) override;
    QCoro::Task<void> prewarm(QList<harlune::ChatMessage> messages, bool sticky) override;
    QCoro::Task<void> rememberChat(QString chatId, QString title,
                                   QList<harlune::ChatMessage> messages) override;
    QCoro::Task<QList<harlune::ToolBinding>> toolsFor() override;
    QCoro::Task<QString> transcribeVoiceNote(QString filePath) override;
    QString ttsVoice() const override;
    QCoro::Task<void> setTtsVoice(QString voice) override;
    QMap<QString, QString> voiceChoices() const override;
    QCoro::Task<void> previewVoice(QString voice, QString text) override;

    // Calls and lines.
    bool answering() const override;
    QCoro::Task<void> setAnswering(bool on) override;
    int lines() const override;
    QCoro::Task<void> setLines(int count) override;
    int maxLines() const override;
    int defaultMaxCalls() const override;
    std::optional<int> callsCap() const override;
    int activeCalls() const override;
    QCoro::Task<void> setMaxCalls(int count) override;
    bool recordCalls() const override;
    QCoro::Task<void> setRecordCalls(bool on) override;
    std::map<qint64, harlune::SipLineStatus> sipStatus() const override;
    QList<QPair<QString, QString>> gatewaySteps(const Json& credentials) const override;
    QCoro::Task<QString> setInbound(qint64 lineId, bool on) override;
    QCoro::Task<QString> setLineAnswer(qint64 lineId, harlune::AnswerMode answer,
                                       std::optional<int> ringSeconds) override;
    QCoro::Task<void> removeLine(qint64 lineId) override;
    QCoro::Task<QString> connectLine(qint64 lineId) override;
    QCoro::Task<harlune::ui::SipLineTest> testSipLine(Json details, std::optional<qint64> lineId) override;
    QCoro::Task<void> placeCall(qint64 taskId) override;
    QCoro::Task<void> deleteCall(qint64 callId) override;
    // The engine keeps the file: any reference may be asked for, and the engine says when it is gone.
    bool hasRecording(const QString& reference) const override { return !reference.isEmpty(); }
    QCoro::Task<void> playRecording(QString reference) override;
    std::map<QString, harlune::ui::LiveCallInfo> liveCalls() const override { return _liveCalls; }
    std::map<QString, QList<harlune::LiveLine>> liveText() const override { return _liveText; }
    QList<harlune::ui::RecentLiveCall> recentLive() const override { return _recentLive; }
    std::map<QString, harlune::ui::RingingCall> ringing() const override;
    std::map<QString, QString> callerAs() const override;
    std::map<QString, QString> takenOver() const override;
    QSet<QString> ownerSpeaking() const override;
    bool isHosted() const override;
    QString ownerName() const override;
    void liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) override;
    void liveTakeover(const QString& room, const QString& by) override;
    void liveHandedBack(const QString& room) override;
    void liveCallerAs(const QString& room, const std::optional<QString>& as) override;
    void liveCallGone(const QString& room) override;
    void releaseCall(const QString& room) override;

    // Tests and team.
    bool testsRunning() const override;
    bool canVoiceTest() const override;
    QList<int> voiceTestPorts() const override;
    QCoro::Task<QList<harlune::ui::VoiceTestAgent>> voiceTestAgents() override;
    QCoro::Task<QList<Json>> voicePersonas() override;
    QCoro::Task<void> startVoiceTest(Json persona, std::optional<qint64> agentId) override;
    void stopVoiceTests() override;
    QCoro::Task<void> setUpTeam(harlune::BusinessTemplate business) override;
    QCoro::Task<qint64> addRole(harlune::RoleTemplate role) override;
    QCoro::Task<QList<Json>> people() override;

private:
    RemoteApps& remoteApps();
    RemoteKnowledge& remoteKnowledge();
    RemoteMcp& remoteMcp();
    RemoteData& remoteData();
    void setStatus(QString text);
    // The value under key when it has the expected type; null otherwise (a wrong type is logged once).
    const Json* typed(const char* key, bool (*check)(const Json&)) const;
    void warnOnce(const QString& key, const char* expected) const;
    // What a merge found repeated: keys whose value is as before, and rooms whose transcript is.
    struct MergeMemo {
        std::set<std::string> unchanged;
        std::set<std::string> sameRooms;
    };
    void mergeTyped(const Json& sent, const MergeMemo& memo);
    template <typename Snapshot>
    void mergeSnapshot(Snapshot&& state);
    QCoro::Task<Json> sidePost(QString path, Json body, QString fallback, bool resultIsObject);
    bool openExternally(const QUrl& url);
    QCoro::Task<void> send(QString method, Json args, Json named = Json::object());

    RemoteModelOptions _options;
    // The device's own microphone: the engine is elsewhere, the owner is here.
    std::unique_ptr<platform::SoundRecorder> _recorder = std::make_unique<platform::SoxSoundRecorder>();
    std::unique_ptr<platform::http::HttpClient> _ownHttp;
    std::unique_ptr<RpcClient> _rpc;
    StepUp _stepUp{};
    Translate _translate{};

    std::map<QString, Json> _raw;
    mutable QSet<QString> _warned;
    QString _status;
    bool _ready = false;
    std::optional<harlune::User> _user{};
    harlune::ui::PageId _page = harlune::ui::PageId::home;
    bool _dark = false;
    QPointer<harlune::ui::SnackMessenger> _messenger{};
    QString _callsFilter = QStringLiteral("all");
    std::optional<harlune::CloudConfig> _cloud{};
    QList<harlune::OllamaModel> _installedModels{};
    std::map<QString, harlune::ui::LiveCallInfo> _liveCalls{};
    std::map<QString, QList<harlune::LiveLine>> _liveText{};
    QList<harlune::ui::RecentLiveCall> _recentLive{};

    std::unique_ptr<RemoteData> _data;
    std::unique_ptr<RemoteAuth> _auth;
    std::unique_ptr<RemoteMcp> _mcp;
    std::unique_ptr<RemoteKnowledge> _knowledge;
    std::unique_ptr<RemoteApps> _apps;
    std::unique_ptr<RemoteRooms> _rooms;
    std::unique_ptr<RpcMenuApi> _menu;
    std::unique_ptr<CallMonitorModel> _monitorModel;
    std::unique_ptr<harlune::ui::CallMonitor> _monitor;
    std::shared_ptr<MonitorCallLine> _monitorLine;
    bool _disposed = false;
    // Cleared when the model goes: a call that resumes afterwards touches nothing of it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace brenvik
