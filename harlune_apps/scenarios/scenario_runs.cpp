/*
 * Picks test cases, deals them out to lanes and plays each lane's cases through a runner of its
 * own, writing one JSON line per case to a bench file. A run goes from startRun, which reads the
 * cases and builds lanes and runners, through one work loop per lane, to endRun, which takes
 * everything down again. The lanes interleave at their awaits and share the counters, the bench
 * file and the first lane failure. Bench files also feed back into later runs: a case recorded as
 * passed in an "app-" file is left out next time. Stopping only sets a flag on each runner, so a
 * lane finishes the case it is in.
 */
#include "harlune_apps/scenarios/scenario_runs.h"

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/speech_lab.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

const QString kRunsSetup = QStringLiteral("your assistant");
const QString kRunsNotRunning = QStringLiteral("the AI model is not running");
const QString kRunsCallerModel = QStringLiteral("qwen3:4b-instruct");

// Returns a reference into the scenario, or to a shared null when the value is no object or lacks
// the key, so lookups can be chained without checks. The scenario must outlive the reference, so
// don't pass a temporary and keep the result.
const Json& runsField(const Json& scenario, const char* key) {
    static const Json none;
    if (!scenario.is_object())
        return none;
    const auto found = scenario.find(key);
    return found == scenario.end() ? none : *found;
}

// A case value as text for grouping and messages: strings as they are, nothing as "", anything else as JSON.
QString runsText(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    if (value.is_null())
        return {};
    return platform::dumpJsonQ(value);
}

// A case without an "app" gives "", so all such cases form one group of their own.
QString runsAppOf(const Json& scenario) {
    return runsText(runsField(scenario, "app"));
}

// The cases grouped by business in order of first appearance, then dealt out one per group in turn.
Json runsInterleaved(const QList<Json>& cases) {
    // The hash has no stable order, so this list keeps the order in which the businesses first
    // appeared.
    QStringList order;
    QHash<QString, QList<Json>> groups;
    for (const Json& scenario : cases) {
        const QString app = runsAppOf(scenario);
        if (!groups.contains(app))
            order.append(app);
        groups[app].append(scenario);
    }
    Json out = Json::array();
    // Cases A1, A2, A3, B1, C1 come out as A1, B1, C1, A2, A3: round 0 takes the first of each
    // group, and later rounds skip the groups that have run out. The loop ends because each round
    // deals at least one case until all are out.
    for (qsizetype round = 0; qsizetype(out.size()) < cases.size(); ++round) {
        for (const QString& app : order) {
            const QList<Json>& group = groups[app];
            if (round < group.size())
                out.push_back(group[round]);
        }
    }
    return out;
}

// Only a real boolean true is a pass; a missing key, a string "true" or a number 1 counts as
// failed.
bool runsPassed(const Json& result) {
    if (!result.is_object())
        return false;
    const auto pass = result.find("pass");
    return pass != result.end() && pass->is_boolean() && pass->get<bool>();
}

// Lanes count from 0 but the names from 1: lane 0 of 3 writes live-1.json, while a single lane
// writes plain live.json.
QString runsLiveFileName(int lane, int lanes) {
    return lanes == 1 ? QStringLiteral("live.json") : QStringLiteral("live-%1.json").arg(lane + 1);
}

} // namespace

QList<ScenarioPick> scenarioPicks() {
    return {ScenarioPick::quick,      ScenarioPick::app,      ScenarioPick::journeys,
            ScenarioPick::challenges, ScenarioPick::security, ScenarioPick::all};
}

QString scenarioPickLabel(ScenarioPick pick) {
    switch (pick) {
    case ScenarioPick::quick:
        return QStringLiteral("Quick check");
    case ScenarioPick::app:
        return QStringLiteral("One app");
    case ScenarioPick::journeys:
        return QStringLiteral("Call-backs and teams");
    case ScenarioPick::challenges:
        return QStringLiteral("Hard calls");
    case ScenarioPick::security:
        return QStringLiteral("Security");
    case ScenarioPick::all:
        return QStringLiteral("Everything");
    }
    return {};
}

// These names are also what scenarioPickNamed matches against, so each must stay distinct.
QString scenarioPickName(ScenarioPick pick) {
    switch (pick) {
    case ScenarioPick::quick:
        return QStringLiteral("quick");
    case ScenarioPick::app:
        return QStringLiteral("app");
    case ScenarioPick::journeys:
        return QStringLiteral("journeys");
    case ScenarioPick::challenges:
        return QStringLiteral("challenges");
    case ScenarioPick::security:
        return QStringLiteral("security");
    case ScenarioPick::all:
        return QStringLiteral("all");
    }
    return {};
}

// The match is exact and case-sensitive: "quick" is found, "Quick" gives none. A pick missing from
// scenarioPicks cannot be found by name.
std::optional<ScenarioPick> scenarioPickNamed(const QString& name) {
    for (ScenarioPick pick : scenarioPicks()) {
        if (scenarioPickName(pick) == name)
            return pick;
    }
    return std::nullopt;
}

// The order matters: readCases joins the files in this order, and the quick pick keeps the first
// case it meets of each kind.
const QStringList& ScenarioRuns::caseFiles() {
    static const QStringList files{QStringLiteral("scenarios.json"), QStringLiteral("journeys.json"),
                                   QStringLiteral("challenges.json"), QStringLiteral("security.json")};
    return files;
}

// The clock and timers are chosen from _options, not from the parameter, which has been moved from
// by then. Members are initialised in the order the class declares them, so _options has to be
// declared before both.
ScenarioRuns::ScenarioRuns(AppEngine& engine, AppsManager& apps, ScenarioRunsOptions options)
    : _engine(engine)
    , _apps(apps)
    , _options(std::move(options))
    , _clock(_options.clock ? *_options.clock : engine.clock())
    , _timers(_options.timers ? *_options.timers : engine.timers()) {
    // From here to the end every unset option gets a default, so the other methods call these
    // functions without checking them.
    if (!_options.readAsset)
        _options.readAsset = &ScenarioRuns::shippedAsset;
    if (!_options.environment) {
        // Unset gives none, while a variable set to nothing gives an empty string; callers that
        // care about the difference test for it themselves.
        _options.environment = [](QString name) -> std::optional<QString> {
            if (!qEnvironmentVariableIsSet(name.toUtf8().constData()))
                return std::nullopt;
            return qEnvironmentVariable(name.toUtf8().constData());
        };
    }
    if (!_options.startSpeechLab) {
        _options.startSpeechLab = [this]() -> QCoro::Task<std::optional<QString>> {
            return _engine.speechLab().startSpeechLab();
        };
    }
    // With no checks at all modelBack would answer false without asking the model, and every case
    // would be recorded as not run.
    _options.modelChecks = std::max(1, _options.modelChecks);
}

ScenarioRuns::~ScenarioRuns() = default;

// ---- The pieces of a run -------------------------------------------------------------------------------

QString ScenarioRuns::runsFolder(const QString& databasePath) {
    return QFileInfo(databasePath).absolutePath() + u'/' + runsFolderName;
}

// Without a tag the name starts with "app-", the only prefix passedIds reads; a tag "x" gives
// "bench-x-…", so passes of a tagged run never make a later run skip cases. The stamp is local
// time cut after the seconds, with 14:05:09 written as 14-05-09 because some file systems refuse
// colons.
QString ScenarioRuns::benchFileName(qint64 startMs, const std::optional<QString>& tag) {
    const QString prefix = tag ? QStringLiteral("bench-") + *tag : QStringLiteral("app");
    const QString stamp = QDateTime::fromMSecsSinceEpoch(startMs, Qt::LocalTime)
                              .toString(Qt::ISODate)
                              .left(19)
                              .replace(u':', u'-');
    return prefix + u'-' + stamp + QStringLiteral(".jsonl");
}

QCoro::Task<QByteArray> ScenarioRuns::shippedAsset(QString path) {
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("The test cases in %1 could not be read.").arg(path));
    co_return file.readAll();
}

// The id as text, so a numeric 7 and a string "7" are the same case. passedIds builds its keys the
// same way, which is what lets startRun compare the two.
QString ScenarioRuns::caseKey(const Json& scenario) {
    return runsText(runsField(scenario, "id"));
}

// Collects ids over all earlier untagged runs. One pass in any file is enough; a later failure of
// the same case does not take it out again. Files that cannot be opened are passed over, and a
// missing folder gives an empty set.
QSet<QString> ScenarioRuns::passedIds(const QString& folder) {
    QSet<QString> ids;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("app-*")}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        QFile file(entry.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            // Only the compact form counts: a line written with a space before true is not a pass.
            if (!line.contains("\"pass\":true"))
                continue;
            // A line that was cut short while being written does not parse and is skipped, so its
            // case runs again.
            const std::optional<Json> decoded = platform::parseJson(line);
            if (!decoded || !decoded->is_object())
                continue;
            const Json& id = runsField(*decoded, "id");
            if (!id.is_null())
                ids.insert(runsText(id));
        }
    }
    return ids;
}

// Filters the cases by pick. Quick, app, journeys and challenges keep the file order; security and
// all are interleaved by business. Cases that passed before are not removed here but in startRun.
Json ScenarioRuns::pickScenarios(const Json& cases, ScenarioPick pick, const std::optional<QString>& app) {
    QList<Json> all;
    if (cases.is_array()) {
        for (const Json& scenario : cases)
            all.append(scenario);
    }
    Json out = Json::array();
    const auto idStarts = [](const Json& scenario, const QString& prefix) {
        return caseKey(scenario).startsWith(prefix);
    };
    switch (pick) {
    case ScenarioPick::quick: {
        QSet<QString> seen;
        for (const Json& scenario : all) {
            // One case per business and intent: of two "salon" cases with intent "book" only the
            // first is kept, while "salon" with "cancel" is kept as well.
            const QString pair = runsAppOf(scenario) + u' ' + runsText(runsField(scenario, "intent"));
            if (!seen.contains(pair)) {
                seen.insert(pair);
                out.push_back(scenario);
            }
        }
        return out;
    }
    case ScenarioPick::app:
        for (const Json& scenario : all) {
            // Without a named business nothing matches and the list stays empty.
            if (app && runsAppOf(scenario) == *app)
                out.push_back(scenario);
        }
        return out;
    case ScenarioPick::journeys:
        for (const Json& scenario : all) {
            if (scenario.is_object() && scenario.contains("steps"))
                out.push_back(scenario);
        }
        return out;
    case ScenarioPick::challenges:
        for (const Json& scenario : all) {
            if (idStarts(scenario, QStringLiteral("challenge-")))
                out.push_back(scenario);
        }
        return out;
    case ScenarioPick::security: {
        QList<Json> security;
        for (const Json& scenario : all) {
            if (idStarts(scenario, QStringLiteral("security-")))
                security.append(scenario);
        }
        return runsInterleaved(security);
    }
    case ScenarioPick::all:
        return runsInterleaved(all);
    }
    return out;
}

// Gives each business to exactly one lane, so two lanes never run cases of the same business at
// once. With businesses A, B, C and two lanes, the indexes 0, 1, 2 modulo 2 put A and C on lane 0
// and B on lane 1. The order within a lane is that of the run list.
std::vector<Json> ScenarioRuns::shareOut(const Json& runList, int parallel) {
    QStringList apps;
    if (runList.is_array()) {
        for (const Json& scenario : runList) {
            const QString app = runsAppOf(scenario);
            if (!apps.contains(app))
                apps.append(app);
        }
    }
    // There are never more lanes than businesses: 8 asked for with 3 businesses gives 3, and 0
    // gives 1. The inner max keeps the upper bound at 1 for an empty list, since std::clamp is
    // undefined when its bounds cross; the run then has one empty lane.
    const int lanes = std::clamp(parallel, 1, std::max(1, int(apps.size())));
    std::vector<Json> out(std::size_t(lanes), Json::array());
    if (runList.is_array()) {
        for (const Json& scenario : runList)
            out[std::size_t(apps.indexOf(runsAppOf(scenario)) % lanes)].push_back(scenario);
    }
    return out;
}

QSet<QString> ScenarioRuns::caseNumbersOf(const Json& cases) {
    // Eleven digits starting with 0, with an optional space after the fifth and the eighth.
    // Numbers written with a country code instead of the 0 do not match.
    static const QRegularExpression number(QStringLiteral("\\b0\\d{4} ?\\d{3} ?\\d{3}\\b"));
    QSet<QString> numbers;
    // Searching the dumped text instead of chosen fields finds numbers at any depth, also inside
    // sentences.
    const QString text = platform::dumpJsonQ(cases);
    for (auto it = number.globalMatch(text); it.hasNext();) {
        QString digits = it.next().captured();
        digits.remove(u' ');
        // Dropping the first two of eleven digits leaves the last nine: "07700 900123" is stored
        // as "700900123".
        numbers.insert(digits.mid(2));
    }
    return numbers;
}

// Reads only the "name" of a case's top-level "caller"; cases without one, or with a name that is
// no string, add nothing.
QSet<QString> ScenarioRuns::callerNamesOf(const Json& cases) {
    QSet<QString> names;
    if (!cases.is_array())
        return names;
    for (const Json& scenario : cases) {
        const Json& caller = runsField(scenario, "caller");
        const Json& name = runsField(caller, "name");
        if (name.is_string())
            names.insert(runsText(name).toLower());
    }
    return names;
}

// With two lanes, the third of 40 cases and intent "book_table" this reads "2 calls at once ·
// scenario 3 of 40: salon · book table"; a single lane leaves out the first part.
QString ScenarioRuns::progressText(int lanes, int started, int total, const Json& scenario) {
    QString text;
    if (lanes >= 2)
        text = QString::number(lanes) + QStringLiteral(" calls at once · ");
    QString intent = runsText(runsField(scenario, "intent"));
    intent.replace(u'_', u' ');
    return text + QStringLiteral("scenario %1 of %2: ").arg(started).arg(total) + runsAppOf(scenario) +
           QStringLiteral(" · ") + intent;
}

// The first view a watcher gets of a case. "turns" and "tools" start as empty lists and "goal" as
// "" when the case has none, and "line" counts from 1 although the lane counts from 0.
Json ScenarioRuns::caseStart(const Json& scenario, int done, int total, int passed, int lane, int lanes) {
    const Json& goal = runsField(scenario, "goal");
    return Json{{"id", runsField(scenario, "id")},
                {"app", runsField(scenario, "app")},
                {"intent", runsField(scenario, "intent")},
                {"setup", platform::toStdString(kRunsSetup)},
                {"style", runsField(scenario, "style")},
                {"goal", goal.is_null() ? Json("") : goal},
                {"done", done},
                {"total", total},
                {"passed", passed},
                {"turns", Json::array()},
                {"tools", Json::array()},
                {"line", lane + 1},
                {"lines", lanes}};
}

// Builds the bench line, which gets its "pass" key from the result; passedIds looks for that key
// in later runs.
Json ScenarioRuns::resultLine(const Json& scenario, const Json& result, qint64 seconds, int lanes) {
    Json line = Json::object();
    line["id"] = runsField(scenario, "id");
    line["n"] = runsField(scenario, "n");
    line["app"] = runsField(scenario, "app");
    line["intent"] = runsField(scenario, "intent");
    line["setup"] = platform::toStdString(kRunsSetup);
    line["style"] = runsField(scenario, "style");
    // A result key that repeats one of the case's keys takes its place.
    if (result.is_object()) {
        for (const auto& [key, value] : result.items())
            line[key] = value;
    }
    // Set after the merge, so a "seconds" key in the result cannot replace the measured time.
    line["seconds"] = seconds;
    if (lanes > 1)
        line["parallel"] = lanes;
    return line;
}

// Has the same shape as a failed case, so counting, the bench line and the modelAway search treat
// it like any other result.
Json ScenarioRuns::couldNotRun(const QString& error) {
    return Json{
        {"pass", false},
        {"failures", Json::array({platform::toStdString(QStringLiteral("could not run: ") + error)})}};
}

// Searches the whole result as text, so the words may sit in any failure message. The answer only
// decides whether work plays the case a second time.
bool ScenarioRuns::modelAway(const QString& result) {
    // A refused connection, one closed before an answer came (this client's words for it too), or the port
    // of Ollama or of the built-in model server in an error.
    static const QRegularExpression away(QStringLiteral(
        "Connection (refused|closed before full header)|could not be reached: Connection closed|11434|8940"));
    return away.match(result).hasMatch();
}

// ---- A run ---------------------------------------------------------------------------------------------

std::optional<QString> ScenarioRuns::environment(const QString& name) const {
    return _options.environment(name);
}

void ScenarioRuns::setStatus(QString status) {
    _engine.setScenarioStatus(std::move(status));
}

QCoro::Task<void> ScenarioRuns::logLine(QString line) {
    // The activity log only reports on the run: a line that cannot be written never stops it.
    try {
        auto task = _engine.log(line);
        co_await std::move(task);
    } catch (...) {
    }
}

// The variable wins over everything and its name is not checked against the installed models. Next
// comes the default caller model, but only if it is installed; otherwise the runner is given none.
std::optional<QString> ScenarioRuns::chooseCallerModel() const {
    // A variable set to nothing names no model.
    if (std::optional<QString> named = environment(QStringLiteral("HARLUNE_CALLER_MODEL"));
        named && !named->trimmed().isEmpty())
        return named;
    for (const OllamaModel& model : _engine.ai().installedModels()) {
        if (model.name == kRunsCallerModel)
            return kRunsCallerModel;
    }
    return std::nullopt;
}

// One unreadable or malformed file fails the whole read, so a run never starts with part of the
// cases.
QCoro::Task<Json> ScenarioRuns::readCases() {
    Json all = Json::array();
    for (const QString& file : caseFiles()) {
        const QString path = QStringLiteral("assets/scenarios/") + file;
        auto read = _options.readAsset(path);
        const QByteArray text = co_await std::move(read);
        const std::optional<Json> cases = platform::parseJson(text);
        if (!cases || !cases->is_array())
            throw platform::UserError(QStringLiteral("The test cases in %1 are not a JSON list.").arg(path));
        for (const Json& scenario : *cases)
            all.push_back(scenario);
    }
    co_return all;
}

// Prepares everything a run needs but starts no case. It may throw half way with lanes or runners
// already set; runScenarios then clears them.
QCoro::Task<void> ScenarioRuns::startRun(ScenarioPick pick, std::optional<QString> app, int parallel) {
    const Json all = co_await readCases();

    const QString folder = runsFolder(_engine.db().path());
    QDir().mkpath(folder);

    QSet<QString> passed;
    // Only the exact value "1" brings back cases that have passed; unset or anything else leaves
    // them out.
    if (environment(QStringLiteral("HARLUNE_RUN_ALL")) != QStringLiteral("1"))
        passed = passedIds(folder);
    Json runList = Json::array();
    for (const Json& scenario : pickScenarios(all, pick, app)) {
        // A case without an id cannot be matched with an earlier pass, so it always runs.
        if (runsField(scenario, "id").is_null() || !passed.contains(caseKey(scenario)))
            runList.push_back(scenario);
    }
    _total = int(runList.size());

    _benchFile =
        folder + u'/' + benchFileName(_clock.nowMs(), environment(QStringLiteral("HARLUNE_RUN_TAG")));

    _lanes = shareOut(runList, parallel);
    const int lanes = int(_lanes.size());

    // Taken from all cases, not just the ones in this run, so the sets do not depend on the pick.
    const QSet<QString> numbers = caseNumbersOf(all);
    const QSet<QString> names = callerNamesOf(all);
    _runners.clear();
    for (int lane = 0; lane < lanes; ++lane) {
        auto runner = std::make_unique<ScenarioRunner>(_engine, _apps, _listeners, chooseCallerModel());
        runner->liveFile = folder + u'/' + runsLiveFileName(lane, lanes);
        runner->caseNumbers = numbers;
        runner->callerNames = names;
        _runners.push_back(std::move(runner));
    }

    // Speech is optional: if the lab fails to start, the runners get no address and the calls are
    // text only.
    std::optional<QString> lab;
    try {
        auto start = _options.startSpeechLab();
        lab = co_await std::move(start);
    } catch (...) {
        lab.reset();
    }
    for (const auto& runner : _runners)
        runner->speechLab = lab;
}

// Runs from start to finish; the task ends when the run has ended. A call while a run is in
// progress returns quietly, whereas a missing AI or call service throws before anything has
// changed.
QCoro::Task<void> ScenarioRuns::runScenarios(ScenarioPick pick, std::optional<QString> app, int parallel) {
    if (_running || _engine.scenarioRun())
        co_return;
    if (!_engine.ai().aiReady())
        throw platform::UserError(QStringLiteral("Set up the AI first (Settings)."));
    const EngineHost* host = _engine.hostServer();
    if (!host || !host->listening())
        throw platform::UserError(QStringLiteral("The call service isn't running."));

    // Set before the first await, so a second call arriving while the cases are still being read
    // is turned away by the check above.
    _running = true;
    std::exception_ptr failure;
    try {
        auto start = startRun(pick, std::move(app), parallel);
        co_await std::move(start);
    } catch (...) {
        failure = std::current_exception();
    }
    // The engine has not been given the runners yet, so clearing these members is enough and
    // endRun is not needed.
    if (failure) {
        _runners.clear();
        _lanes.clear();
        _running = false;
        std::rethrow_exception(failure);
    }

    // The engine gets bare pointers while _runners keeps ownership; endRun must empty the engine's
    // list before it destroys the runners.
    QList<ScenarioRunner*> runners;
    for (const auto& runner : _runners)
        runners.append(runner.get());
    _engine.setScenarioRunners(runners);
    _passed = 0;
    _started = 0;
    _laneFailure = nullptr;
    // From here on the run always ends through endRun, whatever fails.
    try {
        const int lanes = int(_lanes.size());
        QString started = QStringLiteral("Started %1 test scenarios").arg(_total) +
                          (_runners.front()->speechLab ? QStringLiteral(" (spoken and heard)")
                                                       : QStringLiteral(" (text only: no voice)"));
        if (lanes >= 2)
            started += QStringLiteral(", %1 calls at the same time").arg(lanes);
        auto logged = logLine(started);
        co_await std::move(logged);
        _engine.notifyListeners();
        // A QCoro task starts running when it is created, so this loop sets all lanes going and
        // the next one only waits for them. Awaiting each task right here would run the lanes one
        // after another.
        std::vector<QCoro::Task<void>> work;
        for (int lane = 0; lane < lanes; ++lane) {
            auto task = laneGuarded(lane);
            work.push_back(std::move(task));
        }
        for (auto& task : work)
            co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }

    // Awaited out here because C++ does not allow co_await inside a catch block; that is why the
    // failure is stored first and rethrown only after the run has been taken down.
    co_await endRun();
    if (!failure)
        failure = std::exchange(_laneFailure, nullptr);
    if (failure)
        std::rethrow_exception(failure);
}

// Keeps a lane's exception from reaching the waiting loop in runScenarios. If it did, the loop
// would stop early and endRun would destroy runners that other lanes still use. Only the first
// failure is kept, and the other lanes carry on.
QCoro::Task<void> ScenarioRuns::laneGuarded(int lane) {
    try {
        co_await work(lane);
    } catch (...) {
        if (!_laneFailure)
            _laneFailure = std::current_exception();
    }
}

// The order counts: the engine lets go of the runners before they are destroyed, and _running
// turns false last, so no new run can start while the log line is awaited.
QCoro::Task<void> ScenarioRuns::endRun() {
    for (const auto& runner : _runners) {
        runner->close();
        if (runner->liveFile)
            QFile::remove(*runner->liveFile);
    }
    _engine.setScenarioRunners({});
    // The app servers' hook dispatches into this run's listeners, which end with it.
    _apps.testHook = {};
    // Counts the cases started, not the total: a run of 40 stopped during the fifth case reports
    // "of 5".
    setStatus(QStringLiteral("Last run: %1 of %2 passed").arg(_passed).arg(_started));
    auto logged =
        logLine(QStringLiteral("Test scenarios finished: %1 of %2 passed").arg(_passed).arg(_started));
    co_await std::move(logged);
    _runners.clear();
    _lanes.clear();
    _running = false;
    _engine.notifyListeners();
}

// One lane's loop: wait for the model, play the case, perhaps play it once more, then count it and
// write its line. An exception leaves the loop and ends this lane only.
QCoro::Task<void> ScenarioRuns::work(int lane) {
    if (lane < 0 || std::size_t(lane) >= _runners.size() || std::size_t(lane) >= _lanes.size())
        co_return;
    ScenarioRunner& runner = *_runners[std::size_t(lane)];
    const int lanes = int(_lanes.size());
    const Json cases = _lanes[std::size_t(lane)];
    for (const Json& scenario : cases) {
        if (runner.stopped)
            break;
        // Shared by all lanes without a lock, which works because they take turns on one event
        // loop and switch only at a co_await.
        ++_started;
        setStatus(progressText(lanes, _started, _total, scenario));
        _engine.notifyListeners();
        runner.live = Json::object();
        runner.updateLive(caseStart(scenario, _started - 1, _total, _passed, lane, lanes));

        qint64 startMs = _clock.nowMs();
        Json result;
        // At most two attempts. A pass, a second result, a failure that does not look like a lost
        // model, or a stop ends the loop; only the last result is kept.
        for (int attemptNo = 1; attemptNo <= 2; ++attemptNo) {
            const bool up = co_await modelBack(runner);
            if (!up) {
                result = couldNotRun(kRunsNotRunning);
                break;
            }
            // Restarted for each attempt, so the time covers only the last one and not the wait
            // for the model. 12,700 ms are written as 12 seconds.
            startMs = _clock.nowMs();
            auto once = attempt(runner, scenario);
            result = co_await std::move(once);
            if (runsPassed(result) || attemptNo == 2)
                break;
            if (!modelAway(platform::dumpJsonQ(result)) || runner.stopped)
                break;
            auto logged = logLine(QStringLiteral("Test ") + caseKey(scenario) +
                                  QStringLiteral(": the AI model went away mid-call, running it again"));
            co_await std::move(logged);
            // The watcher sees the case start over.
            runner.live = Json::object();
            runner.updateLive(caseStart(scenario, _started - 1, _total, _passed, lane, lanes));
        }

        const qint64 seconds = std::max<qint64>(0, (_clock.nowMs() - startMs) / 1000);
        const Json line = resultLine(scenario, result, seconds, lanes);
        if (runsPassed(line))
            ++_passed;
        appendLine(line);
    }
}

// Plays the case once and always cleans up after it, also when it threw, so a second attempt
// starts from a restored state. Failures come back as a result instead of an exception.
QCoro::Task<Json> ScenarioRuns::attempt(ScenarioRunner& runner, Json scenario) {
    Json result;
    try {
        auto run = runner.runCase(scenario);
        result = co_await std::move(run);
    } catch (...) {
        result = couldNotRun(platform::failureMessage(std::current_exception()));
    }
    std::optional<QString> cleanUpFailure;
    try {
        co_await runner.cleanUp();
    } catch (...) {
        cleanUpFailure = platform::failureMessage(std::current_exception());
    }
    // Done even when the clean-up failed, so the next case does not find this case's listener
    // still registered.
    if (runner.listenerKey) {
        runner.listeners.remove(*runner.listenerKey);
        runner.listenerKey.reset();
    }
    if (cleanUpFailure) {
        // What the case left behind could not be undone: the case cannot count as passed.
        if (!result.is_object())
            result = Json::object();
        // Keeps the failures the case already had and adds the clean-up's own; a result without a
        // list gets one first.
        if (!result.contains("failures") || !result["failures"].is_array())
            result["failures"] = Json::array();
        result["failures"].push_back(
            platform::toStdString(QStringLiteral("could not run: ") + *cleanUpFailure));
        result["pass"] = false;
    }
    co_return result;
}

// Each line is flushed as its case ends, so the results so far are in the file if the application
// dies. A failed write throws, which ends the lane.
void ScenarioRuns::appendLine(const Json& line) {
    if (!_benchFile)
        throw platform::UserError(QStringLiteral("No bench file was named for this run."));
    QFile file(*_benchFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw platform::UserError(
            QStringLiteral("The bench file %1 could not be opened: %2").arg(*_benchFile, file.errorString()));
    // One write per line, so the lines of different lanes never mix.
    const QByteArray text = QByteArray::fromStdString(platform::dumpJson(line)) + '\n';
    if (file.write(text) != text.size() || !file.flush())
        throw platform::UserError(QStringLiteral("The bench file %1 could not be written: %2")
                                      .arg(*_benchFile, file.errorString()));
}

// ---- Stopping and the model ----------------------------------------------------------------------------

void ScenarioRuns::stopScenarios() {
    if (_runners.empty())
        return;
    // Lanes read the flag before each case and around each model check, and the runners read it
    // before each caller turn.
    for (const auto& runner : _runners)
        runner->stopped = true;
    setStatus(QStringLiteral("Stopping after this call…"));
    _engine.notifyListeners();
    // Ends the pauses of lanes waiting for the model, so they see the flag now and not when their
    // timer runs out.
    for (platform::Wakeup* wait : std::as_const(_waits))
        wait->wake();
}

// Waits until the timer fires or stopScenarios wakes it. The wakeup lives in this coroutine, and
// both the timer's callback and _waits point to it, so both have to be undone before returning.
QCoro::Task<void> ScenarioRuns::pauseBetweenChecks() {
    platform::Wakeup wakeup;
    _waits.insert(&wakeup);
    const platform::ClockTimers::Id timer =
        _timers.start(_options.modelCheckEvery, [&wakeup] { wakeup.wake(); });
    co_await wakeup.wait();
    _timers.cancel(timer);
    _waits.remove(&wakeup);
}

// Asks up to modelChecks times: three checks have two pauses between them and none after the last.
// A stop also gives false, and work then records the case as not run.
QCoro::Task<bool> ScenarioRuns::modelBack(ScenarioRunner& runner) {
    for (int check = 0; check < _options.modelChecks; ++check) {
        if (runner.stopped)
            co_return false;
        const bool up = co_await modelUp();
        if (up)
            co_return true;
        // Only the first failed check sets the status; repeating it would bring nothing new.
        if (check == 0) {
            setStatus(QStringLiteral("Waiting for the AI model to come back…"));
            _engine.notifyListeners();
        }
        if (check + 1 < _options.modelChecks && !runner.stopped)
            co_await pauseBetweenChecks();
    }
    co_return false;
}

// Asks the AI source in use for a sign of life: the built-in engine's health, an OpenAI-style
// server's model list, otherwise Ollama's version. Any exception counts as not up, so an
// unreachable server leads to another check and not to a failed lane.
QCoro::Task<bool> ScenarioRuns::modelUp() {
    try {
        const AiSources& ai = _engine.ai();
        const QString source = ai.source();
        if (source == AiSources::kBuiltin) {
            const bool healthy = co_await _engine.builtinEngine().healthy();
            co_return healthy;
        }
        if (source == AiSources::kOpenAi) {
            if (!ai.openAiServer())
                co_return false;
            // A copy, so the request does not depend on the settings staying unchanged while it is
            // awaited.
            const OpenAiServer server = *ai.openAiServer();
            OpenAiCompat compat(_engine.http());
            auto listing = compat.listModels(server);
            // The list itself is not used: that the request succeeded is the answer, as a failure
            // throws into the catch below.
            co_await std::move(listing);
            co_return true;
        }
        // The cloud source counts as up without a request, so a case goes ahead and an outage
        // shows in its own result.
        if (source == AiSources::kCloud)
            co_return true;
        const std::optional<QString> version = co_await _engine.ollama().version();
        co_return version.has_value();
    } catch (...) {
        co_return false;
    }
}

} // namespace harlune
