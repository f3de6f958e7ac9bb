// Runs the engine's test bench from the command line: the engine and its apps over a data folder, the test
// cases of a pick played as scripted calls against the engine's own voice API, one result line per case in
// the bench file. Prints the bench file's path and "N of M passed". Exit code 0 when every case passed, 1
// when one failed, 2 when the run could not start (the reason on standard error).
//
//     harlune_scenario_bench [--data FOLDER] [--pick quick|app|journeys|challenges|security|all]
//                            [--app BUSINESS] [--lanes 1-4] [--cases FOLDER]

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/scenarios/bench_engine.h"
#include "harlune_apps/scenarios/scenario_runs.h"
#include "harlune_core/data/db.h"
#include "platform/async/start_guarded.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

using harlune::BenchEngine;
using harlune::BenchEngineOptions;
using harlune::Db;
using harlune::ScenarioPick;
using harlune::ScenarioRuns;
using harlune::ScenarioRunsOptions;

// Turns the command line into one bench run, and that run into the exit code of the process. The
// arguments are checked in full before the event loop starts; one coroutine then opens the engine,
// plays the cases, reports and closes the engine, and a wrapper around it passes the code to the
// loop. The code starts as not run and changes only once the cases were played to the end, so a
// standard exception on the way cannot read as a pass. Whatever borrows from the engine has to be
// gone before it closes.
constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kNotRun = 2;

// Filled by readArguments, which hands it out only with lanes from 1 to 4 and, for the pick app, a
// business that is not empty. The coroutines take it by value, so their frames own a copy across
// each suspension.
struct BenchArguments {
    QString data;
    ScenarioPick pick = ScenarioPick::quick;
    std::optional<QString> app;
    int lanes = 1;
    // Where the four case files are read from; none: the shipped ones.
    std::optional<QString> cases;
};

void sayError(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The flush matters when standard output is a pipe: the text would otherwise sit in the buffer,
// and a reading script would see it only later.
void sayLine(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The arguments, or the sentence saying what is wrong with them.
std::optional<BenchArguments> readArguments(const QCoreApplication& app, QString& wrong) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the engine's test cases as scripted calls."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("The engine's data folder (default: the engine's own)."),
        QStringLiteral("folder"), Db::defaultSupportDir());
    const QCommandLineOption pickOption(QStringLiteral("pick"),
                                        QStringLiteral("quick, app, journeys, challenges, security or all."),
                                        QStringLiteral("pick"), QStringLiteral("quick"));
    const QCommandLineOption appOption(QStringLiteral("app"),
                                       QStringLiteral("The test business of --pick app (its template id)."),
                                       QStringLiteral("business"));
    const QCommandLineOption lanesOption(QStringLiteral("lanes"),
                                         QStringLiteral("Calls at the same time, 1 to 4."),
                                         QStringLiteral("count"), QStringLiteral("1"));
    const QCommandLineOption casesOption(
        QStringLiteral("cases"),
        QStringLiteral(
            "A folder holding scenarios.json, journeys.json, challenges.json and security.json to run "
            "instead of the shipped cases."),
        QStringLiteral("folder"));
    parser.addOptions({dataOption, pickOption, appOption, lanesOption, casesOption});
    // Handles --help and unknown options by ending the process itself, so the checks below see
    // only options that parsed. What process() lets through, such as a stray word without dashes,
    // is refused next.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        wrong = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }

    BenchArguments given;
    given.data = parser.value(dataOption);
    const std::optional<ScenarioPick> pick = harlune::scenarioPickNamed(parser.value(pickOption));
    if (!pick) {
        wrong = QStringLiteral("--pick is one of quick, app, journeys, challenges, security, all.");
        return std::nullopt;
    }
    given.pick = *pick;
    if (parser.isSet(appOption))
        given.app = parser.value(appOption);
    // Both forms are refused: --app left out (no value) and --app "" (a value, but an empty one).
    // With another pick, a business that was given is still passed on to the run.
    if (given.pick == ScenarioPick::app && (!given.app || given.app->isEmpty())) {
        wrong = QStringLiteral("--pick app needs --app with the test business.");
        return std::nullopt;
    }
    // toInt returns 0 for text that is not a number, so the flag tells "abc" from a typed 0; both
    // end in the same message.
    bool number = false;
    given.lanes = parser.value(lanesOption).toInt(&number);
    if (!number || given.lanes < 1 || given.lanes > 4) {
        wrong = QStringLiteral("--lanes is a number from 1 to 4.");
        return std::nullopt;
    }
    if (parser.isSet(casesOption)) {
        const QString folder = parser.value(casesOption);
        // Looks for every case file before anything starts, so a wrong folder costs no engine
        // start. Only the file name of the shipped path counts: with --cases /tmp/c, a path ending
        // in journeys.json is looked up as /tmp/c/journeys.json. A directory of that name does not
        // pass.
        for (const QString& path : ScenarioRuns::caseFiles()) {
            const QString file = QDir(folder).filePath(QFileInfo(path).fileName());
            if (!QFileInfo(file).isFile()) {
                wrong = QStringLiteral("No case file ") + file + QStringLiteral(".");
                return std::nullopt;
            }
        }
        given.cases = folder;
    }
    return given;
}

// A case file read from the folder given instead of the shipped one.
QCoro::Task<QByteArray> caseFileIn(QString folder, QString path) {
    // Maps the path by the same rule as the check in readArguments; the two must stay alike, or
    // the check would cover other files than the run reads. Opening can still fail here, as the
    // check does not try to read.
    QFile file(QDir(folder).filePath(QFileInfo(path).fileName()));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("The case file ") + file.fileName() +
                                  QStringLiteral(" cannot be read."));
    co_return file.readAll();
}

QCoro::Task<int> runBench(BenchArguments given) {
    BenchEngineOptions options;
    options.dataDir = given.data;
    BenchEngine bench(options);
    try {
        // When opening throws, the function returns from the handler without calling close(), and
        // no result line is printed.
        co_await bench.open();
    } catch (const std::exception& failure) {
        sayError(QString::fromUtf8(failure.what()));
        co_return kNotRun;
    }

    ScenarioRunsOptions runOptions;
    if (given.cases) {
        const QString folder = *given.cases;
        // The lambda only forwards to a named coroutine that takes the folder by value. Were the
        // lambda itself the coroutine, its captures would live in the lambda object and not in the
        // frame, and could be gone when it resumes.
        runOptions.readAsset = [folder](QString path) { return caseFileIn(folder, std::move(path)); };
    }
    int code = kNotRun;
    {
        // The inner block ends the life of the runs object, which was given the engine and the
        // apps, before the bench is closed below.
        ScenarioRuns runs(bench.engine(), bench.apps(), runOptions);
        std::optional<QString> failure;
        try {
            co_await runs.runScenarios(given.pick, given.app, given.lanes);
        } catch (const std::exception& error) {
            // The message is kept rather than printed here, so the bench file's path comes out
            // first even for a run that broke off, and close() is still reached.
            failure = QString::fromUtf8(error.what());
        }
        if (runs.benchFile())
            sayLine(*runs.benchFile());
        if (failure) {
            sayError(*failure);
        } else {
            sayLine(QStringLiteral("%1 of %2 passed").arg(runs.passed()).arg(runs.started()));
            // Compared with the cases started: 7 of 8 gives kFailed, 8 of 8 gives kPassed. After a
            // failure this line is skipped and the code stays kNotRun.
            code = runs.passed() == runs.started() ? kPassed : kFailed;
        }
    }
    co_await bench.close();
    co_return code;
}

// Catches what runBench lets through, for instance an exception from closing the bench. The
// assignment has then not happened, so the code is kNotRun even if all cases had passed.
QCoro::Task<void> runAndQuit(BenchArguments given) {
    int code = kNotRun;
    try {
        code = co_await runBench(std::move(given));
    } catch (const std::exception& failure) {
        sayError(QString::fromUtf8(failure.what()));
    }
    QCoreApplication::exit(code);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("harlune_scenario_bench"));
    QString wrong;
    const std::optional<BenchArguments> given = readArguments(app, wrong);
    if (!given) {
        sayError(wrong);
        return kNotRun;
    }
    // Waits for the first turn of the loop, because an exit() called before exec() has no effect
    // and the program would then run on. The reference to the arguments holds, since main stays in
    // exec() until the run is over.
    QTimer::singleShot(
        0, &app, [&given] { platform::startGuarded(QCoreApplication::instance(), runAndQuit(*given)); });
    return QCoreApplication::exec();
}
