#pragma once

#include "brenvik_app/src/cloud/pages/usage/usage_report.h"
#include "brenvik_app/src/cloud/pages/usage/usage_report_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace platform {
class Clock;
} // namespace platform

namespace brenvik {

// The texts of one call row.
struct ReportCallRow {
    QString title{};
    QString line{};
    QString amount{};

    bool operator==(const ReportCallRow&) const = default;
};

// The report's calls as the list view reads them: rows are worded once per answer and only the rows that
// changed are told, so an unchanged reload redraws nothing and a long list costs what is on screen. Roles
// "key" ("usage-call-" + index), "title", "line", "amount".
class ReportCallsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setRows(std::vector<ReportCallRow> rows);
    const std::vector<ReportCallRow>& rows() const { return _rows; }

private:
    std::vector<ReportCallRow> _rows{};
};

// The usage report of the billing page: what the business used and was charged in a chosen period (today
// first). It asks for the period when it first gets its session, whenever the period changes, on "Load
// again" and when the billing page's reload count changes. The last view stays while a new answer is on its
// way; an answer a later request overtook is dropped, and answers count only while the section lives.
class UsageReportSectionState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(UsageReportSectionState)
    // The billing page's reload count: a new value asks again for the chosen period.
    Q_PROPERTY(int reloadCount READ reloadCount WRITE setReloadCount NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The chosen range's name ("today", "yesterday", "week", "month", "custom").
    Q_PROPERTY(QString range READ rangeText NOTIFY changed)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // One map per range, in order: "key" ("range-" + name), "name", "label", "selected", "icon".
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // "loading" before the first answer, "failed" after a failed request, else "report".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    // A request is on its way.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // One map per figure tile: "key", "label", "value", "line".
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // What the AI was used for, as purposeRowTexts gives them.
    Q_PROPERTY(QVariantList purposes READ purposes NOTIFY changed)
    Q_PROPERTY(QString purposesNote READ purposesNote NOTIFY changed)
    Q_PROPERTY(int callCount READ callCount NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* calls READ calls CONSTANT)

public:
    explicit UsageReportSectionState(QObject* parent = nullptr);

    // The clock that says what today is; the system's when null.
    void useClock(const platform::Clock* clock);

    int reloadCount() const { return _reloadCount; }
    void setReloadCount(int count);
    ReportRange chosenRange() const { return _range; }
    const std::optional<usage_texts::ReportSpan>& customSpan() const { return _span; }
    // The chosen range's days, from today's date on the clock.
    usage_texts::ReportPeriod period() const;
    const std::optional<UsageReport>& report() const { return _report; }
    bool failed() const { return _failed; }
    bool loading() const { return _pending; }
    QDate today() const;

    QVariantMap words() const;
    QString rangeText() const { return usage_texts::rangeName(_range); }
    QString periodLabel() const;
    QString subtitle() const;
    QVariantList chips() const;
    QString phase() const;
    QVariantList tiles() const;
    QVariantList purposes() const;
    QString purposesNote() const;
    int callCount() const { return _report ? int(_report->callList.size()) : 0; }
    QAbstractListModel* calls() const { return _calls; }

    // Any range but "custom" (also the chosen one): it becomes the range and the report is asked again.
    void chooseRange(ReportRange range);
    // Picked days: kept, the range becomes "custom" and the report is asked again.
    void chooseSpan(usage_texts::ReportSpan span);
    // A chip: "custom" opens the days picker over `context`, any other range is chosen at once.
    Q_INVOKABLE void choose(const QString& name, QQuickItem* context);
    // "Load again": the same period once more.
    Q_INVOKABLE void retry();
    // The columns for that many tiles at that width.
    Q_INVOKABLE int columnsFor(double width, int tiles) const;

    QCoro::Task<void> _load();
    QCoro::Task<void> _pickDays(QPointer<QQuickItem> context);

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    void startLoad();
    // Words the call rows again when the answer or the wording changed.
    void rewordCalls();

    const platform::Clock* _clock = nullptr;
    ReportCallsModel* _calls = nullptr;
    ReportRange _range = ReportRange::today;
    std::optional<usage_texts::ReportSpan> _span{};
    std::optional<UsageReport> _report{};
    bool _failed = false;
    bool _pending = false;
    bool _started = false;
    int _reloadCount = 0;
    // Counts the requests: an answer a later request overtook is dropped.
    int _run = 0;
    QString _loadedTenant{};
    // What the call rows were last worded from.
    int _wordedAnswer = -1;
    QString _wordedIn{};
    int _answers = 0;
};

} // namespace brenvik
