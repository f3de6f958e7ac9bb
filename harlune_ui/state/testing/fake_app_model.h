/*
 * Stands in for the whole app model without an engine: getters read public fields, and the frame's
 * commands write those same fields, so a test can set a state directly or reach it through the
 * command a view would call. Writing a field directly tells no listener; a view that already
 * listens needs a notification to see it. Members outside the frame are mostly answered inline
 * with fixed values, and their setters finish at once and change nothing.
 */
#pragma once

#include "harlune_ui/state/app_model.h"
#include "platform/media/unavailable_sound_recorder.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui::testing {

// An engine model for view tests: the frame's members are plain fields a test sets, every change it is asked
// for is recorded in `calls` ("showPage=calls", "setAdvanced=0", "signOut", ...) and applied the way the
// in-process engine applies it, then listeners are notified. The services are the ones a test gives (for
// example the real accounts over a test database); asking for one not given is a programming error
// (std::logic_error). Members the frame never uses answer empty values.
class FakeAppModel : public AppModel {
    Q_OBJECT
public:
    using AppModel::AppModel;

    // The defaults put a view past sign-in on the home page, although no user is set; a view that
    // shows the user needs userValue filled first.
    Gate gateValue = Gate::app;
    PageId pageValue = PageId::home;
    bool advancedValue = false;
    bool darkValue = false;
    bool answeringValue = true;
    std::optional<User> userValue{};
    // Entries stand in the order of the calls and the model never clears them, so a test that
    // compares the whole list after some preparation has to clear it first. Toast texts go to the
    // separate list below.
    QStringList calls{};
    QStringList toasts{};
    // The three services are borrowed: the model never deletes them, so the test keeps them alive
    // for as long as a view may use them. Left null, db(), auth() and apps() throw.
    DataApi* dataService = nullptr;
    AuthApi* authService = nullptr;
    AppsApi* appsService = nullptr;
    // What soundRecorder() gives: none can record unless a test puts one in.
    std::unique_ptr<platform::SoundRecorder> recorder =
        std::make_unique<platform::UnavailableSoundRecorder>();
    // Runs inside finishSetup() and signOut() before their effect, so a test can hold them or make them fail.
    std::function<QCoro::Task<void>(User owner)> finishSetupHook{};
    // Left empty, sign-out goes through without waiting. If the hook's task throws, the exception
    // leaves signOut() and the user and the gate stay unchanged.
    std::function<QCoro::Task<void>()> signOutHook{};

    Gate gate() const override { return gateValue; }
    PageId page() const override { return pageValue; }
    void showPage(PageId page) override;
    // Goes through showPage(), so it is recorded as a "showPage=" entry and has none of its own.
    void openAssistant() override { showPage(PageId::assistant); }
    QString callsFilter() const override { return _callsFilter; }
    // Kept for callsFilter(), but neither recorded in `calls` nor announced to listeners.
    void setCallsFilter(QString filter) override { _callsFilter = std::move(filter); }
    bool advanced() const override { return advancedValue; }
    QCoro::Task<void> setAdvanced(bool on) override;
    bool darkTheme() const override { return darkValue; }
    QCoro::Task<void> toggleTheme() override;
    SnackMessenger* messenger() const override { return _messenger; }
    // Borrowed, not owned. A messenger that is destroyed before the model has to be taken out with
    // null first, because toast() calls whatever is set here.
    void setMessenger(SnackMessenger* messenger) override { _messenger = messenger; }
    const std::optional<User>& user() const override { return userValue; }
    void setUser(std::optional<User> user) override;
    QCoro::Task<void> signedIn(User user) override;
    QCoro::Task<void> finishSetup(User owner) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> log(QString text) override;
    QCoro::Task<std::optional<QByteArray>> takeScreenshot() override { co_return std::nullopt; }
    QCoro::Task<void> openDataFolder() override { co_return; }
    QCoro::Task<void> openUrl(QString url) override;
    // Hands the name back without a folder: "note.wav" stays "note.wav", so code that writes to it
    // writes relative to the process's current directory.
    QString tempFile(const QString& name) const override { return name; }
    // Recorded as "copy=<text>".
    void copyToClipboard(QString text) override { calls << QStringLiteral("copy=") + text; }
    // Dereferenced without a check, so a test that swaps the recorder must put in another one and
    // not null.
    platform::SoundRecorder& soundRecorder() override { return *recorder; }

    DataApi& db() override;
    AuthApi& auth() override;
    McpApi& mcp() override;
    KnowledgeApi& knowledge() override;
    AppsApi& apps() override;
    harlune::CallRoomsApi& callRooms() override;
    CallMonitor& callMonitor() override;

    // From here on the language model side reads as not set up: nothing is ready, no kind of model
    // is in use and the lists are empty. A view test that needs a ready model has to override
    // these in a subclass.
    bool aiReady() const override { return false; }
    QString modelLabel() const override { return {}; }
    std::optional<QString> llmModel() const override { return std::nullopt; }
    bool usingOllama() const override { return false; }
    bool usingCloud() const override { return false; }
    bool usingServer() const override { return false; }
    std::optional<CloudConfig> cloud() const override { return std::nullopt; }
    QList<OllamaModel> installedModels() const override { return {}; }
    std::map<QString, std::optional<double>> pulls() const override { return {}; }
    QCoro::Task<std::optional<QString>> visionModel() override { co_return std::nullopt; }
    QCoro::Task<void> pullVisionModel() override { co_return; }
    QCoro::Task<void> chat(QList<ChatMessage> messages, ChatStream stream) override;
    QCoro::Task<QString> agentReply(AgentReplyRequest request) override;
    // Like the other inline tasks around it, this leaves no entry in `calls`, so a test cannot
    // tell from there whether it was asked for.
    QCoro::Task<void> prewarm(QList<ChatMessage>, bool) override { co_return; }
    QCoro::Task<void> rememberChat(QString, QString, QList<ChatMessage>) override { co_return; }
    QCoro::Task<QList<ToolBinding>> toolsFor() override { co_return QList<ToolBinding>{}; }
    QCoro::Task<QString> transcribeVoiceNote(QString) override { co_return QString(); }
    QString ttsVoice() const override { return {}; }
    QCoro::Task<void> setTtsVoice(QString) override { co_return; }
    QMap<QString, QString> voiceChoices() const override { return {}; }
    QCoro::Task<void> previewVoice(QString, QString) override { co_return; }

    bool answering() const override { return answeringValue; }
    QCoro::Task<void> setAnswering(bool on) override;
    int lines() const override { return 1; }
    // The number is dropped: after setLines(3), lines() still answers 1. The same goes for
    // setMaxCalls() and setRecordCalls() below.
    QCoro::Task<void> setLines(int) override { co_return; }
    int maxLines() const override { return 10; }
    int defaultMaxCalls() const override { return 1; }
    std::optional<int> callsCap() const override { return std::nullopt; }
    int activeCalls() const override { return 0; }
    QCoro::Task<void> setMaxCalls(int) override { co_return; }
    bool recordCalls() const override { return false; }
    QCoro::Task<void> setRecordCalls(bool) override { co_return; }
    std::map<qint64, SipLineStatus> sipStatus() const override { return {}; }
    QList<QPair<QString, QString>> gatewaySteps(const Json&) const override { return {}; }
    QCoro::Task<QString> setInbound(qint64, bool) override { co_return QString(); }
    QCoro::Task<QString> setLineAnswer(qint64, AnswerMode, std::optional<int>) override {
        co_return QString();
    }
    QCoro::Task<void> removeLine(qint64) override { co_return; }
    QCoro::Task<QString> connectLine(qint64) override { co_return QString(); }
    // Contacts nothing and gives a default-constructed result, whatever settings are passed.
    QCoro::Task<SipLineTest> testSipLine(Json, std::optional<qint64>) override { co_return SipLineTest{}; }
    QCoro::Task<void> placeCall(qint64) override { co_return; }
    QCoro::Task<void> deleteCall(qint64) override { co_return; }
    // Any non-empty reference counts as a recording; no file is looked for. "a.wav" gives true and
    // "" gives false, so a test can have playRecording() requested without any sound file.
    bool hasRecording(const QString& reference) const override { return !reference.isEmpty(); }
    QCoro::Task<void> playRecording(QString reference) override;
    std::map<QString, LiveCallInfo> liveCalls() const override { return {}; }
    std::map<QString, QList<LiveLine>> liveText() const override { return {}; }
    QList<RecentLiveCall> recentLive() const override { return {}; }
    std::map<QString, RingingCall> ringing() const override { return {}; }
    std::map<QString, QString> callerAs() const override { return {}; }
    std::map<QString, QString> takenOver() const override { return {}; }
    QSet<QString> ownerSpeaking() const override { return {}; }
    bool isHosted() const override { return false; }
    // The signed-in user's display name, not the username that `calls` records; empty while nobody
    // is set.
    QString ownerName() const override { return userValue ? userValue->name : QString(); }
    void toast(const QString& text) override;
    // The live events are ignored, so liveCalls(), takenOver() and callerAs() stay empty whatever
    // is reported here.
    void liveOnCall(const QString&, bool, bool) override {}
    void liveTakeover(const QString&, const QString&) override {}
    void liveHandedBack(const QString&) override {}
    void liveCallerAs(const QString&, const std::optional<QString>&) override {}
    void liveCallGone(const QString&) override {}
    void releaseCall(const QString&) override {}

    bool testsRunning() const override { return false; }
    bool canVoiceTest() const override { return false; }
    QList<int> voiceTestPorts() const override { return {}; }
    QCoro::Task<QList<VoiceTestAgent>> voiceTestAgents() override { co_return QList<VoiceTestAgent>{}; }
    QCoro::Task<QList<Json>> voicePersonas() override { co_return QList<Json>{}; }
    QCoro::Task<void> startVoiceTest(Json, std::optional<qint64>) override { co_return; }
    void stopVoiceTests() override {}
    QCoro::Task<void> setUpTeam(BusinessTemplate) override { co_return; }
    // Stores nothing and answers 0, so the number cannot be used to find a role afterwards.
    QCoro::Task<qint64> addRole(RoleTemplate) override { co_return 0; }
    QCoro::Task<QList<Json>> people() override { co_return QList<Json>{}; }

private:
    // Not reset by signOut() or by a change of page.
    QString _callsFilter = QStringLiteral("all");
    SnackMessenger* _messenger = nullptr;
};

} // namespace harlune::ui::testing
