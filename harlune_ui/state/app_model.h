#pragma once

#include "harlune_core/services/auth/user.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_event.h"
#include "harlune_core/services/ollama/ollama_records.h"
#include "harlune_core/services/sip_gateway/sip_line_status.h"
#include "harlune_engine/engine/business_template.h"
#include "harlune_engine/engine/engine_gate.h"
#include "harlune_engine/engine/role_template.h"
#include "harlune_model/llm/chat_message.h"
#include "harlune_model/llm/cloud_config.h"
#include "harlune_model/llm/live_line.h"
#include "harlune_model/phone/line_answer.h"
#include "harlune_ui/state/call_monitor_host.h"
#include "harlune_ui/state/page_id.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"
#include "platform/media/sound_recorder.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace harlune::ui {

class AppsApi;
class AuthApi;
class CallMonitor;
class DataApi;
class KnowledgeApi;
class McpApi;
class SnackMessenger;

// A call in progress, by media room.
struct LiveCallInfo {
    QString agent{};
    QDateTime at{};
    QString caller{};
    QString name{};
    QString number{};

    bool operator==(const LiveCallInfo&) const = default;
};

// A call that ended lately, with its transcript.
struct RecentLiveCall {
    QDateTime ended{};
    QList<LiveLine> lines{};
    QString number{};
    QString room{};
};

// A call ringing the owner's devices, by media room.
struct RingingCall {
    QString line{};
    QString number{};
    QDateTime until{};

    bool operator==(const RingingCall&) const = default;
};

struct VoiceTestAgent {
    qint64 id = 0;
    QString label{};

    bool operator==(const VoiceTestAgent&) const = default;
};

struct SipLineTest {
    bool ok = false;
    QString result{};

    bool operator==(const SipLineTest&) const = default;
};

// Asks the person whether a tool that changes data may run; true allows it.
using ToolConfirm = std::function<QCoro::Task<bool>(ToolBinding binding, Json args)>;

// Pieces of a streamed chat reply. `done` comes once, last; `failed` carries the sentence to show and is
// followed by `done`.
struct ChatStream {
    std::function<void(QString piece)> piece{};
    std::function<void(QString failure)> failed{};
    std::function<void()> done{};
};

// The arguments of one assistant turn with tools.
struct AgentReplyRequest {
    QList<ChatMessage> messages{};
    ToolConfirm confirm{};
    std::optional<QString> conversation{};
    QList<ChatMessage> earlier{};
    std::optional<QString> excludeFile{};
    std::function<void(ToolEvent event)> onEvent{};
    std::function<void(QString text)> onText{};
    bool sticky = false;
};

// The one surface through which every engine page reads and changes the engine, wherever it runs: in this
// process, or behind the cloud service. Getters answer at once from the current state and never wait;
// changes are asynchronous and, on a remote engine, show only with the engine's next state. A failed
// change raises a platform::UserError whose sentence is meant for the person. Listeners hear changed().
class AppModel : public platform::Notifier, public CallMonitorHost {
    Q_OBJECT
public:
    using platform::Notifier::Notifier;
    ~AppModel() override = default;

    // Frame, navigation and sign-in.
    virtual Gate gate() const = 0;
    virtual PageId page() const = 0;
    virtual void showPage(PageId page) = 0;
    virtual void openAssistant() = 0;
    // notifyListeners() (of Notifier) makes every view read the model again: pages call it after they
    // changed engine data through a service.
    virtual QString callsFilter() const = 0;
    virtual void setCallsFilter(QString filter) = 0;
    virtual bool advanced() const = 0;
    virtual QCoro::Task<void> setAdvanced(bool on) = 0;
    virtual bool darkTheme() const = 0;
    virtual QCoro::Task<void> toggleTheme() = 0;
    // Where toast() shows its text; null while no view placed one.
    virtual SnackMessenger* messenger() const = 0;
    virtual void setMessenger(SnackMessenger* messenger) = 0;
    virtual const std::optional<User>& user() const = 0;
    // Sets who the activity log names; nothing else changes (the first-run setup sets its new owner so).
    virtual void setUser(std::optional<User> user) = 0;
    virtual QCoro::Task<void> signedIn(User user) = 0;
    // Ends the first-run setup for the owner it created; completes once the engine's host side runs.
    virtual QCoro::Task<void> finishSetup(User owner) = 0;
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<void> log(QString text) = 0;
    // None where no screenshot can be taken.
    virtual QCoro::Task<std::optional<QByteArray>> takeScreenshot() = 0;
    virtual QCoro::Task<void> openDataFolder() = 0;
    virtual QCoro::Task<void> openUrl(QString url) = 0;
    virtual QString tempFile(const QString& name) const = 0;
    // Puts the text on the system clipboard.
    virtual void copyToClipboard(QString text) = 0;
    // The microphone, for dictation and voice notes.
    virtual platform::SoundRecorder& soundRecorder() = 0;

    // Services, each made on first use and kept for the model's life.
    virtual DataApi& db() = 0;
    virtual AuthApi& auth() = 0;
    virtual McpApi& mcp() = 0;
    virtual KnowledgeApi& knowledge() = 0;
    virtual AppsApi& apps() = 0;
    // callRooms() comes from CallMonitorHost.
    virtual CallMonitor& callMonitor() = 0;

    // AI and models.
    virtual bool aiReady() const = 0;
    virtual QString modelLabel() const = 0;
    virtual std::optional<QString> llmModel() const = 0;
    virtual bool usingOllama() const = 0;
    virtual bool usingCloud() const = 0;
    virtual bool usingServer() const = 0;
    virtual std::optional<CloudConfig> cloud() const = 0;
    virtual QList<OllamaModel> installedModels() const = 0;
    // Model downloads under way by model name; the share done, or none while unknown.
    virtual std::map<QString, std::optional<double>> pulls() const = 0;
    virtual QCoro::Task<std::optional<QString>> visionModel() = 0;
    virtual QCoro::Task<void> pullVisionModel() = 0;
    // Streams the reply to `stream` and returns once the reply is complete or failed; never throws.
    virtual QCoro::Task<void> chat(QList<ChatMessage> messages, ChatStream stream) = 0;
    virtual QCoro::Task<QString> agentReply(AgentReplyRequest request) = 0;
    virtual QCoro::Task<void> prewarm(QList<ChatMessage> messages, bool sticky) = 0;
    // Forgets the tools the owner's chat kept in front (a chat opened or started anew); an engine behind the
    // link keeps its own.
    virtual void clearSticky() {}
    virtual QCoro::Task<void> rememberChat(QString chatId, QString title, QList<ChatMessage> messages) = 0;
    virtual QCoro::Task<QList<ToolBinding>> toolsFor() = 0;
    virtual QCoro::Task<QString> transcribeVoiceNote(QString filePath) = 0;
    virtual QString ttsVoice() const = 0;
    virtual QCoro::Task<void> setTtsVoice(QString voice) = 0;
    virtual QMap<QString, QString> voiceChoices() const = 0;
    virtual QCoro::Task<void> previewVoice(QString voice, QString text) = 0;

    // Calls and lines.
    virtual bool answering() const = 0;
    virtual QCoro::Task<void> setAnswering(bool on) = 0;
    virtual int lines() const = 0;
    virtual QCoro::Task<void> setLines(int count) = 0;
    virtual int maxLines() const = 0;
    virtual int defaultMaxCalls() const = 0;
    // None: the plan sets no limit.
    virtual std::optional<int> callsCap() const = 0;
    virtual int activeCalls() const = 0;
    virtual QCoro::Task<void> setMaxCalls(int count) = 0;
    virtual bool recordCalls() const = 0;
    virtual QCoro::Task<void> setRecordCalls(bool on) = 0;
    virtual std::map<qint64, SipLineStatus> sipStatus() const = 0;
    // The settings rows of a landline gateway, from the credentials' "sipUser" and "sipPass".
    virtual QList<QPair<QString, QString>> gatewaySteps(const Json& credentials) const = 0;
    // A message for the person.
    virtual QCoro::Task<QString> setInbound(qint64 lineId, bool on) = 0;
    virtual QCoro::Task<QString> setLineAnswer(qint64 lineId, AnswerMode answer,
                                               std::optional<int> ringSeconds) = 0;
    virtual QCoro::Task<void> removeLine(qint64 lineId) = 0;
    virtual QCoro::Task<QString> connectLine(qint64 lineId) = 0;
    virtual QCoro::Task<SipLineTest> testSipLine(Json details, std::optional<qint64> lineId) = 0;
    virtual QCoro::Task<void> placeCall(qint64 taskId) = 0;
    virtual QCoro::Task<void> deleteCall(qint64 callId) = 0;
    // Whether the recording can be played from here.
    virtual bool hasRecording(const QString& reference) const = 0;
    // Opens the recording; a UserError when it is not available.
    virtual QCoro::Task<void> playRecording(QString reference) = 0;
    virtual std::map<QString, LiveCallInfo> liveCalls() const = 0;
    virtual std::map<QString, QList<LiveLine>> liveText() const = 0;
    virtual QList<RecentLiveCall> recentLive() const = 0;
    virtual std::map<QString, RingingCall> ringing() const = 0;
    virtual std::map<QString, QString> callerAs() const = 0;
    virtual std::map<QString, QString> takenOver() const = 0;
    virtual QSet<QString> ownerSpeaking() const = 0;
    virtual bool isHosted() const = 0;
    // ownerName(), toast() and the live-call notices come from CallMonitorHost.
    virtual void releaseCall(const QString& room) = 0;

    // Tests and team.
    virtual bool testsRunning() const = 0;
    virtual bool canVoiceTest() const = 0;
    virtual QList<int> voiceTestPorts() const = 0;
    virtual QCoro::Task<QList<VoiceTestAgent>> voiceTestAgents() = 0;
    virtual QCoro::Task<QList<Json>> voicePersonas() = 0;
    virtual QCoro::Task<void> startVoiceTest(Json persona, std::optional<qint64> agentId) = 0;
    virtual void stopVoiceTests() = 0;
    virtual QCoro::Task<void> setUpTeam(BusinessTemplate business) = 0;
    // The new agent's id.
    virtual QCoro::Task<qint64> addRole(RoleTemplate role) = 0;
    virtual QCoro::Task<QList<Json>> people() = 0;
};

} // namespace harlune::ui
