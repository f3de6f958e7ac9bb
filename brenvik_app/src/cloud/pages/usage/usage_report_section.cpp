/*
 * Drives the usage report section: it keeps the chosen period, loads the report for the session's
 * tenant and offers the result as texts, tiles and a list model. A new range, span, reload count
 * or tenant leads to a load, but only after the session was first set. Each load takes a run
 * number, and an answer is used only if its number is still the latest. Changes are announced
 * through one signal, which also rebuilds the call rows when the answer or the wording is new.
 */
#include "brenvik_app/src/cloud/pages/usage/usage_report_section.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/usage/usage_days_picker.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/workspace.h"

#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcUsageReport, "brenvik.money.usage")

enum UsageCallRole { usageKeyRole = Qt::UserRole + 1, usageTitleRole, usageLineRole, usageAmountRole };

// The chips appear in this order, and a range left out here gets no chip.
const ReportRange usageRanges[] = {ReportRange::today, ReportRange::yesterday, ReportRange::week,
                                   ReportRange::month, ReportRange::custom};

} // namespace

int ReportCallsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ReportCallsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReportCallRow& row = _rows[size_t(index.row())];
    switch (role) {
    case usageKeyRole:
        // The key follows the position, not the call, so after a new answer "usage-call-0" is
        // simply the first row again.
        return QStringLiteral("usage-call-") + QString::number(index.row());
    case usageTitleRole:
        return row.title;
    case usageLineRole:
        return row.line;
    case usageAmountRole:
        return row.amount;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportCallsModel::roleNames() const {
    return {{usageKeyRole, "key"},
            {usageTitleRole, "title"},
            {usageLineRole, "line"},
            {usageAmountRole, "amount"}};
}

// A different number of rows resets the model, which makes views rebuild their items; an equal
// number is updated in place, so unchanged rows keep theirs.
void ReportCallsModel::setRows(std::vector<ReportCallRow> rows) {
    if (rows.size() != _rows.size()) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        return;
    }
    // Same length: only the rows whose texts changed are told.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == _rows[i])
            continue;
        _rows[i] = std::move(rows[i]);
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at);
    }
}

UsageReportSectionState::UsageReportSectionState(QObject* parent)
    : SessionView(parent)
    , _calls(new ReportCallsModel(this)) {
    // The wording may change under a shown answer.
    connect(this, &SessionView::changed, this, &UsageReportSectionState::rewordCalls);
}

// The clock is not owned and must outlive its use here; null returns to the system clock. Nothing
// is loaded again by this call.
void UsageReportSectionState::useClock(const platform::Clock* clock) {
    _clock = clock;
    emit changed();
}

QDate UsageReportSectionState::today() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    return usage_texts::localDateAt(clock.nowMs());
}

usage_texts::ReportPeriod UsageReportSectionState::period() const {
    return usage_texts::reportDates(_range, today(), _span);
}

// Empty when there is no session or the session has no workspace; _load then makes no request and
// ends as failed.
QString UsageReportSectionState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

// A changed count asks for another load; before the session is set it is only remembered, as
// sessionSet loads anyway.
void UsageReportSectionState::setReloadCount(int count) {
    if (count == _reloadCount)
        return;
    _reloadCount = count;
    emit changed();
    if (_started)
        startLoad();
}

void UsageReportSectionState::sessionSet() {
    if (_started)
        return;
    _started = true;
    startLoad();
}

void UsageReportSectionState::sessionMoved() {
    // Another business: its own figures, never the last one's.
    if (_started && tenant() != _loadedTenant) {
        _report.reset();
        _failed = false;
        startLoad();
    }
}

// The tenant is noted before the load starts, so a later sessionMoved compares with the one being
// loaded and does not start a second load for it.
void UsageReportSectionState::startLoad() {
    _loadedTenant = tenant();
    platform::startGuarded(this, _load());
}

// Custom needs a span, which this method can't supply; it is entered through chooseSpan.
void UsageReportSectionState::chooseRange(ReportRange range) {
    if (range == ReportRange::custom)
        return;
    _range = range;
    emit changed();
    if (_started)
        startLoad();
}

void UsageReportSectionState::chooseSpan(usage_texts::ReportSpan span) {
    _span = span;
    _range = ReportRange::custom;
    emit changed();
    if (_started)
        startLoad();
}

void UsageReportSectionState::choose(const QString& name, QQuickItem* context) {
    const std::optional<ReportRange> range = usage_texts::rangeNamed(name);
    if (!range)
        return;
    if (*range == ReportRange::custom)
        platform::startGuarded(this, _pickDays(context));
    else
        chooseRange(*range);
}

void UsageReportSectionState::retry() {
    if (_started)
        startLoad();
}

int UsageReportSectionState::columnsFor(double width, int tiles) const {
    return usage_texts::tileColumns(width, tiles);
}

// The range changes only after a span came back, so dismissing the picker leaves the report as it
// was.
QCoro::Task<void> UsageReportSectionState::_pickDays(QPointer<QQuickItem> context) {
    if (!context)
        co_return;
    const QPointer<UsageReportSectionState> self(this);
    const QDate last = today();
    // From 1 January two years back to today: on 17 May 2024 the choice starts at 1 January 2022.
    const QDate first(last.year() - 2, 1, 1);
    QCoro::Task<std::optional<usage_texts::ReportSpan>> asking =
        askReportDays(context, wording(), first, last, _span);
    const std::optional<usage_texts::ReportSpan> picked = co_await std::move(asking);
    // The section or the item may have been destroyed while the dialog was open, so no member may
    // be touched before this test.
    if (!self || !context || !picked)
        co_return;
    chooseSpan(*picked);
}

QCoro::Task<void> UsageReportSectionState::_load() {
    // A later load raises _run and thereby retires this one. If run 4 answers after run 5 has
    // started, 4 differs from _run and its result is dropped without clearing _pending, which
    // belongs to run 5.
    const int run = ++_run;
    const usage_texts::ReportPeriod days = period();
    CloudSession* on = session();
    const QString tenantId = tenant();
    _pending = true;
    emit changed();
    const QPointer<UsageReportSectionState> self(this);
    std::optional<UsageReport> loaded;
    if (on && !tenantId.isEmpty()) {
        try {
            QCoro::Task<UsageReport> loading = usageReport(on->api(), tenantId, days.first, days.last);
            loaded = co_await std::move(loading);
        } catch (const ApiException& error) {
            qCInfo(lcUsageReport).noquote() << "The usage report could not be loaded:" << error.code();
        } catch (...) {
            qCWarning(lcUsageReport).noquote() << "The usage report could not be loaded:"
                                               << platform::failureMessage(std::current_exception());
        }
    }
    // self is tested first because _run is a member and can't be read once the object is gone.
    if (!self || run != _run)
        co_return;
    _pending = false;
    if (loaded) {
        _report = std::move(loaded);
        _failed = false;
        ++_answers;
    } else {
        // The old report is kept, but phase() puts the failure first until a later answer or
        // another tenant clears it.
        _failed = true;
    }
    emit changed();
}

void UsageReportSectionState::rewordCalls() {
    // Every changed signal lands here, so rows are rebuilt only when the answer count or the
    // wording differs from the last time.
    if (_wordedAnswer == _answers && _wordedIn == wording())
        return;
    _wordedAnswer = _answers;
    _wordedIn = wording();
    std::vector<ReportCallRow> rows;
    if (_report) {
        const QDate now = today();
        rows.reserve(_report->callList.size());
        for (const ReportCall& call : _report->callList)
            rows.push_back({usage_texts::callTitle(wording(), call, now),
                            usage_texts::callLine(wording(), call),
                            usage_texts::callAmount(wording(), call, _report->callsInMinutes)});
    }
    _calls->setRows(std::move(rows));
}

QVariantMap UsageReportSectionState::words() const {
    return usage_texts::words(wording());
}

QString UsageReportSectionState::periodLabel() const {
    return usage_texts::periodLabel(wording(), period());
}

QString UsageReportSectionState::subtitle() const {
    return usage_texts::word(QStringLiteral("subtitle"), wording())
        .replace(QStringLiteral("{period}"), periodLabel());
}

QVariantList UsageReportSectionState::chips() const {
    QVariantList chips;
    for (ReportRange range : usageRanges) {
        const QString name = usage_texts::rangeName(range);
        const bool chosen = range == _range;
        QString label = usage_texts::rangeLabel(wording(), range);
        // Once chosen, the custom chip shows the picked dates in place of its general label.
        if (range == ReportRange::custom && chosen && _span)
            label = periodLabel();
        chips.append(
            QVariantMap{{"key", QStringLiteral("range-") + name},
                        {"name", name},
                        {"label", label},
                        {"selected", chosen},
                        {"icon", range == ReportRange::custom ? QStringLiteral("event") : QString()}});
    }
    return chips;
}

QString UsageReportSectionState::phase() const {
    // A failure wins over an earlier report. While a reload runs without one, the phase stays
    // "report", since "loading" is given only when there is no report yet.
    if (_failed)
        return QStringLiteral("failed");
    return _report ? QStringLiteral("report") : QStringLiteral("loading");
}

QVariantList UsageReportSectionState::tiles() const {
    QVariantList tiles;
    if (!_report)
        return tiles;
    for (const usage_texts::ReportTile& tile : usage_texts::reportTiles(wording(), *_report))
        tiles.append(QVariantMap{
            {"key", tile.key}, {"label", tile.label}, {"value", tile.value}, {"line", tile.line}});
    return tiles;
}

QVariantList UsageReportSectionState::purposes() const {
    return _report ? purposeRowTexts(wording(), _report->purposes) : QVariantList();
}

QString UsageReportSectionState::purposesNote() const {
    return _report ? usage_texts::purposesNote(wording(), _report->callsInMinutes) : QString();
}

} // namespace brenvik

#include "moc_usage_report_section.cpp"
