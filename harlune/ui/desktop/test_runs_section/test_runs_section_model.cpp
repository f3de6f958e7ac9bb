/*
 * Drives the test runs section: a repeating timer looks for changed results files, reads them off
 * the loop, and replaces the results and their tally. From these, relist() builds the visible rows
 * under the two filters and the row limit; a filter change or "show more" goes through it too,
 * without reading files. Members are touched only on the loop's side, never by the background
 * read, which gets just the paths. User actions catch their exceptions here, so a failed one is
 * logged and the section carries on.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_section_model.h"

#include "harlune/ui/desktop/test_runs_section/open_test_dialogs.h"
#include "harlune/ui/desktop/test_runs_section/show_test_result.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/clock_timers.h"
#include "platform/async/off_loop.h"
#include "platform/json/json.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>
#include <exception>
#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(sectionLog, "harlune.desk.test_runs")

const QString kIntroduction = QStringLiteral(
    "Test your assistant on your own apps: pretend customers phone it, and each booking or order is checked "
    "on the app’s website.");

} // namespace

TestRunsSectionModel::TestRunsSectionModel(QObject* parent)
    : DeskViewModel(parent) {}

TestRunsSectionModel::~TestRunsSectionModel() {
    // The pending timer's callback holds a bare `this`, so it must not outlive the model. Zero
    // means none is pending.
    if (_timerState && _timer != 0)
        _timerState->appEngine().timers().cancel(_timer);
}

void TestRunsSectionModel::attached() {
    // The first look happens at once; the timer brings only the later ones.
    poll();
    schedulePoll();
}

void TestRunsSectionModel::schedulePoll() {
    AppState* shown = state();
    if (!shown)
        return;
    _timerState = shown;
    _timer = shown->appEngine().timers().start(kPollEvery, [this] {
        // The timer has fired, so its number is cleared before anything else; schedulePoll() then
        // stores the next one. Because poll() catches standard exceptions, a failed look does not
        // break the chain.
        _timer = 0;
        poll();
        schedulePoll();
    });
}

void TestRunsSectionModel::poll() {
    try {
        // One read at a time, so an older read cannot finish late and overwrite newer results.
        // Files that change meanwhile are noticed by a poll after the read ends.
        if (!_loading)
            run(load());
    } catch (const std::exception& error) {
        qCWarning(sectionLog) << "the test results were not read:" << error.what();
    }
}

QCoro::Task<void> TestRunsSectionModel::load() {
    AppState* shown = state();
    if (!shown || _loading)
        co_return;
    std::optional<QStringList> files = _watch.changedFiles(shown->testRunsFolder());
    // Nothing changed or the folder is missing: the results already shown stay as they are.
    if (!files)
        co_return;
    // Taken before the wait. After co_await the model may be destroyed, so every member is reached
    // through `self` once it has been checked.
    QPointer<TestRunsSectionModel> self(this);
    _loading = true;
    std::vector<ResultSummary> results;
    try {
        auto reading = platform::runOffLoop([paths = std::move(*files)] { return readResults(paths); });
        results = co_await std::move(reading);
    } catch (...) {
        // Without this reset a single failed read would leave `_loading` set and block all later
        // polls.
        if (self)
            self->_loading = false;
        throw;
    }
    // The section may have gone while the files were read.
    if (!self)
        co_return;
    self->_loading = false;
    self->showResults(std::move(results));
}

void TestRunsSectionModel::showResults(std::vector<ResultSummary> results) {
    _results = std::move(results);
    // Counted before the signal, because the heading, rate and chips read the tally. Filters play
    // no part in it.
    _tally = tallyResults(_results);
    emit resultsChanged();
    relist();
}

void TestRunsSectionModel::relist() {
    QList<harlune::ui::LiveList::Entry> entries;
    int listed = 0;
    for (const ResultSummary& result : _results) {
        if (!listedUnder(result, _resultFilter, _appFilter))
            continue;
        // Every match is counted but only the first `_shown` get a tile: with 70 matches and a
        // limit of 50, 50 rows are built and `_listed` is 70.
        if (listed < _shown)
            entries.append({result.id, resultTile(result)});
        ++listed;
    }
    _listed = listed;
    // Rows are matched by id: lines appended to the files add rows at the top and leave the others be.
    _tiles.apply(entries);
    emit listChanged();
}

bool TestRunsSectionModel::running() const {
    const harlune::AppEngine* shown = engine();
    // A batch counts as running for as long as the engine holds a scenario run.
    return shown && shown->scenarioRun() != nullptr;
}

QString TestRunsSectionModel::statusText() const {
    const QString note = state() ? state()->scenarioNote() : QString();
    if (running())
        return note;
    // While idle, the introduction stays and a note left by the last batch follows it as a
    // sentence of its own.
    return note.isEmpty() ? kIntroduction : kIntroduction + u' ' + note + u'.';
}

QString TestRunsSectionModel::heading() const {
    return QStringLiteral("%1 of %2 test scenarios passed").arg(_tally.passed).arg(_tally.total);
}

QString TestRunsSectionModel::rateText() const {
    return ratePercent(_tally.passed, _tally.total);
}

QString TestRunsSectionModel::rateToneName() const {
    return rateTone(_tally.passed, _tally.total);
}

QString TestRunsSectionModel::phoneCallsText() const {
    return QStringLiteral("%1 phone calls").arg(_tally.phoneCalls);
}

QVariantList TestRunsSectionModel::appChips() const {
    QVariantList chips;
    for (const AppTally& app : _tally.apps) {
        const QString label =
            harlune::ui::shownText(app.app, 60) + QStringLiteral(" %1/%2").arg(app.passed).arg(app.total);
        // "app" carries the full name, which tapApp() compares with the filter, while the label is
        // made for display. The selected chip turns blue, which hides its rate colour until it is
        // released.
        chips << QVariantMap{{QStringLiteral("app"), app.app},
                             {QStringLiteral("label"), label},
                             {QStringLiteral("tone"), app.app == _appFilter && _appFilter != kAllResults
                                                          ? QStringLiteral("blue")
                                                          : rateTone(app.passed, app.total)}};
    }
    return chips;
}

QVariantList TestRunsSectionModel::resultFilters() const {
    return {
        QVariantMap{{QStringLiteral("value"), kAllResults}, {QStringLiteral("label"), QStringLiteral("All")}},
        QVariantMap{{QStringLiteral("value"), kFailedResults},
                    {QStringLiteral("label"), QStringLiteral("Failed")}},
        QVariantMap{{QStringLiteral("value"), kPassedResults},
                    {QStringLiteral("label"), QStringLiteral("Passed")}}};
}

QString TestRunsSectionModel::showingText() const {
    if (_appFilter == kAllResults)
        return {};
    return QStringLiteral("Showing ") + harlune::ui::shownText(_appFilter, 60) + QStringLiteral(" ✕");
}

void TestRunsSectionModel::setResultFilter(const QString& filter) {
    // Unknown filters are ignored; listedUnder() would match nothing for them and empty the list.
    if (filter != kAllResults && filter != kFailedResults && filter != kPassedResults)
        return;
    if (filter == _resultFilter)
        return;
    _resultFilter = filter;
    relist();
}

void TestRunsSectionModel::tapApp(const QString& app) {
    // Tapping the selected app again releases the filter.
    _appFilter = app == _appFilter ? kAllResults : app;
    relist();
}

void TestRunsSectionModel::clearAppFilter() {
    if (_appFilter == kAllResults)
        return;
    _appFilter = kAllResults;
    relist();
}

void TestRunsSectionModel::showMore() {
    // The limit only grows, and changing a filter does not set it back.
    _shown += kMoreShown;
    relist();
}

void TestRunsSectionModel::stop() {
    try {
        if (AppState* shown = state())
            shown->stopScenarios();
    } catch (const std::exception& error) {
        qCWarning(sectionLog) << "the batch was not stopped:" << error.what();
        // A batch that keeps running matters to the user, so this failure is also shown; the
        // dialogs below only log theirs.
        toast(QString::fromUtf8(error.what()));
    }
}

void TestRunsSectionModel::openTestCall(QQuickItem* from) {
    try {
        if (state())
            openTestCallDialog(from, state());
    } catch (const std::exception& error) {
        qCWarning(sectionLog) << "the test call did not open:" << error.what();
    }
}

void TestRunsSectionModel::openRunScenarios(QQuickItem* from) {
    try {
        if (state())
            openRunScenariosDialog(from, state());
    } catch (const std::exception& error) {
        qCWarning(sectionLog) << "the test scenarios did not open:" << error.what();
    }
}

void TestRunsSectionModel::openResult(QQuickItem* from, const QString& id) {
    try {
        // A tap is rare; a look through the results costs less than an index kept for every load.
        const auto result = std::find_if(_results.begin(), _results.end(),
                                         [&id](const ResultSummary& one) { return one.id == id; });
        // The tapped row's id may be absent from the current results; the tap then does nothing.
        if (result == _results.end())
            return;
        // The list keeps each line as written; the details need all of it.
        const std::optional<Json> record = platform::parseJson(result->line);
        if (record)
            showTestResult(from, *record);
    } catch (const std::exception& error) {
        qCWarning(sectionLog) << "the result did not open:" << error.what();
    }
}

} // namespace harlune::desk

#include "moc_test_runs_section_model.cpp"
