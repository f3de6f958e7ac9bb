#pragma once

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/scenarios/desk_test_call.h"
#include "harlune_apps/scenarios/scenario_runs.h"
#include "harlune_engine/engine/engine_options.h"
#include "harlune_ui/state/engine_model.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DesktopCommands;
}

namespace harlune::desk {

class ApprovalRequests;

struct AppStateOptions {
    // Empty: the per-user data folder of the application (QStandardPaths::AppLocalDataLocation).
    QString dataDir{};
    // The production defaults; the state fills in what joins the engine to the desktop (its host, the
    // apps for callers, toasts, the exit hook, the link opener, the handler of unawaited failures).
    harlune::EngineOptions engine{};
    // Null: the system's.
    std::shared_ptr<platform::DesktopCommands> commands{};
    // Where the apps listen; none: the apps manager's defaults.
    std::optional<harlune::AppPortRange> appPorts{};
    // Ends the application once the exit may go ahead; null: QCoreApplication::exit.
    std::function<void(int code)> quit{};
    // Makes the engine from its finished options; null: a plain harlune::AppEngine. A host that adds to
    // the engine's own behaviour (its activity log, say) gives a subclass here.
    std::function<std::unique_ptr<harlune::AppEngine>(harlune::EngineOptions options)> makeEngine{};
};

// The desktop application's one state object: the engine and its apps on this computer, with the
// desktop's side of the engine model (snack bars, approval dialogs, screenshots, the data folder, the
// exit that waits for the engine's shutdown). Construction starts nothing; start() or launch() brings the
// engine up, and the gate stays "loading" until it is.
class AppState : public harlune::ui::EngineModel {
    Q_OBJECT
    Q_PROPERTY(QString gate READ gateKey NOTIFY changed)
    Q_PROPERTY(QString startError READ startErrorText NOTIFY changed)
    // Light until the engine is up and has read its setting.
    Q_PROPERTY(bool dark READ darkAppearance NOTIFY changed)
public:
    explicit AppState(AppStateOptions options = {}, QObject* parent = nullptr);
    ~AppState() override;

    // The engine's start-up, then its apps; a failure leaves the gate at loading with startError() set.
    QCoro::Task<void> start();
    // start() without waiting: a failure is logged and shown through startError().
    Q_INVOKABLE void launch();
    // After a failed start: runs it again, keeping what the failed run made.
    Q_INVOKABLE void retry();

    QString gateKey() const { return harlune::gateName(gate()); }
    const std::optional<QString>& startError() const { return _startError; }
    QString startErrorText() const { return _startError.value_or(QString()); }
    bool darkAppearance() const { return attached() && darkTheme(); }
    const QString& dataDir() const { return _dataDir; }
    // The engine made by the constructor (its services exist only once start-up made them).
    harlune::AppEngine& appEngine() const { return *_engine; }

    // Asks the person whether the main computer may run a tool ("server", "tool", "args"); false at once
    // when no dialog host is shown, and false unless the person chooses "Allow".
    QCoro::Task<bool> approveRemotely(Json request);
    // The dialog host the approval requests go to; the latest one placed wins.
    void addApprovalHost(ApprovalRequests* host);
    void removeApprovalHost(ApprovalRequests* host);

    // The region the person selects, as PNG bytes; none when the selection was cancelled. The temporary
    // file is gone afterwards in every case.
    QCoro::Task<std::optional<QByteArray>> takeScreenshot() override;
    // Whether a call's recording can be played here: a file exists at the path.
    static bool canPlayRecording(const std::optional<QString>& path);
    // Creates the data folder when missing and shows it in the file browser.
    QCoro::Task<void> openDataFolder() override;

    // The test bench: a batch of test scenarios over `parallel` lanes (`app` names the business of the pick
    // `app`), completing when it has ended; the stop of a running batch after each lane's current call; one
    // test call with a simulated customer. Each needs a started state (std::logic_error before).
    QCoro::Task<void> runScenarios(harlune::ScenarioPick pick, QString app, int parallel);
    void stopScenarios();
    QCoro::Task<Json> testCall(QStringList facts, QString goal, QString number,
                               harlune::DeskTestCall::LineFn onLine, harlune::DeskTestCall::StopFn stopped);
    // The batch runs' status line: progress, "Stopping after this call…", "Last run: …".
    QString scenarioNote() const;
    // Where the test bench writes its results and live files: "test-runs" beside the engine database; empty
    // before start-up.
    QString testRunsFolder() const;
    // Made at first use, over the started engine and apps; options set before then apply to it.
    harlune::ScenarioRuns& scenarioRuns();
    void setScenarioRunsOptions(harlune::ScenarioRunsOptions options) {
        _scenarioRunsOptions = std::move(options);
    }

    // Runs `shutdown` before the application quits; registrations stay for the life of the state.
    void watchExit(std::function<QCoro::Task<void>()> shutdown);
    // The application was asked to quit (window closed, quit chosen, SIGTERM): the registered shutdowns
    // run once, in order, then the application ends. A request while exiting is ignored.
    Q_INVOKABLE void requestExit();
    bool exiting() const { return _exiting; }

private:
    QCoro::Task<void> startSteps();
    QCoro::Task<void> exitSteps();
    ApprovalRequests* approvalHost() const;

    AppStateOptions _options;
    QString _dataDir;
    std::function<QString()> _previousSupportDir;
    std::shared_ptr<platform::DesktopCommands> _commands;
    std::unique_ptr<harlune::AppEngine> _engine;
    std::unique_ptr<harlune::AppsManager> _apps;
    harlune::ScenarioRunsOptions _scenarioRunsOptions{};
    std::unique_ptr<harlune::ScenarioRuns> _scenarioRuns;
    bool _engineStarted = false;
    bool _starting = false;
    std::optional<QString> _startError;
    std::vector<QPointer<ApprovalRequests>> _approvalHosts;
    std::vector<std::function<QCoro::Task<void>()>> _beforeExit;
    bool _exiting = false;
};

} // namespace harlune::desk
