/*
 * Presents one in-process engine and its apps manager to the UI pages through the AppModel
 * interface. A host calls attach() before engine-level members are used and detach() before the
 * engine or manager goes away, because the model keeps plain pointers to both. Quick state is read
 * through ordinary const members, while work that may wait comes back as a QCoro::Task to
 * co_await. The messenger, the sound recorder and the sticky tool names are held by the model
 * itself, apart from the two attached objects.
 */
#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/media/sound_recorder_sox.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace harlune {
// Forward declarations are enough for the references, plain pointers and smart pointer declared
// below. Code that calls into these types or destroys the owned VoiceTestCallers needs their full
// definitions.
class AppEngine;
class AppsManager;
class VoiceTestCallers;
} // namespace harlune

namespace harlune::ui {

// The engine pages' model over an engine in this process: every member is answered by the engine's own
// objects and its apps manager. Until attach(), and after detach(), the gate is loading and the
// engine-level members fail with std::logic_error. The hosts that own the engine derive from it: the
// desktop application's state, and the model tests and the cloud stand-in bring up over a test bench.
class EngineModel : public AppModel {
    Q_OBJECT
public:
    explicit EngineModel(QObject* parent = nullptr);
    // Defined out of line because destroying _voiceCallers and _services needs complete types, and
    // this header only declares VoiceTestCallers and Services. Defaulting it here would break the
    // files that include the header.
    ~EngineModel() override;

    // Follows this engine and apps manager from now on; both must outlive the model or its detach().
    void attach(harlune::AppEngine& engine, harlune::AppsManager& apps);
    void detach();
    // Tests the engine pointer alone, so _engine and _apps have to be set and cleared together for
    // this answer to cover both.
    bool attached() const { return _engine != nullptr; }
    // Returns a reference, so there is no null result to show a detached model: check attached()
    // first where that can happen. Don't keep the reference past detach(), since the engine isn't
    // owned here.
    harlune::AppEngine& engine() const;
    harlune::AppsManager& appsManager() const;

    // Frame, navigation and sign-in.
    Gate gate() const override;
    PageId page() const override;
    void showPage(PageId page) override;
    void openAssistant() override;
    QString callsFilter() const override;
    void setCallsFilter(QString filter) override;
    bool advanced() const override;
    QCoro::Task<void> setAdvanced(bool on) override;
    bool darkTheme() const override;
    QCoro::Task<void> toggleTheme() override;
    // Null before a messenger is set and again once the view has been destroyed, so test it on
    // each use instead of storing the raw pointer.
    SnackMessenger* messenger() const override { return _messenger.data(); }
    // Takes no ownership. Passing null simply leaves the model without a messenger.
    void setMessenger(SnackMessenger* messenger) override { _messenger = messenger; }
    const std::optional<User>& user() const override;
    void setUser(std::optional<User> user) override;
    // The members that return a task take their arguments by value, because a coroutine copies or
    // moves such parameters into its own frame. A reference could dangle once the caller's object
    // is gone while the task is suspended.
    QCoro::Task<void> signedIn(User user) override;
    QCoro::Task<void> finishSetup(User owner) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> log(QString text) override;
    QCoro::Task<std::optional<QByteArray>> takeScreenshot() override;
    QCoro::Task<void> openDataFolder() override;
    QCoro::Task<void> openUrl(QString url) override;
    QString tempFile(const QString& name) const override;
    void copyToClipboard(QString text) override;
    // Dereferences without a test, so _recorder has to hold an object at all times. The caller
    // borrows the recorder, and the reference dies with it if another one takes its place.
    platform::SoundRecorder& soundRecorder() override { return *_recorder; }
    // Ownership passes to the model. Give it a real recorder, not null, because soundRecorder()
    // dereferences whatever is held.
    void setSoundRecorder(std::unique_ptr<platform::SoundRecorder> recorder);

    // Services.
    DataApi& db() override;
    AuthApi& auth() override;
    McpApi& mcp() override;
    KnowledgeApi& knowledge() override;
    AppsApi& apps() override;
    harlune::CallRoomsApi& callRooms() override;
    CallMonitor& callMonitor() override;

    // AI and models.
    bool aiReady() const override;
    QString modelLabel() const override;
    std::optional<QString> llmModel() const override;
    bool usingOllama() const override;
    bool usingCloud() const override;
    bool usingServer() const override;
    std::optional<CloudConfig> cloud() const override;
    QList<OllamaModel> installedModels() const override;
    std::map<QString, std::optional<double>> pulls() const override;
    QCoro::Task<std::optional<QString>> visionModel() override;
    QCoro::Task<void> pullVisionModel() override;
    QCoro::Task<void> chat(QList<ChatMessage> messages, ChatStream stream) override;
    QCoro::Task<QString> agentReply(AgentReplyRequest request) override;
    QCoro::Task<void> prewarm(QList<ChatMessage> messages, bool sticky) override;
    // Empties the shared list in place, so anyone holding the same shared_ptr sees it empty too.
    // Assigning a new list instead would leave those holders with the old names. The pointer must
    // already refer to a list.
    void clearSticky() override { _sticky->clear(); }
    QCoro::Task<void> rememberChat(QString chatId, QString title, QList<ChatMessage> messages) override;
    QCoro::Task<QList<ToolBinding>> toolsFor() override;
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
    std::map<qint64, SipLineStatus> sipStatus() const override;
    QList<QPair<QString, QString>> gatewaySteps(const Json& credentials) const override;
    QCoro::Task<QString> setInbound(qint64 lineId, bool on) override;
    QCoro::Task<QString> setLineAnswer(qint64 lineId, AnswerMode answer,
                                       std::optional<int> ringSeconds) override;
    QCoro::Task<void> removeLine(qint64 lineId) override;
    QCoro::Task<QString> connectLine(qint64 lineId) override;
    QCoro::Task<SipLineTest> testSipLine(Json details, std::optional<qint64> lineId) override;
    QCoro::Task<void> placeCall(qint64 taskId) override;
    QCoro::Task<void> deleteCall(qint64 callId) override;
    bool hasRecording(const QString& reference) const override;
    QCoro::Task<void> playRecording(QString reference) override;
    std::map<QString, LiveCallInfo> liveCalls() const override;
    std::map<QString, QList<LiveLine>> liveText() const override;
    QList<RecentLiveCall> recentLive() const override;
    std::map<QString, RingingCall> ringing() const override;
    std::map<QString, QString> callerAs() const override;
    std::map<QString, QString> takenOver() const override;
    QSet<QString> ownerSpeaking() const override;
    // A constant, not a question to the engine, so it can be asked before attach() as well.
    bool isHosted() const override { return false; }
    QString ownerName() const override;
    void toast(const QString& text) override;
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
    QCoro::Task<QList<VoiceTestAgent>> voiceTestAgents() override;
    QCoro::Task<QList<Json>> voicePersonas() override;
    QCoro::Task<void> startVoiceTest(Json persona, std::optional<qint64> agentId) override;
    void stopVoiceTests() override;
    QCoro::Task<void> setUpTeam(BusinessTemplate business) override;
    QCoro::Task<qint64> addRole(RoleTemplate role) override;
    QCoro::Task<QList<Json>> people() override;

private:
    // Only declared here, which keeps its definition and what that includes out of the files using
    // this header.
    struct Services;

    // Not owned. Null means detached, and attached() reads exactly this pointer.
    harlune::AppEngine* _engine = nullptr;
    harlune::AppsManager* _apps = nullptr;
    // Members are destroyed in reverse order of declaration, so unless they are reset earlier,
    // _services goes before _voiceCallers. Keep that in mind when reordering these fields.
    std::unique_ptr<harlune::VoiceTestCallers> _voiceCallers;
    std::unique_ptr<Services> _services;
    // Destroying a QMetaObject::Connection doesn't disconnect it. The handle is kept so that the
    // link can be cut explicitly with QObject::disconnect().
    QMetaObject::Connection _watch;
    QMetaObject::Connection _appsWatch;
    // The view that shows toasts may go before the model.
    QPointer<SnackMessenger> _messenger;
    // The sticky tool names of the owner's chat, kept across its turns as the engine's turns expect.
    std::shared_ptr<QStringList> _sticky;
    // Filled at construction, so soundRecorder() works without any call to setSoundRecorder().
    std::unique_ptr<platform::SoundRecorder> _recorder = std::make_unique<platform::SoxSoundRecorder>();
};

} // namespace harlune::ui
