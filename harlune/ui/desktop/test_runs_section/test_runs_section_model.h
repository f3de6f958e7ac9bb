#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune/ui/desktop/test_runs_section/test_runs_figures.h"
#include "harlune/ui/desktop/test_runs_section/test_runs_loader.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <vector>

class QQuickItem;

namespace harlune::desk {

// The test runs section: the graded results of past batches read from the results folder (again whenever
// the files' total size changes, looked at every 5 s), their pass rates overall and per app, the filtered
// list, and the buttons that start a test call or a batch, or stop the batch that runs.
class TestRunsSectionModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The batch run and its status line (these follow the engine).
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The results and their counts.
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY resultsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY resultsChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY resultsChanged)
    Q_PROPERTY(QString rateTone READ rateToneName NOTIFY resultsChanged)
    Q_PROPERTY(QString phoneCallsText READ phoneCallsText NOTIFY resultsChanged)
    // [{app, label, tone}], in the order the apps first occur.
    Q_PROPERTY(QVariantList appChips READ appChips NOTIFY listChanged)
    // The list under the filters.
    Q_PROPERTY(QString resultFilter READ resultFilter NOTIFY listChanged)
    Q_PROPERTY(QVariantList resultFilters READ resultFilters CONSTANT)
    Q_PROPERTY(QString appFilter READ appFilter NOTIFY listChanged)
    // "Showing <app> ✕" while an app filter is set, else empty.
    Q_PROPERTY(QString showingText READ showingText NOTIFY listChanged)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY listChanged)
    // One "item" per shown result ({title, subtitle, passed, pill, meta}), keyed by id.
    Q_PROPERTY(harlune::ui::LiveList* tiles READ tiles CONSTANT)
    Q_PROPERTY(bool canShowMore READ canShowMore NOTIFY listChanged)
public:
    static constexpr std::chrono::milliseconds kPollEvery{5000};
    static constexpr int kFirstShown = 60;
    static constexpr int kMoreShown = 100;

    explicit TestRunsSectionModel(QObject* parent = nullptr);
    ~TestRunsSectionModel() override;

    bool running() const;
    QString statusText() const;
    bool hasResults() const { return !_results.empty(); }
    QString heading() const;
    QString rateText() const;
    QString rateToneName() const;
    QString phoneCallsText() const;
    QVariantList appChips() const;
    const QString& resultFilter() const { return _resultFilter; }
    QVariantList resultFilters() const;
    const QString& appFilter() const { return _appFilter; }
    QString showingText() const;
    QString listTitle() const { return resultsListTitle(_listed); }
    harlune::ui::LiveList* tiles() { return &_tiles; }
    bool canShowMore() const { return _shown < _listed; }
    int shown() const { return _shown; }
    const std::vector<ResultSummary>& results() const { return _results; }
    qint64 sizeSignature() const { return _watch.signature(); }
    // A read of the results files is under way.
    bool loading() const { return _loading; }

    // Reads the results again when the files' total size changed; completes once they are shown.
    QCoro::Task<void> load();

    Q_INVOKABLE void setResultFilter(const QString& filter);
    // The app's chip: filters by the app, or back to all apps when it already is the filter.
    Q_INVOKABLE void tapApp(const QString& app);
    Q_INVOKABLE void clearAppFilter();
    Q_INVOKABLE void showMore();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void openTestCall(QQuickItem* from);
    Q_INVOKABLE void openRunScenarios(QQuickItem* from);
    // The details of the result with this id.
    Q_INVOKABLE void openResult(QQuickItem* from, const QString& id);

signals:
    void resultsChanged();
    void listChanged();

protected:
    void attached() override;

private:
    void poll();
    void schedulePoll();
    void showResults(std::vector<ResultSummary> results);
    void relist();

    std::vector<ResultSummary> _results;
    ResultsTally _tally;
    QString _resultFilter = kAllResults;
    QString _appFilter = kAllResults;
    int _shown = kFirstShown;
    int _listed = 0;
    harlune::ui::LiveList _tiles;
    ResultsWatch _watch;
    bool _loading = false;
    quint64 _timer = 0;
    QPointer<AppState> _timerState;
};

} // namespace harlune::desk
