#pragma once

#include "harlune_apps/scenarios/tool_listeners.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
class Wakeup;
} // namespace platform

namespace harlune {

class AppEngine;
class AppsManager;
class ScenarioRunner;

// Which test cases a run takes, in the order the test runs dialog lists them.
enum class ScenarioPick { quick, app, journeys, challenges, security, all };

// Every pick, first to last.
QList<ScenarioPick> scenarioPicks();
// The dialog's label: "Quick check", "One app", ...
QString scenarioPickLabel(ScenarioPick pick);
// The pick's own word ("quick", "app", ...), and the pick of such a word.
QString scenarioPickName(ScenarioPick pick);
std::optional<ScenarioPick> scenarioPickNamed(const QString& name);

// What a run reads from its surroundings. The defaults are the production ones; tests replace them.
struct ScenarioRunsOptions {
    // The text of an asset by its path ("assets/scenarios/scenarios.json"); the shipped resources by default.
    std::function<QCoro::Task<QByteArray>(QString path)> readAsset{};
    // An environment variable; none when it is not set.
    std::function<std::optional<QString>(QString name)> environment{};
    // The speech lab's base address, started when needed; none when it cannot run. The engine's by default.
    std::function<QCoro::Task<std::optional<QString>>()> startSpeechLab{};
    // The time of the bench file's name and of the result lines, and the timers of the waits for the model;
    // the engine's by default.
    platform::Clock* clock = nullptr;
    platform::ClockTimers* timers = nullptr;
    // How long a run waits for a model that went away: checks this far apart, at most this many.
    std::chrono::milliseconds modelCheckEvery{5000};
    int modelChecks = 120;
};

// Test runs of the engine's test bench: loads the case files, leaves out the cases that already passed,
// shares the rest out over parallel lanes (every case of one business in the same lane), runs each lane's
// cases one after another through its own ScenarioRunner, runs a case once more when the AI model went away
// during it, appends one result line per case to the run's bench file, keeps a live file per lane while
// the run lasts, and reports progress and the final count in the engine's status line and activity log.
// Everything runs on the engine's event loop; lanes interleave only where they wait.
class ScenarioRuns {
public:
    // The case files, in the order their cases are joined.
    static const QStringList& caseFiles();
    static inline const QString runsFolderName = QStringLiteral("test-runs");

    ScenarioRuns(AppEngine& engine, AppsManager& apps, ScenarioRunsOptions options = {});
    ~ScenarioRuns();
    ScenarioRuns(const ScenarioRuns&) = delete;
    ScenarioRuns& operator=(const ScenarioRuns&) = delete;

    // Runs the cases of the pick (`app` names the business of the pick `app`) over `parallel` lanes and
    // completes when the run has ended. Does nothing while a run is going. UserError "Set up the AI first
    // (Settings)." or "The call service isn't running." before anything is written; a case file that cannot
    // be read fails the start; a lane's failure (the bench file cannot be written) is passed on after the
    // run has ended.
    QCoro::Task<void> runScenarios(ScenarioPick pick, std::optional<QString> app, int parallel);
    // The cases a pick takes from all cases, in run order.
    static Json pickScenarios(const Json& cases, ScenarioPick pick, const std::optional<QString>& app);
    // Runs one lane of the run in progress.
    QCoro::Task<void> work(int lane);
    // Every lane stops after its current call; a lane waiting for the model stops waiting.
    void stopScenarios();
    // Whether a case result's text says the AI model could not be reached.
    static bool modelAway(const QString& result);
    // Waits for the AI model while the runner is not stopped; true as soon as it answers.
    QCoro::Task<bool> modelBack(ScenarioRunner& runner);
    // One check of the AI model, by the engine's AI source.
    QCoro::Task<bool> modelUp();

    // The registry the app servers' test hook reports tool calls to.
    ToolListeners& listeners() { return _listeners; }
    // The bench file of the latest run (none before the first), and its counts.
    const std::optional<QString>& benchFile() const { return _benchFile; }
    int passed() const { return _passed; }
    int started() const { return _started; }
    bool running() const { return _running; }

    // The pieces of a run, each on its own.
    // The folder of the run files: "test-runs" beside the database file.
    static QString runsFolder(const QString& databasePath);
    // "app-" (or "bench-" + the tag) + the local start time "2026-12-15T09-13-21" + ".jsonl".
    static QString benchFileName(qint64 startMs, const std::optional<QString>& tag);
    // The ids of the cases that passed in earlier untagged runs, from the "app-" files of the folder.
    static QSet<QString> passedIds(const QString& folder);
    // An asset shipped with the bench (the Qt resource ":/" + path); UserError when there is none.
    static QCoro::Task<QByteArray> shippedAsset(QString path);
    // A case's identity as the skip rule compares it.
    static QString caseKey(const Json& scenario);
    // The cases of each lane, lane 0 first: the businesses in order of first appearance, dealt out in turn,
    // so every case of one business lands in the same lane. The number of lanes is `parallel` kept within
    // 1 and the number of businesses.
    static std::vector<Json> shareOut(const Json& runList, int parallel);
    // The last nine digits of every phone number written in the cases, and the callers' names lower-cased.
    static QSet<QString> caseNumbersOf(const Json& cases);
    static QSet<QString> callerNamesOf(const Json& cases);
    // The status line while a case runs.
    static QString progressText(int lanes, int started, int total, const Json& scenario);
    // What the live view shows when a case starts.
    static Json caseStart(const Json& scenario, int done, int total, int passed, int lane, int lanes);
    // One line of the bench file.
    static Json resultLine(const Json& scenario, const Json& result, qint64 seconds, int lanes);
    // "could not run: " + the error's text, as a case result.
    static Json couldNotRun(const QString& error);

private:
    QCoro::Task<Json> readCases();
    QCoro::Task<void> startRun(ScenarioPick pick, std::optional<QString> app, int parallel);
    QCoro::Task<void> laneGuarded(int lane);
    QCoro::Task<Json> attempt(ScenarioRunner& runner, Json scenario);
    QCoro::Task<void> endRun();
    QCoro::Task<void> pauseBetweenChecks();
    QCoro::Task<void> logLine(QString line);
    void appendLine(const Json& line);
    std::optional<QString> chooseCallerModel() const;
    std::optional<QString> environment(const QString& name) const;
    void setStatus(QString status);

    AppEngine& _engine;
    AppsManager& _apps;
    ScenarioRunsOptions _options;
    platform::Clock& _clock;
    platform::ClockTimers& _timers;
    ToolListeners _listeners;

    // The run in progress.
    bool _running = false;
    std::vector<std::unique_ptr<ScenarioRunner>> _runners;
    std::vector<Json> _lanes;
    int _total = 0;
    int _started = 0;
    int _passed = 0;
    std::optional<QString> _benchFile;
    std::exception_ptr _laneFailure;
    // The waits between model checks under way, woken by a stop.
    QSet<platform::Wakeup*> _waits;
};

} // namespace harlune
